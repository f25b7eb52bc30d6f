/*
 * Feeds FuturesUpdates hand-built data-service replies and checks how they change a root's files
 * on disk, the charted data sets and the posted window messages. Daily replies are gathered until
 * one arrives without the more-to-come flag. They are then merged into contract files, and the
 * highest stamp is written to LastUpdate.dbi. COT replies merge into an existing COT file by
 * report date; unknown roots, roots without a stamp file, and COT records without a COT file are
 * dropped.
 */
#include "marketdata/FuturesUpdates.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/QmdRecords.h"
#include "marketdata/tests/FuturesTestSupport.h"
#include "platform/EventLoop.h"
#include "testing/RecordingSink.h"
#include "testing/TestEnvironment.h"

namespace {

using marketdata::FuturesDailyRecord;
using marketdata::FuturesUpdates;

// Session times of day on the OLE epoch, passed with each reply.
const plat::OleDate kDayOpen(1899, 12, 30, 8, 30);
const plat::OleDate kDayClose(1899, 12, 30, 15, 15);

// All four prices equal the close, with open interest 1.
FuturesDailyRecord Day(std::int32_t date, std::int16_t year, std::int16_t month, float close,
                       float volume = 10) {
    return {date, year, month, close, close, close, close, volume, 1.0f};
}

// Lays out a kind-19 reply: the item count sits at offset 26 (or the claimed value, to test
// clamping), then 36-byte items start at offset 30, each holding a stamp, a date, a 16-bit
// delivery year and month, and six floats copied as raw bits.
QMDReply DailyReply(const std::string& root,
                    const std::vector<std::pair<std::int32_t, FuturesDailyRecord>>& items, bool more,
                    std::int32_t claimed = -1) {
    QMDReply reply;
    reply.SetKind(19);
    reply.SetSymbol(root);
    reply.SetInt32At(26, claimed >= 0 ? claimed : static_cast<std::int32_t>(items.size()));
    std::size_t offset = 30;
    for (const auto& [stamp, record] : items) {
        reply.SetInt32At(offset, stamp);
        reply.SetInt32At(offset + 4, record.date);
        reply.SetInt16At(offset + 8, record.deliveryYear);
        reply.SetInt16At(offset + 10, record.deliveryMonth);
        const float values[] = {record.open,  record.high,   record.low,
                                record.close, record.volume, record.openInterest};
        for (int i = 0; i < 6; ++i) {
            std::uint32_t bits;
            // memcpy moves the float's bit pattern into the 32-bit field without a type-punning
            // cast.
            std::memcpy(&bits, &values[i], 4);
            reply.SetUInt32At(offset + 12 + 4 * i, bits);
        }
        offset += 36;
    }
    reply.SetMoreToCome(more);
    return reply;
}

// Kind-20 replies use 64-byte records from offset 30, of which only the date, stamp and open
// interest are filled.
QMDReply CotReply(const std::string& root, const std::vector<DataRecCOT>& records,
                  std::int32_t claimed = -1) {
    QMDReply reply;
    reply.SetKind(20);
    reply.SetSymbol(root);
    reply.SetInt32At(26, claimed >= 0 ? claimed : static_cast<std::int32_t>(records.size()));
    for (std::size_t i = 0; i < records.size(); ++i) {
        reply.SetInt32At(30 + 64 * i, records[i].date);
        reply.SetInt32At(34 + 64 * i, records[i].stamp);
        reply.SetInt32At(38 + 64 * i, records[i].futures.openInterest);
    }
    reply.SetMoreToCome(false);
    return reply;
}

DataRecCOT Report(std::int32_t date, std::int32_t stamp, std::int32_t interest) {
    DataRecCOT record;
    record.date = date;
    record.stamp = stamp;
    record.futures.openInterest = interest;
    return record;
}

// Root 111526 (+BP, 6B) fetched with stamp 50 and contract 2009Z on disk.
class FuturesUpdatesFixture : public ::testing::Test {
protected:
    // Messages posted to the main window reach the recording sink; 2009Z is written out of date
    // order, which the merge must put right.
    FuturesUpdatesFixture() {
        m_services.m_window = m_sink.Handle();
        std::filesystem::create_directories(m_root);
        marketdata::WriteUpdateStamp(m_root / "LastUpdate.dbi", 50);
        marketdata::WriteContractFile(m_root / "2009Z.tfd",
                                      std::vector{Day(20091103, 2009, 12, 2), Day(20091102, 2009, 12, 1)});
    }
    std::size_t Posted(UINT message) {
        // Pumps the loop first so that messages posted so far are delivered before counting.
        m_loop.PumpPending();
        std::size_t count = 0;
        for (const auto& received : m_sink.Messages()) {
            count += received.message == message;
        }
        return count;
    }

