// History requests of the forex back-end: the bar lengths the runtime
// delivers, the paging through its price history and the bars it stores.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "foundation/RegisteredMessages.h"
#include "foundation/SettingsStore.h"
#include "marketdata/BaseData.h"
#include "marketdata/PriceRecord.h"
#include "testing/FixedClock.h"
#include "trading/backends/plyx/tests/PlyxFixture.h"
#include "trading/backends/tests/DailyChartHours.h"

namespace plyx_test {
namespace {

using TRAPI::BaseData;
using TRAPI::PLYX::apiPLYX;

class PlyxHistoryTest : public PlyxFixture {
protected:
    void SetUp() override { LogInOk(); }

    void SetHistorySize(std::int32_t bars) {
        WriteSetting("VAL_DATA_REQUEST_NUM", &bars, sizeof bars, SettingType::Ints, 1);
    }
    static plat::OleDate HoursBefore(const plat::OleDate& time, double hours) {
        return plat::OleDate(time.Raw() - hours / 24.0);
    }
};

// A forex daily chart follows the quotes at every hour of the day: the
// broker's trading day starts at 22:00 UTC in December and its day bar is
// dated at that start, where the exchange time puts the day's quotes.
TEST_F(PlyxHistoryTest, TheDailyChartFollowsTheQuotesAtEveryHourOfTheTradingDay) {
    const testing_support::FixedClock clock(plat::OleDate(2026, 12, 16, 12, 0, 0));
    // Tuesday's trading day, dated at its start as the runtime dates day bars.
    PriceRecord tuesday;
    tuesday.Reset();
    tuesday.SetDate(plat::OleDate(2026, 12, 14, 22, 0, 0).Raw());
    for (const std::uint32_t field :
         {PriceField::kTradeOpen, PriceField::kTradeHigh, PriceField::kTradeLow, PriceField::kTradeClose}) {
        tuesday.SetField(field, 1.3);
    }
    const backend_test::LiveDailyBar wednesdays{plat::OleDate(2026, 12, 15, 22, 0, 0),
                                                plat::OleDate(2026, 12, 15)};
    const backend_test::LiveDailyBar thursdays{plat::OleDate(2026, 12, 16, 22, 0, 0),
                                               plat::OleDate(2026, 12, 16)};
    backend_test::ExpectDailyChartFollowsEveryHour(
        SharedApi(), "EUR/USD", tuesday, plat::OleDate(2026, 12, 16),
        [&](int hour) { return hour < 22 ? wednesdays : thursdays; },
        [this] { return Count(m_mainWindow, RWM_QMDAPI_DRAWN_DATA_CHANGED); }, [this] { Pump(); });
}

TEST_F(PlyxHistoryTest, RequestIntervalsAreTheLongestLengthThatDividesTheInterval) {
    const std::pair<int, int> cases[] = {{0, 0},       {-5, 0},        {1, 1},        {3, 1},
                                         {10, 5},      {45, 15},       {90, 30},      {120, 60},
                                         {1440, 1440}, {2880, 1440},   {4320, 1440},  {7200, 7200},
                                         {14400, 7200}, {28800, 28800}, {43200, 7200}};
    for (const auto& [minutes, interval] : cases) {
        EXPECT_EQ(Api().GetRequestInterval(minutes), interval) << minutes;
    }
}

TEST(PlyxPeriodCodeTest, EachLengthHasTheRuntimesName) {
    const std::pair<int, const char*> cases[] = {{0, "t1"},    {1, "m1"},    {5, "m5"},    {15, "m15"},
                                                 {30, "m30"},  {60, "H1"},   {1440, "D1"}, {240, "D1"},
                                                 {7200, "W1"}, {28800, "M1"}};
    for (const auto& [minutes, code] : cases) {
        EXPECT_EQ(TRAPI::PLYX::PlyxPeriodCode(minutes), code) << minutes;
    }
}

TEST_F(PlyxHistoryTest, TenHoursOfMinuteBarsArriveInTwoPagesAndCompleteTheSeries) {
    const std::shared_ptr<BaseData> set = Api().FindSymbolData("EUR/USD", true);
    const plat::OleDate to = Api().GetServerTime();
    ASSERT_TRUE(Api().RequestHistory(set, 1, HoursBefore(to, 10)));
    // Each page ends at the oldest bar of the one before, which it brings
    // again: 300 and 299 new bars, then the newest, already stored.
    EXPECT_EQ(set->GetBarCount(1), 599);
    EXPECT_TRUE(set->IsSeriesComplete(1));
    Pump();
    EXPECT_EQ(Count(m_mainWindow, RWM_REFRESH_AP), 1);

    PriceRecord last;
    ASSERT_TRUE(set->GetLastBar(1, last));
    EXPECT_TRUE(last.Has(PriceField::kBidClose | PriceField::kAskClose | PriceField::kTradeClose));
    EXPECT_DOUBLE_EQ(last.GetField(PriceField::kTradeClose),
                     (last.GetField(PriceField::kBidClose) + last.GetField(PriceField::kAskClose)) / 2);
    EXPECT_LE(last.GetDate(), to.Raw() + 1e-9) << "broker times are UTC after the log-in";
}

TEST_F(PlyxHistoryTest, ADailyRequestAFewDaysBackAsksForThatMany) {
    const std::shared_ptr<BaseData> set = Api().FindSymbolData("GBP/USD", true);
    ASSERT_TRUE(Api().RequestHistory(set, 1440, HoursBefore(Api().GetServerTime(), 72)));
    EXPECT_GE(set->GetBarCount(1440), 3);
    EXPECT_LE(set->GetBarCount(1440), 9) << "one page of 4 and the 5 newest";
}

TEST_F(PlyxHistoryTest, TheHistorySizeBoundsTheBarsOfALongIdleSymbol) {
    SetHistorySize(20000);
    const std::shared_ptr<BaseData> set = Api().FindSymbolData("EUR/USD", true);
    ASSERT_TRUE(Api().RequestHistory(set, 5, plat::OleDate(1970, 1, 1)));
    // Pages of 300 until 4000 bars were received: 14 pages, 4187 bars.
    EXPECT_GE(set->GetBarCount(5), 4000);
    EXPECT_LT(set->GetBarCount(5), 4300);
    EXPECT_EQ(Api().GetHistoryRequestSize(), 20000);
}

TEST_F(PlyxHistoryTest, ARuntimeFailureEndsTheRequestWithoutCompletingIt) {
    const std::shared_ptr<BaseData> set = Api().FindSymbolData("EUR/USD", true);
    Runtime().FailCall("GetPriceHistory", "history unavailable");
    EXPECT_FALSE(Api().RequestHistory(set, 60, HoursBefore(Api().GetServerTime(), 48)));
    EXPECT_FALSE(set->IsSeriesComplete(60));
    Pump();
    EXPECT_EQ(Count(m_mainWindow, RWM_REFRESH_AP), 0);
}

TEST_F(PlyxHistoryTest, AStartAfterTheServerTimeStillGetsTheNewestBars) {
    const std::shared_ptr<BaseData> set = Api().FindSymbolData("EUR/USD", true);
    ASSERT_TRUE(Api().RequestHistory(set, 15, HoursBefore(Api().GetServerTime(), -5)));
    EXPECT_TRUE(set->IsSeriesComplete(15));
    EXPECT_GE(set->GetBarCount(15), 1);
}

// The data thread asks for history while the user logs in again, which
// replaces the desk: the request works on one desk or the other, never on
// one being swapped under it (the thread checker sees the race otherwise).
TEST_F(PlyxHistoryTest, HistoryAskedDuringAnotherLogInReadsAWholeDesk) {
    const std::shared_ptr<BaseData> set = Api().FindSymbolData("EUR/USD", true);
    const plat::OleDate to = Api().GetServerTime();
    std::atomic<bool> loggedIn{false};
    std::thread reader([&] {
        while (!loggedIn.load()) {
            Api().RequestHistory(set, 1, HoursBefore(to, 1));
        }
    });
    for (int login = 0; login < 5; ++login) {
        LogInOk();
    }
    loggedIn = true;
    reader.join();
    EXPECT_TRUE(Api().RequestHistory(set, 1, HoursBefore(to, 1)));
    EXPECT_GT(set->GetBarCount(1), 0);
}

}  // namespace
}  // namespace plyx_test
