// The geometry both views share: zig-zag shapes and ratios, pivot labels
// and gaps, stop-mark values and limits, ribbon colours and ranges, the
// historical averages' runs and the alligator's displaced values.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "render/HistoricalAverages.h"
#include "render/PivotLevels.h"
#include "render/RibbonGeometry.h"
#include "render/StopMarks.h"
#include "render/ZigZagTurns.h"

namespace render {
namespace {

// Turning points with their prices: (bar, kind, price), oldest first.
struct Turn {
    int bar;
    int kind;
    double price;
};

ZigZagInput ZigZagOf(const std::vector<Turn>& turns, int lastBar, std::map<int, double> extra = {}) {
    ZigZagInput input;
    input.lastBar = lastBar;
    std::map<int, double> prices = std::move(extra);
    for (const Turn& turn : turns) {
        input.points.emplace_back(turn.bar, turn.kind);
        prices[turn.bar] = turn.price;
    }
    input.candidate = [prices, turns](int bar) {
        for (const Turn& turn : turns) {
            if (turn.bar == bar) {
                return false;
            }
        }
        return prices.count(bar) > 0;
    };
    input.extreme = [prices](int bar, bool) {
        const auto it = prices.find(bar);
        return it == prices.end() ? 50.0 : it->second;
    };
    input.showRetracements = true;
    input.changePercent = 10.0;
    return input;
}

// Every retracement line the shape walks, in its order.
std::vector<ZigZagRetracement> LinesOf(const ZigZagShape& shape) {
    std::vector<ZigZagRetracement> lines;
    shape.ForEachRetracement([&lines](const ZigZagRetracement& line) { lines.push_back(line); });
    return lines;
}

TEST(ZigZagShape, RatioOfThreeTurnsInBothNotations) {
    // Newest first: A 100 (high), B 80 (low), C 90 (high).
    const ZigZagShape shape = ZigZagShapeOf(ZigZagOf({{2, 1, 90.0}, {5, 0, 80.0}, {9, 1, 100.0}}, 9));
    ASSERT_EQ(shape.vertices.size(), 3U);
    EXPECT_FALSE(shape.tentative);
    const std::vector<ZigZagRetracement> lines = LinesOf(shape);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(shape.Newer(lines[0]).bar, 9);
    EXPECT_EQ(shape.Older(lines[0]).bar, 2);
    EXPECT_DOUBLE_EQ(shape.Ratio(lines[0]), 2.0);
    EXPECT_EQ(ZigZagRatioText(shape.Ratio(lines[0]), false), "2.000");
    EXPECT_EQ(ZigZagRatioText(shape.Ratio(lines[0]), true), "200%");
    // The newest bar is the last turning point, a high: its extreme less the
    // change.
    EXPECT_DOUBLE_EQ(shape.stopPrice, 90.0);
}

TEST(ZigZagShape, EqualPricesOfBAndCGiveRatioZero) {
    const ZigZagShape shape = ZigZagShapeOf(ZigZagOf({{2, 1, 80.0}, {5, 0, 80.0}, {9, 1, 100.0}}, 9));
    const std::vector<ZigZagRetracement> lines = LinesOf(shape);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(shape.Ratio(lines[0]), 0.0);
}

TEST(ZigZagShape, TentativeLegAndReplay) {
    // After the last turning point (a low at bar 5) the candidate at bar 7
    // becomes the tentative high; its stop lies the change below it.
    ZigZagInput input = ZigZagOf({{2, 1, 90.0}, {5, 0, 80.0}}, 8, {{7, 88.0}});
    ZigZagShape shape = ZigZagShapeOf(input);
    ASSERT_TRUE(shape.tentative);
    EXPECT_EQ(shape.vertices.front().bar, 7);
    EXPECT_TRUE(shape.vertices.front().high);
    EXPECT_DOUBLE_EQ(shape.stopPrice, 88.0 - 8.8);

    // Replay at bar 4: the low at bar 5 lies after it and is not used.
    input.lastBar = 4;
    shape = ZigZagShapeOf(input);
    for (const ZigZagVertex& vertex : shape.vertices) {
        EXPECT_LE(vertex.bar, 4);
    }
}

TEST(ZigZagShape, AlternativeLinesFollowTheirCountSetting) {
    // Highs falling ever more slowly, lows flat: from each high the older
    // highs lie above the last line's extension.
    std::vector<Turn> turns;
    for (int k = 0; k < 12; ++k) {
        const int bar = k * 2;
        turns.push_back(
            {bar, k % 2 == 0 ? 1 : 0, k % 2 == 0 ? 200.0 + (24 - bar) * (24 - bar) * 0.1 : 100.0});
    }
    ZigZagInput input = ZigZagOf(turns, 22);
    input.showAlternatives = true;
    input.maxAlternatives = 0;
    std::size_t plain = LinesOf(ZigZagShapeOf(input)).size();
    input.maxAlternatives = 2;
    const ZigZagShape shape = ZigZagShapeOf(input);
    EXPECT_GT(LinesOf(shape).size(), plain);
    std::map<int, int> perA;
    for (const ZigZagRetracement& line : LinesOf(shape)) {
        if (line.alternative) {
            ++perA[shape.Newer(line).bar];
        }
    }
    for (const auto& [bar, count] : perA) {
        EXPECT_LE(count, 2) << bar;
    }
}

// The alternative lines as the plain walk over every older point finds them.
std::vector<std::pair<int, int>> PlainAlternatives(const ZigZagShape& shape, int most) {
    std::vector<std::pair<int, int>> found;
    const std::vector<ZigZagVertex>& v = shape.vertices;
    for (std::size_t i = 2; i < v.size(); ++i) {
        const ZigZagVertex& a = v[i - 2];
        double last = (v[i].plotted - a.plotted) / (a.bar - v[i].bar);
        int drawn = 0;
        for (std::size_t k = i + 2; k < v.size() && drawn < most; k += 2) {
            const double slope = (v[k].plotted - a.plotted) / (a.bar - v[k].bar);
            if (v[i - 1].high ? slope < last : slope > last) {
                found.emplace_back(a.bar, v[k].bar);
                last = slope;
                ++drawn;
            }
        }
    }
    return found;
}

TEST(ZigZagShape, TheShortenedSearchFindsWhatThePlainWalkFinds) {
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525U + 1013904223U;
        return static_cast<double>(seed >> 8) / (1U << 24);
    };
    for (const int most : {1, 3, 1000}) {
        std::vector<Turn> turns;
        for (int k = 0; k < 400; ++k) {
            const bool high = k % 2 == 1;
            turns.push_back({k * 2 + (next() > 0.5 ? 1 : 0) + k, high ? 1 : 0,
                             high ? 150.0 + next() * 40.0 : 100.0 + next() * 40.0});
        }
        ZigZagInput input = ZigZagOf(turns, turns.back().bar);
        input.showAlternatives = true;
        input.maxAlternatives = most;
        const ZigZagShape shape = ZigZagShapeOf(input);
        std::vector<std::pair<int, int>> alternatives;
        for (const ZigZagRetracement& line : LinesOf(shape)) {
            if (line.alternative) {
                alternatives.emplace_back(shape.Newer(line).bar, shape.Older(line).bar);
            }
        }
        EXPECT_EQ(alternatives, PlainAlternatives(shape, most)) << most;
        EXPECT_FALSE(alternatives.empty());
    }
}

TEST(ZigZagShape, ARangeOfVerticesWalksTheLinesFromThemAlone) {
    std::vector<Turn> turns;
    for (int k = 0; k < 12; ++k) {
        const int bar = k * 2;
        turns.push_back(
            {bar, k % 2 == 0 ? 1 : 0, k % 2 == 0 ? 200.0 + (24 - bar) * (24 - bar) * 0.1 : 100.0});
    }
    ZigZagInput input = ZigZagOf(turns, 22);
    input.showAlternatives = true;
    input.maxAlternatives = 5;
    const ZigZagShape shape = ZigZagShapeOf(input);
    const std::vector<ZigZagRetracement> all = LinesOf(shape);
    struct Range {
        std::size_t first;
        std::size_t end;
    };
    for (const Range range : {Range{0, 1}, Range{1, 4}, Range{3, SIZE_MAX}, Range{20, 30}, Range{2, 2}}) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> expected;
        for (const ZigZagRetracement& line : all) {
            if (line.newer >= range.first && line.newer < range.end) {
                expected.emplace_back(line.newer, line.older);
            }
        }
        std::vector<std::pair<std::uint32_t, std::uint32_t>> walked;
        shape.ForEachRetracement(
            [&walked](const ZigZagRetracement& line) { walked.emplace_back(line.newer, line.older); },
            ZigZagLineWindow{range.first, range.end});
        EXPECT_EQ(walked, expected) << range.first << " to " << range.end;
    }
}

