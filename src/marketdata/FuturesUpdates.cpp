/*
 * Collects the data service's daily-history and COT replies per service root and merges them into
 * that root's files once a reply says no more will follow. OnFuturesDataReply parses each reply
 * body into m_pendingDaily or m_pendingCot, and these maps are shared state that grows across the
 * replies of a request. MergeDailyUpdate and MergeCotUpdate take the root's entry out, lock the
 * root, and read the stored file. They overlay it with the updates by date, write it back, and
 * then push the result into the data sets of the charted symbols.
 */
#include "marketdata/FuturesUpdates.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "foundation/DebugTrace.h"
#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/Epoch.h"
#include "marketdata/FuturesServices.h"
#include "marketdata/QmdRecords.h"
#include "platform/Archive.h"
#include "platform/MessageBus.h"

namespace marketdata {

namespace {

// Only ASCII letters are folded, and strings of different length compare unequal.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The count a reply claims, held to what fits.
std::size_t ClampedCount(const QMDReply& reply, std::size_t most) {
    // The claimed count is a signed 32-bit value: zero or negative gives 0, and anything above
    // most is cut to most, so a claimed 40 daily items yields 31.
    const std::int32_t count = reply.Int32At(FuturesUpdates::kCountOffset);
    return count <= 0 ? 0 : std::min(static_cast<std::size_t>(count), most);
}

std::string_view BodyBytes(const QMDReply& reply, std::size_t size) {
    // The body starts at kItemsOffset, and substr stops at the end of the reply when the claimed
    // size runs past it.
    return reply.View().substr(FuturesUpdates::kItemsOffset, size);
}

// Without a window the notice is dropped.
void Post(HWND window, UINT message, plat::Payload payload) {
    if (window) {
        plat::MessageBus::Instance().Post(window, plat::Message{message, 0, 0, std::move(payload)});
    }
}

}  // namespace

std::vector<FuturesUpdates::DailyItem> FuturesUpdates::DailyItemsOf(const QMDReply& reply) {
    // Each item is a 4-byte stamp followed by a stored daily record, kItemSize bytes in all; three
    // items read 3 × kItemSize bytes from offset 30.
    const std::size_t count = ClampedCount(reply, kMaxDailyItems);
    plat::ArchiveReader in(BodyBytes(reply, count * kItemSize));
    std::vector<DailyItem> items(count);
    for (DailyItem& item : items) {
        item.stamp = in.ReadInt32();
        item.record = FuturesDailyRecord::Read(in);
    }
    return items;
}

std::vector<DataRecCOT> FuturesUpdates::CotRecordsOf(const QMDReply& reply) {
    const std::size_t count = ClampedCount(reply, kMaxCotRecords);
    plat::ArchiveReader in(BodyBytes(reply, count * DataRecCOT::kStoredSize));
    std::vector<DataRecCOT> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        records.push_back(DataRecCOT::Read(in));
    }
    return records;
}

void FuturesUpdates::OnFuturesDataReply(const std::vector<std::string>& chartedSymbols, const QMDReply& reply,
                                        const plat::OleDate& sessionOpen, const plat::OleDate& sessionClose) {
    const std::string root = reply.Symbol();
    if (reply.Kind() == static_cast<std::int32_t>(QMDRequestKind::FUTDAILYHISTORY)) {
        // operator[] creates the root's entry on the first reply, so the replies that follow
        // append to it.
        auto& pending = m_pendingDaily[root];
        for (const DailyItem& item : DailyItemsOf(reply)) {
            const std::string key = ContractKey(item.record.deliveryYear, item.record.deliveryMonth);
            // An item whose delivery year and month give no valid key is traced and dropped.
            if (IsValidContractKey(key)) {
                pending[key].push_back(item);
            } else {
                DebugTrace("Futures update for %s names no contract %d/%d\n", root.c_str(),
                           item.record.deliveryYear, item.record.deliveryMonth);
            }
        }
        // The merge waits for the final reply; until then the items only pile up.
        if (!reply.MoreToCome()) {
            MergeDailyUpdate(chartedSymbols, root, sessionOpen, sessionClose);
        }
    } else if (reply.Kind() == static_cast<std::int32_t>(QMDRequestKind::FUTCOTHISTORY)) {
        auto& pending = m_pendingCot[root];
        for (const DataRecCOT& record : CotRecordsOf(reply)) {
            pending.push_back(record);
        }
        if (!reply.MoreToCome()) {
            MergeCotUpdate(chartedSymbols, root);
        }
    }
}

