// The chart as its drawing tools see it: points placed and snapped through
// the chart's own geometry, pane scales and tool blocks read for the chart.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chart/CChart.h"
#include "chart/tests/ChartTestSupport.h"
#include "chart/tools/DrawingTool.h"
#include "platform/Archive.h"

namespace chart_test {
namespace {

// Fixture: the constructor fills a chart with 20 daily bars, lays it out in an 800 by 600
// rectangle and asks for the visible price range, so every test can convert between prices, times
// and pixels through that one layout.
class ChartToolsViewTest : public ChartFixture {
protected:
    ChartToolsViewTest() {
        m_chart = MakeChart();
        std::vector<PriceRecord> bars;
        for (int day = 0; day < 20; ++day) {
            // Each day rises by one, so day 15 gets a high of 104 + 15 = 119 and a low of 98 + 15
            // = 113, the two prices the snapping test aims at.
            bars.push_back(DailyBar(day, 100 + day, 104 + day, 98 + day, 102 + day));
        }
        Fill(*m_chart, bars);
        m_chart->Layout(true, RECT{0, 0, 800, 600}, plat::FontMetrics{.height = 12}, 60);
        double top = 0.0;
        double bottom = 0.0;
        double scale = 0.0;
        // Only the call matters here; the three outputs are not read afterwards.
        m_chart->GetVisiblePriceRange(top, bottom, scale, true);
    }

