// Where the drawing tools lie on screen: anchors, line extensions and
// parallels, the text tool's caret.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Line.h"
#include "chart/tools/tests/FakeToolChart.h"
#include "render/ToolGeometry.h"

// Points compare by their coordinates (found by argument lookup, so global).
static bool operator==(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

namespace tools_test {
namespace {

using render::ScreenSegment;

// Segments as (x0, y0, x1, y1) for readable failures.
std::vector<std::vector<int>> Coordinates(const std::vector<ScreenSegment>& segments) {
    std::vector<std::vector<int>> out;
    for (const ScreenSegment& s : segments) {
        out.push_back({s.from.x, s.from.y, s.to.x, s.to.y});
    }
    return out;
}

class ToolGeometryTest : public ToolTest {
protected:
    // A line tool with snapping off whose anchors are placed at the pixels.
    std::unique_ptr<DrawingTool> LineAt(std::vector<POINT> pixels) {
        std::unique_ptr<DrawingTool> line = MakeUnsnapped(kToolLine);
        for (const POINT& p : pixels) {
            line->OnDrag(-1, p.x, p.y, m_time, true);
        }
        return line;
    }

    FakeToolChart m_view{m_chart};
    const RECT m_priceArea{0, 0, 800, 600};
};

// --- Which tools a pass draws.

TEST_F(ToolGeometryTest, DailyToolsShowOnDailyWeeklyAndMonthlyChartsIntradayToolsOnTheOthers) {
    std::unique_ptr<DrawingTool> tool = Make(kToolLine);
    for (int mode = 0; mode <= 8; ++mode) {
        tool->SetDailyTool(true);
        EXPECT_EQ(render::IsToolShownInMode(*tool, mode), mode >= 5) << "daily tool, mode " << mode;
        tool->SetDailyTool(false);
        EXPECT_EQ(render::IsToolShownInMode(*tool, mode), mode <= 4) << "intraday tool, mode " << mode;
    }
}

// --- Anchors on screen.

TEST_F(ToolGeometryTest, AnAnchorIsMovedWithinItsBarByWholeHalfSpacingsUnlessTheToolSnaps) {
    // Spacing 9: the half spacing is 4, so an anchor half way to the next
    // slot edge lies trunc(4 x 0.5) = 2 pixels right of the centre.
    m_chart->spacing = 9;
    std::unique_ptr<DrawingTool> line = LineAt({{FakeToolChart::Column(3) + 2, 500}});
    ASSERT_DOUBLE_EQ(line->Points()[0].offset, 0.5);

    const auto moved =
        render::AnchorsToScreen(*line, m_view, render::ToolPlace{false, m_priceArea, {}}, true);
    ASSERT_TRUE(moved);
    EXPECT_EQ((*moved)[0], (POINT{FakeToolChart::Column(3) + 2, 500}));

    const auto atCentre =
        render::AnchorsToScreen(*line, m_view, render::ToolPlace{false, m_priceArea, {}}, false);
    ASSERT_TRUE(atCentre);
    EXPECT_EQ((*atCentre)[0], (POINT{FakeToolChart::Column(3), 500}));

    line->SetFlag(ToolFlag::kSnap, true);
    const auto snapped =
        render::AnchorsToScreen(*line, m_view, render::ToolPlace{false, m_priceArea, {}}, true);
    ASSERT_TRUE(snapped);
    EXPECT_EQ((*snapped)[0], (POINT{FakeToolChart::Column(3), 500}));
}

TEST_F(ToolGeometryTest, PaneRowsFollowTheIndicatorsRangeWithDefinedRowsForTheEmptyCases) {
    ToolPaneScale scale{100, 300, true, 80.0, 20.0};
    EXPECT_EQ(render::PaneValueRow(scale, 80.0), 100);
    EXPECT_EQ(render::PaneValueRow(scale, 20.0), 300);
    // (80 - 50) x (200 / 60) + 100 = 200.
    EXPECT_EQ(render::PaneValueRow(scale, 50.0), 200);
    EXPECT_EQ(render::PaneValueRow(scale, 79.99), 100);  // 100.03 truncated

    // An indicator with a negative type code: every anchor on row 0.
    EXPECT_EQ(render::PaneValueRow(ToolPaneScale{100, 300, false, 0.0, 0.0}, 50.0), 0);
    // A range of one value: the pane's top rather than a division by zero.
    EXPECT_EQ(render::PaneValueRow(ToolPaneScale{100, 300, true, 5.0, 5.0}, 7.0), 100);
    // Values beyond any pixel are refused, not converted.
    EXPECT_FALSE(render::PaneValueRow(scale, -1e300));
    EXPECT_FALSE(render::PaneValueRow(scale, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(render::PaneValueRow(ToolPaneScale{100, 300, true, 1e-300, 0.0}, 1e300));
}

TEST_F(ToolGeometryTest, AToolInAPaneIsPlacedByThePanesScale) {
    std::unique_ptr<DrawingTool> line =
        LineAt({{FakeToolChart::Column(2), 500}, {FakeToolChart::Column(4), 400}});
    render::ToolPlace pane{true, RECT{0, 620, 800, 720}, ToolPaneScale{620, 720, true, 100.0, 0.0}};
    // The line's prices 50 and 60 read as indicator values.
    const auto points = render::AnchorsToScreen(*line, m_view, pane, true);
    ASSERT_TRUE(points);
    EXPECT_EQ((*points)[0], (POINT{FakeToolChart::Column(2), 670}));
    EXPECT_EQ((*points)[1], (POINT{FakeToolChart::Column(4), 660}));
}

// --- The line tool's extensions and parallels.

TEST_F(ToolGeometryTest, AVerticalLinesParallelsStandBesideItAtTheirDistances) {
    const std::vector<POINT> points{{300, 100}, {300, 400}};
    const std::vector<int> distances{5, 10};
    const render::LineToolShape shape = render::ShapeLineTool(points, false, distances, m_priceArea);
    EXPECT_TRUE(shape.extensions.empty());
    EXPECT_EQ(Coordinates(shape.parallels),
              (std::vector<std::vector<int>>{
                  {305, 100, 305, 400}, {295, 100, 295, 400}, {310, 100, 310, 400}, {290, 100, 290, 400}}));
}

TEST_F(ToolGeometryTest, AnExtendedHorizontalLineAndItsParallelsSpanThePriceArea) {
    const std::vector<POINT> points{{300, 200}, {500, 200}};
    const std::vector<int> distances{7};
    const render::LineToolShape shape = render::ShapeLineTool(points, true, distances, m_priceArea);
    EXPECT_EQ(Coordinates(shape.extensions),
              (std::vector<std::vector<int>>{{300, 200, 0, 200}, {500, 200, 800, 200}}));
    EXPECT_EQ(Coordinates(shape.parallels),
              (std::vector<std::vector<int>>{{0, 207, 800, 207}, {0, 193, 800, 193}}));
}

TEST_F(ToolGeometryTest, AnExtendedSlantedLineRunsToTheLeftAndRightEdges) {
    // Slope 1/2 through (200, 300): y = 200 at x = 0, y = 600 at x = 800.
    const std::vector<POINT> points{{200, 300}, {400, 400}};
    const render::LineToolShape shape = render::ShapeLineTool(points, true, {}, m_priceArea);
    EXPECT_EQ(Coordinates(shape.extensions),
              (std::vector<std::vector<int>>{{200, 300, 0, 200}, {400, 400, 800, 600}}));
    EXPECT_TRUE(shape.parallels.empty());
}

TEST_F(ToolGeometryTest, ParallelsLieWhereTheLinesHitTestLooksForThem) {
    // The drawing and the chart model's hit test must agree on a slanted
    // line's parallels, or the user grabs lines that are not there.
    auto line = MakeAs<DrawingTool_Line>(kToolLine);
    line->AddParallels(2);
    const std::vector<POINT> points{{200, 300}, {330, 170}};
    const std::vector<int> distances(line->GetParallels().begin(), line->GetParallels().begin() + 2);
    const render::LineToolShape shape = render::ShapeLineTool(points, false, distances, m_priceArea);
    ASSERT_EQ(shape.parallels.size(), 4U);
    for (int i = 0; i < 2; ++i) {
        const auto [one, other] = line->GetParallelPair(i, points[0], points[1]);
        EXPECT_EQ(shape.parallels[2 * i].from, one.first) << i;
        EXPECT_EQ(shape.parallels[2 * i].to, one.second) << i;
        EXPECT_EQ(shape.parallels[2 * i + 1].from, other.first) << i;
        EXPECT_EQ(shape.parallels[2 * i + 1].to, other.second) << i;
    }
}

TEST_F(ToolGeometryTest, ADistanceThatPutsAParallelBeyondAnyPixelLeavesThatParallelOut) {
    const std::vector<POINT> points{{300, 200}, {500, 200}};
    const std::vector<int> distances{INT_MAX, 4};
    const render::LineToolShape shape = render::ShapeLineTool(points, false, distances, m_priceArea);
    // INT_MAX below the line (row 200 + INT_MAX) fits no int; above it
    // (row 200 - INT_MAX) does. The distance 4 gives both lines.
    EXPECT_EQ(Coordinates(shape.parallels),
              (std::vector<std::vector<int>>{
                  {300, 200 - INT_MAX, 500, 200 - INT_MAX}, {300, 204, 500, 204}, {300, 196, 500, 196}}));
}

TEST_F(ToolGeometryTest, ACountOfParallelsBeyondTheDistancesHeldDrawsNone) {
    const std::vector<int> held{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(render::DrawnParallelDistances(3, held).size(), 3U);
    EXPECT_EQ(render::DrawnParallelDistances(8, held).size(), 8U);
    EXPECT_TRUE(render::DrawnParallelDistances(9, held).empty());
    EXPECT_TRUE(render::DrawnParallelDistances(-1, held).empty());
}

// --- The text tool's caret.

// Six pixels a character, as the recording canvas measures at 8 points.
int Width(std::string_view text) {
    int characters = 0;
    for (const char c : text) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return 6 * characters;
}

struct CaretCase {
    const char* name;
    std::string text;
    int caret;
    UINT alignment;
    RECT box;
    // Expected: x, top, bottom.
    int x;
    int top;
    int bottom;
};

class TextCaretTest : public ::testing::TestWithParam<CaretCase> {};

TEST_P(TextCaretTest, StandsAtTheCaretsPlaceInItsLine) {
    const CaretCase& c = GetParam();
    const auto caret = render::TextCaretLine(c.text, c.caret, c.alignment, 100, c.box, 11, Width);
    ASSERT_TRUE(caret);
    EXPECT_EQ(caret->from.x, c.x);
    EXPECT_EQ(caret->to.x, c.x);
    EXPECT_EQ(caret->from.y, c.top);
    EXPECT_EQ(caret->to.y, c.bottom);
}

// The box is the text's laid-out box: left at the anchor (100, 50).
INSTANTIATE_TEST_SUITE_P(
    Carets, TextCaretTest,
    ::testing::Values(
        CaretCase{"EmptyTextAtTheAnchor", "", 0, DT_LEFT, {100, 50, 100, 61}, 100, 50, 61},
        CaretCase{"LeftInTheFirstLine", "abcd", 2, DT_LEFT, {100, 50, 124, 61}, 112, 50, 61},
        CaretCase{"LeftOnTheSecondLine", "abcd\rxy", 6, DT_LEFT, {100, 50, 124, 72}, 106, 61, 72},
        // Line "xy" centred in a box 24 wide starts at 106; after "x": 112,
        // the caret one pixel left of it.
        CaretCase{"CentredInTheSecondLine", "abcd\rxy", 6, DT_CENTER, {100, 50, 124, 72}, 111, 61, 72},
        // At the end of a centred line: one pixel left of its end (118).
        CaretCase{"CentredAtTheLineEnd", "abcd\rxy", 7, DT_CENTER, {100, 50, 124, 72}, 117, 61, 72},
        CaretCase{"RightBeforeTheLastCharacter", "abcd", 3, DT_RIGHT, {100, 50, 124, 61}, 117, 50, 61},
        CaretCase{"RightAtTheStartOfTheLine", "ab\rcd", 3, DT_RIGHT, {100, 50, 112, 72}, 99, 61, 72},
        // Characters, not bytes: "é" is two bytes and one character.
        CaretCase{"CountsCharactersOfUtf8", "\xC3\xA9t\xC3\xA9", 2, DT_LEFT, {100, 50, 118, 61}, 112, 50, 61},
        CaretCase{"ACrLfBreakIsOneLine", "ab\r\ncd", 4, DT_LEFT, {100, 50, 112, 72}, 100, 61, 72}),
    [](const ::testing::TestParamInfo<CaretCase>& info) { return std::string(info.param.name); });

TEST(TextCaret, ACaretOutsideTheTextIsNotDrawn) {
    const RECT box{100, 50, 124, 61};
    EXPECT_FALSE(render::TextCaretLine("abcd", 5, DT_LEFT, 100, box, 11, Width));
    EXPECT_FALSE(render::TextCaretLine("abcd", -1, DT_LEFT, 100, box, 11, Width));
    EXPECT_TRUE(render::TextCaretLine("abcd", 4, DT_LEFT, 100, box, 11, Width));
}

TEST(TextCaret, AlignmentsOtherThanCentreAndRightAreLeft) {
    EXPECT_EQ(render::TextToolAlignment(0), DT_LEFT);
    EXPECT_EQ(render::TextToolAlignment(1), DT_CENTER);
    EXPECT_EQ(render::TextToolAlignment(2), DT_RIGHT);
    // A value from a damaged file is no DrawText format (it could ask for
    // DT_CALCRECT and draw nothing).
    EXPECT_EQ(render::TextToolAlignment(0x400), DT_LEFT);
    EXPECT_EQ(render::TextToolAlignment(-3), DT_LEFT);
}

TEST(TextCaret, TheSelectionFrameRunsTwoPixelsOutsideTheBoxAndCloses) {
    EXPECT_EQ(render::TextSelectionFrame(RECT{100, 50, 124, 61}),
              (std::vector<POINT>{{98, 48}, {126, 48}, {126, 63}, {98, 63}, {98, 48}}));
}

TEST(Handles, AHandleIsFourByFourAroundThePointAndRefusedAtTheEdgeOfInt) {
    const auto square = render::HandleSquare(POINT{10, 20});
    ASSERT_TRUE(square);
    EXPECT_EQ(square->left, 8);
    EXPECT_EQ(square->top, 18);
    EXPECT_EQ(square->right, 12);
    EXPECT_EQ(square->bottom, 22);
    EXPECT_FALSE(render::HandleSquare(POINT{INT_MAX - 1, 0}));
}

}  // namespace
}  // namespace tools_test
