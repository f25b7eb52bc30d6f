// The commands that open a preference page: the hint each sends for what the
// right-click found, the click state they leave, and their states.
#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "chart/CChart.h"
#include "chart/tools/DrawingTool.h"
#include "chartview/ChartCommandIds.h"
#include "chartview/tests/ChartCommandsFixture.h"

namespace chart_commands_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Hint = std::pair<int, int>;

// Tests the commands that open a preference page: each sends one hint, kShowPage for the tool,
// chart, indicator and order pages or kShowOverlayPage for an overlay page, and the hint's value
// names the page. The click is reset to chartId -1 when the command had something to act on or its
// chart is gone, and left alone otherwise. The Clicked helper starts each case from a fresh click
// on the fixture's chart.
constexpr int kShowPage = 64;
constexpr int kShowOverlayPage = 0x8000;

class ChartCommandsPreferencesTest : public ChartCommandsFixture {
protected:
    // A fresh right-click on the chart.
    ChartClickState& Clicked() {
        // The whole state is replaced first, so a tool, pane or order left from an earlier case
        // cannot carry into the next.
        Click() = ChartClickState{};
        Click().chartId = m_chartId;
        return Click();
    }
};

TEST_F(ChartCommandsPreferencesTest, ToolPropertiesSelectsTheClickedToolAndShowsItsKindsPage) {
    DrawingTool* first = DrawLine(-1, 0);
    DrawingTool* second = DrawLine(-1, 0);
    // The first line starts selected, so the run must move the selection to the clicked one.
    m_chart->SetSelectedTool(first);
    for (const int id : {ID_TOOL_PROPERTIES, ID_CHART_PREFERENCES}) {
        m_view.hints.clear();
        Clicked().tool = second;
        EXPECT_TRUE(State(id).enabled) << id;
        ASSERT_TRUE(Run(id)) << id;
        // The hint's value is the clicked tool's kind, kToolLine for a line.
        EXPECT_THAT(m_view.hints, ElementsAre(Hint{kShowPage, kToolLine})) << id;
        EXPECT_EQ(m_chart->GetSelectedTool(), second) << id;
        EXPECT_TRUE(second->IsSelected()) << id;
        EXPECT_FALSE(first->IsSelected()) << id;
        EXPECT_EQ(Click().tool, nullptr) << id;
        EXPECT_EQ(Click().chartId, -1) << id;
    }
}

TEST_F(ChartCommandsPreferencesTest, WithoutAToolUnderTheClickTheChartPageShows) {
    DrawingTool* line = DrawLine(-1, 0);
    m_chart->SetSelectedTool(line);
    for (const int id : {ID_TOOL_PROPERTIES, ID_CHART_PREFERENCES}) {
        m_view.hints.clear();
        Clicked();
        ASSERT_TRUE(Run(id)) << id;
        // With no tool clicked the value is -1, and the earlier selection is kept.
        EXPECT_THAT(m_view.hints, ElementsAre(Hint{kShowPage, -1})) << id;
        EXPECT_EQ(m_chart->GetSelectedTool(), line) << "the selection stays";
    }
}

TEST_F(ChartCommandsPreferencesTest, IndicatorPropertiesShowsTheIndicatorsPageOfTheClickedPane) {
    // Two panes; the click on pane 1 is expected to send -28.
    MakePanes({{12}, {4}});
    Clicked().pane = 1;
    EXPECT_TRUE(State(ID_INDICATOR_PROPERTIES).enabled);
    ASSERT_TRUE(Run(ID_INDICATOR_PROPERTIES));
    EXPECT_THAT(m_view.hints, ElementsAre(Hint{kShowPage, -28}));
    EXPECT_EQ(Click().pane, -1);
    EXPECT_EQ(Click().chartId, -1);

    // The list offered for a new pane names no pane.
    m_view.hints.clear();
    // -2 is the pane a click carries when the new-pane list was offered; the command is greyed and
    // sends nothing.
    Clicked().pane = -2;
    EXPECT_FALSE(State(ID_INDICATOR_PROPERTIES).enabled);
    Run(ID_INDICATOR_PROPERTIES);
    EXPECT_THAT(m_view.hints, IsEmpty());
}

