/*
 * Tests the signal-arrow walk, the arrow geometry and the GDI arrow layer. WalkSignalArrows takes
 * a SignalWalkInput: signal columns, bar count, last drawn bar, the newest bar's x, bar spacing,
 * the price area's left edge, indicator entries and overlay switches. It returns arrows newest bar
 * first, each with its bar, x, stack position, code and highlight. SignalArrowShape turns one
 * arrow into outline and highlight points. The layer test sets signals after a whole draw and
 * checks the single polygon the renderer records.
 */
#include <gtest/gtest.h>

#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGDI.h"
#include "render/SignalArrowStacks.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

using plat::RecordedCall;

// Bits of a column's buy or sell mask, one per signal source.
constexpr std::uint32_t kRsiBit = 0x200;
constexpr std::uint32_t kZigZagBit = 0x20000;
constexpr std::uint32_t kRlglBit = 0x80000;
constexpr std::uint32_t kAdvanceBit = 0x100000;

// Ten bars of 10-pixel slots; the newest bar's slot ends at x 1000.
class SignalWalkTest : public ::testing::Test {
protected:
    // A bar's x is firstX minus its distance from lastDrawnBar times the spacing. For example, bar
    // 7 is at 1000 − 2·10 = 980.
    SignalWalkTest() : m_signals(10) {
        m_input.signals = &m_signals;
        m_input.barCount = 10;
        m_input.lastDrawnBar = 9;
        m_input.firstX = 1000;
        m_input.barSpacing = 10;
        m_input.priceLeft = 0;
    }

    SignalColumns m_signals;
    render::SignalWalkInput m_input;
};

TEST_F(SignalWalkTest, SignalsOfOneBarStackPaneIndicatorsFirst) {
    // Each entry gives pane, slot and kind.
    m_input.indicators = {{0, 0, 16}, {0, 1, 16}, {1, 0, 16}};
    m_input.showZigZag = true;
    for (const auto& [pane, slot] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}}) {
        m_signals.Column(pane, slot)[7].buy = kRsiBit;
    }
    m_signals.Column(10, 4)[7].buy = kZigZagBit;
    m_signals.Column(0, 0)[6].sell = kRsiBit;
    // Bar 7 stacks the three pane-indicator buys at 0, 1 and 2, then the zigzag overlay at 3. The
    // sell of the older bar 6 starts its own stack at 0.
    const auto arrows = render::WalkSignalArrows(m_input);
    ASSERT_EQ(arrows.size(), 5U);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(arrows[i].bar, 7);
        EXPECT_EQ(arrows[i].x, 1000 - 2 * 10);
        EXPECT_TRUE(arrows[i].buy);
        EXPECT_EQ(arrows[i].stack, i);
    }
    EXPECT_EQ(arrows[3].code, render::kArrowZigZag);
    EXPECT_FALSE(arrows[4].buy);
    EXPECT_EQ(arrows[4].stack, 0);
}

// Bar 9, the last of barCount, is forming. Its RSI and advance signals are dropped and only the
// zigzag stays.
TEST_F(SignalWalkTest, FormingBarShowsOnlyZigZagAndReplayHidesLaterBars) {
    m_input.indicators = {{0, 0, 16}};
    m_input.showZigZag = true;
    m_input.showAdvance = true;
    m_signals.Column(0, 0)[9].buy = kRsiBit;
    m_signals.Column(10, 4)[9].buy = kZigZagBit | kAdvanceBit;
    auto arrows = render::WalkSignalArrows(m_input);
    ASSERT_EQ(arrows.size(), 1U);
    EXPECT_EQ(arrows[0].code, render::kArrowZigZag);

    m_signals.Column(0, 0)[5].buy = kRsiBit;
    // A replay limit of 4 hides bar 5 as well as bar 9. At 5, bar 5's RSI arrow shows, so bar 5 is
    // not taken as the forming bar.
    m_input.lastDrawnBar = 4;
    EXPECT_TRUE(render::WalkSignalArrows(m_input).empty());
    m_input.lastDrawnBar = 5;
    EXPECT_EQ(render::WalkSignalArrows(m_input).size(), 1U);
}

// Every bit is set in every column at bar 3, yet none of the three entries raises an arrow, and no
// overlay switch is on.
TEST_F(SignalWalkTest, UnplacedEntriesAndKindsWithoutBitsRaiseNothing) {
    // A new entry is at pane -1 until it is placed; a kind without a bit.
    m_input.indicators = {{-1, -1, 16}, {0, 0, 5}, {10, 4, 16}};
    for (int pane = 0; pane < SignalColumns::kPanes; ++pane) {
        for (int slot = 0; slot < SignalColumns::kSlots; ++slot) {
            m_signals.Column(pane, slot)[3].buy = 0xFFFFFFFFu;
        }
    }
    EXPECT_TRUE(render::WalkSignalArrows(m_input).empty());
}

// With a 3-bar history counted back from bar 9, bar 7 is two back and keeps both arrows, with RLGL
// stacked before the zigzag. Bar 5 is four back and loses both.
TEST_F(SignalWalkTest, ShortRlglHistoryCutsEveryOverlayArrowOfOlderBars) {
    m_input.showRlgl = true;
    m_input.showZigZag = true;
    m_input.rlglFullHistory = false;
    m_input.rlglHistoryBars = 3;
    for (const int bar : {7, 5}) {
        m_signals.Column(10, 4)[bar].buy = kRlglBit | kZigZagBit;
    }
    const auto arrows = render::WalkSignalArrows(m_input);
    // Bar 7 (two back) keeps RLGL and ZZ; bar 5 (four back) loses both.
    ASSERT_EQ(arrows.size(), 2U);
    EXPECT_EQ(arrows[0].code, render::kArrowRlgl);
    EXPECT_EQ(arrows[1].code, render::kArrowZigZag);
    EXPECT_EQ(arrows[1].bar, 7);
}

