// Placing points (snapping, panes), moving whole tools and the shared hit tests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chart/tools/ClipLineToRect.h"
#include "chart/tools/DrawingTool.h"
#include "chart/tools/tests/FakeToolChart.h"

namespace tools_test {
namespace {

using Chart = FakeToolChart;

// One row of the snapping table: where the pointer is pressed, which bar counts as current, and
// the bar, price, slot offset and screen point the placed point must end with.
struct SnapCase {
    const char* name;
    int currentBar;  // the last bar, or the play date's bar during a replay
    int x;
    int y;
    // The bar, price and offset are what the stored point must hold; screen is where the tool must
    // then draw it, the bar's centre and the high or low row when snapped, the pointer itself
    // otherwise.
    int bar;
    double price;
    double offset;
    POINT screen;
};

class SnapTest : public ToolTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(SnapTest, PointLandsWhereTheRulesSay) {
    const SnapCase& c = GetParam();
    // Bar 3: high 60 (row 400), low 50 (row 500), close 55, open 52.
    m_chart->bars[3] = {60.0, 50.0, 55.0, 52.0};
    // Bar 8 gets the same prices as bar 3, so the future-slot case differs from the first cases
    // only in lying after the current bar.
    m_chart->bars[8] = {60.0, 50.0, 55.0, 52.0};
    // A current bar of 5 lets bar 3 snap and keeps bar 8 in the future; a current bar of 2 puts
    // bar 3 after it as well.
    m_chart->currentBar = c.currentBar;
    std::unique_ptr<DrawingTool> line = Make(kToolLine);
    // The snapping rules need the snap flag, which Make must give; MakeUnsnapped is used where the
    // pointer's own position has to stand.
    ASSERT_TRUE(line->HasFlag(ToolFlag::kSnap));

    // One final drag with no point index places the tool's first point.
    line->OnDrag(-1, c.x, c.y, m_time, true);

