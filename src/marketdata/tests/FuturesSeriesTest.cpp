/*
 * Checks FuturesSeries in three steps. OverlayContracts merges several contracts' daily records
 * into one series from a start date, and GroupPeriods folds days into weekly or monthly bars.
 * BuildPeriodSeries reads a root's contract files through FuturesHistory and fills a data set with
 * those bars. The first two work on records alone; the last needs the test environment, the
 * futures back-end prefix and a root folder on disk.
 */
#include "marketdata/FuturesSeries.h"

#include <gtest/gtest.h>

#include "marketdata/BaseData.h"
#include "marketdata/FuturesHistory.h"
#include "marketdata/tests/FuturesTestSupport.h"
#include "testing/TestEnvironment.h"

namespace {

using marketdata::FuturesDailyRecord;
using marketdata::FuturesSeries;

// Every day lies in contract 2009Z with open interest 1; open is close-1, high close+1 and low
// close-2, so a week of closes 5, 9 and 2 gives open 4, high 10 and low 0.
FuturesDailyRecord Day(std::int32_t date, float close, float volume = 10.0f) {
    return {date, 2009, 12, close - 1, close + 1, close - 2, close, volume, 1.0f};
}

GDate Date(int year, int month, int day) {
    GDate date;
    date.SetYMD(year, month, day);
    return date;
}

TEST(FuturesSeries, ContractsOverlayDayByDayCountingEachRecordOnce) {
    const std::vector<std::vector<FuturesDailyRecord>> contracts{
        {Day(20090105, 1), Day(20090106, 2), Day(20090107, 3)},
        {Day(20090106, 20, 5), Day(20090107, 30, 5), Day(20090108, 40, 5), Day(20090104, 9, 5)},
        {Day(20081230, 7)},  // before the start: left out
    };
    // On 6 January both contracts trade: prices stay the first contract's, volume 10+5 gives 15
    // and open interest 1+1 gives 2.
    const auto days = FuturesSeries::OverlayContracts(contracts, Date(2009, 1, 1), 100);
    ASSERT_EQ(days.size(), 4u);
    // The later contract's early day precedes the first slot: left out as well.
    EXPECT_EQ(days[0].date, 20090105);
    EXPECT_EQ(days[1].close, 2.0f);  // the first contract's prices
    EXPECT_EQ(days[1].volume, 15.0f);
    EXPECT_EQ(days[1].openInterest, 2.0f);
    EXPECT_EQ(days[3].date, 20090108);  // appended after the first contract's last day
    EXPECT_EQ(days[3].close, 40.0f);

    // The last argument caps how many days are returned.
    EXPECT_EQ(FuturesSeries::OverlayContracts(contracts, Date(2009, 1, 1), 2).size(), 2u);
}

TEST(FuturesSeries, DaysGroupByCalendarWeekAndMonth) {
    struct Case {
        const char* name;
        int kind;
        std::vector<std::int32_t> dates;
        std::vector<std::size_t> barSizes;  // days per bar
    };
    // Kind 1 is weekly and kind 2 monthly; the Saturday and Sunday cases show weekend days joining
    // the following week's bar.
    const Case cases[] = {
        {"Monday to Friday, then Monday",
         1,
         {20090105, 20090106, 20090107, 20090108, 20090109, 20090112},
         {5, 1}},
        {"Wednesday, then next Tuesday", 1, {20090107, 20090113}, {1, 1}},
        {"Sunday after Friday starts a week", 1, {20090109, 20090111, 20090112}, {1, 2}},
        {"Wednesday, then next Thursday", 1, {20090107, 20090115}, {1, 1}},
        {"Friday, Saturday, then Thursday across the year end",
         1,
         {20081226, 20081227, 20081229, 20081230, 20090101},
         {1, 4}},
        {"30 and 31 January, 1 February", 2, {20090130, 20090131, 20090201}, {2, 1}},
        {"5 January, then 10 February", 2, {20090105, 20090210}, {1, 1}},
        {"31 December, then 2 January", 2, {20081231, 20090102}, {1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<FuturesDailyRecord> days;
        for (std::size_t i = 0; i < c.dates.size(); ++i) {
            // Closes rise 10, 11, 12 and so on, so the first bar's close is 10 plus its day count
            // minus one; volume of 1.5 a day is truncated, so five days give 7.
            days.push_back(Day(c.dates[i], 10.0f + i, 1.5f));
        }
        const std::vector<PriceRecord> bars = FuturesSeries::GroupPeriods(days, c.kind);
        ASSERT_EQ(bars.size(), c.barSizes.size()) << c.name;
        EXPECT_EQ(bars[0].GetField(PriceField::kTradeClose), 10.0 + c.barSizes[0] - 1) << c.name;
        EXPECT_EQ(bars[0].GetVolume(), static_cast<std::int64_t>(1.5 * c.barSizes[0])) << c.name;
    }

    // A week's bar: dated Monday 00:00, its first open, highest high, lowest low, last close.
    const std::vector<FuturesDailyRecord> week{Day(20090105, 5), Day(20090106, 9), Day(20090107, 2)};
    const PriceRecord bar = FuturesSeries::GroupPeriods(week, FuturesSeries::kWeekly).front();
    EXPECT_EQ(bar.GetDate(), plat::OleDate(2009, 1, 5).Raw());
    EXPECT_EQ(bar.GetField(PriceField::kTradeOpen), 4.0);
    EXPECT_EQ(bar.GetField(PriceField::kTradeHigh), 10.0);
    EXPECT_EQ(bar.GetField(PriceField::kTradeLow), 0.0);
    EXPECT_EQ(bar.GetField(PriceField::kTradeClose), 2.0);
    // Volume 10 on each of three days.
    EXPECT_EQ(bar.GetVolume(), 30);
    EXPECT_FALSE(bar.Has(PriceField::kOpenInterest));
    const PriceRecord month = FuturesSeries::GroupPeriods(week, FuturesSeries::kMonthly).front();
    // A month's bar is dated the first of its month.
    EXPECT_EQ(month.GetDate(), plat::OleDate(2009, 1, 1).Raw());
    EXPECT_TRUE(FuturesSeries::GroupPeriods({}, FuturesSeries::kWeekly).empty());
}

TEST(FuturesSeries, BuildsFromTheRootsContractFiles) {
    testing_support::TestEnvironment environment;
    marketdata_test::ScopedFuturesBackEnd backEnd;
    marketdata_test::FakeFuturesServices services;
    marketdata::FuturesHistory history(services, marketdata::FuturesHistorySettings());
    const std::filesystem::path root = *marketdata::FuturesFileNames::RootFolder(111526);
    std::filesystem::create_directories(root);

    TRAPI::BaseData weekly("6BZ9", nullptr);
    // With an empty root folder no bars are made, and the weekly series (bar size 7200) stays
    // receiving rather than complete.
    FuturesSeries(history).BuildPeriodSeries(weekly, FuturesSeries::kWeekly, 10, GDate());
    EXPECT_EQ(weekly.GetBarCount(7200), 0);
    EXPECT_EQ(weekly.GetSeriesState(7200), TRAPI::BaseData::kStateReceiving);

    // One contract of 1998 (before ten years back); 2008Z, the first that
    // counts, delivers before the charted year, and 2009H overlaps it.
    marketdata::WriteContractFile(root / "1998Z.tfd", std::vector{Day(19981201, 1)});
    marketdata::WriteContractFile(root / "2008Z.tfd", std::vector{Day(20090105, 1), Day(20090106, 2)});
    marketdata::WriteContractFile(root / "2009H.tfd",
                                  std::vector{Day(20090106, 3), Day(20090112, 4), Day(20100201, 5)});
    // Counting ten years back, 1998Z is dropped, and the overlapping 6 January counts once, which
    // leaves bars for three weeks.
    FuturesSeries(history).BuildPeriodSeries(weekly, FuturesSeries::kWeekly, 10, GDate());
    EXPECT_EQ(weekly.GetBarCount(7200), 3);  // the weeks of 5 and 12 January 2009 and of 1 February 2010
    EXPECT_TRUE(weekly.IsSeriesComplete(7200));

    TRAPI::BaseData monthly("6BZ9", nullptr);
    FuturesSeries(history).BuildPeriodSeries(monthly, FuturesSeries::kMonthly, 10, GDate());
    // The monthly series (bar size 28800) holds January 2009 and February 2010.
    EXPECT_EQ(monthly.GetBarCount(28800), 2);
}

}  // namespace
