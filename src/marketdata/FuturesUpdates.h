#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "marketdata/CotRecord.h"
#include "marketdata/FuturesFiles.h"
#include "platform/OleDate.h"

class QMDReply;

namespace marketdata {

class FuturesServices;

// Brings a root's contract files and COT file up to date from the data
// service's FUTDAILYHISTORY (19) and FUTCOTHISTORY (20) replies: the records
// of a request's replies are collected per root and merged when its last
// reply arrives. Runs on the data-service response worker, one reply at a
// time; the pending records are touched only there. Files are written under
// the root's lock (LockFuturesRoot), each by temporary file and rename.
class FuturesUpdates {
public:
    static constexpr std::size_t kItemSize = 4 + FuturesDailyRecord::kStoredSize;
    static constexpr std::size_t kCountOffset = 26;
    static constexpr std::size_t kItemsOffset = 30;
    // What fits before each reply kind's more-to-come byte.
    static constexpr std::size_t kMaxDailyItems = 31;
    static constexpr std::size_t kMaxCotRecords = 15;

    // A daily record with the update stamp it came with.
    struct DailyItem {
        std::int32_t stamp = 0;
        FuturesDailyRecord record;
    };

    explicit FuturesUpdates(FuturesServices& services) : m_services(services) {}

    // Collects a reply of kind 19 or 20 and merges the root's records after
    // its last reply. The charted symbols are the adapter's broker-form
    // symbols of the reply's root; the session times are theirs.
    void OnFuturesDataReply(const std::vector<std::string>& chartedSymbols, const QMDReply& reply,
                            const plat::OleDate& sessionOpen, const plat::OleDate& sessionClose);
    // Merges the root's pending daily records into its contract files,
    // re-adds the daily series of the charted contract they touch, and
    // raises the root's update stamp to the largest stamp received.
    void MergeDailyUpdate(const std::vector<std::string>& chartedSymbols, const std::string& serviceRoot,
                          const plat::OleDate& sessionOpen, const plat::OleDate& sessionClose);
    // Merges the root's pending COT records into its COT file and adds them
    // to every charted symbol's data set.
    void MergeCotUpdate(const std::vector<std::string>& chartedSymbols, const std::string& serviceRoot);

    // The items of a reply, at most what fits whatever count it claims.
    static std::vector<DailyItem> DailyItemsOf(const QMDReply& reply);
    static std::vector<DataRecCOT> CotRecordsOf(const QMDReply& reply);

private:
    // The root code of a service root, or -1.
    int RootCodeOfServiceRoot(const std::string& serviceRoot) const;

    FuturesServices& m_services;
    // Service root -> contract key -> items in arrival order.
    std::map<std::string, std::map<std::string, std::vector<DailyItem>>> m_pendingDaily;
    std::map<std::string, std::vector<DataRecCOT>> m_pendingCot;
};

}  // namespace marketdata