    ASSERT_EQ(line->GetPointCount(), 1);
    const DrawingToolPoint& point = line->Points()[0];
    EXPECT_TRUE(point.valid);
    EXPECT_EQ(Chart::BarIndex(point.barDate), c.bar);
    EXPECT_DOUBLE_EQ(point.price, c.price);
    EXPECT_DOUBLE_EQ(point.offset, c.offset);
    EXPECT_EQ(point.editTime, m_time);
    EXPECT_EQ(line->GetPlacedCount(), 1);
    EXPECT_EQ(line->ScreenPoints()[0].x, c.screen.x);
    EXPECT_EQ(line->ScreenPoints()[0].y, c.screen.y);
}

// By the expected values, bar 3's centre is x 130, bars are ten pixels apart and a price unit is
// ten rows with row 500 at 50: row 505 is five rows under the low and snaps to 50 at x 130, row
// 509 is nine rows off and keeps 49.1, and x 133 or x 183 lies three of five half-slot pixels
// right of a centre, offset 0.6.
INSTANTIATE_TEST_SUITE_P(
    Snapping, SnapTest,
    ::testing::Values(
        SnapCase{"FiveBelowTheLowLandsOnTheLowAndTheBarCentre", 5, 133, 505, 3, 50.0, 0.0, {130, 500}},
        SnapCase{"FiveAboveTheHighLandsOnTheHigh", 5, 128, 395, 3, 60.0, 0.0, {130, 400}},
        SnapCase{"NinePixelsAwayKeepsThePointersPrice", 5, 133, 509, 3, 49.1, 0.0, {133, 509}},
        SnapCase{"AFutureSlotKeepsItsOffsetAndPrice", 5, 183, 505, 8, 49.5, 0.6, {183, 505}},
        SnapCase{"ABarAfterThePlayDateIsNotSnapped", 2, 133, 505, 3, 49.5, 0.6, {133, 505}}),
    [](const ::testing::TestParamInfo<SnapCase>& info) { return std::string(info.param.name); });

// EXPECT_EQ against 0.0 fails on a NaN, since NaN compares unequal to everything, so both spacings
// must give a real zero.
TEST_F(ToolTest, AZeroOrOnePixelSpacingGivesAnOffsetOfZeroRatherThanNoNumber) {
    for (const int spacing : {0, 1}) {
        m_chart->spacing = spacing;
        std::unique_ptr<DrawingTool> line = MakeUnsnapped(kToolLine);
        line->OnDrag(-1, 133, 505, m_time, true);
        line->UpdateGeometry(140, 505, 133, 505, m_time);
        EXPECT_EQ(line->Points()[0].offset, 0.0) << "spacing " << spacing;
    }
}

TEST_F(ToolTest, MovingAToolKeepsEachPointsPriceAndPlaceInItsSlot) {
    std::unique_ptr<DrawingTool> line = MakeUnsnapped(kToolLine);
    line->OnDrag(-1, 122, 500, m_time, true);
    line->OnDrag(-1, 164, 400, m_time, true);
    const plat::OleDate later(2026, 2, 2);

    // Ten pixels right at the same row is one bar at this spacing: x 122 is bar 2 with offset 0.4,
    // so it moves to bar 3 keeping 0.4, and x 164 moves from bar 6 to 7 keeping 0.8; prices stay
    // because the row does not change.
    line->UpdateGeometry(60, 30, 50, 30, later);

    ASSERT_EQ(line->GetPointCount(), 2);
    EXPECT_EQ(Chart::BarIndex(line->Points()[0].barDate), 3);
    EXPECT_DOUBLE_EQ(line->Points()[0].offset, 0.4);
    EXPECT_DOUBLE_EQ(line->Points()[0].price, 50.0);
    EXPECT_EQ(Chart::BarIndex(line->Points()[1].barDate), 7);
    EXPECT_DOUBLE_EQ(line->Points()[1].offset, 0.8);
    EXPECT_DOUBLE_EQ(line->Points()[1].price, 60.0);
    // The moved point takes the edit time handed to UpdateGeometry.
    EXPECT_EQ(line->Points()[1].editTime, later);
}

// By the case names, the scale's fields are the pane's top and bottom rows, whether an indicator
// is shown, and its top and bottom values.
struct PaneCase {
    const char* name;
    ToolPaneScale scale;
    double placedValue;  // of a point placed on row 650
    double movedValue;   // after a move 10 rows down
};

class PaneToolTest : public ToolTest, public ::testing::WithParamInterface<PaneCase> {};

TEST_P(PaneToolTest, ValuesFollowThePanesScaleAndStayNumbers) {
    const PaneCase& c = GetParam();
    // Pane 2 is the one that SetPlace below names with the letter 'A' + 2.
    m_chart->panes[2] = c.scale;
    std::unique_ptr<DrawingTool> line = Make(kToolLine);
    // SetPlace answers the pane letter times four plus the position: (65 + 2) * 4 + 1 = 269.
    EXPECT_EQ(line->SetPlace('A' + 2, 1), ('A' + 2) * 4 + 1);
    EXPECT_EQ(line->GetPlacePane(), 'A' + 2);
    EXPECT_EQ(line->GetPlacePosition(), 1);

    // Row 650 is halfway down rows 600 to 700, so on the scaled pane it reads 50 of 100 to 0, and
    // a pane point keeps no offset in its slot.
    line->OnDrag(-1, 133, 650, m_time, true);
    EXPECT_DOUBLE_EQ(line->Points()[0].price, c.placedValue);
    EXPECT_EQ(line->Points()[0].offset, 0.0);

    // Ten rows down is a tenth of the pane, so 50 becomes 40; EXPECT_DOUBLE_EQ fails on NaN or
    // infinity, so the flat pane and the single-value range must still give plain numbers, 100 and
    // 7.
    line->UpdateGeometry(133, 660, 133, 650, m_time);
    EXPECT_DOUBLE_EQ(line->Points()[0].price, c.movedValue);
    EXPECT_EQ(Chart::BarIndex(line->Points()[0].barDate), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Panes, PaneToolTest,
    ::testing::Values(PaneCase{"ScaledPane", {600, 700, true, 100.0, 0.0}, 50.0, 40.0},
                      PaneCase{"NoIndicator", {600, 700, false, 100.0, 0.0}, 0.0, 0.0},
                      PaneCase{"PaneOfNoHeight", {600, 600, true, 100.0, 0.0}, 100.0, 100.0},
                      PaneCase{"SingleValueRange", {600, 700, true, 7.0, 7.0}, 7.0, 7.0}),
    [](const ::testing::TestParamInfo<PaneCase>& info) { return std::string(info.param.name); });

TEST_F(ToolTest, AHandleFourPixelsRightOfThePointerIsMissedAndFourLeftIsHit) {
    std::unique_ptr<DrawingTool> box = Make(kToolRectangle);
    box->ScreenPoints() = {POINT{300, 300}, POINT{100, 100}};
    // At x 96 the handle at 100 lies four pixels right of the pointer and is missed; at 104 it
    // lies four left and handle 1 is hit; the rows behave the same, so the hit area reaches right
    // of and below a handle, not above or left.
    EXPECT_EQ(box->HitTestHandle(96, 100), -1);
    EXPECT_EQ(box->HitTestHandle(104, 100), 1);
    EXPECT_EQ(box->HitTestHandle(100, 96), -1);
    EXPECT_EQ(box->HitTestHandle(100, 104), 1);
    // The rectangle's middle is body, not a handle, so it answers -1 here.
    EXPECT_EQ(box->HitTestHandle(200, 200), -1);
}

struct SegmentCase {
    int x1, y1, x2, y2, x, y;
    bool hit;
};

// Tolerance 3 throughout: a point within three pixels of the line and inside the segment's box
// hits.
TEST(HitTestSegmentTest, Table) {
    const SegmentCase cases[] = {
        {100, 100, 101, 200, 98, 150, true},  // steep: a box 3 wide each side
        {100, 100, 101, 200, 97, 150, true},
        {100, 100, 101, 200, 96, 150, false},
        {100, 100, 101, 200, 100, 200, false},  // the lower end is outside the box
        {100, 100, 200, 101, 150, 97, true},    // flat
        {100, 100, 200, 101, 150, 96, false},
        {100, 100, 200, 101, 200, 100, false},  // the right end is outside the box
        {100, 100, 200, 200, 152, 148, true},   // diagonal: 2.8 pixels away
        {100, 100, 200, 200, 153, 147, false},  // 4.2 pixels away
        {100, 100, 200, 200, 99, 99, false},    // left of the segment
        {200, 200, 100, 100, 150, 150, true},   // ends either way round
    };
    // The table has no case names, so each failure prints its segment and pointer.
    for (const SegmentCase& c : cases) {
        EXPECT_EQ(DrawingTool::HitTestSegment(c.x1, c.y1, c.x2, c.y2, c.x, c.y, 3), c.hit)
            << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ") at (" << c.x << "," << c.y
            << ")";
    }
}

struct ClipCase {
    int x1, y1, x2, y2;
    POINT first, second;
};

// ClipLineToRect stretches the line through both points to the rectangle's sides and keeps the
// drawing direction; an end already outside, like y -10, is kept. Truncated case: slope 1/4 gives
// y 7.5 at x 0 and 32.5 at x 100, answered as 7 and 32.
TEST(ClipLineToRectTest, Table) {
    const RECT rect{0, 0, 100, 100};
    const ClipCase cases[] = {
        {50, 10, 50, 20, {50, 0}, {50, 100}},     // vertical, both ends inside
        {50, -10, 50, 20, {50, -10}, {50, 100}},  // an end outside stays
        {50, 20, 50, 10, {50, 100}, {50, 0}},     // vertical, drawn upwards
        {50, 0, 50, 100, {50, 0}, {50, 100}},     // ends on the edges are not inside
        {10, 50, 20, 50, {0, 50}, {100, 50}},     // horizontal
        {20, 50, 10, 50, {100, 50}, {0, 50}},     // horizontal, drawn leftwards
        {10, 10, 20, 20, {0, 0}, {100, 100}},     // slanted
        {10, 10, 20, 30, {0, -10}, {100, 190}},   // slanted, ends beyond the rectangle
        {10, 10, 14, 11, {0, 7}, {100, 32}},      // truncated toward zero
    };
    for (const ClipCase& c : cases) {
        const auto [first, second] = ClipLineToRect(c.x1, c.y1, c.x2, c.y2, rect);
        EXPECT_EQ(first.x, c.first.x) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_EQ(first.y, c.first.y) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_EQ(second.x, c.second.x) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_EQ(second.y, c.second.y) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(ToolTest, ToolsNotYetDrawnAreNotHit) {
    for (int kind = 0; kind < kAnalysisToolCount; ++kind) {
        std::unique_ptr<DrawingTool> tool = Make(kind);
        ASSERT_NE(tool, nullptr);
        // A single drag that is not final leaves the tool part-made; no kind may then report a
        // body hit (0) or a handle at that very point.
        tool->OnDrag(-1, 100, 100, m_time, false);
        EXPECT_EQ(tool->HitTest(100, 100), 0) << DrawingToolXmlTag(kind);
        EXPECT_EQ(tool->HitTestHandle(100, 100), -1) << DrawingToolXmlTag(kind);
    }
}

}  // namespace
}  // namespace tools_test
