/*
 * Tests the bar axis, which places bars leftward from the plot's right edge; the walk that yields
 * one segment per bar back from the last drawn bar; the search for the highest and lowest visible
 * values; and the value scale, threshold placement and label formatting built on those extents.
 * Axis builds a 100-pixel plot with no scroll so positions can be worked out by hand, and Segments
 * collects what WalkPaneSegments passes to its callback.
 */
#include "render/PaneScale.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace render {
namespace {

// Bar i sits at 100 + scrollX − (barCount − 1 − i) × spacing, so with no scroll the last bar lands
// on the right edge.
PaneBarAxis Axis(int barCount, int spacing = 5) {
    PaneBarAxis axis;
    axis.plotLeft = 0;
    axis.plotRight = 100;
    axis.scrollX = 0;
    axis.spacing = spacing;
    axis.barCount = barCount;
    return axis;
}

// Keeps the segments in the order the walk gives them: from the last drawn bar leftward.
std::vector<PaneSegment> Segments(const PaneBarAxis& axis, int lastDrawn) {
    std::vector<PaneSegment> segments;
    WalkPaneSegments(axis, lastDrawn, [&](const PaneSegment& segment) { segments.push_back(segment); });
    return segments;
}

TEST(PaneBarAxisTest, LastBarSitsAtTheRightEdgePlusTheScroll) {
    PaneBarAxis axis = Axis(10);
    axis.scrollX = -20;
    EXPECT_EQ(axis.X(9), 80);
    EXPECT_EQ(axis.X(7), 70);
}

// Bar 9 at x = 100 spans 93 to 98, and bar 8's segment ends at 93, so adjacent segments join.
TEST(PaneSegmentsTest, EachValueSitsAtTheCentreOfItsBar) {
    const std::vector<PaneSegment> segments = Segments(Axis(10), 9);
    ASSERT_FALSE(segments.empty());
    // Spacing 5: the segment ends lie at x - 7 and x - 2.
    EXPECT_EQ(segments[0].bar, 9);
    EXPECT_EQ(segments[0].xFrom, 93);
    EXPECT_EQ(segments[0].xTo, 98);
    EXPECT_EQ(segments[1].bar, 8);
    EXPECT_EQ(segments[1].xTo, 93);
}

TEST(PaneSegmentsTest, WalkEndsAfterTheFirstBarLeftOfThePlot) {
    // 100 bars, spacing 5 from x = 100: bar 80 at x = 5 is the last step;
    // its segment reaches back to bar 79 on the plot's left edge.
    const std::vector<PaneSegment> segments = Segments(Axis(100), 99);
    // Bars 99 down to 80 give 20 segments. Bar 80 sits at x = 5, so its segment starts at 5 − 7 =
    // −2.
    ASSERT_EQ(segments.size(), 20u);
    EXPECT_EQ(segments.back().bar, 80);
    EXPECT_EQ(segments.back().xFrom, -2);
}

// Bar 0 has no earlier bar to join, and a last bar below 0 or at barCount gives nothing. Two bars
// give exactly one segment.
TEST(PaneSegmentsTest, NoSegmentForTheFirstBarOrAnInvalidLastBar) {
    EXPECT_TRUE(Segments(Axis(10), 0).empty());
    EXPECT_TRUE(Segments(Axis(10), -1).empty());
    EXPECT_TRUE(Segments(Axis(10), 10).empty());
    EXPECT_EQ(Segments(Axis(2), 1).size(), 1u);
}

TEST(PaneScaleSearchTest, BarsAtOrBeyondTheRightEdgeDoNotCount) {
    PaneBarAxis axis = Axis(10);
    axis.scrollX = 5;  // bar 9 at 105, bar 8 at 100: both outside
    const std::vector<double> values{1, 2, 3, 4, 5, 6, 7, 8, 90, 95};
    ScaleExtent extent;
    // Bars at x = 100 or beyond are skipped even though 100 is the plot's right edge, so 90 and 95
    // never reach the extent.
    SearchPaneScale(axis, 9, extent, [&](int bar, ScaleExtent& e) { e.Include(values[bar]); });
    EXPECT_DOUBLE_EQ(extent.high, 8);
    EXPECT_DOUBLE_EQ(extent.low, 1);
}

TEST(PaneScaleSearchTest, SeedsStayWhenNoBarIsVisible) {
    PaneBarAxis axis = Axis(10);
    axis.scrollX = 200;
    ScaleExtent extent{0.0, 10000.0, true};
    // Every bar lies right of the plot, so the callback never runs and the inverted seeds come
    // back unchanged.
    SearchPaneScale(axis, 9, extent, [&](int, ScaleExtent& e) { e.Include(0.5); });
    EXPECT_DOUBLE_EQ(extent.high, 0.0);
    EXPECT_DOUBLE_EQ(extent.low, 10000.0);
}

TEST(ScaleExtentTest, ValuesThatCannotBeDrawnAreLeftOut) {
    // NaN, kEmptyIndicatorValue and both infinities are dropped, and the first finite value seeds
    // both ends.
    ScaleExtent extent;
    extent.Include(std::numeric_limits<double>::quiet_NaN());
    extent.Include(kEmptyIndicatorValue);
    extent.Include(-std::numeric_limits<double>::infinity());
    EXPECT_FALSE(extent.seeded);
    extent.Include(3.0);
    extent.Include(std::numeric_limits<double>::infinity());
    extent.Include(-2.0);
    EXPECT_DOUBLE_EQ(extent.high, 3.0);
    EXPECT_DOUBLE_EQ(extent.low, -2.0);
}

TEST(PaneValueScaleTest, ZeroOrUndefinedRangesCountAsOne) {
    // A zero range (0.5 to 0.5) or an infinite one becomes 1, while 0 to −100 stays 100.
    EXPECT_DOUBLE_EQ(MakePaneValueScale(0.5, 0.5, 10, 111).range, 1.0);
    EXPECT_DOUBLE_EQ(MakePaneValueScale(std::numeric_limits<double>::infinity(), 0, 10, 111).range, 1.0);
    EXPECT_DOUBLE_EQ(MakePaneValueScale(0, -100, 10, 111).range, 100.0);
    // Flat series: every value lies at the top.
    const PaneValueScale flat = MakePaneValueScale(0.5, 0.5, 10, 111);
    EXPECT_DOUBLE_EQ(flat.Y(0.5), 10.0);
}

TEST(PaneValueScaleTest, ValuesMapOntoTheHeightLessOne) {
    // Top 10 and bottom 111 give h = 100, and Y(v) = 10 + (high − v) / range × h, so 0.7 maps to
    // 40 and 0 maps to 110.
    const PaneValueScale scale = MakePaneValueScale(1.0, 0.0, 10, 111);  // h = 100
    EXPECT_EQ(scale.h, 100);
    EXPECT_DOUBLE_EQ(scale.Y(0.7), 40.0);
    EXPECT_DOUBLE_EQ(scale.Y(0.0), 110.0);
}

TEST(ThresholdPlacementTest, RulesOfThePaneDrawers) {
    const PaneValueScale unit = MakePaneValueScale(1.0, 0.0, 10, 111);
    const PaneValueScale hundred = MakePaneValueScale(100.0, 0.0, 10, 111);
    // With a high of 90 and a low of 10 the range is 80, so level 50 maps to 10 + 40 / 80 × 100 =
    // 60.
    const PaneValueScale ultimate = MakePaneValueScale(90.0, 10.0, 10, 111);
    struct Case {
        ThresholdRule rule;
        const PaneValueScale& scale;
        double level;
        double y;
    };
    const std::vector<Case> cases{
        {ThresholdRule::PercentOfUnitScale, unit, 70.0, 40.0},
        {ThresholdRule::PercentOfUnitScale, unit, 30.0, 80.0},
        {ThresholdRule::OnScale, hundred, 80.0, 30.0},
        {ThresholdRule::OnScale, ultimate, 50.0, 60.0},
        // Percent of the height counts bottom - top, not h; 0 sits on the
        // last row.
        {ThresholdRule::PercentOfHeight, hundred, 0.0, 110.0},
        {ThresholdRule::PercentOfHeight, hundred, 100.0, 10.0},
        {ThresholdRule::PercentOfHeight, hundred, 50.0, 60.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ThresholdY(c.rule, c.scale, c.level), c.y) << c.level;
    }
    // The level is divided by the unit before mapping: 200 / 10 = 20, and Y(20) on a 0..100 scale
    // is 10 + 80 = 90.
    EXPECT_DOUBLE_EQ(ThresholdY(ThresholdRule::ValueUnit, hundred, 200.0, 10.0), 90.0);
}

TEST(ThresholdPlacementTest, PercentRangeFollowsTheCalculation) {
    // The first argument picks which edge the percent is measured from; on this 100-pixel scale,
    // 20 % is 20 pixels.
    const PaneValueScale scale = MakePaneValueScale(0.0, -100.0, 10, 111);
    EXPECT_DOUBLE_EQ(PercentRangeThresholdY(1, scale, 20.0), 30.0);  // 20 % below the top
    EXPECT_DOUBLE_EQ(PercentRangeThresholdY(0, scale, 20.0), 90.0);  // 20 % above the bottom
}

TEST(ThresholdLabelTest, NegativeLevelsReadInParentheses) {
    EXPECT_EQ(ThresholdLabel(ThresholdLabelFormat::Percent, 70.0), "70%");
    EXPECT_EQ(ThresholdLabel(ThresholdLabelFormat::Percent, -20.0), "(20%)");
    EXPECT_EQ(ThresholdLabel(ThresholdLabelFormat::TwoDecimals, -1.5), "(1.50)");
    EXPECT_EQ(ThresholdLabel(ThresholdLabelFormat::NoDecimals, 2.0), "2");
    // On "a-b-c", each '-' becomes '(' and a single ')' closes the end.
    EXPECT_EQ(ParenthesizeNegative("a-b-c"), "a(b(c)");
}

// Values are rounded to the nearest whole number (49.6 becomes 50), and large values print in full
// without separators.
TEST(WholeNumberLabelTest, NoDecimals) {
    EXPECT_EQ(WholeNumberLabel(100.0), "100");
    EXPECT_EQ(WholeNumberLabel(1000000.0), "1000000");
    EXPECT_EQ(WholeNumberLabel(49.6), "50");
}

}  // namespace
}  // namespace render