    testing_support::TestEnvironment m_environment;
    marketdata_test::ScopedFuturesBackEnd m_backEnd;
    plat::EventLoop m_loop;
    testing_support::RecordingSink m_sink{m_loop};
    marketdata_test::FakeFuturesServices m_services;
    FuturesUpdates m_updates{m_services};
    std::filesystem::path m_root = *marketdata::FuturesFileNames::RootFolder(111526);
};

TEST_F(FuturesUpdatesFixture, DailyRepliesMergeIntoContractFilesAtTheLastReply) {
    std::vector<std::pair<std::int32_t, FuturesDailyRecord>> first;
    for (int i = 0; i < 20; ++i) {
        // Stamps 60 to 79 for 4 to 23 November.
        first.emplace_back(60 + i, Day(20091104 + i, 2009, 12, 3.0f + i));
    }
    first.emplace_back(99, Day(20091102, 2009, 12, 9));            // replaces a stored day
    first.emplace_back(120, Day(20091130, 2009, 12, 9, -666.0f));  // not stored, stamp counts
    const std::vector<std::string> charted{"6bz9", "6BZ9"};
    // The more flag is set, so this reply is only held.
    m_updates.OnFuturesDataReply(charted, DailyReply("+BP", first, true), kDayOpen, kDayClose);
    EXPECT_EQ(marketdata::ReadContractFile(m_root / "2009Z.tfd").size(), 2u);  // nothing merged yet

    m_updates.OnFuturesDataReply(charted, DailyReply("+BP", {{70, Day(20100105, 2010, 3, 5)}}, false),
                                 kDayOpen, kDayClose);
    const auto records = marketdata::ReadContractFile(m_root / "2009Z.tfd");
    // Two stored days plus 20 new ones; the replacement of 2 November adds none, and the -666 day
    // is skipped.
    ASSERT_EQ(records.size(), 22u);
    EXPECT_EQ(records[0].date, 20091102);
    EXPECT_EQ(records[0].close, 9.0f);
    EXPECT_EQ(records[1].date, 20091103);
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end(),
                               [](const auto& a, const auto& b) { return a.date < b.date; }));
    EXPECT_EQ(marketdata::ReadContractFile(m_root / "2010H.tfd").size(), 1u);  // a new contract
    // The stamp is the highest one seen, 120, even though that item was not stored.
    EXPECT_EQ(marketdata::ReadUpdateStamp(m_root / "LastUpdate.dbi"), 120);

    // The first charted symbol that matches without regard to case gets the whole series.
    ASSERT_TRUE(m_services.FindSymbolData("6bz9", false));
    EXPECT_EQ(m_services.FindSymbolData("6bz9", false)->GetBarCount(1440), 22);
    EXPECT_TRUE(m_services.FindSymbolData("6bz9", false)->IsSeriesComplete(1440));
    EXPECT_FALSE(m_services.FindSymbolData("6BZ9", false));
    EXPECT_EQ(Posted(RWM_REQUEST_GVX_DAILY), 1u);
    EXPECT_EQ(Posted(RWM_REFRESH_AP), 1u);
}