// Swings of random size: a low, then a high, each a bar or two after the
// last.
std::vector<Turn> RandomSwings(int count, std::uint32_t seed) {
    const auto next = [&seed] {
        seed = seed * 1664525U + 1013904223U;
        return static_cast<double>(seed >> 8) / (1U << 24);
    };
    std::vector<Turn> turns;
    for (int k = 0; k < count; ++k) {
        const bool high = k % 2 == 1;
        turns.push_back({k * 2 + (next() > 0.5 ? 1 : 0) + k, high ? 1 : 0,
                         high ? 150.0 + next() * 40.0 : 100.0 + next() * 40.0});
    }
    return turns;
}

std::vector<std::tuple<std::uint32_t, std::uint32_t, bool>> Walked(const ZigZagShape& shape,
                                                                   const ZigZagLineWindow& window = {}) {
    std::vector<std::tuple<std::uint32_t, std::uint32_t, bool>> walked;
    shape.ForEachRetracement(
        [&walked](const ZigZagRetracement& line) {
            walked.emplace_back(line.newer, line.older, line.alternative);
        },
        window);
    return walked;
}

TEST(ZigZagLineCache, TheLinesAreSearchedAgainOnlyWhenTheTurningPointsOrSettingsChange) {
    struct Case {
        const char* change;
        std::function<void(ZigZagInput&)> apply;
        bool searched;
    };
    const std::vector<Turn> swings = RandomSwings(300, 777);
    const int lastBar = swings.back().bar + 3;
    const Case cases[] = {
        {"nothing", [](ZigZagInput&) {}, false},
        {"the tentative vertex's price",
         [lastBar](ZigZagInput& input) {
             const auto extreme = input.extreme;
             input.extreme = [extreme, lastBar](int bar, bool high) {
                 return bar == lastBar ? extreme(bar, high) + 1.0 : extreme(bar, high);
             };
         },
         false},
        {"the oldest points cut (a view collecting fewer)",
         [&swings](ZigZagInput& input) {
             const int cut = swings[40].bar;
             input.lastCollected = [cut](int bar) { return bar <= cut; };
         },
         false},
        {"a new turning point", [lastBar](ZigZagInput& input) { input.points.emplace_back(lastBar, 0); },
         true},
        {"a turning point's price",
         [&swings](ZigZagInput& input) {
             const auto extreme = input.extreme;
             const int moved = swings[150].bar;
             input.extreme = [extreme, moved](int bar, bool high) {
                 return bar == moved ? extreme(bar, high) - 0.5 : extreme(bar, high);
             };
         },
         true},
        {"the count of alternatives", [](ZigZagInput& input) { input.maxAlternatives = 2; }, true},
        {"alternatives hidden", [](ZigZagInput& input) { input.showAlternatives = false; }, true},
        {"a log scale", [](ZigZagInput& input) { input.logScale = true; }, true},
    };
    for (const Case& c : cases) {
        ZigZagInput input = ZigZagOf(swings, lastBar, {{lastBar, 145.0}});
        input.showAlternatives = true;
        input.maxAlternatives = 3;
        ZigZagLineCache cache;
        const ZigZagShape before = ZigZagShapeOf(input, cache);
        ASSERT_TRUE(before.tentative) << c.change;
        c.apply(input);
        const ZigZagShape after = ZigZagShapeOf(input, cache);
        EXPECT_EQ(after.lines != before.lines, c.searched) << c.change;
        // Kept or searched anew, the walk is the one a fresh search gives.
        EXPECT_EQ(Walked(after), Walked(ZigZagShapeOf(input))) << c.change;
        EXPECT_FALSE(Walked(after).empty()) << c.change;
    }
}