int FuturesUpdates::RootCodeOfServiceRoot(const std::string& serviceRoot) const {
    const std::string brokerRoot = m_services.ServiceToBroker(serviceRoot, true);
    // An unknown service root gives -1 without asking FindRoot.
    return brokerRoot.empty() ? -1 : m_services.FindRoot(brokerRoot, true);
}

void FuturesUpdates::MergeDailyUpdate(const std::vector<std::string>& chartedSymbols,
                                      const std::string& serviceRoot, const plat::OleDate& sessionOpen,
                                      const plat::OleDate& sessionClose) {
    const auto entry = m_pendingDaily.find(serviceRoot);
    if (entry == m_pendingDaily.end()) {
        return;
    }
    const std::string brokerRoot = m_services.ServiceToBroker(serviceRoot, true);
    const int rootCode = RootCodeOfServiceRoot(serviceRoot);
    const std::optional<std::filesystem::path> rootFolder = FuturesFileNames::RootFolder(rootCode);
    if (!rootFolder) {
        // The root table never changes, so an unknown root never merges.
        DebugTrace("Futures update for unknown root %s dropped\n", serviceRoot.c_str());
        m_pendingDaily.erase(entry);
        return;
    }
    // The entry is taken out before any file work, so a merge that returns early drops these items
    // rather than keeping them for a retry.
    const auto pending = std::move(entry->second);
    m_pendingDaily.erase(entry);

    // The lock is held to the end of the method and covers the stamp file and every contract file.
    const auto rootLock = LockFuturesRoot(rootCode);
    const std::filesystem::path stampFile = *rootFolder / FuturesFileNames::kUpdateStampName;
    std::optional<std::int32_t> stamp = ReadUpdateStamp(stampFile);
    if (!stamp) {
        // Not fetched yet: the bundle will hold these days.
        return;
    }
    for (const auto& [key, items] : pending) {
        const std::filesystem::path contractFile = *rootFolder / FuturesFileNames::ContractName(key);
        // Stored records and updates meet in one map keyed by date, where the later insert wins,
        // so an update replaces the stored day.
        std::map<std::int32_t, FuturesDailyRecord> byDate;
        std::error_code existsError;
        if (std::filesystem::exists(contractFile, existsError)) {
            try {
                // A file that fails to read is traced, and the merged result then holds only the
                // update's records.
                for (const FuturesDailyRecord& record : ReadContractFile(contractFile)) {
                    byDate.insert_or_assign(record.date, record);
                }
            } catch (const std::exception& error) {
                DebugTrace("Contract file %s replaced by its update: %s\n", contractFile.c_str(),
                           error.what());
            }
        }
        for (const DailyItem& item : items) {
            FuturesDailyRecord record = item.record;
            ScalePrices(record, rootCode);
            // A record without data leaves the stored day as it is, but its stamp is still counted
            // into the root's stamp.
            if (!record.IsWithoutData()) {
                byDate.insert_or_assign(record.date, record);
            }
            *stamp = std::max(*stamp, item.stamp);
        }

        std::shared_ptr<TRAPI::BaseData> data;
        // Only the first charted symbol that matches the contract's broker form case-insensitively
        // gets its data set refreshed.
        const std::string brokerSymbol = m_services.ServiceToBroker(serviceRoot + key, false);
        for (const std::string& charted : chartedSymbols) {
            if (!brokerSymbol.empty() && EqualIgnoringCase(charted, brokerSymbol)) {
                data = m_services.FindSymbolData(charted, true);
                break;
            }
        }
        std::vector<FuturesDailyRecord> records;
        records.reserve(byDate.size());
        for (const auto& [date, record] : byDate) {
            records.push_back(record);
        }
        try {
            // A failed write is only traced, and the data set is still refreshed from the merged
            // records.
            WriteContractFile(contractFile, records);
        } catch (const std::system_error& error) {
            DebugTrace("Contract file %s keeps its old content: %s\n", contractFile.c_str(), error.what());
        }
        if (data) {
            // The whole merged file is re-added as daily bars, and records for which ToPriceRecord
            // gives no bar are skipped.
            data->SetSeriesState(TRAPI::BaseData::DAILY, TRAPI::BaseData::kStateReceiving, kEpoch);
            for (const FuturesDailyRecord& record : records) {
                if (const std::optional<PriceRecord> bar = record.ToPriceRecord(sessionOpen, sessionClose)) {
                    data->AddBar(TRAPI::BaseData::DAILY, *bar);
                }
            }
            data->SetSeriesState(TRAPI::BaseData::DAILY, TRAPI::BaseData::kStateComplete, kEpoch);
            Post(m_services.GetMainWindow(), RWM_REFRESH_AP, {});
            data->WriteCache(TRAPI::BaseData::DAILY);
        }
    }
    try {
        // The stamp is written once, after all contracts, and holds the largest stamp seen.
        WriteUpdateStamp(stampFile, *stamp);
    } catch (const std::system_error& error) {
        DebugTrace("Update stamp %s not written: %s\n", stampFile.c_str(), error.what());
    }
    // The GVX request is posted with the broker root even when no contract file was written.
    Post(m_services.GetMainWindow(), RWM_REQUEST_GVX_DAILY,
         plat::Payload::Of(foundation::MessageText{brokerRoot}));
}

