/*
 * Tests the chart page's document-level actions. ApplyToAllCharts copies the active chart's shared
 * settings and its current time frame's entries into the other charts. SaveAsMyDefault and
 * RestoreMyDefault store settings with the custom tabs and bring them back, and
 * RestoreFactoryDefault resets to built-in values. Each test opens charts through the document
 * fixture, edits the active chart's preferences, runs one action, then inspects the preferences,
 * the layer caches and the view's rendered list. HeikinAshiRestoreTest adds an auto-traded series,
 * so a restore that would turn Heikin-Ashi bars off must first go through the scripted prompter.
 */
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "preferences/ChartPageActions.h"
#include "preferences/HeikinAshiSwitch.h"
#include "preferences/tests/ChartPageFixture.h"
#include "workspace/tests/DocumentTestSupport.h"

namespace chart_page {
namespace {

using chart_page_test::kDaily;
// Mode index 2, the third custom tab, so the target's time frame differs from the source's daily
// one and its own per-mode entries can be shown to be untouched by the copy.
constexpr std::size_t kTab3 = 2;

// Adds chart helpers to the document fixture; the layer-cache helpers let a test see whether an
// action made a chart's display lists stale.
class ChartPageActionsTest : public document_test::DocumentFixture {
protected:
    // Opens a chart and makes it the active one.
    std::shared_ptr<CChart> OpenActive(const std::string& symbol, int mode) {
        std::shared_ptr<CChart> chart = Open(symbol, mode);
        // The actions work from the active chart, as ActionsWithoutAnActiveChartDoNothing shows,
        // so the chart made active here is the source.
        m_document->SetActiveChart(chart->GetChartId(), true);
        return chart;
    }
    // Marks every display list of the chart current, as a draw leaves them.
    static void DrawLists(CChart& chart) {
        for (int layer = 0; layer < kChartLayerCount; ++layer) {
            chart.GetLayerCaches().Validate(static_cast<ChartLayer>(layer));
        }
    }
    // True while any layer is still valid; false means every list was invalidated and all of them
    // must be rebuilt on the next draw.
    static bool AnyListCurrent(CChart& chart) {
        for (int layer = 0; layer < kChartLayerCount; ++layer) {
            if (chart.GetLayerCaches().IsValid(static_cast<ChartLayer>(layer))) {
                return true;
            }
        }
        return false;
    }
    bool Rendered(const CChart& chart) const {
        // A chart counts as redrawn if its id appears at least once in the view's record of
        // rendered charts.
        return std::ranges::count(m_view.rendered, chart.GetChartId()) > 0;
    }
    testing_support::ScriptedPrompter& Prompter() { return m_services.Prompter(); }
};

TEST_F(ChartPageActionsTest, UpdateAllChartsCopiesTheSourceTimeFrameIntoTheSameTimeFrameOfTheOthers) {
    // Opened first and left inactive, so it is a target of the copy while sitting on a custom-tab
    // time frame.
    const auto target = Open("GBPUSD", static_cast<int>(kTab3));
    const auto source = OpenActive("EURUSD", static_cast<int>(kDaily));
    chart::ChartPreferences& from = source->GetPreferences();
    // Shared settings and the daily entries of the per-mode arrays, each given a value unlike the
    // target's so every copied field can be seen to arrive.
    from.COLOR_CHART_BACKGROUND = 0x102030;
    from.PEN_CHART_LAST_LINE.lopnColor = 0x0000AA;
    from.FONT_RULER_FG.lfHeight = 120;
    from.VAL_CHART_TIC_TYPE[kDaily] = chart::ChartPreferences::kBarsCandleStick;
    from.VAL_CHART_TIC_WIDTHS[kDaily] = 9;
    from.VAL_CHART_HORZ_RULING_MODE[kDaily] = chart::ChartPreferences::kGridWeekly;
    from.VAL_CHART_HORZ_RULING[kDaily] = 4;
    from.VAL_CHART_VERT_RULING[kDaily] = 7.0;
    from.BOOL_CHART_H_SCALE_AUTO[kDaily] = false;
    from.BOOL_CHART_SCALE_LOG[kDaily] = true;
    from.BOOL_CHART_PROP_WIDTH[kDaily] = false;
    // What stays each chart's own.
    from.VAL_CHART_SHOW_BIDASK_LINE = 2;
    from.BOOL_CHART_HEIKIN_ASHI[kDaily] = true;
    from.BOOL_CHART_BY_CLOSE = false;
    // Custom tab minutes are not copied, so the target's first tab is expected to stay at 1
    // minute.
    source->SetCustomFrameMinutes(0, 7);
    // Snapshot taken before the copy, used to prove that the target's third-tab entries and its
    // bid/ask setting were left alone.
    const chart::ChartPreferences before = target->GetPreferences();
    // Marked current so the check after the copy can see that the copy invalidated them.
    DrawLists(*target);
    // -1 puts the document in the grid, where the copy redraws every chart, the source included.
    m_document->SetSingleChartId(-1);
    // Cleared so that only renders caused by the action are counted.
    m_view.rendered.clear();

    ApplyToAllCharts(*m_document);

    const chart::ChartPreferences& to = target->GetPreferences();
    EXPECT_EQ(to.COLOR_CHART_BACKGROUND, 0x102030u);
    EXPECT_EQ(to.PEN_CHART_LAST_LINE.lopnColor, 0x0000AAu);
    EXPECT_EQ(to.FONT_RULER_FG.lfHeight, 120);
    EXPECT_EQ(to.VAL_CHART_TIC_TYPE[kDaily], chart::ChartPreferences::kBarsCandleStick);
    EXPECT_EQ(to.VAL_CHART_TIC_WIDTHS[kDaily], 9);
    EXPECT_EQ(to.VAL_CHART_HORZ_RULING_MODE[kDaily], chart::ChartPreferences::kGridWeekly);
    EXPECT_EQ(to.VAL_CHART_HORZ_RULING[kDaily], 4);
    EXPECT_EQ(to.VAL_CHART_VERT_RULING[kDaily], 7.0);
    EXPECT_FALSE(to.BOOL_CHART_H_SCALE_AUTO[kDaily]);
    EXPECT_TRUE(to.BOOL_CHART_SCALE_LOG[kDaily]);
    EXPECT_FALSE(to.BOOL_CHART_PROP_WIDTH[kDaily]);
    // The target's own time frame and what is not shared keep their values.
    EXPECT_EQ(to.timeFrameMode, static_cast<int>(kTab3));
    EXPECT_EQ(to.VAL_CHART_TIC_TYPE[kTab3], before.VAL_CHART_TIC_TYPE[kTab3]);
    EXPECT_EQ(to.VAL_CHART_TIC_WIDTHS[kTab3], before.VAL_CHART_TIC_WIDTHS[kTab3]);
    EXPECT_EQ(to.VAL_CHART_SHOW_BIDASK_LINE, before.VAL_CHART_SHOW_BIDASK_LINE);
    // The source's Heikin-Ashi and by-close values stay on the source; the target keeps
    // Heikin-Ashi off and by-close on.
    EXPECT_FALSE(to.BOOL_CHART_HEIKIN_ASHI[kDaily]);
    EXPECT_TRUE(to.BOOL_CHART_BY_CLOSE);
    EXPECT_EQ(target->GetCustomFrameMinutes(0), 1);
    // The target draws anew; in the grid both charts are redrawn.
    EXPECT_FALSE(AnyListCurrent(*target));
    EXPECT_TRUE(Rendered(*source));
    EXPECT_TRUE(Rendered(*target));
}

TEST_F(ChartPageActionsTest, UpdateAllChartsRedrawsNothingWhileOneChartFillsTheWindow) {
    const auto target = Open("GBPUSD", 5);
    const auto source = OpenActive("EURUSD", 5);
    source->GetPreferences().COLOR_RULER_BG = 0x010203;
    // With the source filling the window, the preferences are still copied but no chart is
    // rendered.
    m_document->SetSingleChartId(source->GetChartId());
    m_view.rendered.clear();

    ApplyToAllCharts(*m_document);

    EXPECT_EQ(target->GetPreferences().COLOR_RULER_BG, 0x010203u);
    EXPECT_TRUE(m_view.rendered.empty());
}

// Custom tab 1's minutes and tab 4's shown flag are saved and restored along with the preferences.
// The time frame mode stays 5, and no prompt appears because Heikin-Ashi is not involved.
TEST_F(ChartPageActionsTest, SavedDefaultsComeBackWithMyDefaultCustomTabsIncluded) {
    const auto chart = OpenActive("EURUSD", 5);
    chart->GetPreferences().COLOR_CHART_GRID_LINES = 0x445566;
    chart->GetPreferences().VAL_CHART_TIC_WIDTHS[kDaily] = 12;
    chart->SetCustomFrameMinutes(1, 90);
    chart->SetCustomFrameShown(4, false);
    ASSERT_TRUE(SaveAsMyDefault(*m_document));

    chart->GetPreferences().COLOR_CHART_GRID_LINES = 0;
    chart->GetPreferences().VAL_CHART_TIC_WIDTHS[kDaily] = 3;
    chart->SetCustomFrameMinutes(1, 5);
    chart->SetCustomFrameShown(4, true);
    // Marked current so the restore's invalidation can be seen.
    DrawLists(*chart);
    ASSERT_TRUE(RestoreMyDefault(*m_document));

    EXPECT_EQ(chart->GetPreferences().COLOR_CHART_GRID_LINES, 0x445566u);
    EXPECT_EQ(chart->GetPreferences().VAL_CHART_TIC_WIDTHS[kDaily], 12);
    EXPECT_EQ(chart->GetCustomFrameMinutes(1), 90);
    EXPECT_FALSE(chart->IsCustomFrameShown(4));
    EXPECT_EQ(chart->GetTimeFrameMode(), 5);
    EXPECT_FALSE(AnyListCurrent(*chart));
    EXPECT_TRUE(Prompter().Prompts().empty());
}

TEST_F(ChartPageActionsTest, MyDefaultWithoutStoredTabsKeepsTheChartsTabs) {
    const auto chart = OpenActive("EURUSD", 5);
    chart->SetCustomFrameMinutes(2, 45);
    // No save has run in this fixture, yet the restore reports success and leaves the chart's tab
    // minutes as they were.
    ASSERT_TRUE(RestoreMyDefault(*m_document));
    EXPECT_EQ(chart->GetCustomFrameMinutes(2), 45);
}

TEST_F(ChartPageActionsTest, KovDefaultGivesTheBuiltInValuesAndTabsWithoutChangingTheTimeFrame) {
    // Mode 1, so the per-mode edits at index 1 below are entries of the chart's current frame.
    const auto chart = OpenActive("EURUSD", 1);
    chart::ChartPreferences& prefs = chart->GetPreferences();
    prefs.VAL_CHART_TIC_WIDTHS[1] = 30;
    prefs.BOOL_CHART_H_SCALE_AUTO[1] = false;
    prefs.VAL_CHART_VERT_RULING[1] = 2.5;
    prefs.BOOL_OVERLAY_SHOW_BB = true;
    // Every tab gets unusual minutes (2 to 6) and is hidden, so the restore must rewrite all of
    // them.
    for (int frame = 0; frame < CChart::kCustomFrames; ++frame) {
        chart->SetCustomFrameMinutes(frame, 2 + frame);
        chart->SetCustomFrameShown(frame, false);
    }

    ASSERT_TRUE(RestoreFactoryDefault(*m_document));

    EXPECT_EQ(prefs.VAL_CHART_TIC_WIDTHS[1], 5);
    EXPECT_TRUE(prefs.BOOL_CHART_H_SCALE_AUTO[1]);
    EXPECT_EQ(prefs.VAL_CHART_VERT_RULING[1], 5.0);
    EXPECT_TRUE(prefs.BOOL_OVERLAY_SHOW_BB) << "overlays are not the chart page's";
    // Built-in minutes of the five tabs, indexed by frame.
    const int minutes[] = {1, 5, 15, 30, 60};
    for (int frame = 0; frame < CChart::kCustomFrames; ++frame) {
        EXPECT_EQ(chart->GetCustomFrameMinutes(frame), minutes[frame]);
        EXPECT_TRUE(chart->IsCustomFrameShown(frame));
    }
    EXPECT_EQ(chart->GetTimeFrameMode(), 1);
}

TEST_F(ChartPageActionsTest, ActionsWithoutAnActiveChartDoNothing) {
    const auto chart = Open("EURUSD", 5);
    // -1 clears the active chart; every action then finds no source.
    m_document->SetActiveChart(-1, true);
    chart->GetPreferences().VAL_CHART_TIC_WIDTHS[kDaily] = 30;
    EXPECT_FALSE(SaveAsMyDefault(*m_document));
    EXPECT_FALSE(RestoreFactoryDefault(*m_document));
    ApplyToAllCharts(*m_document);
    EXPECT_EQ(chart->GetPreferences().VAL_CHART_TIC_WIDTHS[kDaily], 30);
}

// A restore that turns Heikin-Ashi bars off on an auto-traded series asks
// first, as the page's box does.
class HeikinAshiRestoreTest : public ChartPageActionsTest {
protected:
    // Heikin-Ashi on and a width of 30 in the daily entry, with the chart's series flagged
    // auto-traded. A factory restore would turn the bars off and so must ask. Refreshes are
    // cleared so that only the restore's refetch counts.
    HeikinAshiRestoreTest() {
        m_chart = OpenActive("EURUSD", 5);
        m_chart->GetPreferences().BOOL_CHART_HEIKIN_ASHI[kDaily] = true;
        m_chart->GetPreferences().VAL_CHART_TIC_WIDTHS[kDaily] = 30;
        // Kept apart from the chart's current data, which the tests read again after a refetch.
        m_series = m_chart->GetChartData();
        m_series->SetAutoTradedFlag(true);
        m_frame.refreshes.clear();
    }
    std::shared_ptr<CChart> m_chart;
    std::shared_ptr<TRAPI::DrawnData> m_series;
};

TEST_F(HeikinAshiRestoreTest, NoKeepsTheChartAndTheAutoTrading) {
    // Answer queues the reply for the next prompt. No makes the restore return false and leaves
    // the preferences, the auto-trading and the data fetches untouched.
    Prompter().Answer(IDNO);
    EXPECT_FALSE(RestoreFactoryDefault(*m_document));
    ASSERT_EQ(Prompter().Prompts().size(), 1u);
    EXPECT_EQ(Prompter().Prompts()[0].text, kHeikinAshiQuestion);
    EXPECT_EQ(Prompter().Prompts()[0].caption, "Auto Trade Error");
    EXPECT_TRUE(m_chart->GetPreferences().BOOL_CHART_HEIKIN_ASHI[kDaily]);
    EXPECT_EQ(m_chart->GetPreferences().VAL_CHART_TIC_WIDTHS[kDaily], 30);
    EXPECT_TRUE(m_series->IsAutoTraded());
    EXPECT_TRUE(m_frame.refreshes.empty());
}

TEST_F(HeikinAshiRestoreTest, YesEndsTheAutoTradingThenRestoresAndRefetchesTheSeries) {
    // Yes ends auto-trading, applies the factory values (width back to 5) and refetches the series
    // once.
    Prompter().Answer(IDYES);
    EXPECT_TRUE(RestoreFactoryDefault(*m_document));
    EXPECT_FALSE(m_chart->GetPreferences().BOOL_CHART_HEIKIN_ASHI[kDaily]);
    EXPECT_EQ(m_chart->GetPreferences().VAL_CHART_TIC_WIDTHS[kDaily], 5);
    EXPECT_FALSE(m_series->IsAutoTraded());
    EXPECT_FALSE(m_chart->GetChartData()->IsHeikinAshi());
    EXPECT_EQ(m_frame.refreshes, std::vector<int>{1});
}

// The series fetch that follows the restore must not put back the automatic scale: the saved false
// value has to survive it.
TEST_F(HeikinAshiRestoreTest, TheRestoredScaleStandsAfterTheSeriesIsFetchedAgain) {
    chart::ChartPreferences& prefs = m_chart->GetPreferences();
    prefs.BOOL_CHART_HEIKIN_ASHI[kDaily] = false;
    prefs.BOOL_CHART_SCALE_AUTO = false;
    ASSERT_TRUE(SaveAsMyDefault(*m_document));
    prefs.BOOL_CHART_HEIKIN_ASHI[kDaily] = true;
    prefs.BOOL_CHART_SCALE_AUTO = true;
    Prompter().Answer(IDYES);
    EXPECT_TRUE(RestoreMyDefault(*m_document));
    EXPECT_FALSE(prefs.BOOL_CHART_HEIKIN_ASHI[kDaily]);
    EXPECT_FALSE(prefs.BOOL_CHART_SCALE_AUTO);
}

// The bars are already off, so the restore turns nothing off, asks nothing and leaves auto-trading
// running.
TEST_F(HeikinAshiRestoreTest, ARestoreThatKeepsTheBarsAsksNothing) {
    m_chart->GetPreferences().BOOL_CHART_HEIKIN_ASHI[kDaily] = false;
    EXPECT_TRUE(RestoreFactoryDefault(*m_document));
    EXPECT_TRUE(Prompter().Prompts().empty());
    EXPECT_TRUE(m_series->IsAutoTraded());
}

// SetHeikinAshi, the box's path, asks the same question. No returns false and keeps the bars on.
// The second call asks again because No left auto-trading on, and Yes turns the bars off with one
// refetch.
TEST_F(HeikinAshiRestoreTest, TheBoxAsksTooAndNoChangesNothing) {
    Prompter().Answer(IDNO);
    EXPECT_FALSE(SetHeikinAshi(m_session, *m_chart, false));
    EXPECT_TRUE(m_chart->GetPreferences().BOOL_CHART_HEIKIN_ASHI[kDaily]);
    Prompter().Answer(IDYES);
    EXPECT_TRUE(SetHeikinAshi(m_session, *m_chart, false));
    EXPECT_FALSE(m_chart->GetPreferences().BOOL_CHART_HEIKIN_ASHI[kDaily]);
    EXPECT_EQ(m_frame.refreshes, std::vector<int>{1});
}

}  // namespace
}  // namespace chart_page