TEST(ZigZagLineCache, AListLongerThanTheOneKeptIsSearchedAgain) {
    const std::vector<Turn> swings = RandomSwings(100, 99);
    ZigZagInput input = ZigZagOf(swings, swings.back().bar);
    input.showAlternatives = true;
    input.maxAlternatives = 5;
    const int cut = swings[60].bar;
    input.lastCollected = [cut](int bar) { return bar <= cut; };
    ZigZagLineCache cache;
    const ZigZagShape shorter = ZigZagShapeOf(input, cache);
    input.lastCollected = nullptr;
    const ZigZagShape longer = ZigZagShapeOf(input, cache);
    EXPECT_NE(longer.lines, shorter.lines);
    EXPECT_EQ(Walked(longer), Walked(ZigZagShapeOf(input)));
    // The shorter list again: served from the longer one.
    input.lastCollected = [cut](int bar) { return bar <= cut; };
    const ZigZagShape again = ZigZagShapeOf(input, cache);
    EXPECT_EQ(again.lines, longer.lines);
    EXPECT_EQ(Walked(again), Walked(shorter));
}

TEST(ZigZagShape, TheColumnWindowWalksTheLinesThatReachTheColumnsAndNoOthers) {
    // Columns newest first; equal neighbours where two turns share a column.
    const std::vector<long long> columns = {900, 820, 700, 700, 610, 500, 400,
                                            390, 300, 200, 100, 100, 0,   -80};
    std::vector<Turn> turns;
    for (std::size_t k = columns.size(); k-- > 0;) {
        const bool high = (columns.size() - 1 - k) % 2 == 1;
        turns.push_back({static_cast<int>(columns.size() - 1 - k), high ? 1 : 0,
                         high ? 150.0 + (k * 7) % 13 : 100.0 + (k * 5) % 11});
    }
    ZigZagInput input = ZigZagOf(turns, turns.back().bar);
    input.showAlternatives = true;
    input.maxAlternatives = 20;
    const ZigZagShape shape = ZigZagShapeOf(input);
    ASSERT_EQ(shape.vertices.size(), columns.size());
    struct Case {
        long long left;
        long long right;
        std::size_t firstOlder;
        std::size_t endNewer;
    };
    // Edges on a column, a column either side of one, beyond every column.
    for (const Case c :
         {Case{400, 700, 2, 7}, Case{401, 699, 4, 6}, Case{399, 701, 2, 7}, Case{100, 100, 10, 12},
          Case{-1000, 2000, 0, 14}, Case{1000, 2000, 0, 0}, Case{-500, -100, 14, 14}}) {
        const ZigZagLineWindow window = ZigZagColumnWindow(columns, c.left, c.right);
        EXPECT_EQ(window.firstOlder, c.firstOlder) << c.left << " to " << c.right;
        EXPECT_EQ(window.endNewer, c.endNewer) << c.left << " to " << c.right;
        std::vector<std::tuple<std::uint32_t, std::uint32_t, bool>> reaching;
        for (const auto& line : Walked(shape)) {
            const long long newer = columns[std::get<0>(line)];
            const long long older = columns[std::get<1>(line)];
            if (std::max(newer, older) >= c.left && std::min(newer, older) <= c.right) {
                reaching.push_back(line);
            }
        }
        EXPECT_EQ(Walked(shape, window), reaching) << c.left << " to " << c.right;
    }
}

