// Creating tools by clicks and dragging their handles, kind by kind.
#include <gtest/gtest.h>

#include <string>

#include "chart/tools/DrawingTool_Arc.h"
#include "chart/tools/DrawingTool_Line.h"
#include "chart/tools/DrawingTool_MultiLine.h"
#include "chart/tools/DrawingTool_PitchFork.h"
#include "chart/tools/DrawingTool_Rectangle.h"
#include "chart/tools/DrawingTool_Text.h"
#include "chart/tools/tests/FakeToolChart.h"

namespace tools_test {
namespace {

using Chart = FakeToolChart;

// The pixel of point i as the fake chart maps it.
POINT PixelOf(const DrawingTool& tool, std::size_t i) {
    // Maps a stored point back through the fake chart's bar and row mapping, so positions are
    // checked in pixels; at() throws if the tool has fewer than i + 1 points.
    const DrawingToolPoint& point = tool.Points().at(i);
    return POINT{Chart::Column(Chart::BarIndex(point.barDate)), Chart::Row(point.price)};
}

// Wrapped in do-while(false) so the macro acts as one statement after if or else.
#define EXPECT_PIXEL(tool, i, px, py)         \
    do {                                      \
        const POINT at = PixelOf(tool, i);    \
        EXPECT_EQ(at.x, px) << "point " << i; \
        EXPECT_EQ(at.y, py) << "point " << i; \
    } while (false)

// The box handles as the renderer produces them: corners and edge middles,
// row by row.
void DrawBox(DrawingTool& tool) {
    // The order matches the box's handle numbers: 0 top left, 1 top middle, 2 top right, 3 left
    // middle, 4 right middle, 5 lower left, 6 bottom middle, 7 lower right.
    const POINT a = PixelOf(tool, 0);
    const POINT b = PixelOf(tool, 1);
    const int xm = (a.x + b.x) / 2;
    const int ym = (a.y + b.y) / 2;
    tool.ScreenPoints() = {{a.x, a.y}, {xm, a.y},  {b.x, a.y}, {a.x, ym},
                           {b.x, ym},  {a.x, b.y}, {xm, b.y},  {b.x, b.y}};
}

TEST_F(ToolTest, ALineIsCreatedByAPressADragAndARelease) {
    std::unique_ptr<DrawingTool> line = MakeUnsnapped(kToolLine);
    // A press with handle -1 places point 0; the following move without a press adds point 1 and
    // carries it with the pointer, leaving the placed count at 1.
    line->OnDrag(-1, 130, 500, m_time, true);
    line->OnDrag(-1, 160, 450, m_time, false);
    EXPECT_EQ(line->GetPlacedCount(), 1);
    EXPECT_EQ(line->GetPointCount(), 2);
    EXPECT_PIXEL(*line, 1, 160, 450);

    // The second press fixes point 1 where it is pressed, so both points are placed.
    line->OnDrag(-1, 170, 400, m_time, true);

    EXPECT_EQ(line->GetPlacedCount(), 2);
    EXPECT_EQ(line->GetPointCount(), 2);
    EXPECT_PIXEL(*line, 0, 130, 500);
    EXPECT_PIXEL(*line, 1, 170, 400);
    EXPECT_EQ(line->GetPointCount2(), 2);
}

struct ControlCase {
    POINT pointer;
    POINT placed;
};

// Control snaps the dragged end against point 0 at (100, 100): (140, 119) is nearly flat and keeps
// its column on row 100, (140, 130) goes diagonal to (140, 140), and (140, 190) is steep and keeps
// its row on column 100.
TEST_F(ToolTest, ControlHoldsALineEndHorizontalDiagonalOrVertical) {
    const ControlCase cases[] = {
        {{140, 119}, {140, 100}},  // nearly flat
        {{140, 130}, {140, 140}},  // nearly diagonal
        {{140, 190}, {100, 190}},  // steep
        {{60, 70}, {60, 60}},      // diagonal the other way
        {{140, 100}, {140, 100}},  // already in the anchor's row
    };
    for (const ControlCase& c : cases) {
        std::unique_ptr<DrawingTool> line = MakeUnsnapped(kToolLine);
        line->SetFlag(ToolFlag::kControlHeld, true);
        // Screen points are set directly so handle 1 has an anchor at (100, 100) to be dragged
        // against.
        line->ScreenPoints() = {POINT{100, 100}, POINT{200, 200}};
        line->OnDrag(1, c.pointer.x, c.pointer.y, m_time, false);
        EXPECT_PIXEL(*line, 1, c.placed.x, c.placed.y);
    }
}

TEST_F(ToolTest, ALineParallelIsHitAndDraggedWithinThreePixels) {
    auto line = MakeAs<DrawingTool_Line>(kToolLine);
    line->ScreenPoints() = {POINT{100, 200}, POINT{300, 200}};
    // One parallel, then its distance set to 10 through the XML setter, which accepts the element
    // inside a SET wrapper.
    line->AddParallels(1);
    line->WriteXml("<SET><TOOL_LINE_EXT>10,0,0,0,0,0,0,0</TOOL_LINE_EXT></SET>");
    EXPECT_EQ(line->GetParallels()[0], 10);

    // The parallel is drawn 10 pixels to both sides of the row-200 line, at rows 190 and 210; 212
    // and 188 are 2 pixels away and hit handle 2, while 214, 4 pixels away, misses with -1.
    EXPECT_EQ(line->HitTestHandle(200, 212), 2);
    EXPECT_EQ(line->HitTestHandle(200, 188), 2);
    EXPECT_EQ(line->HitTestHandle(200, 214), -1);
    // Near an end point, handle 0 is answered.
    EXPECT_EQ(line->HitTestHandle(100, 203), 0);
    EXPECT_EQ(line->HitTest(200, 212), 1);
    // Row 205 is 5 pixels from both the line and the parallel at 210, so the body is missed.
    EXPECT_EQ(line->HitTest(200, 205), 0);

    line->OnDrag(2, 200, 215, m_time, false);
    // The new distance is the pointer's 15-pixel offset from the line.
    EXPECT_EQ(line->GetParallels()[0], 15);
    // Dragging a parallel only changes its distance; it places no chart points.
    EXPECT_EQ(line->GetPointCount(), 0);
}

TEST_F(ToolTest, LockedParallelsKeepEqualSpacing) {
    auto line = MakeAs<DrawingTool_Line>(kToolLine);
    // Locked parallels are a factory default for the line.
    ASSERT_TRUE(line->HasFlag(ToolFlag::kLockParallels));
    line->AddParallels(4);
    // Added parallels are spaced 5 apart, so the fourth is at 20.
    EXPECT_EQ(line->GetParallels()[3], 20);
    line->ScreenPoints() = {POINT{100, 200}, POINT{300, 200}};

    // Dragging a parallel while locked resets the spacing; with the pointer 12 pixels off the line
    // the distances become 12, 24, 36 and 48.
    line->OnDrag(3, 200, 212, m_time, false);

    EXPECT_EQ(line->GetParallels()[0], 12);
    EXPECT_EQ(line->GetParallels()[1], 24);
    EXPECT_EQ(line->GetParallels()[2], 36);
    EXPECT_EQ(line->GetParallels()[3], 48);
    // The unused fifth distance stays 0.
    EXPECT_EQ(line->GetParallels()[4], 0);
}

TEST_F(ToolTest, ParallelCountsStayWithinZeroToEight) {
    auto line = MakeAs<DrawingTool_Line>(kToolLine);
    line->AddParallels(7);
    // 7 + 3 is held to 8.
    line->AddParallels(3);
    EXPECT_EQ(line->Settings().option1, 8);
    line->RemoveParallels(10);
    // Removing more than there are stops at 0 and clears the distances.
    EXPECT_EQ(line->Settings().option1, 0);
    EXPECT_EQ(line->GetParallels()[0], 0);
    // A count from elsewhere beyond the eight distances is held to them.
    line->Settings().option1 = 1000;
    // The count is held to 8 before one is taken off, giving 7 rather than 999.
    line->RemoveParallels(1);
    EXPECT_EQ(line->Settings().option1, 7);
}

TEST_F(ToolTest, AParallelOfALineOfNoLengthIsNotDragged) {
    auto line = MakeAs<DrawingTool_Line>(kToolLine);
    line->AddParallels(1);
    line->ScreenPoints() = {POINT{100, 200}, POINT{100, 200}};
    // A line of no length has no direction to measure along, so the distance stays at its default
    // 5.
    line->OnDrag(2, 150, 250, m_time, false);
    EXPECT_EQ(line->GetParallels()[0], 5);
}

TEST_F(ToolTest, TheLineAnswersAndTakesItsParallelsAsText) {
    auto line = MakeAs<DrawingTool_Line>(kToolLine);
    line->WriteXml("<TOOL_LINE_EXT>4,8,-3</TOOL_LINE_EXT>");
    // Values past those given are filled with 0, the negative distance is kept, and the answer
    // carries the closing tag with CRLF line ends.
    EXPECT_EQ(line->WriteXml("<GET>"), "<TOOL_LINE_EXT>4,8,-3,0,0,0,0,0</TOOL_LINE_EXT>\r\n</TOOL_Line>\r\n");
    // An element without its closing tag is ignored; the distances stay as before.
    line->WriteXml("<TOOL_LINE_EXT>1,2");
    EXPECT_EQ(line->GetParallels()[0], 4);
    auto arrow = MakeAs<DrawingTool_Line>(kToolArrow);
    // The arrow answers an empty string where the line answers its distances.
    EXPECT_EQ(arrow->WriteXml("<GET>"), "");
}

TEST_F(ToolTest, TheDollarCalculatorKeepsThePointersPriceWhenThePointSnaps) {
    // Column 133 falls on bar 3, so the press snaps to that bar's values; row 405 is price 59.5 in
    // the fake chart.
    m_chart->bars[3] = {60.0, 50.0, 55.0, 52.0};
    m_chart->currentBar = 5;
    auto calculator = MakeAs<DrawingTool_Line>(kToolDollarCalculator);
    calculator->OnDrag(-1, 133, 405, m_time, true);
    // The level keeps the pointer's price, 59.5, while the point itself snaps to 60.0, the first
    // value of bar 3.
    EXPECT_DOUBLE_EQ(calculator->GetLevelPrices()[0], 59.5);
    EXPECT_DOUBLE_EQ(calculator->Points()[0].price, 60.0);
    calculator->OnDrag(-1, 150, 300, m_time, true);
    // The second press at row 300 gives level 70.
    EXPECT_DOUBLE_EQ(calculator->GetLevelPrices()[1], 70.0);
    EXPECT_FALSE(calculator->ArePricesTyped());
}

TEST_F(ToolTest, TheDayCalculatorsPlacedHandlesMoveSideways) {
    std::unique_ptr<DrawingTool> calculator = MakeUnsnapped(kToolDayCalculator);
    // Two presses place both points, at rows 500 and 450.
    calculator->OnDrag(-1, 100, 500, m_time, true);
    calculator->OnDrag(-1, 150, 450, m_time, true);
    Draw(*calculator);
    calculator->OnDrag(1, 170, 300, m_time, false);
    // The dragged handle takes the pointer's column but point 0's row, 500, not the pointer's 300
    // nor its own 450.
    EXPECT_PIXEL(*calculator, 1, 170, 500);
}

TEST_F(ToolTest, RiskRewardPlacesFourPointsAndStopsPointZeroOnPointOne) {
    auto tool = MakeAs<DrawingTool_Line>(kToolRiskReward);
    tool->SetFlag(ToolFlag::kSnap, false);
    tool->OnDrag(-1, 100, 500, m_time, true);
    // The two presses place four points: points 2 and 3 repeat the 50-pixel step from point 0 to
    // point 1 beyond each end, at rows 550 and 400.
    tool->OnDrag(-1, 100, 450, m_time, true);
    ASSERT_EQ(tool->GetPlacedCount(), 4);
    EXPECT_PIXEL(*tool, 2, 100, 550);
    EXPECT_PIXEL(*tool, 3, 100, 400);
    // Levels run 45, 50, 55, 60 for rows 550, 500, 450, 400, so 50 pixels are 5 units of price in
    // the fake chart.
    EXPECT_DOUBLE_EQ(tool->GetLevelPrices()[0], 45.0);
    EXPECT_DOUBLE_EQ(tool->GetLevelPrices()[1], 50.0);
    EXPECT_DOUBLE_EQ(tool->GetLevelPrices()[2], 55.0);
    EXPECT_DOUBLE_EQ(tool->GetLevelPrices()[3], 60.0);
    Draw(*tool);
    EXPECT_EQ(tool->HitTest(101, 480), 1);

    // Dragging point 0 to row 430 would carry it past point 1 at 450; it stops on point 1's row,
    // so level 1 becomes 55.
    tool->OnDrag(0, 100, 430, m_time, false);

    EXPECT_PIXEL(*tool, 0, 100, 450);
    EXPECT_DOUBLE_EQ(tool->GetLevelPrices()[1], 55.0);
}

TEST_F(ToolTest, AnArcsStartHandleStopsAtItsEnd) {
    auto arc = MakeAs<DrawingTool_Arc>(kToolArc);
    arc->OnDrag(-1, 100, 100, m_time, true);
    arc->OnDrag(-1, 200, 200, m_time, true);
    // Handle 8 is the arc's start and 9 its end, kept as fractions and checked after each drag.
    arc->OnDrag(8, 190, 150, m_time, false);
    EXPECT_FLOAT_EQ(arc->GetArcStart(), 0.75f);
    arc->OnDrag(9, 50, 150, m_time, false);
    EXPECT_FLOAT_EQ(arc->GetArcEnd(), 0.75f);
    arc->OnDrag(8, 120, 150, m_time, false);
    EXPECT_FLOAT_EQ(arc->GetArcStart(), 0.2f);
    // Handle 2, the top-right corner, moves point 0's row to 120 and point 1's column to 250.
    arc->OnDrag(2, 250, 120, m_time, false);
    EXPECT_PIXEL(*arc, 0, 100, 120);
    EXPECT_PIXEL(*arc, 1, 250, 200);
}

TEST_F(ToolTest, TextIsEditedAtTheCaret) {
    auto text = MakeAs<DrawingTool_Text>(kToolText);
    // Backspace on empty text, and at the start after Home, changes nothing.
    text->DeleteBeforeCaret();
    text->InsertAtCaret("abc");
    text->CaretHome();
    text->DeleteBeforeCaret();
    EXPECT_EQ(text->GetText(), "abc");
    EXPECT_EQ(text->GetCaret(), 0);
    text->CaretRight();
    // The caret counts characters: after the two-byte é it is at 2, not 3.
    text->InsertAtCaret("\xC3\xA9");  // é
    EXPECT_EQ(text->GetText(),
              "a\xC3\xA9"
              "bc");
    EXPECT_EQ(text->GetCaret(), 2);
    text->CaretLeft();
    text->DeleteAtCaret();
    EXPECT_EQ(text->GetText(), "abc");
    text->CaretEnd();
    text->SetOverwrite(true);
    // Overwrite at the end appends, since there is no character to replace.
    text->InsertAtCaret("d");
    EXPECT_EQ(text->GetText(), "abcd");
    text->CaretHome();
    // Overwrite at the start replaces 'a'.
    text->InsertAtCaret("X");
    EXPECT_EQ(text->GetText(), "Xbcd");
    text->CaretEnd();
    // The caret does not pass the end of the 4-character text.
    text->CaretRight();
    EXPECT_EQ(text->GetCaret(), 4);
}

TEST_F(ToolTest, AFlagDroppedWithAClickSpansTwentyPixels) {
    std::unique_ptr<DrawingTool> flag = MakeUnsnapped(kToolFlag);
    flag->OnDrag(-1, 100, 100, m_time, true);
    // Press, move and press all at (100, 100) would give a flag of no size; point 1 is set 20
    // pixels right and down instead.
    flag->OnDrag(-1, 100, 100, m_time, false);
    flag->OnDrag(-1, 100, 100, m_time, true);
    EXPECT_EQ(flag->GetPlacedCount(), 2);
    EXPECT_PIXEL(*flag, 1, 120, 120);
}

TEST_F(ToolTest, AGannFanWithControlHeldIsSquare) {
    std::unique_ptr<DrawingTool> fan = Make(kToolGannFan);
    // With control held, the fan's second point uses the larger of the two distances on both axes:
    // from (100, 100) the pointer (130, 150) gives 50 and so (150, 150), and (50, 70) gives 50 and
    // so (50, 50).
    fan->SetFlag(ToolFlag::kControlHeld, true);
    fan->OnDrag(-1, 100, 100, m_time, true);
    fan->OnDrag(-1, 130, 150, m_time, false);
    EXPECT_PIXEL(*fan, 1, 150, 150);
    fan->OnDrag(-1, 50, 70, m_time, false);
    EXPECT_PIXEL(*fan, 1, 50, 50);
}

struct LevelCase {
    int kind;
    int y;
    double percent;
};

TEST_F(ToolTest, RulerLevelsFollowTheLevelHandle) {
    // Point 0 on row 100 above point 1 on row 200.
    const LevelCase cases[] = {
        {kToolPercentRuler, 150, 50}, {kToolPercentRuler, 50, 100}, {kToolPercentRuler, 250, 0},
        {kToolPercentRuler, 120, 20}, {kToolFibRuler, 150, 50},     {kToolFibRuler, 50, 100},
        {kToolFibRuler, 250, 0},      {kToolFibRuler, 120, 80},
    };
    for (const LevelCase& c : cases) {
        auto ruler = MakeAs<DrawingTool_Rectangle>(c.kind);
        // A new ruler starts its level at 50 percent.
        EXPECT_EQ(ruler->GetLevelPercent(), 50.0);
        ruler->OnDrag(-1, 100, 100, m_time, true);
        ruler->OnDrag(-1, 200, 200, m_time, true);
        // Handle 8 is the level handle; the two rulers agree at row 150 and outside the span, but
        // row 120 gives 20 on the percent ruler and 80 on the FibRuler.
        ruler->OnDrag(8, 150, c.y, m_time, false);
        EXPECT_EQ(ruler->GetLevelPercent(), c.percent) << DrawingToolXmlTag(c.kind) << " at " << c.y;
    }
}

TEST_F(ToolTest, BoxHandlesMoveTheirEdges) {
    std::unique_ptr<DrawingTool> box = MakeUnsnapped(kToolRectangle);
    box->OnDrag(-1, 100, 100, m_time, true);
    box->OnDrag(-1, 200, 200, m_time, true);
    DrawBox(*box);
    // HitTest answers 1 inside the box and 0 at the right edge's middle, where handle 4 lies.
    EXPECT_EQ(box->HitTest(150, 150), 1);
    EXPECT_EQ(box->HitTest(200, 150), 0);

    box->OnDrag(1, 150, 120, m_time, false);  // top edge: point 0 keeps its bar
    EXPECT_PIXEL(*box, 0, 100, 120);
    box->OnDrag(3, 130, 170, m_time, false);  // left edge: point 0 keeps its price
    EXPECT_PIXEL(*box, 0, 130, 120);
    box->OnDrag(5, 110, 250, m_time, false);  // lower left: point 1's row, point 0's column
    EXPECT_PIXEL(*box, 1, 200, 250);
    // Point 0 also takes the pointer's column 110 from the lower-left handle.
    EXPECT_PIXEL(*box, 0, 110, 120);
}

TEST_F(ToolTest, TheOneTwoThreeDerivesD) {
    std::unique_ptr<DrawingTool> pattern = MakeUnsnapped(kToolOneTwoThree);
    // Placing A, B and C derives D as C plus the move from A to B: (200, 250) + (50, -100) = (250,
    // 150), so three presses give four placed points.
    pattern->OnDrag(-1, 100, 300, m_time, true);
    pattern->OnDrag(-1, 150, 200, m_time, true);
    pattern->OnDrag(-1, 200, 250, m_time, true);
    EXPECT_EQ(pattern->GetPlacedCount(), 4);
    EXPECT_PIXEL(*pattern, 3, 250, 150);
}

TEST_F(ToolTest, TheHeadAndShouldersNecklineRunsThroughTheTroughs) {
    std::unique_ptr<DrawingTool> pattern = MakeUnsnapped(kToolHeadShoulders);
    const POINT presses[] = {{100, 300}, {150, 350}, {200, 200}, {250, 370}, {300, 300}};
    for (const POINT& p : presses) {
        // Five presses give seven placed points: the neckline's two ends are derived from the
        // troughs (150, 350) and (250, 370).
        pattern->OnDrag(-1, p.x, p.y, m_time, true);
    }
    EXPECT_EQ(pattern->GetPlacedCount(), 7);
    // The neckline falls 20 rows over 100 columns; carried back to column 100 it reaches row 340.
    EXPECT_PIXEL(*pattern, 5, 100, 340);
    // The neckline extends past the right trough by the troughs' distance.
    EXPECT_PIXEL(*pattern, 6, 350, 390);
}

TEST_F(ToolTest, DraggingATrendChannelsCentreLineMovesOneSide) {
    std::unique_ptr<DrawingTool> channel = MakeUnsnapped(kToolTrendChannel);
    const POINT presses[] = {{100, 100}, {300, 100}, {300, 200}, {100, 200}};
    for (const POINT& p : presses) {
        // Four presses give six placed points; point 4 is the centre line's handle.
        channel->OnDrag(-1, p.x, p.y, m_time, true);
    }
    ASSERT_EQ(channel->GetPlacedCount(), 6);
    Draw(*channel);
    // Row 150 lies midway between the sides and hits the body; row 250 is outside.
    EXPECT_EQ(channel->HitTest(200, 150), 1);
    EXPECT_EQ(channel->HitTest(200, 250), 0);

    // Dragging the centre handle to row 160 moves points 0 and 3 down with it, to rows 110 and
    // 210, while points 1 and 2 stay.
    channel->OnDrag(4, 100, 160, m_time, false);

    EXPECT_PIXEL(*channel, 0, 100, 110);
    EXPECT_PIXEL(*channel, 3, 100, 210);
    EXPECT_PIXEL(*channel, 4, 100, 160);
    EXPECT_PIXEL(*channel, 1, 300, 100);
    EXPECT_PIXEL(*channel, 2, 300, 200);
}

TEST_F(ToolTest, APitchforksExtensionSlidesAlongItsBase) {
    auto fork = MakeAs<DrawingTool_PitchFork>(kToolPitchFork);
    fork->SetFlag(ToolFlag::kSnap, false);
    for (const POINT& p : {POINT{100, 300}, POINT{200, 200}, POINT{240, 400}}) {
        fork->OnDrag(-1, p.x, p.y, m_time, true);
    }
    // After the three anchors, a move without a press extends the fork to the pointer's column;
    // the tool then holds 12 points.
    fork->OnDrag(-1, 300, 0, m_time, false);
    ASSERT_EQ(fork->GetPointCount(), 12);
    // The median runs from (100, 300) to the base midpoint (220, 300), so its end sits on row 300
    // at the pointer's column 300.
    EXPECT_PIXEL(*fork, 3, 300, 300);
    EXPECT_PIXEL(*fork, 4, 280, 200);
    EXPECT_PIXEL(*fork, 8, 210, 250);  // a quarter along the base from anchor one
    EXPECT_PIXEL(*fork, 10, 230, 350);
    EXPECT_PIXEL(*fork, 6, 150, 250);  // marker midway to anchor one
    Draw(*fork);
    EXPECT_EQ(fork->HitTest(150, 250), DrawingTool_PitchFork::kHitMarkerOne);
    // A point 1 pixel off the median hits the fork body.
    EXPECT_EQ(fork->HitTest(200, 301), DrawingTool_PitchFork::kHitFork);

    // Handle 5 slides point 8 along the base; it ends at (220, 300), the base's midpoint.
    fork->OnDrag(5, 215, 300, m_time, false);
    EXPECT_PIXEL(*fork, 8, 220, 300);
    Draw(*fork);
    // Extending the fork again to column 350 moves point 9 there and leaves the slid point 8 where
    // it was.
    fork->OnDrag(3, 350, 0, m_time, false);
    EXPECT_PIXEL(*fork, 8, 220, 300);
    EXPECT_PIXEL(*fork, 9, 350, 300);
}

TEST_F(ToolTest, ShapesWithoutADirectionLeaveTheirDerivedPointsAlone) {
    // Head and shoulders whose troughs share a column: the neckline has no slope.
    std::unique_ptr<DrawingTool> pattern = MakeUnsnapped(kToolHeadShoulders);
    // The troughs share column 150, so the neckline has no slope to extend along and points 5 and
    // 6 are never derived.
    for (const POINT& p :
         {POINT{100, 300}, POINT{150, 350}, POINT{200, 200}, POINT{150, 370}, POINT{300, 300}}) {
        pattern->OnDrag(-1, p.x, p.y, m_time, true);
    }
    EXPECT_EQ(pattern->GetPointCount(), 5);

    // A pitchfork whose median runs parallel to its base: an extension start
    // slid along the base meets the median nowhere.
    std::unique_ptr<DrawingTool> fork = MakeUnsnapped(kToolPitchFork);
    // From (105, -275) to the base midpoint (205, 225) the median moves 100 by 500, the same
    // direction as the base from (200, 200) to (210, 250).
    fork->ScreenPoints() = {{105, -275}, {200, 200}, {210, 250}, {305, 725}};
    fork->OnDrag(5, 150, 150, m_time, false);
    // With no crossing the drag does nothing, and the fork, given only screen points, has no chart
    // points.
    EXPECT_EQ(fork->GetPointCount(), 0);
}

}  // namespace
}  // namespace tools_test
