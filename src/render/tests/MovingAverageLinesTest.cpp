/*
 * Tests the moving-average overlay helpers. The helpers cover a line-table lookup, GDI point runs
 * built from an OverlayScale and a per-bar value accessor, segment lists in bar units, and a
 * transform that maps those list units onto the same pixels. Most cases start from FiveBars, a
 * five-bar scale whose newest slot ends at the area's right edge. Values are fed through Values,
 * which answers -1 outside its vector. Runs come back newest bar first and split wherever a bar
 * has no usable value, so the expectations compare run sizes and exact points traced through the
 * scale's arithmetic.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "render/MovingAverageLines.h"
#include "render/OverlayScale.h"

// Points compare by value in the expectations below.
static bool operator==(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

namespace {

using render::BarValue;
using render::ListSegment;
using render::OverlayScale;

// Five bars 10 pixels apart ending at x 200; the value v lies at y
// trunc((10 - v) x 10) + 10.
OverlayScale FiveBars() {
    OverlayScale scale;
    scale.priceArea = RECT{0, 0, 200, 120};
    scale.spacing = 10;
    scale.barCount = 5;
    // With plotTop, priceTop and priceScale all 10, a value of 5 gives trunc(5 x 10) + 10 = 60 and
    // a value of 1 gives 100; bar 4's slot spans 190 to 200, so its centre is 195.
    scale.plotTop = 10;
    scale.priceTop = 10.0;
    scale.priceScale = 10.0;
    return scale;
}

// Bars outside the vector answer -1, which the runs treat like a missing value, as the "outside
// the rows" case expects.
BarValue Values(std::vector<double> values) {
    return [values = std::move(values)](int bar) {
        return bar >= 0 && bar < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(bar)]
                                                                 : -1.0;
    };
}

// Bar b reads b + 1, so bar 4, the newest, reads 5.
const BarValue kRising = Values({1, 2, 3, 4, 5});

TEST(MovingAverageLines, LinesReadTheirPenOffsetAndSeries) {
    const auto first = render::FindMovingAverageLine(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->overlay, 31);
    EXPECT_EQ(first->penParam, 0);
    EXPECT_EQ(first->offsetParam, 18);
    EXPECT_EQ(first->series, 95);
    const auto sixth = render::FindMovingAverageLine(5);
    ASSERT_TRUE(sixth);
    EXPECT_EQ(sixth->offsetParam, 23);
    EXPECT_EQ(sixth->series, 100);
    const auto channel = render::FindMovingAverageLine(9);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->overlay, 34);
    EXPECT_EQ(channel->penParam, 2);
    EXPECT_FALSE(channel->offsetParam);
    EXPECT_EQ(channel->series, 104);
    // There is no line 6.
    EXPECT_FALSE(render::FindMovingAverageLine(6));
    EXPECT_FALSE(render::FindMovingAverageLine(11));
    EXPECT_FALSE(render::FindMovingAverageLine(-1));
}

TEST(MovingAverageLines, GdiLinePassesThroughTheSlotCentres) {
    // Bar 4 reads 5 and sits at (195, 60); each older bar is 10 further left and, reading one
    // less, 10 lower, ending with bar 0 at (155, 100).
    const auto runs = render::MovingAverageLineRuns(FiveBars(), 4, 0, kRising);
    ASSERT_EQ(runs.size(), 1U);
    const std::vector<POINT> expected{{195, 60}, {185, 70}, {175, 80}, {165, 90}, {155, 100}};
    EXPECT_EQ(runs[0], expected);
}

TEST(MovingAverageLines, OffsetMovesTheLineByWholeBars) {
    OverlayScale scale = FiveBars();
    scale.scrollX = -100;  // room on the right for the shifted line
    const auto plain = render::MovingAverageLineRuns(scale, 4, 0, kRising);
    // An offset of 3 moves every point 3 spacings, 30 pixels, right, and -3 moves them 30 left,
    // while each y still comes from the same bar.
    const auto right = render::MovingAverageLineRuns(scale, 4, 3, kRising);
    const auto left = render::MovingAverageLineRuns(scale, 4, -3, kRising);
    ASSERT_EQ(plain.size(), 1U);
    ASSERT_EQ(right.size(), 1U);
    ASSERT_EQ(left.size(), 1U);
    ASSERT_EQ(right[0].size(), plain[0].size());
    ASSERT_EQ(left[0].size(), plain[0].size());
    for (std::size_t i = 0; i < plain[0].size(); ++i) {
        EXPECT_EQ(right[0][i].x, plain[0][i].x + 30);
        EXPECT_EQ(left[0][i].x, plain[0][i].x - 30);
        EXPECT_EQ(right[0][i].y, plain[0][i].y);
    }
}

TEST(MovingAverageLines, NegativeOffsetWalksSixSpacingsBeyondTheLeftEdge) {
    // 30 bars, the newest slot ending at the right edge 200, left edge 100.
    OverlayScale scale = FiveBars();
    scale.priceArea = RECT{100, 0, 200, 120};
    scale.barCount = 30;
    const BarValue value = [](int) { return 5.0; };
    // Bar b's slot ends at 200 - (29 - b) x 10, so bars 29 to 20 end right of 100 and bar 19 ends
    // exactly on it.
    const auto plain = render::MovingAverageLineRuns(scale, 29, 0, value);
    const auto shifted = render::MovingAverageLineRuns(scale, 29, -3, value);
    ASSERT_EQ(plain.size(), 1U);
    ASSERT_EQ(shifted.size(), 1U);
    // Unshifted: slots ending right of the left edge, bars 29 to 20.
    EXPECT_EQ(plain[0].size(), 10U);
    // Shifted 3 left: on to the slot ending right of 100 - 60, bar 14.
    EXPECT_EQ(shifted[0].size(), 16U);
    // Bar 14's slot ends at 50 and its centre is 45; the shift of -3 moves it 30 further left, to
    // 15.
    EXPECT_EQ(shifted[0].back().x, 50 - 5 - 30);
}

TEST(MovingAverageLines, BarsWithoutValueLeaveGaps) {
    struct Case {
        const char* name;
        std::vector<double> values;
        std::vector<std::size_t> runSizes;
    };
    const double empty = render::kEmptyIndicatorValue;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases{
        // The average before its period reads 0: the line starts at bar 2.
        {"leading zeros", {0, 0, 3, 4, 5}, {3}},
        {"empty value in the middle", {1, 2, empty, 4, 5}, {2, 2}},
        {"not a number", {1, nan, 3, 4, 5}, {3}},
        // The accessor's answer for bars outside the indicator's rows.
        {"outside the rows", {-1, -1, 3, 4, 5}, {3}},
        // A single bar with a value has no segment.
        {"isolated value", {1, 0, 3, 0, 5}, {}},
        {"no values", {0, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        // Each case compares only the lengths of its runs; zero, the empty indicator value, NaN
        // and -1 all break a run, and a lone point forms no run.
        const auto runs = render::MovingAverageLineRuns(FiveBars(), 4, 0, Values(c.values));
        std::vector<std::size_t> sizes;
        for (const auto& run : runs) {
            sizes.push_back(run.size());
        }
        EXPECT_EQ(sizes, c.runSizes) << c.name;
    }
}

TEST(MovingAverageLines, ValuesBeyondPixelsAreSkippedNotConverted) {
    OverlayScale scale = FiveBars();
    // 1e300 at bar 2 lies beyond any int pixel, so bar 2 is skipped and the line splits into bars
    // 4 and 3 and bars 1 and 0.
    const auto huge = render::MovingAverageLineRuns(scale, 4, 0, Values({1, 2, 1e300, 4, 5}));
    ASSERT_EQ(huge.size(), 2U);
    EXPECT_EQ(huge[0].size(), 2U);
    EXPECT_EQ(huge[1].size(), 2U);
    // An infinite scale leaves no y that converts, so no run survives.
    scale.priceScale = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(render::MovingAverageLineRuns(scale, 4, 0, kRising).empty());
    // A scroll that puts the bars beyond int draws nothing.
    scale = FiveBars();
    scale.scrollX = std::numeric_limits<int>::max();
    EXPECT_TRUE(render::MovingAverageLineRuns(scale, 4, 0, kRising).empty());
}

TEST(MovingAverageLines, LogScaleDrawsBase2LogarithmsAndSkipsPricesAtOrBelowZero) {
    OverlayScale scale = FiveBars();
    scale.logScale = true;
    scale.priceTop = 4.0;  // log2 16
    scale.priceScale = 20.0;
    // y is trunc((4 - log2 v) x 20) + 10: 8 gives 1 x 20 + 10 = 30, and 1 gives 4 x 20 + 10 = 90.
    const auto runs = render::MovingAverageLineRuns(scale, 4, 0, Values({-2, 1, 2, 4, 8}));
    ASSERT_EQ(runs.size(), 1U);
    // 8 -> 3, 4 -> 2, 2 -> 1, 1 -> 0; -2 has no logarithm.
    const std::vector<POINT> expected{{195, 30}, {185, 50}, {175, 70}, {165, 90}};
    EXPECT_EQ(runs[0], expected);
    // PlotValue hands back the logarithm as an optional, which ValueY places on the scale; zero
    // and negative prices give no value at all.
    EXPECT_EQ(render::ValueY(scale, *render::PlotValue(8.0, true)), 30);
    EXPECT_FALSE(render::PlotValue(0.0, true));
    EXPECT_FALSE(render::PlotValue(-1.0, true));
}

TEST(MovingAverageLines, SingleBarAndOutOfRangeLastBarDrawNothing) {
    OverlayScale scale = FiveBars();
    scale.barCount = 1;
    // With a single bar there is no pair of bars to join, so the runs, the MAMax segments and both
    // list halves are empty.
    EXPECT_TRUE(render::MovingAverageLineRuns(scale, 0, 0, kRising).empty());
    EXPECT_TRUE(render::MAMaxSegments(scale, 0, kRising).empty());
    EXPECT_TRUE(render::MovingAverageListSegments(0, 0, true, false, kRising).empty());
    EXPECT_TRUE(render::MovingAverageListSegments(0, 0, false, false, kRising).empty());
    // A last bar of 5 lies past the five bars and -1 before them; both give no runs.
    EXPECT_TRUE(render::MovingAverageLineRuns(FiveBars(), 5, 0, kRising).empty());
    EXPECT_TRUE(render::MovingAverageLineRuns(FiveBars(), -1, 0, kRising).empty());
}

TEST(MovingAverageLines, BarsFarRightOfTheAreaAreNotRead) {
    OverlayScale scale = FiveBars();
    scale.barCount = 1000;
    scale.scrollX = 5000;  // the newest 500 bars lie right of the area
    std::vector<int> read;
    const BarValue value = [&read](int bar) {
        read.push_back(bar);
        return 5.0;
    };
    // A scroll of 5000 is 500 spacings, so bars 999 to 500 lie right of the area; reading starts
    // below bar 520, near the edge, not at bar 999.
    const auto runs = render::MovingAverageLineRuns(scale, 999, 0, value);
    ASSERT_EQ(runs.size(), 1U);
    // The first point kept lies less than a slot right of the edge, with its
    // older neighbour inside.
    EXPECT_GT(runs[0].front().x, 200);
    EXPECT_LE(runs[0][1].x, 200);
    EXPECT_LT(read.front(), 520);
}

TEST(MovingAverageLines, ScrolledToTheStartTheLineReachesBarZero) {
    OverlayScale scale = FiveBars();
    scale.priceArea = RECT{100, 0, 200, 120};
    scale.barCount = 50;
    scale.scrollX = 490;  // bar 0's slot ends at the right edge
    std::vector<int> read;
    const BarValue value = [&read](int bar) {
        read.push_back(bar);
        return 5.0;
    };
    // Bar 0's centre at 195 is the last bar read, so the walk reaches the oldest bar rather than
    // stopping short of it.
    const auto runs = render::MovingAverageLineRuns(scale, 49, 0, value);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(read.back(), 0);
    EXPECT_EQ(runs.back().back().x, 195);
}

TEST(MovingAverageLines, MAMaxSegmentsJoinEachBarToTheOneBefore) {
    // Each segment runs from the older bar to the newer one: the first joins bar 3 at (185, 70) to
    // bar 4 at (195, 60), the fourth joins bar 0 to bar 1.
    const auto all = render::MAMaxSegments(FiveBars(), 4, kRising);
    ASSERT_EQ(all.size(), 4U);
    EXPECT_EQ(all[0].from, (POINT{185, 70}));
    EXPECT_EQ(all[0].to, (POINT{195, 60}));
    EXPECT_EQ(all[3].from, (POINT{155, 100}));
    EXPECT_EQ(all[3].to, (POINT{165, 90}));
    // The walk ends after the slot ending at or left of the left edge.
    OverlayScale scale = FiveBars();
    // Bar 1's slot spans 160 to 170, ending on the edge, so the walk stops after it, leaving
    // segments 4-3, 3-2 and 2-1.
    scale.priceArea.left = 170;
    EXPECT_EQ(render::MAMaxSegments(scale, 4, kRising).size(), 3U);
    // A segment with an end without value is left out.
    EXPECT_EQ(render::MAMaxSegments(FiveBars(), 4, Values({1, 0, 3, 4, 5})).size(), 2U);
}

TEST(MovingAverageLines, ListSegmentsSplitNewestFromOlder) {
    // List units put bar b at x = 5b and use the raw value as y: the newest segment for last bar 3
    // joins bar 3 at (15, 4) to bar 2 at (10, 3).
    const auto newest = render::MovingAverageListSegments(3, 0, true, false, kRising);
    ASSERT_EQ(newest.size(), 1U);
    EXPECT_EQ(newest[0].x0, 15.0);
    EXPECT_EQ(newest[0].y0, 4.0);
    EXPECT_EQ(newest[0].x1, 10.0);
    EXPECT_EQ(newest[0].y1, 3.0);
    // The older half holds the remaining two segments, from bar 2 down to bar 0 at (0, 1).
    const auto older = render::MovingAverageListSegments(3, 0, false, false, kRising);
    ASSERT_EQ(older.size(), 2U);
    EXPECT_EQ(older[0].x0, 10.0);
    EXPECT_EQ(older[1].x1, 0.0);
    EXPECT_EQ(older[1].y1, 1.0);
    // An offset of 2 adds two bars, 10 units, to x, so bar 3 starts at 25.
    const auto shifted = render::MovingAverageListSegments(3, 2, true, false, kRising);
    EXPECT_EQ(shifted[0].x0, 25.0);
    // With last bar 1 the only segment is the newest one, so the older half is empty.
    EXPECT_TRUE(render::MovingAverageListSegments(1, 0, false, false, kRising).empty());
}

TEST(MovingAverageLines, ListTransformPutsListPointsWhereTheGdiLineIs) {
    OverlayScale scale = FiveBars();
    // Three scrolls, each with a vertical scroll of a fifth of it, check that the transform
    // follows both scroll directions.
    for (const int scroll : {0, -35, -60}) {
        scale.scrollX = scroll;
        scale.scrollY = scroll / 5;
        const auto t = render::OverlayListTransform(scale);
        ASSERT_TRUE(t);
        const auto runs = render::MovingAverageLineRuns(scale, 4, 0, kRising);
        std::vector<ListSegment> segments = render::MovingAverageListSegments(4, 0, true, false, kRising);
        const auto older = render::MovingAverageListSegments(4, 0, false, false, kRising);
        segments.insert(segments.end(), older.begin(), older.end());
        ASSERT_EQ(runs.size(), 1U);
        for (std::size_t i = 0; i < segments.size(); ++i) {
            // Segment i runs from bar 4 - i to bar 3 - i: points i and i + 1.
            const POINT& from = runs[0][i];
            // Only each segment's start is checked; translate plus x0 or y0 times scale must land
            // exactly on the run's integer pixel.
            EXPECT_DOUBLE_EQ(t->translateX + segments[i].x0 * t->scaleX, from.x) << scroll << " " << i;
            EXPECT_DOUBLE_EQ(t->translateY + segments[i].y0 * t->scaleY, from.y) << scroll << " " << i;
        }
    }
    // A NaN scale yields no transform at all.
    scale.priceScale = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(render::OverlayListTransform(scale));
}

}  // namespace