TEST(ZigZagShape, NoPointsGiveOnlyTheStopFromTheWorkingPrice) {
    ZigZagInput input = ZigZagOf({}, 3);
    const ZigZagShape shape = ZigZagShapeOf(input);
    EXPECT_TRUE(shape.vertices.empty());
    EXPECT_DOUBLE_EQ(shape.stopPrice, 50.0 + 5.0);
}

TEST(ZigZagShape, LogScaleStopStaysAPrice) {
    ZigZagInput input = ZigZagOf({{2, 1, 90.0}, {5, 0, 80.0}}, 8, {{7, 88.0}});
    input.logScale = true;
    const ZigZagShape shape = ZigZagShapeOf(input);
    EXPECT_DOUBLE_EQ(shape.vertices.front().price, 88.0);
    EXPECT_NEAR(shape.vertices.front().plotted, std::log2(88.0), 1e-12);
    EXPECT_DOUBLE_EQ(shape.stopPrice, 88.0 - 8.8);
}

TEST(PivotLevels, LabelGapsOfTwoAndThreePixels) {
    const PivotLevel& pp = PivotLevelsInDrawingOrder()[0];
    const PivotLevel& s1 = PivotLevelsInDrawingOrder()[1];
    EXPECT_EQ(PivotLabelGap(PivotSet::Daily, pp), 2);
    EXPECT_EQ(PivotLabelGap(PivotSet::Weekly, pp), 2);
    EXPECT_EQ(PivotLabelGap(PivotSet::Monthly, pp), 3);
    EXPECT_EQ(PivotLabelGap(PivotSet::Daily, s1), 3);

    // A 40-pixel label on a pane ending at 500: left 456, the line stops
    // the gap before it and resumes after it, ending 3 before the edge.
    PivotLevelLine line = PlacePivotLevel(100, 500, 200, SIZE{40, 12}, 2);
    EXPECT_TRUE(line.labelShown);
    EXPECT_EQ(line.labelLeft, 456);
    EXPECT_EQ(line.labelTop, 194);
    ASSERT_EQ(line.runCount, 2);
    EXPECT_EQ(line.runs[0][1], 454);
    EXPECT_EQ(line.runs[1][0], 496);
    EXPECT_EQ(line.runs[1][1], 497);
    line = PlacePivotLevel(100, 500, 200, SIZE{40, 12}, 3);
    EXPECT_EQ(line.runs[0][1], 453);
    // A label not right of the line start: no label, one unbroken line.
    line = PlacePivotLevel(470, 500, 200, SIZE{40, 12}, 3);
    EXPECT_FALSE(line.labelShown);
    ASSERT_EQ(line.runCount, 1);
    EXPECT_EQ(line.runs[0][0], 470);
    EXPECT_EQ(line.runs[0][1], 497);
}

