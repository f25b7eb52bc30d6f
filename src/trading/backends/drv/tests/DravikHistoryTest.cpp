#include <gtest/gtest.h>

#include <chrono>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/PriceRecord.h"
#include "testing/FixedClock.h"
#include "trading/backends/drv/tests/DravikFixture.h"
#include "trading/backends/tests/DailyChartHours.h"

namespace drv_test {
namespace {

using namespace std::chrono_literals;
using TRAPI::BaseData;
using TRAPI::DRV::Dravik;

class DravikHistoryTest : public DravikFixture {
protected:
    std::shared_ptr<BaseData> Set(const std::string& symbol) { return Api().FindSymbolData(symbol, true); }

    // True only for kStateComplete; a failed or pending series gives false.
    bool Complete(const std::string& symbol, int minutes) {
        return Set(symbol)->GetSeriesState(minutes) == BaseData::kStateComplete;
    }

    std::vector<std::string> RequestsTo(const std::string& service) const {
        std::vector<std::string> paths;
        for (const auto& request : m_broker.TradingRequests()) {
            // The service name must be followed by ';' in the path. The whole target is kept
            // rather than the path, so tests can check its query.
            if (request.path.find("/" + service + ";") != std::string::npos) {
                paths.push_back(request.target);
            }
        }
        return paths;
    }

    std::vector<std::string> ReportTexts(const std::string& title) const {
        std::vector<std::string> texts;
        for (const Report& report : Reports()) {
            if (report.title == title) {
                texts.push_back(report.text);
            }
        }
        return texts;
    }

