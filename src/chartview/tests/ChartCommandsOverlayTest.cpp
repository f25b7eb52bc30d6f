// Price overlays switched by the chart commands.
#include <gmock/gmock.h>

#include <string>

#include "chart/CChart.h"
#include "chartview/ChartCommandIds.h"
#include "chartview/tests/ChartCommandsFixture.h"
#include "marketdata/DrawnData.h"

namespace chart_commands_test {
namespace {

using ::testing::IsEmpty;

// Tests how the chart commands switch price overlays in the chart's preferences: the overlay
// selection and hints a switch sends, the question asked before an overlay an auto-trading
// strategy uses goes off, which switches keep the clicked chart, and which pivot, average and
// time-zone items each view kind enables per time frame. Each test runs a command through the
// fixture, then reads the preferences, the chart, the recorded hints and the click state.
class ChartCommandsOverlayTest : public ChartCommandsFixture {
protected:
    // Returns the chart's preferences by reference, so a test can read the flags a command sets
    // and also set them by hand before a run.
    chart::ChartPreferences& Prefs() { return m_chart->GetPreferences(); }
};

TEST_F(ChartCommandsOverlayTest, AnOverlayGoingOnIsSelectedAndGoingOffClearsOnlyItsOwnSelection) {
    ASSERT_TRUE(Run(ID_OVERLAY_BOLLINGER));
    EXPECT_TRUE(Prefs().BOOL_OVERLAY_SHOW_BB);
    // Going on makes 29 the selected overlay, and the single 8192 hint carries that same value.
    EXPECT_EQ(m_chart->GetSelectedOverlay(), 29);
    EXPECT_EQ(HintValues(8192), std::vector<int>{29});
    EXPECT_EQ(HintValues(128).size(), 1u);
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(m_target.rendered, std::vector<int>{m_chartId});
    // The click state is reset afterwards: chartId goes back to -1.
    EXPECT_EQ(Click().chartId, -1);

    // Going off while 29 is still selected clears the selection, which adds a second 8192 hint of
    // -1 after the first.
    Run(ID_OVERLAY_BOLLINGER);
    EXPECT_FALSE(Prefs().BOOL_OVERLAY_SHOW_BB);
    EXPECT_EQ(m_chart->GetSelectedOverlay(), -1);
    EXPECT_EQ(HintValues(8192), (std::vector<int>{29, -1}));

    // Now the flag is on but overlay 31 is selected; going off must keep 31 and send no 8192 hint,
    // because only the overlay's own selection is cleared.
    Prefs().BOOL_OVERLAY_SHOW_BB = true;
    m_chart->SetSelectedOverlay(31);
    m_view.hints.clear();
    Run(ID_OVERLAY_BOLLINGER);
    EXPECT_EQ(m_chart->GetSelectedOverlay(), 31);
    EXPECT_THAT(HintValues(8192), IsEmpty());
}

TEST_F(ChartCommandsOverlayTest, ThePivotSetsAllNameThePivotPage) {
    // Every pivot command sends the same value, 33, whatever its frame; the intraday one, run
    // last, also sets showIntradayPivots.
    for (const int id : {ID_OVERLAY_PIVOTS_DAILY, ID_OVERLAY_PIVOTS_WEEKLY, ID_OVERLAY_PIVOTS_MONTHLY,
                         ID_OVERLAY_PIVOTS_INTRADAY}) {
        Run(id);
    }
    EXPECT_EQ(HintValues(8192), (std::vector<int>{33, 33, 33, 33}));
    EXPECT_TRUE(Prefs().showIntradayPivots);
    // After the loop the selected overlay is 88, not the 33 the hints carry.
    EXPECT_EQ(m_chart->GetSelectedOverlay(), 88);
}

// The overlays a strategy may trade ask before they go off, in every view;
// No leaves the overlay, the auto trading and the click state as they were.
TEST_F(ChartCommandsOverlayTest, AnAutoTradedOverlayAsksBeforeItGoesOff) {
    struct Case {
        int id;
        // A pointer to member, so one loop can read and assert each case's own flag through
        // Prefs().*c.flag.
        bool chart::ChartPreferences::*flag;
        int system;
        const char* question;
    };
    const Case cases[] = {
        {ID_OVERLAY_ZIG_ZAG, &chart::ChartPreferences::BOOL_OVERLAY_SHOW_ZZ, 2, "Zig Zag"},
        {ID_OVERLAY_MOVING_AVERAGES, &chart::ChartPreferences::BOOL_OVERLAY_SHOW_MA, 23, "Moving Average"},
        {ID_OVERLAY_PSAR, &chart::ChartPreferences::BOOL_OVERLAY_SHOW_PSAR, 4, "PSAR"},
        {ID_OVERLAY_RED_GREEN_LIGHT, &chart::ChartPreferences::BOOL_OVERLAY_SHOW_RLGL, 1, "Torvane"},
        {ID_OVERLAY_ADVANTAGE_LINES, &chart::ChartPreferences::BOOL_OVERLAY_SHOW_ADV, 0, "Advantage Line"},
        {ID_OVERLAY_ATR_STOP, &chart::ChartPreferences::BOOL_OVERLAY_SHOW_ATRO, 25, "ATR Stop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        // Auto trading is set up with the case's system number; the checks below read it back
        // through Series().IsAutoTraded().
        AutoTrade({c.system, std::nullopt});
        // Going on never asks.
        Run(c.id);
        ASSERT_TRUE(Prefs().*c.flag);

        // The prompter is scripted to answer No; the chart is clicked and the hints cleared first,
        // so that leaving them untouched can be seen.
        m_services.Prompter().Answer(IDNO);
        Click().chartId = m_chartId;
        m_view.hints.clear();
        Run(c.id);
        EXPECT_TRUE(Prefs().*c.flag);
        EXPECT_TRUE(Series().IsAutoTraded());
        EXPECT_EQ(Click().chartId, m_chartId);
        EXPECT_THAT(m_view.hints, IsEmpty());
        // The question must name the overlay, e.g. "Zig Zag" for ID_OVERLAY_ZIG_ZAG.
        EXPECT_THAT(m_services.Prompter().Prompts().back().text, ::testing::HasSubstr(c.question));

        m_services.Prompter().Answer(IDYES);
        Run(c.id);
        EXPECT_FALSE(Prefs().*c.flag);
        EXPECT_FALSE(Series().IsAutoTraded());
        // The No run sent no hints, so the one 0x1000000 hint counted here comes from the Yes run.
        EXPECT_EQ(HintValues(0x1000000).size(), 1u);
    }
}

TEST_F(ChartCommandsOverlayTest, AnOverlayTheStrategyDoesNotTradeGoesOffWithoutAQuestion) {
    // System 7 is none of the systems in the previous test's cases, and no answer is scripted;
    // both overlays are still expected to go off and auto trading to stay on.
    AutoTrade({7, std::nullopt});
    Prefs().BOOL_OVERLAY_SHOW_ZZ = true;
    Prefs().BOOL_OVERLAY_SHOW_BB = true;
    Run(ID_OVERLAY_ZIG_ZAG);
    Run(ID_OVERLAY_BOLLINGER);
    EXPECT_FALSE(Prefs().BOOL_OVERLAY_SHOW_ZZ);
    EXPECT_FALSE(Prefs().BOOL_OVERLAY_SHOW_BB);
    EXPECT_TRUE(Series().IsAutoTraded());
}

TEST_F(ChartCommandsOverlayTest, SomeSwitchesKeepTheClickedChart) {
    // Unlike the Bollinger switch, which resets chartId to -1, these four leave the clicked chart
    // set.
    for (const int id : {ID_OVERLAY_RED_GREEN_LIGHT, ID_OVERLAY_HISTORICAL_AVERAGES, ID_OVERLAY_RIBBON,
                         ID_OVERLAY_ATR_STOP}) {
        Click().chartId = m_chartId;
        Run(id);
        EXPECT_EQ(Click().chartId, m_chartId) << id;
    }
}

TEST_F(ChartCommandsOverlayTest, TimeZonesFlipAndNameTheirPage) {
    Run(ID_OVERLAY_TIME_ZONES);
    EXPECT_TRUE(Prefs().BOOL_OVERLAY_SHOW_T_ZONE);
    Run(ID_OVERLAY_TIME_ZONES);
    EXPECT_FALSE(Prefs().BOOL_OVERLAY_SHOW_T_ZONE);
    // Going on sends -2 and going off -1, in that order.
    EXPECT_EQ(HintValues(8192), (std::vector<int>{-2, -1}));
    EXPECT_EQ(m_chart->GetSelectedOverlay(), -1);
}

// Pivot sets, historical averages and time zones by time frame. The
// OpenGL view offers each pivot set only on the frames it suits; the GDI
// view greys only the session pivots of a daily chart.
TEST_F(ChartCommandsOverlayTest, OverlaysAreOfferedByTimeFrame) {
    using chart_views::ViewKind;
    // A second command set on the same document and target but of the OpenGL kind; the fixture's
    // own State answers the GDI cases.
    ChartCommands openGl(*m_document, m_target, ViewKind::OpenGl);
    struct Case {
        ViewKind kind;
        int mode;
        bool intraday;
        bool daily;
        bool weekly;
        bool histAvg;
        bool zones;
    };
    // Columns follow the Case fields; e.g. OpenGL in mode 0 enables intraday, daily and time zones
    // only, while GDI enables daily and weekly in every mode and greys intraday only in mode 5.
    for (const Case c : {Case{ViewKind::OpenGl, 0, true, true, false, false, true},
                         Case{ViewKind::OpenGl, 5, false, true, true, true, false},
                         Case{ViewKind::OpenGl, 6, false, false, false, false, false},
                         Case{ViewKind::Gdi, 0, true, true, true, false, true},
                         Case{ViewKind::Gdi, 5, false, true, true, true, false},
                         Case{ViewKind::Gdi, 6, true, true, true, false, false}}) {
        Prefs().timeFrameMode = c.mode;
        // The OpenGL set keeps its own click state, so it is pointed at this chart on each pass.
        openGl.Click().chartId = m_chartId;
        const auto state = [&](int id) {
            return c.kind == ViewKind::OpenGl ? openGl.GetState(id) : State(id);
        };
        const std::string where =
            (c.kind == ViewKind::OpenGl ? "OpenGL mode " : "GDI mode ") + std::to_string(c.mode);
        EXPECT_EQ(state(ID_OVERLAY_PIVOTS_INTRADAY).enabled, c.intraday) << where;
        EXPECT_EQ(state(ID_OVERLAY_PIVOTS_DAILY).enabled, c.daily) << where;
        EXPECT_EQ(state(ID_OVERLAY_PIVOTS_WEEKLY).enabled, c.weekly) << where;
        // Monthly pivots share the weekly column.
        EXPECT_EQ(state(ID_OVERLAY_PIVOTS_MONTHLY).enabled, c.weekly) << where;
        EXPECT_EQ(state(ID_OVERLAY_HISTORICAL_AVERAGES).enabled, c.histAvg) << where;
        EXPECT_EQ(state(ID_OVERLAY_TIME_ZONES).enabled, c.zones) << where;
    }
    // Checked marks follow the preference flags: setting the Keltner flag checks the Keltner item
    // while the Alligator item stays unchecked.
    Prefs().BOOL_OVERLAY_SHOW_KLT = true;
    EXPECT_TRUE(State(ID_OVERLAY_KELTNER).checked);
    EXPECT_FALSE(State(ID_OVERLAY_ALLIGATOR).checked);
    EXPECT_TRUE(State(ID_OVERLAY_ATR_STOP).enabled);
}

}  // namespace
}  // namespace chart_commands_test