TEST(PivotLevels, TextsKeepTheChartDecimals) {
    const PivotLevel& pp = PivotLevelsInDrawingOrder()[0];
    EXPECT_EQ(PivotLabelText(PivotSet::Daily, pp, 1.2345, 4, true), "PP:1.2345");
    EXPECT_EQ(PivotLabelText(PivotSet::Weekly, pp, 1.2345, 4, true), "WPP:1.2345");
    EXPECT_EQ(PivotLabelText(PivotSet::Weekly, pp, 1.2345, 4, false), "PP:1.2345");
    EXPECT_EQ(PivotLegendText(PivotSet::Monthly, pp, 101.5, 2), "[MPP: 101.50] ");
    EXPECT_EQ(PivotLegendText(PivotSet::Daily, pp, 101.5, -1), "[PP: 101.50] ");
}

TEST(PivotLevels, SetBarSearchesBackToAFilledBar) {
    const auto values = [](int bar) { return bar <= 6 ? 10.0 : 0.0; };
    EXPECT_EQ(PivotSetBar(9, values), 6);
    EXPECT_EQ(PivotSetBar(9, [](int) { return -1.0; }), 9);
}

TEST(PivotLevels, PlansAndLegendLinesByModeAndView) {
    const PivotFlags all{true, true, true, true};
    PivotPlan gdi = PivotPlanOf(2, all, false);
    EXPECT_TRUE(gdi.projection);
    EXPECT_EQ(gdi.sets, (std::vector<PivotSet>{PivotSet::Daily, PivotSet::Weekly, PivotSet::Monthly}));
    EXPECT_EQ(PivotPlanOf(2, all, true).sets, std::vector<PivotSet>{PivotSet::Daily});
    const PivotPlan daily = PivotPlanOf(5, PivotFlags{true, false, true, false}, true);
    EXPECT_FALSE(daily.projection);
    EXPECT_EQ(daily.sets, std::vector<PivotSet>{PivotSet::Weekly});
    EXPECT_TRUE(PivotPlanOf(6, all, false).sets.empty());

    EXPECT_EQ(PivotLegendLinesOf(2, all, false).size(), 4U);
    EXPECT_EQ(PivotLegendLinesOf(2, all, true).size(), 2U);
    const std::vector<PivotLegendLine> onDaily = PivotLegendLinesOf(5, all, true);
    ASSERT_EQ(onDaily.size(), 3U);
    EXPECT_EQ(onDaily[0].set, PivotSet::ChartPeriod);
    EXPECT_TRUE(PivotLegendLinesOf(7, all, false).empty());
}

