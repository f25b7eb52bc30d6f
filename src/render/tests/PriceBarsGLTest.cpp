/*
 * Drawing tests for the price-bar layer: each opens a chart on synthetic bars, draws a tile
 * through the fixture, optionally with a pointer position, and counts pixel colours in the
 * rendering context. They cover candles, OHLC and HLC bars, close and open lines and no bars;
 * close, alternating and light colouring; the highlighted column and Shift; and the log scale. The
 * rest follow the compiled GL list that holds bars up to a reference bar and is replayed, extended
 * with single bars or compiled again. All positions come from the chart's own TimeToX and
 * PriceToY, so the checks follow layout changes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "gl/ChartLayerCaches.h"
#include "indicators/Indicator_RLGL.h"
#include "marketdata/DrawnData.h"
#include "render/tests/GLRendererFixture.h"

namespace render_test {
namespace {

// Adds helpers that measure ink per bar or per region on top of the shared renderer fixture.
class PriceBarsGLTest : public GLRendererFixture {
protected:
    // The bars alone in the price area: the lines the price markers draw
    // across it (last price, bid and ask, cursor) are another layer's.
    std::shared_ptr<CChart> OpenBars(const std::vector<Ohlc>& bars) {
        // The base fixture opens the chart; only the three marker lines are switched off here.
        std::shared_ptr<CChart> chart = GLRendererFixture::OpenBars(bars);
        chart::ChartPreferences& prefs = chart->GetPreferences();
        prefs.VAL_CHART_SHOW_LAST_LINE = 0;
        prefs.VAL_CHART_SHOW_BIDASK_LINE = 0;
        prefs.VAL_CHART_SHOW_CURSOR_LINE = 0;
        return chart;
    }

    void SetType(CChart& chart, int type) {
        // The bar type is stored per time-frame mode and indexed by the chart's current mode, so
        // other modes keep theirs.
        chart.GetPreferences().VAL_CHART_TIC_TYPE[chart.GetTimeFrameMode()] = type;
    }

    // Pixels of the colour on bar i's range line (its slot's centre), over
    // the rows between its high and low.
    int RangeInk(CChart& chart, int i, const Ohlc& bar, COLORREF colour) const {
        // Five columns around x, inset one row below the high and one above the low; the rectangle
        // assumes higher prices map to smaller y.
        const int x = chart.TimeToX(chart.GetBarDate(i));
        return CountOf(colour, RECT{x - 2, chart.PriceToY(bar.high) + 1, x + 3, chart.PriceToY(bar.low) - 1});
    }

    // Whatever is neither background nor grid in the plot's rows right of
    // column x.
    int InkRightOf(CChart& chart, int x) const {
        const RECT& price = chart.GetRect(kRegionPriceArea);
        const RECT right{x, price.top, price.right, price.bottom};
        // Total pixels less background and grid pixels, so a result of 0 means nothing else was
        // drawn there.
        return (right.right - right.left) * (right.bottom - right.top) - CountOf(kBackground, right) -
               CountOf(chart.GetPreferences().COLOR_CHART_GRID_LINES, right);
    }
};

TEST_F(PriceBarsGLTest, CandleBodiesRiseInTheUpColourAndFallInTheDownColour) {
    std::vector<Ohlc> bars = RisingBars(40);
    // Opens at 134 and closes at 133, so its body takes the down colour.
    bars[33] = {134.0, 134.5, 132.5, 133.0};  // falling
    bars[35] = {135.5, 135.6, 135.4, 135.5};  // a doji
    const auto chart = OpenBars(bars);
    DrawTile(*chart);
    EXPECT_EQ(BodyPixel(*chart, 32, bars[32]), kUp);
    EXPECT_EQ(BodyPixel(*chart, 33, bars[33]), kDown);
    EXPECT_EQ(BodyPixel(*chart, 39, bars[39]), kUp);
    // The doji is one line across its slot, without wicks, in the pen of
    // its close against the previous close (134.8: the up pen).
    const int y = chart->PriceToY(135.5);
    // Probes a 4 by 4 square around the doji line, then rows four pixels above and below it, where
    // wicks would show.
    const int x = chart->TimeToX(chart->GetBarDate(35)) + 1;
    EXPECT_GT(CountOf(kUp, RECT{x - 2, y - 2, x + 2, y + 2}), 0);
    EXPECT_EQ(m_context.Pixel(x, y - 4), kBackground);
    EXPECT_EQ(m_context.Pixel(x, y + 4), kBackground);
}

TEST_F(PriceBarsGLTest, RangeLinesTakeTheColourOfTheCloseAgainstThePreviousClose) {
    std::vector<Ohlc> bars = RisingBars(40);
    bars[34] = {133.0, 134.0, 132.0, 133.0};  // below bar 33's close of 133.8
    // Bar 36 closes exactly at bar 35's close, so its range line takes the neutral pen and no up
    // pixels.
    bars[36] = {135.0, 136.0, 134.0, bars[35].close};
    const auto chart = OpenBars(bars);
    SetType(*chart, chart::ChartPreferences::kBarsOhlc);
    DrawTile(*chart);
    // More than four pixels of a colour are required, so a stray antialiased pixel does not pass.
    EXPECT_GT(RangeInk(*chart, 33, bars[33], kUp), 4);
    EXPECT_GT(RangeInk(*chart, 34, bars[34], kDown), 4);
    EXPECT_GT(RangeInk(*chart, 35, bars[35], kUp), 4);
    EXPECT_GT(RangeInk(*chart, 36, bars[36], kNeutral), 4);
    EXPECT_EQ(RangeInk(*chart, 36, bars[36], kUp), 0);
}

TEST_F(PriceBarsGLTest, OpenTickLeftAndCloseTickRightOfTheRangeLine) {
    const std::vector<Ohlc> bars = RisingBars(40);
    const auto chart = OpenBars(bars);
    struct Case {
        int type;
        bool openTick;
    };
    for (const Case c :
         {Case{chart::ChartPreferences::kBarsOhlc, true}, Case{chart::ChartPreferences::kBarsHlc, false}}) {
        SetType(*chart, c.type);
        DrawTile(*chart);
        const int x = chart->TimeToX(chart->GetBarDate(33));
        const int open = chart->PriceToY(bars[33].open);
        const int close = chart->PriceToY(bars[33].close);
        // The range line (2 pixels wide at this spacing) covers x - 1 and x.
        EXPECT_EQ(CountOf(kUp, RECT{x - 3, open - 2, x - 1, open + 3}) > 0, c.openTick) << c.type;
        EXPECT_EQ(CountOf(kUp, RECT{x - 3, close - 2, x - 1, close + 3}), 0) << c.type;
        EXPECT_GT(CountOf(kUp, RECT{x + 2, close - 2, x + 4, close + 3}), 0) << c.type;
        EXPECT_EQ(CountOf(kUp, RECT{x + 2, open - 2, x + 4, open + 3}), 0) << c.type;
    }
}

TEST_F(PriceBarsGLTest, LineTypesJoinThePreviousBarsValueToThisOne) {
    std::vector<Ohlc> bars = RisingBars(40);
    for (Ohlc& bar : bars) {
        // Each open lies 5 below its close, so the open line and the close line run well apart
        // vertically.
        bar.open = bar.close - 5;  // opens and closes far apart
    }
    const auto chart = OpenBars(bars);
    struct Case {
        int type;
        bool closes;
    };
    for (const Case c :
         {Case{chart::ChartPreferences::kBarsClose, true}, Case{chart::ChartPreferences::kBarsOpen, false}}) {
        SetType(*chart, c.type);
        DrawTile(*chart);
        // Halfway between the centres of bars 34 and 35 lies the middle of
        // the segment through their closes (or opens).
        const int x = chart->TimeToX(chart->GetBarDate(35)) - 5;
        // The midpoint of the two values is where the segment crosses the column halfway between
        // the bar centres.
        const double through =
            c.closes ? (bars[34].close + bars[35].close) / 2 : (bars[34].open + bars[35].open) / 2;
        const double other =
            c.closes ? (bars[34].open + bars[35].open) / 2 : (bars[34].close + bars[35].close) / 2;
        const int y = chart->PriceToY(through);
        const int away = chart->PriceToY(other);
        // Ink must lie on the chosen segment and none on the other value's midpoint, which tells
        // the close line from the open line.
        EXPECT_GT(CountOf(kUp, RECT{x - 1, y - 3, x + 2, y + 4}), 0) << c.type;
        EXPECT_EQ(CountOf(kUp, RECT{x - 1, away - 3, x + 2, away + 4}), 0) << c.type;
    }
}

TEST_F(PriceBarsGLTest, BarTypeNoneDrawsNoBars) {
    const auto chart = OpenBars(RisingBars(40));
    SetType(*chart, chart::ChartPreferences::kBarsNone);
    DrawTile(*chart);
    const RECT& price = chart->GetRect(kRegionPriceArea);
    // Starting at the price area's left edge, the whole plot must hold only background and grid.
    EXPECT_EQ(InkRightOf(*chart, price.left), 0);
}

TEST_F(PriceBarsGLTest, AlternatingColoursFollowTheParityOfTheWeek) {
    const std::vector<Ohlc> bars = RisingBars(40);
    const auto chart = OpenBars(bars);
    SetType(*chart, chart::ChartPreferences::kBarsOhlc);
    // Turning off by-close colouring leaves week parity to pick the pen: odd week 09 shows
    // kAlternate2 and even week 10 kAlternate1.
    chart->GetPreferences().BOOL_CHART_BY_CLOSE = false;
    DrawTile(*chart);
    // Bar 30 falls on 2 March 2009, in week 09 of the year; bar 35 on 9
    // March, in week 10.
    EXPECT_GT(RangeInk(*chart, 30, bars[30], kAlternate2), 4);
    EXPECT_GT(RangeInk(*chart, 35, bars[35], kAlternate1), 4);
}

TEST_F(PriceBarsGLTest, LightsColourTheBarsAndTheLastBarKeepsTheNeutralPen) {
    using indicators::Indicator_RLGL;
    std::vector<Ohlc> bars = RisingBars(40);
    for (int i = 28; i < 40; i += 3) {
        // Every third bar from 28 on is replaced by one that opens 3 above and closes 3 below the
        // old open, so the bars mix falls with rises.
        bars[i] = {bars[i].open + 3, bars[i].open + 4, bars[i].open - 4, bars[i].open - 3};
    }
    const auto chart = OpenBars(bars);
    SetType(*chart, chart::ChartPreferences::kBarsOhlc);
    chart->GetPreferences().BOOL_OVERLAY_SHOW_RLGL = true;
    const auto series = chart->GetChartData();
    const auto id = static_cast<std::uint32_t>(chart->GetChartId());
    const int type = Indicator_RLGL::kTypeCode;
    // The light indicator is set up in the price pane's overlay slot for this chart, with history
    // shown.
    series->IndicatorInt(id, type, CChart::kPricePane, CChart::kOverlaySlot, false,
                         Indicator_RLGL::kStyleParam, 4);
    series->IndicatorBool(id, type, CChart::kPricePane, CChart::kOverlaySlot, false,
                          Indicator_RLGL::kHistoryShownParam, true);
    const COLORREF red = RGB(200, 0, 0);
    const COLORREF green = RGB(0, 200, 0);
    const COLORREF yellow = RGB(200, 200, 0);
    // Each light value gets its own colour, so a bar's ink tells which light coloured it.
    for (const auto& [param, colour] :
         {std::pair{Indicator_RLGL::kRedColorParam, red}, std::pair{Indicator_RLGL::kGreenColorParam, green},
          std::pair{Indicator_RLGL::kYellowColorParam, yellow}}) {
        series->IndicatorArrowColor(id, type, CChart::kPricePane, CChart::kOverlaySlot, false, param, colour);
    }
    DrawTile(*chart);
    int lit = 0;
    // Bars 28 to 38 are checked against their own light state: 0 red, 1 green, anything else
    // yellow.
    for (int i = 28; i < 39; ++i) {
        const int light = series->IndicatorState(id, CChart::kPricePane, CChart::kOverlaySlot, i);
        const COLORREF expected = light == 0 ? red : light == 1 ? green : yellow;
        // Counts the red and green bars so the test fails if every light were neutral.
        lit += light == 0 || light == 1 ? 1 : 0;
        EXPECT_GT(RangeInk(*chart, i, bars[i], expected), 4) << "bar " << i << ", light " << light;
    }
    EXPECT_GT(lit, 0) << "some bars carry a red or green light";
    // The newest bar is expected in yellow whatever its light state.
    EXPECT_GT(RangeInk(*chart, 39, bars[39], yellow), 4) << "the last bar keeps the neutral pen";
}

TEST_F(PriceBarsGLTest, HighlightedColumnLiesBehindTheBarsAndShiftSwapsTheModes) {
    const std::vector<Ohlc> bars = RisingBars(40);
    const auto chart = OpenBars(bars);
    // Highlight mode 1 draws a column behind the bar under the pointer.
    chart->GetPreferences().VAL_CHART_HIGHLIGHT = 1;
    // The first draw lays out the chart before its coordinates are read.
    DrawTile(*chart);
    const int x = chart->TimeToX(chart->GetBarDate(35));
    // The pointer sits 10 pixels below bar 35's low: in its column but off the bar.
    const int y = chart->PriceToY(bars[35].low) + 10;
    // Two rows under the top of the price area, far above the bar, where only the column can put
    // colour.
    const int above = chart->GetRect(kRegionPriceArea).top + 2;

    DrawTile(*chart, x, y);
    EXPECT_EQ(BodyPixel(*chart, 35, bars[35]), kUp) << "the bar stays in front of its column";
    // The column fills the whole height, from the top of the area down to the pointer's row.
    EXPECT_EQ(m_context.Pixel(x + 1, above), kHighlightColour);
    EXPECT_EQ(m_context.Pixel(x + 1, y), kHighlightColour);

    // Shift turns the column into the highlighted bar, drawn in front.
    m_frame.keys.shift = true;
    DrawTile(*chart, x, y);
    EXPECT_EQ(BodyPixel(*chart, 35, bars[35]), kHighlightColour);
    // Under Shift the column is gone and only the bar under the pointer changes; its neighbour
    // keeps the up colour.
    EXPECT_EQ(m_context.Pixel(x + 1, above), kBackground);
    EXPECT_EQ(BodyPixel(*chart, 34, bars[34]), kUp);

    // No highlight without a pointer over the view.
    DrawTile(*chart, -1, -1);
    EXPECT_EQ(BodyPixel(*chart, 35, bars[35]), kUp);

    // A stored mode without a highlight gives the highlighted bar under Shift.
    chart->GetPreferences().VAL_CHART_HIGHLIGHT = 2;
    DrawTile(*chart, x, y);
    EXPECT_EQ(BodyPixel(*chart, 35, bars[35]), kHighlightColour);
    m_frame.keys.shift = false;
    DrawTile(*chart, x, y);
    EXPECT_EQ(BodyPixel(*chart, 35, bars[35]), kUp);
}

TEST_F(PriceBarsGLTest, PointerOverAPaneOrTheDateAxisHighlightsItsBarsColumn) {
    const auto chart = OpenBars(RisingBars(40));
    ASSERT_EQ(AddIndicatorPane(*chart), 0);
    chart->GetPreferences().VAL_CHART_HIGHLIGHT = 1;
    DrawTile(*chart);
    const int x = chart->TimeToX(chart->GetBarDate(35));
    const RECT& price = chart->GetRect(kRegionPriceArea);
    const IndicatorPane::Rect& pane = chart->GetPane(0)->GetRect();
    const RECT& axis = chart->GetRect(kRegionTimeAxis);
    struct Case {
        const char* where;
        int x;
        int y;
        bool highlighted;
    };
    // Pointers over a pane or the date axis select the column of the bar at their x; the header
    // does not.
    const Case cases[] = {
        {"pane", x, (pane.top + pane.bottom) / 2, true},
        {"date axis", x, (axis.top + axis.bottom) / 2, true},
        {"header", x, chart->GetRect(kRegionHeader).top + 8, false},
    };
    for (const Case& c : cases) {
        DrawTile(*chart, c.x, c.y);
        // The column is probed at the top of the price area, whichever region holds the pointer.
        EXPECT_EQ(m_context.Pixel(x + 1, price.top + 2) == kHighlightColour, c.highlighted) << c.where;
    }
}

TEST_F(PriceBarsGLTest, SpacingOfZeroCollapsesTheBarsAndLeavesTheColumnEmpty) {
    const auto chart = OpenBars(RisingBars(40));
    chart->GetPreferences().VAL_CHART_HIGHLIGHT = 1;
    DrawTile(*chart);
    // Spacing is set to 0 for the current mode only, after a first draw laid the chart out at
    // normal spacing.
    chart->GetPreferences().VAL_CHART_TIC_WIDTHS[chart->GetTimeFrameMode()] = 0;
    const RECT& price = chart->GetRect(kRegionPriceArea);
    DrawTile(*chart, (price.left + price.right) / 2, (price.top + price.bottom) / 2);
    // No highlight pixel anywhere in the price area, even with the pointer at its centre.
    EXPECT_EQ(CountOf(kHighlightColour, price), 0);
}

TEST_F(PriceBarsGLTest, ReplayDrawsNoBarAfterTheLastDrawnOne) {
    const std::vector<Ohlc> bars = RisingBars(40);
    const auto chart = OpenBars(bars);
    DrawTile(*chart);  // the list is compiled for bar 39

    // Playback stops at the 30th trading day and the view scrolls to its end, so bar 30 is the
    // last one shown.
    m_document->OnPlayCommand(KOVDoc::kPlayStop);
    m_document->SetPlayDate(document_test::TradingDay(kFirstDay + 30));
    chart->SetScrollToEnd(true);
    DrawTile(*chart);
    // Bar 30 sits in its own slot, as the time axis and the hit tests place
    // it, and the bars of the list before it in theirs.
    EXPECT_EQ(BodyPixel(*chart, 30, bars[30]), kUp);
    EXPECT_EQ(BodyPixel(*chart, 26, bars[26]), kUp);
    // Five pixels right of bar 30's centre is the end of its slot; two columns further must be
    // empty.
    const int slotEnd = chart->TimeToX(chart->GetBarDate(30)) + 5;
    EXPECT_EQ(InkRightOf(*chart, slotEnd + 2), 0) << "the list's later bars stay hidden";
    // The reference bar stays 39: the list is replayed with its later bars hidden rather than
    // compiled again.
    EXPECT_EQ(chart->GetLayerCaches().GetGLListBar_PriceBars(), 39);
}

TEST_F(PriceBarsGLTest, SingleBarIsDrawnWithoutAList) {
    // With one bar nothing is compiled: the list stays null and the reference bar is -1.
    const std::vector<Ohlc> bars = RisingBars(1);
    const auto chart = OpenBars(bars);
    DrawTile(*chart);
    EXPECT_EQ(BodyPixel(*chart, 0, bars[0]), kUp);
    EXPECT_EQ(chart->GetLayerCaches().GetGLList_PriceBars(), nullptr);
    EXPECT_EQ(chart->GetLayerCaches().GetGLListBar_PriceBars(), -1);
}

TEST_F(PriceBarsGLTest, ListFollowsNewBarsAndIsCompiledAgainAfterNine) {
    const auto chart = OpenBars(RisingBars(40));
    ChartLayerCaches& caches = chart->GetLayerCaches();
    DrawTile(*chart);
    ASSERT_NE(caches.GetGLList_PriceBars(), nullptr);
    EXPECT_TRUE(caches.IsGLListValid_PriceBars());
    EXPECT_EQ(caches.GetGLListBar_PriceBars(), 39);

    // New bars are drawn one by one in front of the replayed list, which
    // lands where a fresh compilation puts its bars.
    SetBars(*chart, RisingBars(48));
    DrawTile(*chart);
    EXPECT_EQ(caches.GetGLListBar_PriceBars(), 39);
    const auto replayed = Snapshot();
    EXPECT_EQ(BodyPixel(*chart, 47, RisingBars(48)[47]), kUp);
    EXPECT_EQ(BodyPixel(*chart, 36, RisingBars(48)[36]), kUp);
    // Invalidating forces a compile at bar 47; an identical snapshot shows the replay matched a
    // fresh list.
    chart->InvalidateGLList_PriceBars();
    DrawTile(*chart);
    EXPECT_EQ(caches.GetGLListBar_PriceBars(), 47);
    EXPECT_EQ(Snapshot(), replayed);

    // Ten bars from the reference bar on, the list is compiled again.
    SetBars(*chart, RisingBars(56));
    // With 56 bars the newest index is 55, eight past 47, and the list stays; with 57 it is 56,
    // nine past, and the list is compiled at 56.
    DrawTile(*chart);
    EXPECT_EQ(caches.GetGLListBar_PriceBars(), 47);
    SetBars(*chart, RisingBars(57));
    DrawTile(*chart);
    EXPECT_EQ(caches.GetGLListBar_PriceBars(), 56);
    EXPECT_TRUE(caches.IsGLListValid_PriceBars());
}

TEST_F(PriceBarsGLTest, ListIsCompiledAgainWhenHistoryMovesTheBarIndexes) {
    const auto chart = OpenBars(RisingBars(40));
    ChartLayerCaches& caches = chart->GetLayerCaches();
    DrawTile(*chart);
    ASSERT_EQ(caches.GetGLListBar_PriceBars(), 39);

    // Older history arrives: every bar's index moves up by five, and the
    // reference bar's index now names another bar.
    SetBars(*chart, RisingBars(45), kFirstDay - 5);
    ASSERT_TRUE(caches.IsGLListValid_PriceBars());
    DrawTile(*chart);
    EXPECT_EQ(caches.GetGLListBar_PriceBars(), 44);
    // A forced fresh compile must give the same picture as the one the index shift triggered.
    const auto drawn = Snapshot();
    chart->InvalidateGLList_PriceBars();
    DrawTile(*chart);
    EXPECT_EQ(Snapshot(), drawn);
}

TEST_F(PriceBarsGLTest, ListIsCompiledAgainWhenTheBarsLookDifferent) {
    const std::vector<Ohlc> bars = RisingBars(40);
    const auto chart = OpenBars(bars);
    DrawTile(*chart);
    ASSERT_EQ(BodyPixel(*chart, 30, bars[30]), kUp);
    // A new up colour without an invalidation reaches the listed bars too.
    chart->GetPreferences().COLOR_CHART_TICK_HIGHER = kAlternate1;
    DrawTile(*chart);
    EXPECT_EQ(BodyPixel(*chart, 30, bars[30]), kAlternate1);
}

TEST_F(PriceBarsGLTest, PricesWithoutALogarithmAreSkippedOnALogScale) {
    std::vector<Ohlc> bars = RisingBars(40);
    // Lows of 0 and -1 have no logarithm; those two bars are left out, bodies and all, while their
    // neighbours are drawn.
    bars[35].low = 0.0;
    bars[36].low = -1.0;
    const auto chart = OpenBars(bars);
    // The log scale, like the bar type, is set per time-frame mode.
    chart->GetPreferences().BOOL_CHART_SCALE_LOG[chart->GetTimeFrameMode()] = true;
    DrawTile(*chart);
    EXPECT_EQ(BodyPixel(*chart, 34, bars[34]), kUp);
    EXPECT_EQ(BodyPixel(*chart, 37, bars[37]), kUp);
    EXPECT_EQ(BodyPixel(*chart, 35, bars[35]), kBackground);
    EXPECT_EQ(BodyPixel(*chart, 36, bars[36]), kBackground);
}

}  // namespace
}  // namespace render_test
