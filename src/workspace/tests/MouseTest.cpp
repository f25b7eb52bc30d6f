/*
 * Drives the document's chart mouse entry point, OnChartMouse, with grid cells and screen points
 * taken from charts that have been laid out. The tests cover dragging tiles between grid cells,
 * keeping events from charts during a drag, repaint requests, close-box and single-chart header
 * clicks, and which drawing tool each tool command makes. The fixture opens up to five charts and
 * sets the single chart id to -1 for grid mode. It then lays each chart out in the 200 by 150 tile
 * of its grid cell, so region rectangles yield real points. Results are read from OnChartMouse's
 * return value, chart grid cells, and the view's recorded renders and hints.
 */
#include <gtest/gtest.h>

#include "chart/CChart.h"
#include "chart/ChartDocument.h"
#include "chart/ChartRegion.h"
#include "chart/tools/DrawingTool.h"
#include "foundation/UpdateHints.h"
#include "workspace/KOVDoc.h"
#include "workspace/tests/DocumentTestSupport.h"

namespace document_test {
namespace {

// Tile size in pixels: the chart in column c, row r spans x from c*200 to (c+1)*200 and y from
// r*150 to (r+1)*150, so a 2 by 2 grid fills 400 by 300.
constexpr int kTileWidth = 200;
constexpr int kTileHeight = 150;

// Charts in grid mode, each laid out in its tile of a 400 x 300 view.
class MouseTest : public DocumentFixture {
protected:
    // Opens count charts from the fixed five-symbol list, so count must be at most five. The
    // grid-mode switch comes before LayOut, so the tiles are computed from each chart's grid cell
    // in grid mode.
    void OpenCharts(int count) {
        const char* symbols[] = {"EURUSD", "GBPUSD", "USDJPY", "AUDUSD", "USDCAD"};
        for (int i = 0; i < count; ++i) {
            m_charts.push_back(Open(symbols[i]));
        }
        m_document->SetSingleChartId(-1);
        LayOut();
    }

    void LayOut() {
        for (const auto& chart : m_charts) {
            const auto [column, row] = chart->GetGridCell();
            // Example: grid cell (1, 0) gives the tile {200, 0, 400, 150}.
            const RECT tile{column * kTileWidth, row * kTileHeight, (column + 1) * kTileWidth,
                            (row + 1) * kTileHeight};
            chart->Layout(true, tile, plat::FontMetrics{.height = 12}, 40);
        }
    }