TEST(StopMarks, TruncationStaysInDoubles) {
    EXPECT_DOUBLE_EQ(StopMarkValue(1.23456, 4), 1.2345);
    EXPECT_DOUBLE_EQ(StopMarkValue(-1.23456, 4), -1.2345);
    // 10^4 times this leaves a 32-bit integer's range.
    EXPECT_DOUBLE_EQ(StopMarkValue(987654321.98765, 4), 987654321.9876);
    EXPECT_EQ(StopMarkValue(kEmptyIndicatorValue, 4), kEmptyIndicatorValue);
    EXPECT_DOUBLE_EQ(StopMarkValue(1.239, -1), 1.23);
}

OverlayScale TestScale(int bars) {
    OverlayScale scale;
    scale.priceArea = RECT{0, 0, 500, 300};
    scale.spacing = 10;
    scale.barCount = bars;
    scale.priceTop = 200.0;
    scale.priceScale = 2.0;
    return scale;
}

TEST(StopMarks, CountLimitAndFirstBarPerView) {
    const OverlayScale scale = TestScale(40);
    StopMarkSource source{[](int bar) { return 100.0 + bar; }, 4, 5};
    const std::vector<ScreenMark> gdi = StopMarksOnScreen(scale, 39, source);
    ASSERT_EQ(gdi.size(), 5U);
    EXPECT_EQ(gdi.front().bar, 38);
    EXPECT_EQ(gdi.back().bar, 34);
    // x at the slot centre, y at the value.
    EXPECT_EQ(gdi.front().at.x, 500 - 10 - 5);
    EXPECT_EQ(gdi.front().at.y, static_cast<int>((200.0 - 138.0) * 2.0));
    // OpenGL: the newest mark drawn apart counts as the first.
    const std::vector<ListMark> list = StopMarksInList(38, 2.0, false, source, 1);
    ASSERT_EQ(list.size(), 4U);
    EXPECT_EQ(list.front().bar, 38);
    source.countLimit = 0;
    EXPECT_EQ(StopMarksInList(38, 2.0, false, source, 1).size(), 38U);
}

TEST(StopMarks, BarsWithoutValuesAndFlatLines) {
    const OverlayScale scale = TestScale(10);
    const StopMarkSource source{[](int bar) {
                                    return bar == 5 ? kEmptyIndicatorValue : bar == 6 ? 0.0 : 150.0;
                                },
                                std::nullopt, 0};
    const std::vector<ScreenMark> marks = StopMarksOnScreen(scale, 9, source);
    for (const ScreenMark& mark : marks) {
        EXPECT_NE(mark.bar, 5) << "the empty value is never drawn";
        if (mark.bar == 6) {
            // No value of its own: it takes the bar before's... which has
            // none either (the empty value), so there is no mark at all.
            ADD_FAILURE() << "bar 6 has no value and no neighbour's";
        }
    }
    // Bar 7 follows bar 6, which has none: a flat line.
    const auto seven =
        std::find_if(marks.begin(), marks.end(), [](const ScreenMark& m) { return m.bar == 7; });
    ASSERT_NE(seven, marks.end());
    EXPECT_EQ(seven->from.y, seven->at.y);
    EXPECT_EQ(MarkHalfSize(3, true), 1);
    EXPECT_EQ(MarkHalfSize(3, false), 0);
}