void FuturesUpdates::MergeCotUpdate(const std::vector<std::string>& chartedSymbols,
                                    const std::string& serviceRoot) {
    const auto entry = m_pendingCot.find(serviceRoot);
    if (entry == m_pendingCot.end()) {
        return;
    }
    // The pending records are taken out first, so an unknown root, a missing file or a failed read
    // discards them.
    const std::vector<DataRecCOT> pending = std::move(entry->second);
    m_pendingCot.erase(entry);
    const int rootCode = RootCodeOfServiceRoot(serviceRoot);
    const std::optional<std::filesystem::path> rootFolder = FuturesFileNames::RootFolder(rootCode);
    if (!rootFolder) {
        DebugTrace("COT update for unknown root %s dropped\n", serviceRoot.c_str());
        return;
    }
    const auto rootLock = LockFuturesRoot(rootCode);
    const std::filesystem::path cotFile = *rootFolder / FuturesFileNames::CotName(rootCode);
    std::error_code existsError;
    // Only an existing COT file is updated; without one the records are dropped.
    if (!std::filesystem::exists(cotFile, existsError)) {
        return;
    }
    FuturesCotFile file;
    try {
        file = ReadCotFile(cotFile);
    } catch (const std::exception& error) {
        // The next load discards the damaged file and fetches it again.
        DebugTrace("COT update for %s dropped: %s\n", cotFile.c_str(), error.what());
        return;
    }
    std::map<std::int32_t, DataRecCOT> byDate;
    for (const DataRecCOT& record : file.records) {
        byDate.insert_or_assign(record.date, record);
    }
    for (const DataRecCOT& record : pending) {
        // An update replaces the stored record of the same date and raises the file stamp to the
        // largest stamp seen.
        byDate.insert_or_assign(record.date, record);
        file.stamp = std::max(file.stamp, record.stamp);
    }
    // The records are rebuilt in ascending date order from the map.
    file.records.clear();
    for (const auto& [date, record] : byDate) {
        file.records.push_back(record);
    }
    try {
        WriteCotFile(cotFile, file);
    } catch (const std::system_error& error) {
        DebugTrace("COT file %s keeps its old content: %s\n", cotFile.c_str(), error.what());
        // After a failed write no data set is touched.
        return;
    }
    for (const std::string& charted : chartedSymbols) {
        // Every charted symbol's data set gets every record of the file, old and new, and is made
        // when missing.
        if (const std::shared_ptr<TRAPI::BaseData> data = m_services.FindSymbolData(charted, true)) {
            for (const DataRecCOT& record : file.records) {
                data->AddCotRecord(record);
            }
        }
    }
}

}  // namespace marketdata
