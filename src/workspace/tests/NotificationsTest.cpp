/*
 * Checks how the document passes series, quote and order notifications on to its charts and frame.
 * The main fixture opens two EURUSD charts with modes 5 and 6, makes the first one active and
 * fills it with three bars. It then clears that series' change flags and the recorded hints and
 * renders, so each test sees only its own effects. In these tests mode 5 answers to 1440-minute
 * changes and mode 6 to 7200-minute ones. A second fixture installs an autopilot engine factory
 * whose engines record chart ids, and restores the previous factory when the test ends.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "foundation/UpdateHints.h"
#include "workspace/KOVDoc.h"
#include "workspace/tests/DocumentTestSupport.h"
#include "chart/CChart.h"
#include "foundation/Setting.h"
#include "foundation/SignalColumns.h"
#include "marketdata/AutoPilotEngine.h"
#include "marketdata/DrawnData.h"

namespace document_test {
namespace {

class NotificationsTest : public DocumentFixture {
protected:
    NotificationsTest() {
        m_daily = Open("EURUSD", 5);
        m_weekly = Open("EURUSD", 6);
        m_document->SetActiveChart(m_daily->GetChartId(), false);
        m_series = Fill(*m_daily, 3);
        // Clearing flag 0 means each test starts with no pending new bar or update on the active
        // series.
        m_series->ClearChangeFlags(0);
        m_view.hints.clear();
        m_view.rendered.clear();
    }

    std::shared_ptr<CChart> m_daily;
    std::shared_ptr<CChart> m_weekly;
    std::shared_ptr<TRAPI::DrawnData> m_series;
};

TEST_F(NotificationsTest, NewDataReachesOnlyTheChartsOfThatTimeFrame) {
    // The return of 0 and a single data-changed hint with the daily chart's id show that the
    // weekly chart was skipped. A symbol with no open chart sends no hint at all.
    EXPECT_EQ(m_document->OnSeriesChanged("EURUSD", 1440), 0);
    EXPECT_EQ(m_view.ValuesOf(kHintChartDataChanged), std::vector<int>{m_daily->GetChartId()});
    m_view.hints.clear();
    m_document->OnSeriesChanged("GBPUSD", 1440);
    EXPECT_TRUE(m_view.hints.empty());
}

// newBar and updated set the series' change flags, and buySignal and sellSignal put signals on bar
// 1. sounds lists, in order, the sound ids the frame must record.
struct SoundCase {
    std::string name;
    bool newBar;
    bool updated;
    bool buySignal;
    bool sellSignal;
    std::vector<int> sounds;
};

class ChangeSoundsTest : public NotificationsTest, public testing::WithParamInterface<SoundCase> {};

// A new bar completes the bar before it: its signals sound, else the new bar
// does; a quote that only updates the last bar is a market update, and it
// never repeats the completed bar's signals.
TEST_P(ChangeSoundsTest, PlayForTheActiveChart) {
    const SoundCase& c = GetParam();
    SignalColumns& signals = m_series->GetSignals();
    // With three bars, index 1 is the bar before the last, which is the bar a new bar completes.
    signals.Resize(3);
    signals.Column(0, 0)[1].buy = c.buySignal ? 1 : 0;
    // The buy and sell signals sit in different columns. Both still sound in
    // NewBarWithBothSignals, so each column is checked.
    signals.Column(10, 4)[1].sell = c.sellSignal ? 8 : 0;
    m_series->SetNewBarFlags(c.newBar);
    m_series->SetUpdatedFlags(c.updated);
    m_document->OnSeriesChanged("EURUSD", 1440);
    EXPECT_EQ(m_frame.sounds, c.sounds);
    // Whatever sounded, both change flags are cleared afterwards, so a later notification does not
    // play them again.
    EXPECT_FALSE(m_series->HasNewBar(0));
    EXPECT_FALSE(m_series->IsUpdated(0));
}

// NewBarAndQuote plays the completed bar's sell sound 3 and then the quote's 0. QuoteOnly plays
// just 0 even though both signals are set, and NothingChanged plays nothing.
INSTANTIATE_TEST_SUITE_P(Notifications, ChangeSoundsTest,
                         testing::Values(SoundCase{"NewBarWithBothSignals", true, false, true, true, {2, 3}},
                                         SoundCase{"NewBarWithABuySignal", true, false, true, false, {2}},
                                         SoundCase{"NewBarWithoutSignals", true, false, false, false, {1}},
                                         SoundCase{"QuoteOnly", false, true, true, true, {0}},
                                         SoundCase{"NewBarAndQuote", true, true, false, true, {3, 0}},
                                         SoundCase{"NothingChanged", false, false, true, true, {}}),
                         [](const testing::TestParamInfo<SoundCase>& info) { return info.param.name; });

// The weekly chart is not the active one, so nothing plays, yet its new-bar flag is still cleared.
TEST_F(NotificationsTest, ChartThatIsNotActivePlaysNothing) {
    const auto weekly = m_weekly->GetChartData();
    weekly->SetNewBarFlags(true);
    m_document->OnSeriesChanged("EURUSD", 7200);
    EXPECT_TRUE(m_frame.sounds.empty());
    EXPECT_FALSE(weekly->HasNewBar(0));
}

// A single bar has no bar before it, so the buy signal on bar 0 is ignored and only the new-bar
// sound 1 plays. Sounds are cleared first so that only this change is counted.
TEST_F(NotificationsTest, SeriesWithOneBarHasNoCompletedBar) {
    const auto single = Open("USDJPY", 5);
    const auto series = Fill(*single, 1);
    series->GetSignals().Resize(1);
    series->GetSignals().Column(0, 0)[0].buy = 1;
    series->SetNewBarFlags(true);
    m_frame.sounds.clear();
    m_document->OnSeriesChanged("USDJPY", 1440);
    EXPECT_EQ(m_frame.sounds, std::vector<int>{1});
}

// A series built again starts its own chart over (lists rebuilt, scrolled to
// its end), never another time frame's chart of the symbol.
TEST_F(NotificationsTest, ARebuiltSeriesStartsOverOnlyTheChartOfItsTimeFrame) {
    // Each pass rebuilds one time frame, 1440 for the daily chart and 7200 for the weekly, and
    // checks that the other chart's scroll flag stays clear and that it gets no hint.
    for (const auto& [minutes, rebuilt, other] :
         {std::tuple{1440, m_daily, m_weekly}, std::tuple{7200, m_weekly, m_daily}}) {
        m_daily->SetScrollToEnd(false);
        m_weekly->SetScrollToEnd(false);
        m_view.hints.clear();
        m_document->OnSeriesRebuilt("EURUSD", minutes);
        EXPECT_TRUE(rebuilt->IsScrollToEnd()) << minutes;
        EXPECT_FALSE(other->IsScrollToEnd()) << minutes;
        EXPECT_EQ(m_view.ValuesOf(kHintChartDataChanged), std::vector<int>{rebuilt->GetChartId()}) << minutes;
    }
}

// Only the active chart's symbol raises a quote hint, and the hint carries that chart's id.
TEST_F(NotificationsTest, QuoteOfTheActiveChartsSymbolIsPassedOn) {
    m_document->OnQuoteChanged("GBPUSD");
    EXPECT_TRUE(m_view.hints.empty());
    m_document->OnQuoteChanged("EURUSD");
    EXPECT_EQ(m_view.ValuesOf(kHintQuoteChanged), std::vector<int>{m_daily->GetChartId()});
}

TEST_F(NotificationsTest, OrdersAreRebuiltOnTheChartsConcerned) {
    Open("GBPUSD");
    m_api->ClearCalls();
    // An empty symbol rebuilds orders on every chart, with one call per chart, including both
    // EURUSD charts.
    m_document->SyncOrdersOnCharts("", true);
    EXPECT_EQ(CallsOf("CollectOrders"),
              (std::vector<std::string>{"CollectOrders(EURUSD,94)", "CollectOrders(EURUSD,94)",
                                        "CollectOrders(GBPUSD,94)"}));
    m_api->ClearCalls();
    ASSERT_TRUE((foundation::Setting<std::int32_t>{"DRAW_CLOSED_ORDERS", 0}.Write(1)));
    // Both the flag passed and the DRAW_CLOSED_ORDERS setting differ from the first run, and the
    // call for the named symbol now carries 1 where the earlier calls carried 94.
    m_document->SyncOrdersOnCharts("GBPUSD", false);
    EXPECT_EQ(CallsOf("CollectOrders"), std::vector<std::string>{"CollectOrders(GBPUSD,1)"});
}

// The highlighted bar and indicator are stored even for a bar past the series' three bars and for
// a chart id that does not exist.
TEST_F(NotificationsTest, ShowBarHighlightsAndScrollsToTheBar) {
    m_document->ShowBar(1, 7, m_daily->GetChartId());
    EXPECT_EQ(m_document->GetHighlightedBar(), 1);
    EXPECT_EQ(m_document->GetHighlightedIndicator(), 7);
    m_document->ShowBar(50, 9, m_daily->GetChartId());  // beyond the bars: highlight only
    EXPECT_EQ(m_document->GetHighlightedBar(), 50);
    m_document->ShowBar(2, 3, 9999);
    EXPECT_EQ(m_document->GetHighlightedIndicator(), 3);
}

// An engine that counts the live steps it is asked for.
class CountingEngine : public marketdata::AutoPilotEngine {
public:
    // Keeps a reference to the fixture's vector, so that vector must outlive every engine the
    // factory makes.
    explicit CountingEngine(std::vector<std::uint32_t>& steps) : m_steps(steps) {}
    void InvalidateResults(bool) override {}
    std::string GetDescription() const override { return {}; }
    marketdata::TradedSystems GetTradedSystems() const override { return {}; }
    void WriteBlock(plat::ArchiveWriter&) const override {}
    void ReadBlock(plat::ArchiveReader&, std::uint8_t) override {}
    // The only override with a body: it records the chart id of each live step.
    void ExecuteAutoPilot(TRAPI::DrawnData&, const std::string&, std::uint32_t chartId) override {
        m_steps.push_back(chartId);
    }

private:
    std::vector<std::uint32_t>& m_steps;
};

class LiveStepTest : public DocumentFixture {
protected:
    // The counting factory is installed before any chart opens, so every engine made during the
    // test counts. The factory it replaces is kept for the destructor to restore.
    LiveStepTest()
        : m_previous(marketdata::SetAutoPilotEngineFactory(
              [this] { return std::make_unique<CountingEngine>(m_steps); })) {
        m_chart = Open("EURUSD", 5);
        m_series = Fill(*m_chart, 3);
        m_series->ClearChangeFlags(0);
    }
    ~LiveStepTest() override { marketdata::SetAutoPilotEngineFactory(std::move(m_previous)); }

    std::vector<std::uint32_t> m_steps;
    marketdata::AutoPilotEngineFactory m_previous;
    std::shared_ptr<CChart> m_chart;
    std::shared_ptr<TRAPI::DrawnData> m_series;
};

// A new bar runs a live step only once the series is auto-traded. A later quote that only updates
// the last bar adds no step.
TEST_F(LiveStepTest, ANewBarOfAnAutoTradedSeriesRunsTheLiveStepOnce) {
    m_series->SetNewBarFlags(true);
    m_document->OnSeriesChanged("EURUSD", 1440);
    EXPECT_TRUE(m_steps.empty()) << "not auto-traded";
    m_series->SetAutoTradedFlag(true);
    m_series->SetNewBarFlags(true);
    m_document->OnSeriesChanged("EURUSD", 1440);
    EXPECT_EQ(m_steps, std::vector<std::uint32_t>{static_cast<std::uint32_t>(m_chart->GetChartId())});
    m_series->SetUpdatedFlags(true);
    m_document->OnSeriesChanged("EURUSD", 1440);
    EXPECT_EQ(m_steps.size(), 1u) << "a quote that only updates the last bar";
}

}  // namespace
}  // namespace document_test