TEST(Ribbon, ColoursGradeFromTheFirstPenToTheSecond) {
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF blue = RGB(0, 0, 255);
    EXPECT_EQ(RibbonLineColor(0, red, blue), red);
    EXPECT_EQ(RibbonLineColor(7, red, blue), blue);
    // Step 3 of 7: 255 - 255 x 3/7 = 145.7 -> 146, 255 x 3/7 = 109.3 -> 109.
    EXPECT_EQ(RibbonLineColor(3, red, blue), RGB(146, 0, 109));
    EXPECT_EQ(RibbonSeries(25, 0), 25);
    EXPECT_EQ(RibbonSeries(41, 7), 123);
}

TEST(Ribbon, PaneRangeSkipsEmptyValuesAndAFlatRibbonLiesOnOneRow) {
    const OverlayScale scale = TestScale(30);
    const RibbonValue flat = [](int series, int) { return series == 118 ? kEmptyIndicatorValue : 5.0; };
    const std::optional<RibbonRange> range = RibbonPaneRange(scale, 0, 29, flat, kRibbonPaneType);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->max, 5.0);
    EXPECT_EQ(range->min, 5.0);
    const RECT area{0, 100, 500, 200};
    const auto runs = RibbonLineRuns(scale, area, 29, flat, kRibbonPaneType, 0, range);
    ASSERT_FALSE(runs.empty());
    for (const POINT& p : runs.front()) {
        EXPECT_EQ(p.y, 100);
    }
    // A pane scrolled so that the newest bars lie right of the price area
    // takes its range from the bars left of its edge only.
    OverlayScale scrolled = scale;
    scrolled.scrollX = 50;
    const RibbonValue rising = [](int, int bar) { return 100.0 + bar; };
    const std::optional<RibbonRange> partial = RibbonPaneRange(scrolled, 0, 29, rising, kRibbonPaneType);
    ASSERT_TRUE(partial);
    // Bar 24's slot ends on the edge itself, not left of it.
    EXPECT_EQ(partial->max, 100.0 + 23);
}

TEST(HistoricalAverages, GapsWhereTheSeriesHasNoValue) {
    const BarValue value = [](int bar) { return bar == 4 ? -1.0 : bar == 7 ? 0.0 : 50.0 + bar; };
    const std::vector<ListSegment> list = HistoricalAverageListSegments(10, false, value);
    // Ten steps less the two touching bar 4 and the two touching bar 7.
    EXPECT_EQ(list.size(), 6U);
    EXPECT_TRUE(HistoricalAverageListSegments(0, false, value).empty());
    // Without an expiration (or one before bar 1) the lines run to the last
    // bar; an expiration far ahead stops a year of bars past it.
    EXPECT_EQ(HistoricalAverageLastIndex(300, std::nullopt), 299);
    EXPECT_EQ(HistoricalAverageLastIndex(300, 0), 299);
    EXPECT_EQ(HistoricalAverageLastIndex(300, 320), 320);
    EXPECT_EQ(HistoricalAverageLastIndex(300, 100000), 299 + 366);
    EXPECT_TRUE(HistoricalAveragesApply(5, 1440));
    EXPECT_FALSE(HistoricalAveragesApply(6, 10080));
    EXPECT_FALSE(HistoricalAveragesApply(2, 5));

    // GDI: from the newest bar towards the right edge.
    OverlayScale scale = TestScale(20);
    scale.scrollX = -100;
    const std::vector<ScreenSegment> screen =
        HistoricalAverageScreenSegments(scale, [](int bar) { return 50.0 + bar; });
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(screen.front().to.x, 500 - 100 - 5);
    for (const ScreenSegment& segment : screen) {
        EXPECT_LT(segment.to.x, 500);
    }
}

}  // namespace
}  // namespace render