    std::unique_ptr<CChart> m_chart;
    // Passed as the edit time to every drag and Schiff copy; the pitchfork tests check that copied
    // points carry exactly this value.
    const plat::OleDate m_time = plat::OleDate(2009, 2, 1, 10, 0, 0);
};

// The pointer lands 1 pixel right of bar 15 and 5 pixels below its low, so the point should take
// that bar's date and the low's pixel, with a zero offset.
TEST_F(ChartToolsViewTest, APointNearABarsLowSnapsToItThroughTheChart) {
    std::unique_ptr<DrawingTool> line = CreateDrawingTool(kToolLine, *m_chart);
    const plat::OleDate day = TradingDay(15);
    const int x = m_chart->TimeToX(day);
    // The expected price is read back from the low's pixel rather than taken as 113.0, because
    // pixel rounding can make the two differ slightly.
    const int low = m_chart->PriceToY(113.0);
    // The high, tried first, lies far above.
    ASSERT_GT(low - m_chart->PriceToY(119.0), 20);

    line->OnDrag(-1, x + 1, low + 5, m_time, true);

    const DrawingToolPoint& point = line->Points().at(0);
    EXPECT_EQ(point.barDate, day);
    EXPECT_DOUBLE_EQ(point.price, m_chart->YToPrice(x, low));
    EXPECT_EQ(point.offset, 0.0);
    EXPECT_EQ(line->ScreenPoints().at(0).x, x);
    EXPECT_EQ(line->ScreenPoints().at(0).y, low);
}

// Three bar spacings past bar 19 there is no bar to snap to, so the point must keep the pointer's
// own y and the price under it.
TEST_F(ChartToolsViewTest, APointBeyondTheLastBarKeepsThePointer) {
    std::unique_ptr<DrawingTool> line = CreateDrawingTool(kToolLine, *m_chart);
    const int x = m_chart->TimeToX(TradingDay(19)) + 3 * m_chart->GetBarSpacingValue();
    const int y = m_chart->PriceToY(121.0) + 2;
    line->OnDrag(-1, x, y, m_time, true);
    EXPECT_EQ(line->ScreenPoints().at(0).y, y);
    EXPECT_DOUBLE_EQ(line->Points().at(0).price, m_chart->YToPrice(x, y));
}

// Adds one indicator pane whose type 12 has the range 100 to 0, then places a line tool in pane 0;
// the pane's top pixel must give 100 and its bottom pixel 0.
TEST_F(ChartToolsViewTest, APaneToolConvertsWithItsIndicatorsRange) {
    auto entry = std::make_unique<PaneIndicator>();
    entry->type = 12;
    entry->ranges[12] = {100.0, 0.0};
    ASSERT_TRUE(m_chart->AddPane(std::move(entry)));
    // Laid out again so the new pane gets a rectangle; the assertion below guards against an empty
    // one, which would make the top and bottom pixels meaningless.
    m_chart->Layout(true, RECT{0, 0, 800, 600}, plat::FontMetrics{.height = 12}, 60);
    const IndicatorPane::Rect rect = m_chart->GetPane(0)->GetRect();
    ASSERT_GT(rect.bottom, rect.top);

    std::unique_ptr<DrawingTool> line = CreateDrawingTool(kToolLine, *m_chart);
    line->SetPlace('A', 0);
    line->OnDrag(-1, 100, rect.top, m_time, true);
    EXPECT_DOUBLE_EQ(line->Points().at(0).price, 100.0);
    line->OnDrag(-1, 100, rect.bottom, m_time, true);
    EXPECT_DOUBLE_EQ(line->Points().at(1).price, 0.0);

    // A place code naming a pane the chart does not have converts to 0.
    std::unique_ptr<DrawingTool> stray = CreateDrawingTool(kToolLine, *m_chart);
    // The chart holds one pane, so this place code names a pane it lacks; even after
    // UpdateGeometry the point's price must stay 0.
    stray->SetPlace('A' + 9, 3);
    stray->OnDrag(-1, 100, rect.top, m_time, true);
    stray->UpdateGeometry(110, rect.top + 5, 100, rect.top, m_time);
    EXPECT_EQ(stray->Points().at(0).price, 0.0);
}

// Round trip: an arrow with two points is written with CChart::kFileVersion, then read back for
// the same chart and compared by type and bar dates.
TEST_F(ChartToolsViewTest, AToolBlockIsReadForTheChart) {
    std::unique_ptr<DrawingTool> arrow = CreateDrawingTool(kToolArrow, *m_chart);
    arrow->OnDrag(-1, 200, 200, m_time, true);
    arrow->OnDrag(-1, 300, 250, m_time, true);
    plat::ArchiveWriter out;
    arrow->Serialize(out, CChart::kFileVersion);
    const std::string bytes = out.Take();

    plat::ArchiveReader in(bytes);
    std::unique_ptr<DrawingTool> read = ReadDrawingTool(in, CChart::kFileVersion, *m_chart);

    EXPECT_EQ(read->GetType(), kToolArrow);
    EXPECT_EQ(read->Points().at(1).barDate, arrow->Points().at(1).barDate);
    // The expected bar for point 0 is the one ten pixels right of the original point's bar, which
    // shows that the read tool converts pixels through m_chart.
    read->UpdateGeometry(210, 200, 200, 200, m_time);
    EXPECT_EQ(read->Points().at(0).barDate,
              m_chart->XToBar(m_chart->TimeToX(arrow->Points().at(0).barDate) + 10));
}

// A pitchfork as the renderer leaves it: its screen points at the pixels
// given, in the order of its points (0 pivot, 1 and 2 anchors, 3 median
// end, 6 and 7 the Schiff markers).
std::unique_ptr<DrawingTool> DrawnFork(CChart& chart, const std::vector<POINT>& screen) {
    // Screen points are set directly instead of being drawn, so each test controls exactly which
    // pixels the Schiff copy reads.
    std::unique_ptr<DrawingTool> fork = CreateDrawingTool(kToolPitchFork, chart);
    fork->ScreenPoints() = screen;
    // AddSchiffMedian is expected to carry this value into the new fork's line pen colour, which
    // the parameterised test checks.
    fork->Settings().option2 = 0x123456;
    return fork;
}

// Twelve screen points: indices 0 to 7 follow the layout named above, and 8 to 11 are zero.
const std::vector<POINT> kForkPixels = {{300, 200}, {400, 150}, {400, 300}, {500, 225},
                                        {600, 100}, {600, 400}, {350, 175}, {350, 250},
                                        {0, 0},     {0, 0},     {0, 0},     {0, 0}};

// hit is the marker index given to AddSchiffMedian; fromPoints lists, for the new fork's points 0,
// 1 and 2, the kForkPixels index each one must come from.
struct SchiffCase {
    int hit;
    std::vector<int> fromPoints;
};

class SchiffMedianTest : public ChartToolsViewTest, public ::testing::WithParamInterface<SchiffCase> {};

TEST_P(SchiffMedianTest, TheNewForkStartsAtTheClickedMarkerAndIsSelectedOnTop) {
    const SchiffCase& c = GetParam();
    const std::unique_ptr<DrawingTool> fork = DrawnFork(*m_chart, kForkPixels);
    // A first fork is added with hit 2 so that a selected tool already exists; the second add must
    // take over the selection from it.
    DrawingTool* before = m_chart->AddSchiffMedian(*fork, 2, m_time);
    ASSERT_NE(before, nullptr);

    DrawingTool* added = m_chart->AddSchiffMedian(*fork, c.hit, m_time);
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(m_chart->GetTools().size(), 2u);
    EXPECT_EQ(m_chart->GetTools().back().get(), added);
    EXPECT_EQ(m_chart->GetSelectedTool(), added);
    EXPECT_TRUE(added->IsSelected());
    EXPECT_FALSE(before->IsSelected());
    EXPECT_EQ(added->GetType(), kToolPitchFork);
    EXPECT_EQ(added->Settings().linePen.lopnColor, 0x123456u);
    // Snapping was off only while the points were copied.
    EXPECT_TRUE(added->HasFlag(ToolFlag::kSnap));
    EXPECT_TRUE(added->IsDailyTool());
    ASSERT_GE(added->Points().size(), 4u);
    // For hit 3, for example, point 0 must sit at the bar and price under pixel (350, 250), point
    // 1 under (400, 300) and point 2 under (400, 150).
    for (std::size_t i = 0; i < c.fromPoints.size(); ++i) {
        const POINT at = kForkPixels[static_cast<std::size_t>(c.fromPoints[i])];
        const DrawingToolPoint& point = added->Points()[i];
        EXPECT_EQ(point.barDate, m_chart->XToBar(at.x)) << i;
        EXPECT_DOUBLE_EQ(point.price, m_chart->YToPrice(at.x, at.y)) << i;
        EXPECT_EQ(point.editTime, m_time) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Markers, SchiffMedianTest,
                         ::testing::Values(SchiffCase{2, {6, 1, 2}}, SchiffCase{3, {7, 2, 1}}));

// A fork with no screen points and a line that has the fork's pixels are both refused with
// nullptr, and neither leaves a tool behind or a selection.
TEST_F(ChartToolsViewTest, OnlyADrawnPitchforkGivesASchiffMedian) {
    const std::unique_ptr<DrawingTool> undrawn = DrawnFork(*m_chart, {});
    EXPECT_EQ(m_chart->AddSchiffMedian(*undrawn, 2, m_time), nullptr);
    std::unique_ptr<DrawingTool> line = CreateDrawingTool(kToolLine, *m_chart);
    line->ScreenPoints() = kForkPixels;
    EXPECT_EQ(m_chart->AddSchiffMedian(*line, 2, m_time), nullptr);
    EXPECT_TRUE(m_chart->GetTools().empty());
    EXPECT_EQ(m_chart->GetSelectedTool(), nullptr);
}

// Three copies are added; sending the last one to the back moves it first while the other two keep
// their order, and a tool the chart does not hold gives false.
TEST_F(ChartToolsViewTest, SendToBackPutsTheToolFirstAndKeepsTheOthersInOrder) {
    const std::unique_ptr<DrawingTool> fork = DrawnFork(*m_chart, kForkPixels);
    const std::vector<DrawingTool*> tools = {m_chart->AddSchiffMedian(*fork, 2, m_time),
                                             m_chart->AddSchiffMedian(*fork, 3, m_time),
                                             m_chart->AddSchiffMedian(*fork, 2, m_time)};
    // Snapshots the chart's tool list as raw pointers so each check compares the whole order at
    // that moment.
    const auto order = [&] {
        std::vector<DrawingTool*> now;
        for (const auto& tool : m_chart->GetTools()) {
            now.push_back(tool.get());
        }
        return now;
    };
    EXPECT_TRUE(m_chart->SendToolToBack(tools[2]));
    EXPECT_EQ(order(), (std::vector<DrawingTool*>{tools[2], tools[0], tools[1]}));
    // Already at the back: nothing moves.
    EXPECT_TRUE(m_chart->SendToolToBack(tools[2]));
    EXPECT_EQ(order(), (std::vector<DrawingTool*>{tools[2], tools[0], tools[1]}));
    EXPECT_FALSE(m_chart->SendToolToBack(fork.get()));
    EXPECT_EQ(order(), (std::vector<DrawingTool*>{tools[2], tools[0], tools[1]}));
}

// Selection is exclusive: selecting one tool clears the flag on the other, and selecting nullptr
// leaves no tool selected.
TEST_F(ChartToolsViewTest, SelectingAToolDeselectsTheOneBefore) {
    const std::unique_ptr<DrawingTool> fork = DrawnFork(*m_chart, kForkPixels);
    DrawingTool* first = m_chart->AddSchiffMedian(*fork, 2, m_time);
    DrawingTool* second = m_chart->AddSchiffMedian(*fork, 3, m_time);
    m_chart->SetSelectedTool(first);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_FALSE(second->IsSelected());
    EXPECT_EQ(m_chart->GetSelectedTool(), first);
    m_chart->SetSelectedTool(nullptr);
    EXPECT_FALSE(first->IsSelected());
    EXPECT_EQ(m_chart->GetSelectedTool(), nullptr);
}

}  // namespace
}  // namespace chart_test