TEST_F(ChartCommandsPreferencesTest, OrderPropertiesShowsTheOrdersPageOnlyForAClickedOrder) {
    PutOrders({"A1"});
    Clicked().orderId = "A1";
    EXPECT_TRUE(State(ID_ORDER_PROPERTIES).enabled);
    ASSERT_TRUE(Run(ID_ORDER_PROPERTIES));
    EXPECT_THAT(m_view.hints, ElementsAre(Hint{kShowPage, 30}));
    EXPECT_THAT(Click().orderId, IsEmpty());
    EXPECT_EQ(Click().chartId, -1);

    m_view.hints.clear();
    Clicked();
    EXPECT_FALSE(State(ID_ORDER_PROPERTIES).enabled);
    Run(ID_ORDER_PROPERTIES);
    EXPECT_THAT(m_view.hints, IsEmpty());
    // Without an order the command leaves even chartId as it was.
    EXPECT_EQ(Click().chartId, m_chartId) << "nothing to act on, nothing reset";
}

// One overlay-page case: the command, the overlay selected and the time-zone flag set beforehand,
// and the page value the hint must carry.
struct OverlayPageCase {
    const char* name;
    int id;
    int selectedOverlay;
    bool timeZonesShown;
    int page;
};

TEST_F(ChartCommandsPreferencesTest, OverlayPreferenceItemsAndPropertiesNameTheirOverlaysPage) {
    // The two ends of the overlay preference range and 34218 each name a page, while 34214, which
    // has no item, still runs and gives -1; Properties sends the selected overlay (31) or -1, and
    // the time-zone page is -2 only while time zones are shown.
    const std::vector<OverlayPageCase> cases = {
        {"Advantage Lines", ID_OVERLAY_PREFERENCES_FIRST, -1, false, 39},
        {"Pivot Points", 34218, -1, false, 33},
        {"the id without an item", 34214, -1, false, -1},
        {"ATR Stop", ID_OVERLAY_PREFERENCES_LAST, -1, false, 42},
        {"Properties on a legend row", ID_CHART_PROPERTIES, 31, false, 31},
        {"Properties elsewhere", ID_CHART_PROPERTIES, -1, false, -1},
        {"time zones shown", ID_TIME_ZONES_PREFERENCES, -1, true, -2},
        {"time zones hidden", ID_TIME_ZONES_PREFERENCES, -1, false, -1},
    };
    for (const OverlayPageCase& c : cases) {
        m_view.hints.clear();
        m_chart->SetSelectedOverlay(c.selectedOverlay);
        m_chart->GetPreferences().BOOL_OVERLAY_SHOW_T_ZONE = c.timeZonesShown;
        Clicked();
        EXPECT_TRUE(State(c.id).enabled) << c.name;
        ASSERT_TRUE(Run(c.id)) << c.name;
        EXPECT_THAT(m_view.hints, ElementsAre(Hint{kShowOverlayPage, c.page})) << c.name;
        EXPECT_EQ(Click().chartId, -1) << c.name;
        // Showing a page neither changes the selection nor marks the document modified.
        EXPECT_EQ(m_chart->GetSelectedOverlay(), c.selectedOverlay) << c.name;
        EXPECT_FALSE(m_document->IsModified()) << c.name;
    }
}

// A chart closed while its menu was open: the commands that show its pages
// send nothing; an overlay's page needs no chart.
TEST_F(ChartCommandsPreferencesTest, AChartClosedUnderTheMenuShowsNoPageOfIt) {
    DrawingTool* line = DrawLine(-1, 0);
    MakePanes({{12}});
    const int closed = m_chartId;
    // The chart is deleted but the click below still names its id, as a menu opened before the
    // close would.
    m_document->DeleteChart(closed);
    ASSERT_EQ(m_document->GetChart(closed), nullptr);
    for (const int id : {ID_TOOL_PROPERTIES, ID_CHART_PREFERENCES, ID_INDICATOR_PROPERTIES,
                         ID_CHART_PROPERTIES, ID_TIME_ZONES_PREFERENCES}) {
        m_view.hints.clear();
        // Every field is filled, so each command would find something to act on if the chart still
        // existed.
        Click() = ChartClickState{};
        Click().chartId = closed;
        Click().tool = line;
        Click().pane = 0;
        EXPECT_FALSE(m_commands.GetState(id).enabled) << id;
        m_commands.Execute(id);
        EXPECT_THAT(m_view.hints, IsEmpty()) << id;
        // Nothing is sent, yet the click is reset for each command.
        EXPECT_EQ(Click().chartId, -1) << id;
    }
    m_view.hints.clear();
    Click().chartId = closed;
    ASSERT_TRUE(m_commands.Execute(ID_OVERLAY_PREFERENCES_FIRST));
    EXPECT_THAT(m_view.hints, ElementsAre(Hint{kShowOverlayPage, 39}));
}

}  // namespace
}  // namespace chart_commands_test
