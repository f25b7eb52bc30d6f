/*
 * Exercises dragging an indicator's label on the price ruler to reorder indicators in a pane, move
 * one to another pane or merge a whole pane into another. After each drop the tests check
 * indicator types, cached series values and where the drawn line tools stand. MakePanes builds
 * each scene in a fixed order: set the indicators, lay out the chart, then cache each indicator
 * and draw one line tool on it, so the tool array lists tools in pane-then-position order.
 * DragLabel finds its press and drop points by hit-testing the ruler. A drop that does not fit
 * must leave every pane, value and tool as it was.
 */
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "chart/tests/ChartInputFixture.h"
#include "chart/tools/DrawingTool.h"
#include "foundation/UpdateHints.h"

namespace chart_test {
namespace {

// Indicator type codes as the panes store them; kLineTool is the mouse mode that draws a line
// tool.
constexpr int kRsi = 16;
constexpr int kFsto = 18;
constexpr int kSsto = 19;
constexpr int kMacd = 8;
constexpr int kCci = 2;
constexpr int kLineTool = 32836;

using Place = std::pair<int, int>;  // pane, position

class ChartPaneMovesTest : public ChartInputFixture {
protected:
    // Panes of these indicator types, each indicator cached in the series
    // and carrying one line tool; pane 0 is the lowest.
    void MakePanes(const std::vector<std::vector<int>>& panes) {
        for (int p = 0; p < static_cast<int>(panes.size()); ++p) {
            for (int j = 0; j < static_cast<int>(panes[p].size()); ++j) {
                auto entry = std::make_unique<PaneIndicator>();
                entry->type = panes[p][j];
                ASSERT_TRUE(m_chart->SetPaneIndicator(p, j, std::move(entry)));
            }
        }
        // Layout has to come before caching and drawing, because DrawToolOn reads each pane's
        // rectangle to aim the mouse.
        m_chart->Layout(true, RECT{0, 0, 800, 600}, plat::FontMetrics{.height = 12}, 60);
        for (int p = 0; p < static_cast<int>(panes.size()); ++p) {
            for (int j = 0; j < static_cast<int>(panes[p].size()); ++j) {
                // Caches the indicator in the series under this chart's id at its pane and
                // position; Cached later asks the series for the same key.
                Series().IndicatorInt(Id(), panes[p][j], p, j, true, 0, 0);
                DrawToolOn(p, j);
            }
        }
    }
    TRAPI::DrawnData& Series() { return *m_chart->GetChartData(); }
    std::uint32_t Id() const { return static_cast<std::uint32_t>(m_chart->GetChartId()); }
    // True when the series holds cached values for the type at that place, which shows whether the
    // values followed a move.
    bool Cached(int type, Place at) {
        return Series().SaveIndicatorDefaults(Id(), type, at.first, at.second);
    }
    std::vector<int> Types(int pane) {
        std::vector<int> types;
        const IndicatorPane* indicators = m_chart->GetPane(pane);
        // A missing pane yields an empty list instead of a dereference.
        for (int j = 0; indicators != nullptr && j < indicators->GetIndicatorCount(); ++j) {
            types.push_back(indicators->GetIndicator(j)->type);
        }
        return types;
    }
    // A line drawn in the pane on its indicator at the position.
    void DrawToolOn(int pane, int position) {
        const IndicatorPane::Rect& rect = m_chart->GetPane(pane)->GetRect();
        // The active entry decides which indicator the new line attaches to.
        m_chart->GetPane(pane)->SetActiveEntry(position);
        m_document.mouseMode = kLineTool;
        const int y = (rect.top + rect.bottom) / 2;
        Press(100, y);
        Move(140, y);
        Release(140, y);
        // Back to the pointer mode so that later presses on labels drag instead of drawing.
        m_document.mouseMode = kModePointer;
    }
    // Where each tool stands, in the tool array's order.
    std::vector<Place> ToolPlaces() const {
        std::vector<Place> places;
        for (const auto& tool : m_chart->GetTools()) {
            // Panes are stored as letters from 'A', so subtracting 'A' gives the pane index that
            // Place uses.
            places.emplace_back(tool->GetPlacePane() - 'A', tool->GetPlacePosition());
        }
        return places;
    }
    // A point on the label row of the entry beside the pane (-1: the free
    // part of the column).
    POINT Label(int pane, int entry) {
        const RECT& ruler = m_chart->GetRect(kRegionPriceRuler);
        const int x = (ruler.left + ruler.right) / 2;
        // Scans every row from the top at the ruler's centre and returns the first one whose hit
        // test reports this pane and entry.
        for (int y = 0; y < 600; ++y) {
            int hitEntry = 0;
            int hitPane = 0;
            if (m_chart->HitTestIndicatorLabel(x, y, hitEntry, hitPane) && hitEntry == entry &&
                hitPane == pane) {
                return POINT{x, y};
            }
        }
        // Non-fatal: the test goes on with row 0, so the later checks still report what happened.
        ADD_FAILURE() << "no label of pane " << pane << " entry " << entry;
        return POINT{x, 0};
    }
    void DragLabel(Place from, Place to) {
        const POINT press = Label(from.first, from.second);
        const POINT drop = Label(to.first, to.second);
        // No move between press and release; the drop is judged from the release point alone.
        Press(press.x, press.y);
        Release(drop.x, drop.y);
    }
};

TEST_F(ChartPaneMovesTest, ALabelDroppedOnAnotherOfItsPaneSwapsIndicatorsValuesAndTools) {
    MakePanes({{kRsi, kSsto}});
    // Before the drag each tool stands on the indicator it was drawn on.
    ASSERT_EQ(ToolPlaces(), (std::vector<Place>{{0, 0}, {0, 1}}));
    DragLabel({0, 1}, {0, 0});
    EXPECT_EQ(Types(0), (std::vector<int>{kSsto, kRsi}));
    EXPECT_TRUE(Cached(kSsto, {0, 0}));
    EXPECT_TRUE(Cached(kRsi, {0, 1}));
    EXPECT_FALSE(Cached(kRsi, {0, 0}));
    // The tool array keeps its order: the RSI tool, drawn first, now stands at position 1 and the
    // SSTO tool at 0.
    EXPECT_EQ(ToolPlaces(), (std::vector<Place>{{0, 1}, {0, 0}}));
    EXPECT_EQ(m_chart->GetPane(0)->GetActiveEntry(), 0);
    EXPECT_EQ(m_document.HintValues(kHintShowPage), (std::vector<int>{-27}));
    EXPECT_EQ(m_document.HintValues(kHintSelection).back(), -27);
    // Redraw is suspended for the move and resumed once afterwards.
    EXPECT_EQ(m_document.redrawSuspended, (std::vector<bool>{true, false}));
    EXPECT_FALSE(m_chart->IsPanesMoving());
}

TEST_F(ChartPaneMovesTest, TheFirstOfThreeMovedToAnotherPaneLeavesTheOthersInOrderWithTheirValuesAndTools) {
    MakePanes({{kRsi, kSsto, kFsto}, {kMacd}});
    // Entry -1 is the free part of pane 1's column, so RSI is appended after MACD.
    DragLabel({0, 0}, {1, -1});
    EXPECT_EQ(Types(0), (std::vector<int>{kSsto, kFsto}));
    EXPECT_EQ(Types(1), (std::vector<int>{kMacd, kRsi}));
    EXPECT_TRUE(Cached(kSsto, {0, 0}));
    EXPECT_TRUE(Cached(kFsto, {0, 1}));
    EXPECT_TRUE(Cached(kRsi, {1, 1}));
    EXPECT_TRUE(Cached(kMacd, {1, 0}));
    // Tools keep creation order (RSI, SSTO, FSTO, MACD); only their places change.
    EXPECT_EQ(ToolPlaces(), (std::vector<Place>{{1, 1}, {0, 0}, {0, 1}, {1, 0}}));
}

TEST_F(ChartPaneMovesTest, APanesOnlyIndicatorDroppedOnAnotherLabelTakesItsPlaceAndTheSourcePaneGoes) {
    MakePanes({{kRsi}, {kMacd, kCci}});
    DragLabel({0, 0}, {1, 0});
    ASSERT_EQ(m_chart->GetPaneCount(), 1);
    // RSI dropped on MACD's label takes entry 0, CCI stays at 1 and MACD goes to the end; pane 0
    // is left empty and removed, so the former pane 1 becomes pane 0.
    EXPECT_EQ(Types(0), (std::vector<int>{kRsi, kCci, kMacd}));
    EXPECT_TRUE(Cached(kRsi, {0, 0}));
    EXPECT_TRUE(Cached(kCci, {0, 1}));
    EXPECT_TRUE(Cached(kMacd, {0, 2}));
    // Tools were drawn on RSI, MACD and CCI in that order, hence (0,0), (0,2), (0,1).
    EXPECT_EQ(ToolPlaces(), (std::vector<Place>{{0, 0}, {0, 2}, {0, 1}}));
}

TEST_F(ChartPaneMovesTest, DropsThatDoNotFitTheTargetPaneChangeNothing) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> panes;
        Place from;
        Place to;
    };
    // The cases treat four indicators as a full pane: one more onto four, and a pane of two onto a
    // pane of three, are both refused.
    const Case cases[] = {
        {"one indicator onto a full pane", {{kRsi, kSsto, kFsto, kCci}, {kMacd}}, {1, 0}, {0, -1}},
        {"a whole pane onto one without room", {{kRsi, kSsto, kFsto}, {kMacd, kCci}}, {1, -1}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh chart so panes from the previous case do not carry over.
        m_chart = MakeChart();
        m_chart->Layout(true, RECT{0, 0, 800, 600}, plat::FontMetrics{.height = 12}, 60);
        MakePanes(c.panes);
        // Tool places before the drop, for an exact comparison afterwards.
        const std::vector<Place> tools = ToolPlaces();
        DragLabel(c.from, c.to);
        ASSERT_EQ(m_chart->GetPaneCount(), static_cast<int>(c.panes.size()));
        for (int p = 0; p < static_cast<int>(c.panes.size()); ++p) {
            EXPECT_EQ(Types(p), c.panes[p]);
            for (int j = 0; j < static_cast<int>(c.panes[p].size()); ++j) {
                EXPECT_TRUE(Cached(c.panes[p][j], {p, j}));
            }
        }
        EXPECT_EQ(ToolPlaces(), tools);
    }
}

TEST_F(ChartPaneMovesTest, AWholePaneThatFitsMergesIntoTheTargetAndIsRemoved) {
    MakePanes({{kRsi}, {kMacd, kCci}});
    // Dropping pane 1's free label area on pane 0's moves the whole pane; 1 + 2 indicators fit, so
    // MACD and CCI follow RSI in order.
    DragLabel({1, -1}, {0, -1});
    ASSERT_EQ(m_chart->GetPaneCount(), 1);
    EXPECT_EQ(Types(0), (std::vector<int>{kRsi, kMacd, kCci}));
    EXPECT_TRUE(Cached(kMacd, {0, 1}));
    EXPECT_TRUE(Cached(kCci, {0, 2}));
    EXPECT_EQ(ToolPlaces(), (std::vector<Place>{{0, 0}, {0, 1}, {0, 2}}));
}

TEST_F(ChartPaneMovesTest, AReleaseOnALabelWithoutALabelPressOnlySelectsThePane) {
    MakePanes({{kRsi}, {kMacd}});
    const POINT label = Label(1, 0);
    // Hints from building the panes are cleared so that only those sent by the release are
    // counted.
    m_document.hints.clear();
    // A release with no press on a label before it.
    Release(label.x, label.y);
    EXPECT_EQ(m_document.HintValues(kHintSelection), (std::vector<int>{-28}));
    EXPECT_EQ(Types(1), (std::vector<int>{kMacd}));
}

}  // namespace
}  // namespace chart_test