// The left edge is at 950. Bar 8 at 990 is kept, and bar 2 at 930 is left of it and dropped.
TEST_F(SignalWalkTest, WalkStopsAtThePriceAreaAndHighlightCarriesLeft) {
    m_input.indicators = {{0, 0, 16}};
    m_signals.Column(0, 0)[2].buy = kRsiBit;
    m_signals.Column(0, 0)[8].buy = kRsiBit;
    m_input.priceLeft = 1000 - 5 * 10;
    auto arrows = render::WalkSignalArrows(m_input);
    ASSERT_EQ(arrows.size(), 1U);
    EXPECT_EQ(arrows[0].bar, 8);

    m_input.priceLeft = 0;
    // Bar 5 has no arrow of code 16, so the highlight goes to the next such arrow to its left, bar
    // 2, and not to bar 8.
    m_input.highlightedBar = 5;
    m_input.highlightedCode = 16;
    arrows = render::WalkSignalArrows(m_input);
    ASSERT_EQ(arrows.size(), 2U);
    EXPECT_FALSE(arrows[0].highlighted);
    EXPECT_TRUE(arrows[1].highlighted);
}

// With size 5 the step is 14. Buys start 20 below the row 300 and grow downward. Sells start 20
// above the row 200 and grow upward. Each extra stack moves 14 further out.
TEST(SignalArrowShapeTest, StacksAtTwentyAndStepsOfU) {
    const int u = render::ArrowStackStep(5);
    EXPECT_EQ(u, 14);
    for (int k = 0; k < 3; ++k) {
        const auto buy = render::SignalArrowShape(100, 5, k, true, 300, 200, 1);
        EXPECT_EQ(buy.outline[0].y, 300 + 20 + k * u);
        // The outline spans x 98 to 103: centre 100 minus 2, plus the size 5.
        EXPECT_EQ(buy.outline[0].x, 98);
        EXPECT_EQ(buy.outline[1].x, 103);
        EXPECT_EQ(buy.outline[3].y, 300 + 20 + k * u + 5 + 7);
        const auto sell = render::SignalArrowShape(100, 5, k, false, 300, 200, 1);
        EXPECT_EQ(sell.outline[0].y, 200 - 20 - k * u);
        EXPECT_EQ(sell.outline[1].y, 200 - 20 - k * u - 5);
    }
    // The last argument 2 asks for a highlight. It sits 6 pixels outside the arrow: its top is at
    // 314, and its right edge is at 98 + 5 + 6 + 1 = 110.
    const auto highlight = render::SignalArrowShape(100, 5, 0, true, 300, 200, 2).highlight;
    EXPECT_EQ(highlight[0].y, 320 - 6);
    EXPECT_EQ(highlight[1].x, 98 + 5 + 6 + 1);
}

class SignalArrowsLayerTest : public RendererFixture {};

TEST_F(SignalArrowsLayerTest, ArrowsOfAPaneIndicatorUnderItsBar) {
    const auto chart = OpenChart(30);
    chart->GetPreferences().BOOL_CHART_SHOW_BUY_SELL = true;
    const int pane = AddIndicatorPane(*chart, 16);
    ASSERT_GE(pane, 0);
    const auto series = chart->GetChartData();
    const auto renderer = MakeRenderer(m_canvas, *chart);
    // The whole draw places bars and scales before the signals are set.
    renderer->Draw(true, -1, -1);
    const auto chartId = static_cast<std::uint32_t>(chart->GetChartId());
    series->IndicatorInt(chartId, 16, pane, 0, false, 104, 1);
    series->GetSignals() = SignalColumns(30);
    series->GetSignals().Column(pane, 0)[20].buy = kRsiBit;
    m_canvas.Clear();
    renderer->DrawSignalArrows(29);
    const auto polygons = m_canvas.CallsOf(RecordedCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1U);
    const RECT area = chart->GetRect(kRegionPriceArea);
    const int spacing = chart->GetBarSpacingValue();
    // Bar 20 is 9 bars behind the last drawn bar 29. Its slot centre is a further half spacing
    // left of the price area's right edge, adjusted by the scroll.
    EXPECT_EQ(polygons[0].points[0].x, area.right + chart->GetScrollX() - 9 * spacing - spacing / 2);
    // The generated bar 20 has its low at 100 + 20 - 1.
    EXPECT_EQ(polygons[0].points[0].y, chart->PriceToY(119.0) + 20);
    ASSERT_TRUE(polygons[0].state.clip.has_value());

    // Hidden arrows of the indicator draw nothing.
    series->IndicatorInt(chartId, 16, pane, 0, false, 104, 0);
    // The same bar, with arrows switched off by 0 at 104.
    m_canvas.Clear();
    renderer->DrawSignalArrows(29);
    EXPECT_TRUE(m_canvas.CallsOf(RecordedCall::Kind::Polygon).empty());
}

}  // namespace
}  // namespace render_test