    // Taken once per test, so the startdate checked later is the very date that was requested.
    const plat::OleDate kMonthAgo = plat::OleDate::NowUtc() - plat::OleDateSpan(30.0);
};

// A stocks daily chart follows the quotes at every hour of the day: the
// broker's quotes carry no session of their own, so each day's quotes make
// that day's bar.
TEST_F(DravikHistoryTest, TheDailyChartFollowsTheQuotesAtEveryHourOfTheDay) {
    // The clock is fixed at noon on 2026-12-16. The day before carries a bar with every trade
    // price at 150, and the live bar expected is the 16th itself. Redraws are counted from the
    // main window's drawn-data messages, and the last callback lets the helper pump between hours.
    const testing_support::FixedClock clock(plat::OleDate(2026, 12, 16, 12, 0, 0));
    PriceRecord tuesday;
    tuesday.Reset();
    tuesday.SetDate(plat::OleDate(2026, 12, 15).Raw());
    for (const std::uint32_t field :
         {PriceField::kTradeOpen, PriceField::kTradeHigh, PriceField::kTradeLow, PriceField::kTradeClose}) {
        tuesday.SetField(field, 150.0);
    }
    const backend_test::LiveDailyBar wednesdays{plat::OleDate(2026, 12, 16), plat::OleDate(2026, 12, 16)};
    backend_test::ExpectDailyChartFollowsEveryHour(
        SharedApi(), "IBM", tuesday, plat::OleDate(2026, 12, 16), [&](int) { return wednesdays; },
        [this] { return MainWindowCount(RWM_QMDAPI_DRAWN_DATA_CHANGED); }, [this] { Pump(); });
}

TEST_F(DravikHistoryTest, DailyHistoryFillsTheSeriesAndCompletesIt) {
    ASSERT_EQ(LogIn(), 0);
    EXPECT_TRUE(Api().RequestHistory(Set("IBM"), BaseData::DAILY, kMonthAgo));
    ASSERT_TRUE(PumpUntil([&] { return Complete("IBM", BaseData::DAILY); }));
    EXPECT_GT(Set("IBM")->GetBarCount(BaseData::DAILY), 10);
    EXPECT_FALSE(Api().IsHistoryInFlight());
    const std::vector<std::string> paths = RequestsTo("PriceHistory");
    ASSERT_FALSE(paths.empty());
    // The last request sent is IBM's; its query must name the interval and a start date formatted
    // as %Y%m%d.
    EXPECT_NE(paths.back().find("intervaltype=DAILY"), std::string::npos) << paths.back();
    EXPECT_NE(paths.back().find("startdate=" + kMonthAgo.Format("%Y%m%d")), std::string::npos)
        << paths.back();
    EXPECT_EQ(ReportTexts("Dravik::startNextHistoryRequest()"),
              std::vector<std::string>{"Starting new request for IBM with timeframe daily."});
}

TEST_F(DravikHistoryTest, RequestsWaitForTheLogInAndGoOneAtATimeInOrder) {
    Api().RequestHistory(Set("IBM"), BaseData::DAILY, kMonthAgo);
    Api().RequestHistory(Set("MSFT"), BaseData::WEEKLY, kMonthAgo);
    Pump();
    // Nothing is sent while logged out: it would never be answered.
    EXPECT_FALSE(Api().IsHistoryInFlight());
    // Both requests are still queued, and nothing is in flight.
    EXPECT_EQ(Api().GetQueuedHistoryCount(), 2u);
    ASSERT_EQ(LogIn(), 0);
    ASSERT_TRUE(
        PumpUntil([&] { return Complete("IBM", BaseData::DAILY) && Complete("MSFT", BaseData::WEEKLY); }));
    EXPECT_EQ(Api().GetQueuedHistoryCount(), 0u);
    // The reports show IBM was started before MSFT, the order in which they were asked.
    EXPECT_EQ(ReportTexts("Dravik::startNextHistoryRequest()"),
              (std::vector<std::string>{"Starting new request for IBM with timeframe daily.",
                                        "Starting new request for MSFT with timeframe weekly."}));
}

TEST_F(DravikHistoryTest, ATimeFrameWithoutALibraryFormIsDroppedAndTheNextOneSent) {
    ASSERT_EQ(LogIn(), 0);
    // 240 has no library form, so IBM's series fails. MSFT, queued after it, is still sent and
    // completes.
    Api().RequestHistory(Set("IBM"), 240, kMonthAgo);
    Api().RequestHistory(Set("MSFT"), BaseData::DAILY, kMonthAgo);
    ASSERT_TRUE(PumpUntil([&] { return Complete("MSFT", BaseData::DAILY); }));
    EXPECT_EQ(Set("IBM")->GetSeriesState(240), BaseData::kStateFailed);
    const std::vector<std::string> texts = ReportTexts("Dravik::startNextHistoryRequest()");
    ASSERT_GE(texts.size(), 2u);
    // The IBM report ends right after "timeframe " because no name is written for 240.
    EXPECT_EQ(texts[0], "Starting new request for IBM with timeframe ");
}

TEST_F(DravikHistoryTest, ARequestWithoutAnAnswerIsGivenUpAfterItsTimeOut) {
    m_broker.Script("PriceHistory", {.delay = 4s});
    ASSERT_EQ(LogIn(), 0);
    Api().SetHistoryTimeout(300ms);
    Api().RequestHistory(Set("IBM"), BaseData::DAILY, kMonthAgo);
    Api().RequestHistory(Set("MSFT"), BaseData::DAILY, kMonthAgo);
    ASSERT_TRUE(
        PumpUntil([&] { return Set("IBM")->GetSeriesState(BaseData::DAILY) == BaseData::kStateFailed; }));
    // The queue moved on to the next request.
    EXPECT_EQ(Api().GetQueuedHistoryCount(), 1u);
    // The count includes the request in flight. Once IBM is given up, MSFT is sent, and it is the
    // 1 counted.
    EXPECT_TRUE(Api().IsHistoryInFlight());
    bool givenUp = false;
    for (const std::string& text : ReportTexts("Dravik::startNextHistoryRequest()")) {
        givenUp = givenUp || text.find("given up") != std::string::npos;
    }
    EXPECT_TRUE(givenUp);
}

TEST_F(DravikHistoryTest, BarsAreDatedFromTheirDaysAndSecondsAndOnlyTheFrontRequestTakesThem) {
    Dravik& api = Api();
    api.RequestHistory(Set("IBM"), 30, kMonthAgo);  // queued, not sent: not logged in
    // A date of 14308 days after 1970-01-01 plus 34200 s (9 h 30 min) gives the 2009-03-05 09:30
    // checked below.
    TAPIBar bar{};
    bar.open = 1.0;
    bar.high = 2.0;
    bar.low = 0.5;
    bar.close = 1.5;
    bar.volume = 1200;
    bar.date = 14308;
    bar.time = 34200;
    // Bars of another symbol are not the answer.
    api.updateBackfill("MSFT", 1, &bar);
    EXPECT_EQ(api.GetQueuedHistoryCount(), 1u);
    EXPECT_EQ(Set("MSFT")->GetBarCount(30), 0);

    TAPIBar bars[2] = {bar, bar};
    bars[1].date = 2000000000;  // no date: left out
    // The IBM request was never sent, yet this answer matches the front request for IBM and
    // completes it. The second bar is dropped, so exactly one bar is stored.
    api.updateBackfill("IBM", 2, bars);
    EXPECT_EQ(api.GetQueuedHistoryCount(), 0u);
    const std::shared_ptr<BaseData> set = Set("IBM");
    EXPECT_EQ(set->GetSeriesState(30), BaseData::kStateComplete);
    ASSERT_EQ(set->GetBarCount(30), 1);
    PriceRecord last;
    ASSERT_TRUE(set->GetLastBar(30, last));
    EXPECT_EQ(plat::OleDate(last.GetDate()), plat::OleDate(2009, 3, 5, 9, 30));
    EXPECT_DOUBLE_EQ(last.GetField(PriceField::kTradeHigh), 2.0);
    EXPECT_EQ(last.GetVolume(), 1200);

    // An empty answer completes its request with no bars.
    api.RequestHistory(Set("AAPL"), BaseData::DAILY, kMonthAgo);
    // The daily request is answered here through updateHistBackfill, with a count of 0 and no
    // array.
    api.updateHistBackfill("AAPL", 0, nullptr);
    EXPECT_EQ(Set("AAPL")->GetSeriesState(BaseData::DAILY), BaseData::kStateComplete);
    EXPECT_EQ(Set("AAPL")->GetBarCount(BaseData::DAILY), 0);
}

}  // namespace
}  // namespace drv_test
