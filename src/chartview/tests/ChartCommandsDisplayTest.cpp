// Display, layout and replay commands.
#include <gmock/gmock.h>

#include "chart/CChart.h"
#include "chartview/ChartCommandIds.h"
#include "chartview/tests/ChartCommandsFixture.h"
#include "marketdata/DrawnData.h"

namespace chart_commands_test {
namespace {

using ::testing::IsEmpty;

class ChartCommandsDisplayTest : public ChartCommandsFixture {
protected:
    // A reference into the fixture chart's live preferences, so writes through it change the chart
    // the commands act on.
    chart::ChartPreferences& Prefs() { return m_chart->GetPreferences(); }
};

// One past ID_TIME_FRAME_DAILY selects kWeeklyMode, as the first expectation shows.
TEST_F(ChartCommandsDisplayTest, ATimeFrameButtonActsOnTheCurrentChartWhateverWasClicked) {
    const auto other = Open("GBPUSD", CChart::kDailyMode);
    m_document->SetActiveChart(m_chartId, true);
    // Clearing the hints lets HintValues see only what this command posted.
    m_view.hints.clear();
    // The click names the other chart, yet only the active chart m_chartId changes.
    Click().chartId = other->GetChartId();
    ASSERT_TRUE(m_commands.Execute(ID_TIME_FRAME_DAILY + 1));

    EXPECT_EQ(m_chart->GetTimeFrameMode(), CChart::kWeeklyMode);
    EXPECT_EQ(other->GetTimeFrameMode(), CChart::kDailyMode);
    EXPECT_EQ(m_target.invalidations, 1);
    EXPECT_THAT(HintValues(16), ::testing::Contains(-999));
    EXPECT_FALSE(HintValues(128).empty());
    // Daily and longer keep the clicked chart; the intraday frames reset it.
    EXPECT_EQ(Click().chartId, other->GetChartId());
    EXPECT_TRUE(State(ID_TIME_FRAME_DAILY + 1).checked);
    // Frame 2 is intraday by the comment above, so this run also clears the clicked chart.
    m_commands.Execute(ID_TIME_FRAME_FIRST + 2);
    EXPECT_EQ(m_chart->GetTimeFrameMode(), 2);
    EXPECT_EQ(Click().chartId, -1);
}

// The click names a chart, but with no active chart the button is greyed and running it leaves the
// mode and view alone.
TEST_F(ChartCommandsDisplayTest, ATimeFrameButtonWithoutACurrentChartDoesNothing) {
    m_document->SetActiveChart(-1, true);
    Click().chartId = m_chartId;
    // GetState is called directly, so the click keeps the chart id set just above.
    EXPECT_FALSE(m_commands.GetState(ID_TIME_FRAME_FIRST).enabled);
    m_commands.Execute(ID_TIME_FRAME_FIRST);
    EXPECT_EQ(m_chart->GetTimeFrameMode(), CChart::kDailyMode);
    EXPECT_EQ(m_target.invalidations, 0);
}

// VAL_CHART_TIC_TYPE is indexed by time-frame mode, so each mode keeps its own bar type: candle
// writes 4 to the daily slot, and NONE later writes -1 to the weekly slot only.
TEST_F(ChartCommandsDisplayTest, ThePriceBarTypeIsTheCurrentModesOwn) {
    Run(ID_BAR_TYPE_CANDLE);
    EXPECT_EQ(Prefs().VAL_CHART_TIC_TYPE[CChart::kDailyMode], 4);
    EXPECT_TRUE(State(ID_BAR_TYPE_CANDLE).checked);
    EXPECT_FALSE(State(ID_BAR_TYPE_OHLC).checked);
    // Setting the mode directly, not through a command, redirects which slot the next bar type
    // writes.
    Prefs().timeFrameMode = CChart::kWeeklyMode;
    Run(ID_BAR_TYPE_NONE);
    EXPECT_EQ(Prefs().VAL_CHART_TIC_TYPE[CChart::kWeeklyMode], -1);
    EXPECT_EQ(Prefs().VAL_CHART_TIC_TYPE[CChart::kDailyMode], 4);
    EXPECT_TRUE(State(ID_BAR_TYPE_NONE).checked);
    // One hint per Run, two in all.
    EXPECT_EQ(HintValues(16), (std::vector<int>{-999, -999}));
}

// Each display switch flips its setting and its check mark; which hints and
// redraw follow, and whether the workspace counts as changed.
TEST_F(ChartCommandsDisplayTest, DisplaySwitchesFlipTheirSettingAndCheckMark) {
    // checkedWhenSet false means the mark shows while the setting is off, as for the hide-arrows
    // switch. modifies is the expected document flag. refreshes picks a view render with an
    // immediate redraw over a render through the target.
    struct Case {
        int id;
        bool* setting;
        bool checkedWhenSet;
        int hint;
        bool modifies;
        bool refreshes;
    };
    // A reference, so each case's pointer reaches the setting the command flips.
    chart::ChartPreferences& p = Prefs();
    const Case cases[] = {
        {ID_AUTOSCALE_CHART, &p.BOOL_CHART_SCALE_AUTO, true, 16, true, false},
        {ID_PROPORTIONAL_WIDTH, &p.BOOL_CHART_PROP_WIDTH[CChart::kDailyMode], true, 16, true, false},
        {ID_HIDE_BUY_SELL_ARROWS, &p.BOOL_CHART_SHOW_BUY_SELL, false, 16, false, false},
        {ID_SHOW_ON_SCREEN_TEXT, &p.BOOL_CHART_SHOW_HUD, true, 8192, true, true},
        {ID_SHOW_BAR_TEXT, &p.BOOL_CHART_SHOW_BAR_TEXT, true, 8192, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Every record is reset per case, and the target is reassigned to zero its counters, so
        // each case sees only its own command.
        m_document->SetModifiedFlag(false);
        m_view.hints.clear();
        m_view.rendered.clear();
        m_target = RecordingTarget{};
        const bool before = *c.setting;
        // For example, with hide-arrows on and checkedWhenSet false, the mark is off before the
        // run and on after it.
        EXPECT_EQ(State(c.id).checked, before == c.checkedWhenSet);
        Run(c.id);
        EXPECT_EQ(*c.setting, !before);
        EXPECT_EQ(State(c.id).checked, !before == c.checkedWhenSet);
        EXPECT_EQ(HintValues(c.hint).size(), 1u);
        EXPECT_EQ(m_document->IsModified(), c.modifies);
        if (c.refreshes) {
            EXPECT_EQ(m_view.rendered, std::vector<int>{m_chartId});
            EXPECT_EQ(m_target.redraws, 1);
        } else {
            EXPECT_EQ(m_target.rendered, std::vector<int>{m_chartId});
        }
    }
}

// With the HUD hidden, choosing a corner only moves BOOL_CHART_HUD_POS: upper left sets it and
// lower left clears it. The HUD stays off.
TEST_F(ChartCommandsDisplayTest, TheCornerOfHiddenOnScreenTextChangesAlone) {
    Prefs().BOOL_CHART_SHOW_HUD = false;
    Run(ID_ON_SCREEN_TEXT_UPPER_LEFT);
    EXPECT_TRUE(Prefs().BOOL_CHART_HUD_POS);
    EXPECT_TRUE(State(ID_ON_SCREEN_TEXT_UPPER_LEFT).checked);
    EXPECT_FALSE(State(ID_ON_SCREEN_TEXT_LOWER_LEFT).checked);
    Run(ID_ON_SCREEN_TEXT_LOWER_LEFT);
    EXPECT_FALSE(Prefs().BOOL_CHART_HUD_POS);
    EXPECT_FALSE(Prefs().BOOL_CHART_SHOW_HUD);
}

// Playing to the last date keeps autofollow, while an earlier bar stores that date and leaves
// autofollow. Both runs clear the click.
TEST_F(ChartCommandsDisplayTest, PlayingToTheLastBarKeepsFollowingAndToAnEarlierOneStops) {
    ASSERT_EQ(m_document->GetPlayCommand(), KOVDoc::kPlayAutofollow);
    Click().date = Series().GetLastDate();
    EXPECT_TRUE(State(ID_PLAY_TO_CLICKED_DATE).enabled);
    Run(ID_PLAY_TO_CLICKED_DATE);
    EXPECT_EQ(m_document->GetPlayCommand(), KOVDoc::kPlayAutofollow);
    EXPECT_EQ(Click().chartId, -1);

    Click().date = Series().GetBarDate(10);
    Run(ID_PLAY_TO_CLICKED_DATE);
    EXPECT_NE(m_document->GetPlayCommand(), KOVDoc::kPlayAutofollow);
    EXPECT_EQ(m_document->GetStoredPlayDate(), Series().GetBarDate(10));
}

// The click carries no date, so the item is greyed and the play state is unchanged. Run still
// fills in the chart, and the command clears it again.
TEST_F(ChartCommandsDisplayTest, PlayToWithoutAClickedBarDoesNothing) {
    const plat::OleDate before = m_document->GetStoredPlayDate();
    EXPECT_FALSE(State(ID_PLAY_TO_CLICKED_DATE).enabled);
    Run(ID_PLAY_TO_CLICKED_DATE);
    EXPECT_EQ(m_document->GetPlayCommand(), KOVDoc::kPlayAutofollow);
    EXPECT_EQ(m_document->GetStoredPlayDate(), before);
    EXPECT_EQ(Click().chartId, -1);
}

// MakePanes builds a volume pane and an SSTO pane. Factory defaults drop both, post a single 8192
// hint of -1 and redraw once.
TEST_F(ChartCommandsDisplayTest, FactoryDefaultsLeaveTheChartWithoutPanes) {
    MakePanes({{22}, {19}});
    Run(ID_RESTORE_FACTORY_DEFAULTS);
    EXPECT_EQ(m_chart->GetPaneCount(), 0);
    EXPECT_EQ(HintValues(8192), std::vector<int>{-1});
    EXPECT_EQ(m_target.redraws, 1);
}

// With one chart, the first apply only stores defaults, which the chart opened next takes up. The
// second apply, now with two charts, overwrites the other chart's settings.
TEST_F(ChartCommandsDisplayTest, SettingsAppliedToAllChartsBecomeTheDefaultsOfEveryOtherChart) {
    Prefs().BOOL_OVERLAY_SHOW_KLT = true;
    Prefs().VAL_CHART_TIC_TYPE[CChart::kDailyMode] = 2;
    Run(ID_APPLY_SETTINGS_TO_ALL);
    // A one-chart workspace: only the defaults were stored.
    const auto other = Open("GBPUSD", CChart::kDailyMode);
    EXPECT_TRUE(other->GetPreferences().BOOL_OVERLAY_SHOW_KLT);

    // Turning the other chart's KLT back off shows that the second apply pushes every setting, not
    // only the changed bar type.
    other->GetPreferences().BOOL_OVERLAY_SHOW_KLT = false;
    Prefs().VAL_CHART_TIC_TYPE[CChart::kDailyMode] = 1;
    // Cleared so only the second apply's wait-cursor turn is checked.
    m_target.events.clear();
    Run(ID_APPLY_SETTINGS_TO_ALL);
    EXPECT_TRUE(other->GetPreferences().BOOL_OVERLAY_SHOW_KLT);
    EXPECT_EQ(other->GetPreferences().VAL_CHART_TIC_TYPE[CChart::kDailyMode], 1);
    EXPECT_EQ(Click().chartId, -1);
    // The other charts take the defaults under the wait cursor.
    EXPECT_EQ(m_target.events, (std::vector<std::string>{"wait", "done"}));
}

TEST_F(ChartCommandsDisplayTest, ShowDrawingToolsFlipsTheDocumentsSwitch) {
    const bool before = m_document->GetShowDrawingTools();
    EXPECT_EQ(State(ID_CHART_SHOW_DRAWING_TOOLS).checked, before);
    Run(ID_CHART_SHOW_DRAWING_TOOLS);
    EXPECT_EQ(m_document->GetShowDrawingTools(), !before);
    EXPECT_EQ(State(ID_CHART_SHOW_DRAWING_TOOLS).checked, !before);
}

// Run fills the click with m_chartId, so the fixture chart itself is closed and no longer found.
TEST_F(ChartCommandsDisplayTest, DeleteChartClosesTheClickedChart) {
    Run(ID_DELETE_CHART);
    EXPECT_EQ(m_document->GetChart(m_chartId), nullptr);
}

}  // namespace
}  // namespace chart_commands_test