TEST_F(FuturesUpdatesFixture, CountsAreClampedAndBadInputChangesNothing) {
    // A claimed count beyond what fits reads only what fits.
    EXPECT_EQ(FuturesUpdates::DailyItemsOf(DailyReply("+BP", {}, false, 1000)).size(), 31u);
    EXPECT_EQ(FuturesUpdates::DailyItemsOf(DailyReply("+BP", {}, false, -5)).size(), 0u);
    // COT records are 64 bytes each, so fewer fit: 15.
    EXPECT_EQ(FuturesUpdates::CotRecordsOf(CotReply("+BP", {}, 1000)).size(), 15u);

    // An empty last reply rewrites the stamp unchanged and still posts.
    m_updates.OnFuturesDataReply({"6BZ9"}, DailyReply("+BP", {}, false), kDayOpen, kDayClose);
    EXPECT_EQ(marketdata::ReadUpdateStamp(m_root / "LastUpdate.dbi"), 50);
    EXPECT_EQ(Posted(RWM_REQUEST_GVX_DAILY), 1u);

    // Delivery months that name no contract never become files.
    m_updates.OnFuturesDataReply({"6BZ9"}, DailyReply("+BP", {{1, Day(20091102, 2009, 13, 1)}}, false),
                                 kDayOpen, kDayClose);
    // Month 13 maps to no contract letter, so no file with a blank in its place is made.
    EXPECT_FALSE(std::filesystem::exists(m_root / "2009 .tfd"));

    // Unknown roots and roots not yet fetched are dropped.
    m_updates.OnFuturesDataReply({"6BZ9"}, DailyReply("+XX", {{1, Day(20091102, 2009, 12, 1)}}, false),
                                 kDayOpen, kDayClose);
    // Without the stamp file the root counts as not fetched, so the next reply is dropped and no
    // stamp file appears.
    std::filesystem::remove(m_root / "LastUpdate.dbi");
    m_updates.OnFuturesDataReply({"6BZ9"}, DailyReply("+BP", {{1, Day(20091110, 2009, 12, 1)}}, false),
                                 kDayOpen, kDayClose);
    EXPECT_EQ(marketdata::ReadContractFile(m_root / "2009Z.tfd").size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(m_root / "LastUpdate.dbi"));
}

TEST_F(FuturesUpdatesFixture, CotRepliesMergeByReportDate) {
    // Without a COT file the records are dropped.
    m_updates.OnFuturesDataReply({"6BZ9"}, CotReply("+BP", {Report(20091103, 5, 1)}), kDayOpen, kDayClose);
    EXPECT_FALSE(std::filesystem::exists(m_root / "111526.cot"));

    marketdata::FuturesCotFile file;
    file.stamp = 40;
    file.records = {Report(20091027, 30, 1), Report(20091103, 40, 2)};
    // The stored reports are 27 October (stamp 30) and 3 November (stamp 40).
    marketdata::WriteCotFile(m_root / "111526.cot", file);
    m_updates.OnFuturesDataReply({"6BZ9", "6BH0"},
                                 CotReply("+BP", {Report(20091110, 45, 3), Report(20091103, 44, 9)}),
                                 kDayOpen, kDayClose);
    const marketdata::FuturesCotFile merged = marketdata::ReadCotFile(m_root / "111526.cot");
    // The reply's 3 November report replaces the stored one, 10 November is appended, and the file
    // stamp becomes the highest, 45.
    EXPECT_EQ(merged.stamp, 45);
    ASSERT_EQ(merged.records.size(), 3u);
    EXPECT_EQ(merged.records[1].futures.openInterest, 9);
    EXPECT_EQ(merged.records[2].date, 20091110);
    // The merged reports also reach the second charted symbol, 6BH0.
    EXPECT_EQ(m_services.FindSymbolData("6BH0", false)->GetCotRecords().size(), 3u);
}

}  // namespace
