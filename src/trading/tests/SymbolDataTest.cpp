/*
 * Exercises how the back-end keeps per-symbol data sets: the raw interval each time frame is built
 * from, finding and creating sets, forex key matching, series creation and history scheduling, and
 * releasing sets while the chart series that hold them stay alive. It also covers picking a year
 * of daily bars, the last tick, symbol specification replies and futures translation without a
 * symbol table. Most tests use a default FakeBackEnd inside a test environment; the forex test
 * builds its own with a different connection.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/QmdClient.h"
#include "marketdata/QmdRecords.h"
#include "platform/EventLoop.h"
#include "testing/Eventually.h"
#include "testing/RecordingSink.h"
#include "testing/TestEnvironment.h"
#include "trading/TradingApi.h"
#include "trading/tests/FakeBackEnd.h"

namespace {

using namespace std::chrono_literals;
using trading_testing::FakeBackEnd;
using TRAPI::BaseData;

using testing_support::Eventually;

// Builds a bar around the close: open 1 below it, high and low 2 either side. A close of 11 gives
// a high of 13, the figure the year test expects.
PriceRecord DailyBar(int year, int month, int day, double close) {
    PriceRecord bar;
    bar.SetField(PriceField::kTradeOpen, close - 1.0)
        .SetField(PriceField::kTradeHigh, close + 2.0)
        .SetField(PriceField::kTradeLow, close - 2.0)
        .SetField(PriceField::kTradeClose, close);
    bar.SetDate(plat::OleDate(year, month, day).Raw());
    return bar;
}

class SymbolDataFixture : public ::testing::Test {
protected:
    testing_support::TestEnvironment m_environment;
    // Built with no connection argument, unlike the forex test.
    FakeBackEnd m_api;  // a stocks simulator profile
};

// Each pair is a time frame in minutes and the raw interval it is built from. For example, 45
// comes from 15, 2880 from daily, and 25 from 5. A negative time frame maps to its magnitude here:
// -1 to 1 and -60 to 60.
TEST_F(SymbolDataFixture, RequestIntervalIsTheRawSeriesATimeFrameIsBuiltFrom) {
    // Weekly and monthly series are built from daily history.
    const std::pair<int, int> cases[] = {
        {0, 0},    {1, 1},       {7, 1},       {20, 10},     {45, 15},      {90, 30},
        {120, 60}, {1440, 1440}, {2880, 1440}, {7200, 1440}, {28800, 1440}, {57600, 1440},
        {-1, 1},   {5, 5},       {25, 5},      {300, 60},    {-60, 60},
    };
    for (const auto& [minutes, interval] : cases) {
        EXPECT_EQ(m_api.GetRequestInterval(minutes), interval) << minutes;
    }
}

// The second lookup without create shows the first one left nothing behind. Creating twice, or
// finding after creating, returns the same set.
TEST_F(SymbolDataFixture, FindWithoutCreateMakesNothingAndCreateMakesOneSetPerSymbol) {
    EXPECT_EQ(m_api.FindSymbolData("MSFT", false), nullptr);
    EXPECT_EQ(m_api.FindSymbolData("MSFT", false), nullptr);

    const std::shared_ptr<BaseData> set = m_api.FindSymbolData("MSFT", true);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetSymbol(), "MSFT");
    EXPECT_EQ(m_api.FindSymbolData("MSFT", true), set);
    EXPECT_EQ(m_api.FindSymbolData("MSFT", false), set);
    EXPECT_NE(m_api.FindSymbolData("msft", true), set);  // keys are exact outside forex
}

// This connection normalises forex keys. "EURUSD" is stored under "EUR/USD", and both the slashed
// form and a lower-case form find the same set.
TEST(SymbolDataForexTest, PairWithAndWithoutItsSlashMeetInOneSet) {
    testing_support::TestEnvironment environment;
    FakeBackEnd api(TRAPI::CreateConn(0x10001));
    const std::shared_ptr<BaseData> set = api.FindSymbolData("EURUSD", true);
    EXPECT_EQ(set->GetSymbol(), "EUR/USD");
    EXPECT_EQ(api.FindSymbolData("EUR/USD", false), set);
    EXPECT_EQ(api.FindSymbolData("eur/usd", false), set);
}

// A repeated request for a time frame returns the same series, and -1 gives a range-bar series.
// The waiting set pairs each time frame with the interval it waits for. It fills asynchronously,
// hence Eventually, and the data client must stay disconnected throughout.
TEST_F(SymbolDataFixture, SeriesIsMadeOnceWithItsCodeAndItsHistoryScheduledOnce) {
    const std::shared_ptr<TRAPI::DrawnData> series = m_api.GetBarSeries("MSFT", 20);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->GetTimeFrame(), 20);
    EXPECT_EQ(m_api.GetBarSeries("MSFT", 20), series);
    const std::shared_ptr<TRAPI::DrawnData> range = m_api.GetBarSeries("MSFT", -1);
    EXPECT_EQ(range->GetTimeFrame(), TRAPI::DrawnData::kRangeBars);

    // Intraday jobs never ask the data service: they wait for the 1-minute series.
    const std::shared_ptr<BaseData> set = m_api.FindSymbolData("MSFT", false);
    const std::set<std::pair<int, int>> waiting{{-1, 1}, {20, 1}};
    EXPECT_TRUE(Eventually([&] { return set->GetWaitingSeries() == waiting; }));
    EXPECT_FALSE(m_api.GetQmdClient().IsConnected());
}

TEST_F(SymbolDataFixture, ReleaseEmptiesTheSetButHoldersKeepItAlive) {
    std::shared_ptr<BaseData> set = m_api.FindSymbolData("MSFT", true);
    set->AddDailyBar(DailyBar(2024, 1, 2, 100.0));
    std::shared_ptr<TRAPI::DrawnData> series = m_api.GetBarSeries("MSFT", 30);
    std::weak_ptr<BaseData> watched = set;
    // Clearing the log leaves only the calls the two releases make.
    m_api.ClearCalls();

    // Release drops MSFT from the registry and empties both its daily bars and its series. IBM was
    // never loaded, yet it is still unsubscribed.
    m_api.ReleaseSymbolData("MSFT");
    m_api.ReleaseSymbolData("IBM");  // nothing loaded: only the unsubscription

    std::vector<std::string> unsubscribed;
    for (const std::string& call : m_api.Calls()) {
        if (call.starts_with("UnsubscribeData")) {
            unsubscribed.push_back(call);
        }
    }
    EXPECT_EQ(unsubscribed, (std::vector<std::string>{"UnsubscribeData(MSFT)", "UnsubscribeData(IBM)"}));
    EXPECT_EQ(m_api.FindSymbolData("MSFT", false), nullptr);
    EXPECT_EQ(set->GetBarCount(BaseData::DAILY), 0);
    EXPECT_EQ(series->GetBarCount(), 0);
    // The chart's series still holds its set, which goes with the last holder.
    EXPECT_NE(m_api.GetBarSeries("MSFT", 30), series);
    set.reset();
    EXPECT_FALSE(watched.expired());
    series.reset();
    EXPECT_TRUE(Eventually([&] { return watched.expired(); }));
}

// Creates two series and releases the symbol fifty times across five symbols, so releases can meet
// history jobs still running. At the end no symbol may remain registered.
TEST_F(SymbolDataFixture, ReleaseWhileHistoryJobsRunIsSafe) {
    for (int round = 0; round < 50; ++round) {
        const std::string symbol = "S" + std::to_string(round % 5);
        m_api.GetBarSeries(symbol, 5);
        m_api.GetBarSeries(symbol, 60);
        m_api.ReleaseSymbolData(symbol);
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m_api.FindSymbolData("S" + std::to_string(i), false), nullptr);
    }
}

// Four bars span 2006 to 2008, and the key "MSFT2007" must return only the two 2007 bars. The list
// starts with one default record so the answer is seen to replace the contents rather than append.
// Dates come back as yyyymmdd integers; volume is 0 because DailyBar sets none.
TEST_F(SymbolDataFixture, YearOfDailyBarsComesFromTheKeysLastFourDigits) {
    const std::shared_ptr<BaseData> set = m_api.FindSymbolData("MSFT", true);
    set->AddDailyBar(DailyBar(2006, 12, 29, 10.0));
    set->AddDailyBar(DailyBar(2007, 1, 1, 11.0));
    set->AddDailyBar(DailyBar(2007, 12, 31, 12.0));
    set->AddDailyBar(DailyBar(2008, 1, 2, 13.0));

    std::vector<DailyBarRecord> days{DailyBarRecord()};
    ASSERT_TRUE(m_api.GetYearDailyBars(days, "MSFT2007"));
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].date, 20070101);
    EXPECT_EQ(days[0].close, 11.0f);
    EXPECT_EQ(days[0].high, 13.0f);
    EXPECT_EQ(days[0].volume, 0.0f);
    EXPECT_EQ(days[1].date, 20071231);

    // Each key fails in its own way: no bars in that year, an unknown symbol, no symbol, a short
    // year, a non-digit, or an empty key. Every miss must also leave the list empty.
    const char* misses[] = {"MSFT2005", "IBM2007", "2007", "MSFT07", "MSFT20x7", ""};
    for (const char* key : misses) {
        EXPECT_FALSE(m_api.GetYearDailyBars(days, key)) << key;
        EXPECT_TRUE(days.empty()) << key;
    }
    // A failed lookup for IBM must not create its set as a side effect.
    EXPECT_EQ(m_api.FindSymbolData("IBM", false), nullptr);
}

// There is no price before the set exists, and still none once it exists without a tick. After two
// posted quotes the later one, 102.25, is the answer.
TEST_F(SymbolDataFixture, LastPriceIsTheSetsLatestTick) {
    QuoteTick tick;
    EXPECT_FALSE(m_api.GetLastPrice("MSFT", tick));
    const std::shared_ptr<BaseData> set = m_api.FindSymbolData("MSFT", true);
    EXPECT_FALSE(m_api.GetLastPrice("MSFT", tick));

    for (const double last : {101.5, 102.25}) {
        QuoteTick posted;
        posted.time = plat::OleDate(2024, 3, 15, 14, 30, 0);
        posted.last = last;
        set->PostQuoteChanged(posted);
    }
    ASSERT_TRUE(m_api.GetLastPrice("MSFT", tick));
    EXPECT_EQ(tick.last, 102.25);
}

// Builds a SYMBOLSPEC reply with values written at fixed byte offsets. The test below pairs them
// with fields: the padded text comes back trimmed as the description, the three values at 120 to
// 124 come back as startDate, and 255 at 139 comes back as an exchange code of -1.
QMDReply SymbolSpecReply(const std::string& symbol, std::int16_t sessionStart, std::int16_t sessionEnd) {
    QMDReply reply;
    reply.SetKind(static_cast<std::int32_t>(QMDRequestKind::SYMBOLSPEC));
    reply.SetSymbol(symbol);
    reply.SetTextAt(28, 80, "   Microsoft Corp   ");
    reply.SetInt16At(120, 86);
    reply.SetInt16At(122, 3);
    reply.SetInt16At(124, 13);
    reply.SetInt16At(128, sessionStart);
    reply.SetInt16At(130, sessionEnd);
    reply.SetByteAt(139, 255);
    reply.SetInt32At(141, 7);
    reply.SetInt32At(177, 7372);
    return reply;
}

// Applying the reply creates and fills the MSFT set without a prior FindSymbolData. GetSymbolInfo
// must then return the same specification.
TEST_F(SymbolDataFixture, SymbolSpecificationIsStoredInTheNamedSet) {
    m_api.ApplySymbolSpecReply(SymbolSpecReply("MSFT", 930, 1600));

    SymbolSpec symbolSpec;
    ASSERT_TRUE(m_api.FindSymbolData("MSFT", false)->GetSymbolSpec(symbolSpec));
    EXPECT_EQ(symbolSpec.code, "MSFT");
    EXPECT_EQ(symbolSpec.description, "Microsoft Corp");
    EXPECT_EQ(symbolSpec.sessionStart, 930);
    EXPECT_EQ(symbolSpec.sessionEnd, 1600);
    EXPECT_EQ(symbolSpec.startDate, (std::array<std::int16_t, 3>{86, 3, 13}));
    EXPECT_EQ(symbolSpec.exchangeCode, -1);
    EXPECT_EQ(symbolSpec.fourValues[0], 7);
    EXPECT_EQ(symbolSpec.industryCode, 7372);
    EXPECT_FALSE(symbolSpec.industryText.empty());
    EXPECT_EQ(m_api.GetSymbolInfo("MSFT"), symbolSpec);
}

// A zero session start or end marks a symbol the service does not know. Each such reply posts one
// RWM_SYMBOL_ERROR with status 404 and selector 0xFFFF and stores no set. The loop is pumped
// because the notices are posted, not sent.
TEST_F(SymbolDataFixture, SymbolTheServiceDoesNotKnowIsReportedAndNotStored) {
    plat::EventLoop loop;
    testing_support::RecordingSink sink(loop);
    m_api.SetMainWindow(sink.Handle());

    m_api.ApplySymbolSpecReply(SymbolSpecReply("XXXX", 0, 1600));
    m_api.ApplySymbolSpecReply(SymbolSpecReply("YYYY", 930, 0));

    EXPECT_EQ(m_api.FindSymbolData("XXXX", false), nullptr);
    EXPECT_EQ(m_api.FindSymbolData("YYYY", false), nullptr);
    loop.PumpPending();
    const auto received = sink.Messages();
    ASSERT_EQ(received.size(), 2u);
    for (const auto& message : received) {
        EXPECT_EQ(message.message, RWM_SYMBOL_ERROR);
        EXPECT_EQ(foundation::SymbolErrorStatus(message.wParam), 404);
        EXPECT_EQ(foundation::SymbolErrorSelector(message.wParam), 0xFFFF);
    }
}

// No futures symbol table is loaded here, so every lookup fails: -1 for root codes and empty
// strings for translations in either direction.
TEST_F(SymbolDataFixture, WithoutAFuturesSymbolTableNothingTranslates) {
    EXPECT_EQ(m_api.FindRoot("6BZ9", false), -1);
    EXPECT_EQ(m_api.RootCodeOf("+BP2009Z"), -1);
    EXPECT_EQ(m_api.ExpandContractYear("6BZ9"), "");
    EXPECT_EQ(m_api.ServiceToBroker("+BP2009Z", false), "");
    EXPECT_EQ(m_api.BrokerToService("6BZ9", true), "");
}

}  // namespace