    // The middle of a region of the chart.
    static POINT Middle(const CChart& chart, int region) {
        const RECT& r = chart.GetRect(region);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // Sends one event for grid cell (column, row) at the given point, with every other argument
    // zero. The tests expect 1 where the event changed what has to be drawn and 0 otherwise,
    // including a close-box release.
    int Mouse(std::pair<int, int> cell, int event, POINT at) {
        return m_document->OnChartMouse(cell.first, cell.second, event, 0, at.x, at.y, 0);
    }

    std::vector<std::shared_ptr<CChart>> m_charts;
};

// Pressing a header starts a tile drag that the document keeps to itself. Releasing it over
// another chart's price area swaps the two grid cells, renders the dragged chart first and then
// the target, and ends the drag.
TEST_F(MouseTest, DraggingAHeaderOntoAnotherTileSwapsTheCharts) {
    OpenCharts(4);
    const auto a = m_charts[0];
    const auto d = m_charts[3];
    const auto aCell = a->GetGridCell();
    const auto dCell = d->GetGridCell();
    // Clearing the current-view flag first shows whether the press reached the chart, because a
    // chart handed an event sets the flag again (see FirstEventHandedToAChartAsksForARepaint).
    a->SetViewCurrent(false);
    EXPECT_EQ(Mouse(aCell, KOVDoc::kLButtonDown, Middle(*a, kRegionHeader)), 0);
    EXPECT_TRUE(m_document->IsTileDragActive());
    EXPECT_FALSE(a->IsViewCurrent());  // the chart did not see the press
    // Cleared so that only the renders caused by the drop are compared.
    m_view.rendered.clear();
    EXPECT_EQ(Mouse(dCell, KOVDoc::kLButtonUp, Middle(*d, kRegionPriceArea)), 1);
    EXPECT_EQ(a->GetGridCell(), dCell);
    EXPECT_EQ(d->GetGridCell(), aCell);
    EXPECT_EQ(m_view.rendered, (std::vector<int>{a->GetChartId(), d->GetChartId()}));
    EXPECT_FALSE(m_document->IsTileDragActive());
}

TEST_F(MouseTest, DroppingOnAnEmptyCellMovesTheChartAndCompactsTheGrid) {
    // Five charts make 2 columns by 3 rows with the fifth at (0, 2). Removing the fourth leaves
    // (1, 1) empty, and dropping the fifth there empties row 2, which the grid then drops.
    OpenCharts(5);  // 3 rows x 2 columns, the fifth alone in row 2
    ASSERT_TRUE(m_document->RemoveChartFromGrid(m_charts[3]->GetChartId()));
    ASSERT_EQ(m_document->GetGridRows(), 3);
    const auto fifth = m_charts[4];
    ASSERT_EQ(fifth->GetGridCell(), (std::pair{0, 2}));
    Mouse({0, 2}, KOVDoc::kLButtonDown, Middle(*fifth, kRegionHeader));
    // (300, 200) lies inside the tile of cell (1, 1), which spans x 200 to 400 and y 150 to 300.
    EXPECT_EQ(Mouse({1, 1}, KOVDoc::kLButtonUp, POINT{300, 200}), 1);
    EXPECT_EQ(fifth->GetGridCell(), (std::pair{1, 1}));
    EXPECT_EQ(m_document->GetGridRows(), 2);
    EXPECT_EQ(m_document->GetGridColumns(), 2);
}

TEST_F(MouseTest, DropOutsideTheGridsCellsMovesNothing) {
    OpenCharts(2);
    const auto a = m_charts[0];
    const auto cell = a->GetGridCell();
    Mouse(cell, KOVDoc::kLButtonDown, Middle(*a, kRegionHeader));
    // Column 4 does not exist in a grid of two charts. The release answers 0, moves nothing and
    // still ends the drag.
    EXPECT_EQ(Mouse({4, 0}, KOVDoc::kLButtonUp, POINT{10, 10}), 0);
    EXPECT_EQ(a->GetGridCell(), cell);
    EXPECT_FALSE(m_document->IsTileDragActive());
}

// During a drag, moves, wheel turns and right-button events over another chart all answer 0, and
// neither chart gets its current-view flag back. The drag stays active because none of these
// events is a left release.
TEST_F(MouseTest, NoEventReachesAChartDuringATileDrag) {
    OpenCharts(2);
    const auto a = m_charts[0];
    const auto b = m_charts[1];
    Mouse(a->GetGridCell(), KOVDoc::kLButtonDown, Middle(*a, kRegionHeader));
    a->SetViewCurrent(false);
    b->SetViewCurrent(false);
    for (const int event :
         {KOVDoc::kMouseMove, KOVDoc::kMouseWheel, KOVDoc::kRButtonDown, KOVDoc::kRButtonUp}) {
        EXPECT_EQ(Mouse(b->GetGridCell(), event, Middle(*b, kRegionPriceArea)), 0);
    }
    EXPECT_FALSE(a->IsViewCurrent());
    EXPECT_FALSE(b->IsViewCurrent());
    EXPECT_TRUE(m_document->IsTileDragActive());
}

TEST_F(MouseTest, ClickOnTheSameHeaderInTheGridChangesNothing) {
    OpenCharts(2);
    const auto a = m_charts[0];
    const auto cell = a->GetGridCell();
    Mouse(cell, KOVDoc::kLButtonDown, Middle(*a, kRegionHeader));
    // Releasing on the same header that was pressed ends the drag, moves nothing and answers 0.
    EXPECT_EQ(Mouse(cell, KOVDoc::kLButtonUp, Middle(*a, kRegionHeader)), 0);
    EXPECT_EQ(a->GetGridCell(), cell);
    EXPECT_FALSE(m_document->IsTileDragActive());
}

// In single-chart mode the header click works from its point alone. Cell (5, 5) lies in no grid,
// yet the click advances to the chart the frame names next, and the last data-changed hint carries
// kNoValue rather than a chart id.
TEST_F(MouseTest, ClickOnTheHeaderOfTheSingleChartShowsTheNextChart) {
    OpenCharts(2);
    m_document->SetSingleChartId(m_charts[1]->GetChartId());
    m_frame.nextChartId = m_charts[0]->GetChartId();
    const POINT header = Middle(*m_charts[1], kRegionHeader);
    Mouse({5, 5}, KOVDoc::kLButtonDown, header);  // the cell does not matter alone
    Mouse({5, 5}, KOVDoc::kLButtonUp, header);
    EXPECT_EQ(m_document->GetSingleChartId(), m_charts[0]->GetChartId());
    EXPECT_EQ(m_view.ValuesOf(kHintChartDataChanged).back(), kNoValue);
}

// The first move handed to a chart with its current-view flag clear sets the flag and answers 1.
// The same move again finds the flag set and answers 0.
TEST_F(MouseTest, FirstEventHandedToAChartAsksForARepaint) {
    OpenCharts(2);
    const auto a = m_charts[0];
    a->SetViewCurrent(false);
    EXPECT_EQ(Mouse(a->GetGridCell(), KOVDoc::kMouseMove, Middle(*a, kRegionPriceArea)), 1);
    EXPECT_TRUE(a->IsViewCurrent());
    EXPECT_EQ(Mouse(a->GetGridCell(), KOVDoc::kMouseMove, Middle(*a, kRegionPriceArea)), 0);
}

// Moving within the same tile renders nothing. Moving to another tile renders the old tile and
// then the new one; only the first two renders are compared, since more may follow.
TEST_F(MouseTest, MovingToAnotherTileRedrawsBothTilesOnce) {
    OpenCharts(2);
    const auto a = m_charts[0];
    const auto b = m_charts[1];
    Mouse(a->GetGridCell(), KOVDoc::kMouseMove, Middle(*a, kRegionPriceArea));
    m_view.rendered.clear();
    Mouse(a->GetGridCell(), KOVDoc::kMouseMove, Middle(*a, kRegionPriceArea));
    EXPECT_TRUE(m_view.rendered.empty());
    Mouse(b->GetGridCell(), KOVDoc::kMouseMove, Middle(*b, kRegionPriceArea));
    ASSERT_GE(m_view.rendered.size(), 2u);
    EXPECT_EQ(std::vector<int>(m_view.rendered.begin(), m_view.rendered.begin() + 2),
              (std::vector<int>{a->GetChartId(), b->GetChartId()}));
}

// Pressing and releasing on the close box removes the chart, so GetChart no longer finds its id,
// and the release answers 0.
TEST_F(MouseTest, ReleaseOnTheCloseBoxClosesTheChartAndAnswersZero) {
    OpenCharts(2);
    const auto a = m_charts[0];
    const int id = a->GetChartId();
    const POINT close = Middle(*a, kRegionCloseButton);
    Mouse(a->GetGridCell(), KOVDoc::kLButtonDown, close);
    EXPECT_EQ(Mouse(a->GetGridCell(), KOVDoc::kLButtonUp, close), 0);
    EXPECT_EQ(m_document->GetChart(id), nullptr);
}

// SelectTool makes the tool of the current command and sends a selection hint carrying the tool's
// type. The pointer command clears the tool and sends -1.
TEST_F(MouseTest, SelectToolMakesTheToolOfTheCommand) {
    m_document->SetToolCommand(32854);  // "Dollar Calculator"
    m_document->SelectTool();
    ASSERT_NE(m_document->GetToolInProgress(), nullptr);
    EXPECT_EQ(m_document->GetToolInProgress()->GetType(), 24);
    EXPECT_EQ(m_view.ValuesOf(kHintSelection), std::vector<int>{24});
    m_document->SetToolCommand(kPointerCommand);
    m_document->SelectTool();
    EXPECT_EQ(m_document->GetToolInProgress(), nullptr);
    EXPECT_EQ(m_view.ValuesOf(kHintSelection), (std::vector<int>{24, -1}));
}

// Selecting a drawing tool puts its command into the chart side's mouse mode and parks the tool
// there. TakePendingTool hands the tool over once and returns nullptr afterwards, and the document
// then reports no tool in progress.
TEST_F(MouseTest, ChartTakesTheToolInProgressOnce) {
    m_document->SetToolCommand(32836);  // "Line"
    m_document->SelectTool();
    ChartDocument& tools = m_document->ChartSide();
    EXPECT_EQ(tools.GetMouseMode(), 32836);
    const std::unique_ptr<DrawingTool> tool = tools.TakePendingTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetType(), 1);
    EXPECT_EQ(tools.TakePendingTool(), nullptr);
    EXPECT_EQ(m_document->GetToolInProgress(), nullptr);
}

TEST_F(MouseTest, EveryDrawingToolCommandMakesItsKind) {
    // Each drawing-tool command paired with the type it must make. From 32854 on the types are not
    // in command order, and 32856 is missing from this table; it appears among the commands that
    // make no tool.
    const std::pair<int, int> table[] = {
        {32835, 0},  {32836, 1},  {32837, 2},  {32838, 3},  {32839, 4},  {32840, 5},  {32841, 6},
        {32842, 7},  {32843, 8},  {32844, 9},  {32845, 10}, {32846, 11}, {32847, 12}, {32848, 13},
        {32849, 14}, {32850, 15}, {32851, 16}, {32852, 17}, {32853, 18}, {32854, 24}, {32855, 25},
        {32857, 19}, {32858, 20}, {32859, 21}, {32860, 22}, {32861, 23}};
    for (const auto& [command, type] : table) {
        m_document->SetToolCommand(command);
        m_document->SelectTool();
        // The command is streamed into each failure message so that a failing row can be
        // identified.
        ASSERT_NE(m_document->GetToolInProgress(), nullptr) << command;
        EXPECT_EQ(m_document->GetToolInProgress()->GetType(), type) << command;
    }
    for (const int command : {32833, 32834, 32856, 32862, 32873}) {
        m_document->SetToolCommand(command);
        m_document->SelectTool();
        EXPECT_EQ(m_document->GetToolInProgress(), nullptr) << command;
    }
}

}  // namespace
}  // namespace document_test
