#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/RulersTestSupport.h"

namespace render_test {
namespace {

using plat::RecordedCall;
using plat::RecordedLine;

class PriceBarsLayerTest : public RendererFixture {
protected:
    void DrawBars(const CChart& chart, int lastBar, int mouseX = -1, int mouseY = -1) {
        auto renderer = MakeRenderer(m_canvas, chart);
        m_canvas.Clear();
        renderer->DrawPriceBars(lastBar, mouseX, mouseY);
    }

    // Lays the chart out for the tile, as every renderer's construction does.
    void LayOut(const CChart& chart) { MakeRenderer(m_canvas, chart); }

    // The row of a price as the bars place it: the plot's top, the scroll
    // and the whole pixels of the price's distance from the scale's top.
    static int Row(CChart& chart, double price) {
        double top = 0.0;
        double scale = 0.0;
        chart.GetPriceTop(top);
        chart.GetPriceScale(scale);
        const RECT area = chart.GetRect(kRegionPriceArea);
        const int plotTop = area.top + static_cast<int>((area.bottom - area.top) * 5.0 / 100);
        return plotTop + chart.GetScrollY() + static_cast<int>(std::trunc((top - price) * scale));
    }

    // The right edge of bar k's slot with the chart's spacing, no scroll.
    static int RightEdge(const CChart& chart, int k, int count) {
        return chart.GetRect(kRegionPriceArea).right - (count - 1 - k) * chart.GetBarSpacingValue();
    }

    static std::optional<RecordedLine> LineFrom(const std::vector<RecordedLine>& lines, POINT from) {
        for (const RecordedLine& line : lines) {
            if (line.from.x == from.x && line.from.y == from.y) {
                return line;
            }
        }
        return std::nullopt;
    }
};

TEST_F(PriceBarsLayerTest, BarLineWidthFollowsTheSpacing) {
    const auto chart = OpenChart(30);
    struct Case {
        int spacing;
        int width;
    };
    const Case cases[] = {{5, 1}, {6, 2}, {11, 2}, {12, 3}, {17, 3}, {18, 4}, {70, 4}, {71, 15}};
    for (const Case& c : cases) {
        chart->GetPreferences().VAL_CHART_TIC_WIDTHS[kDaily] = c.spacing;
        DrawBars(*chart, 29);
        const auto lines = m_canvas.LinesDrawn();
        ASSERT_FALSE(lines.empty()) << c.spacing;
        for (const RecordedLine& line : lines) {
            EXPECT_EQ(line.pen.width, c.width) << c.spacing;
            EXPECT_EQ(line.pen.style & PS_TYPE_MASK, PS_GEOMETRIC);
            EXPECT_EQ(line.pen.style & PS_ENDCAP_MASK, PS_ENDCAP_FLAT);
        }
    }
    // Without proportional widths every bar is one pixel wide.
    chart->GetPreferences().BOOL_CHART_PROP_WIDTH[kDaily] = false;
    DrawBars(*chart, 29);
    for (const RecordedLine& line : m_canvas.LinesDrawn()) {
        EXPECT_EQ(line.pen.width, 1);
    }
}

TEST_F(PriceBarsLayerTest, OhlcAndHlcBarGeometry) {
    const auto chart = OpenChart(0);
    FillBars(*chart, {OhlcBar(0, 10, 14, 8, 12), OhlcBar(1, 12, 15, 9, 11)});
    chart->GetPreferences().VAL_CHART_TIC_WIDTHS[kDaily] = 12;
    DrawBars(*chart, 1);
    const int x = RightEdge(*chart, 1, 2);
    const int left = x - 12 + 1;
    const int middle = x - 6;
    const auto lines = m_canvas.LinesDrawn();
    ASSERT_EQ(lines.size(), 6U);  // two bars of three lines each
    // The newest bar first: open tick, close tick, high-low line.
    EXPECT_TRUE(
        SamePoints({lines[0].from, lines[0].to}, {{left, Row(*chart, 12)}, {middle, Row(*chart, 12)}}));
    EXPECT_TRUE(SamePoints({lines[1].from, lines[1].to}, {{x, Row(*chart, 11)}, {middle, Row(*chart, 11)}}));
    EXPECT_TRUE(
        SamePoints({lines[2].from, lines[2].to}, {{middle, Row(*chart, 15)}, {middle, Row(*chart, 9) + 1}}));
    // It closed lower than the bar before, which counts as higher than the
    // missing bar before the first.
    EXPECT_EQ(lines[0].pen.color, chart->GetPreferences().COLOR_CHART_TICK_LOWER);
    EXPECT_EQ(lines[3].pen.color, chart->GetPreferences().COLOR_CHART_TICK_HIGHER);

    chart->GetPreferences().VAL_CHART_TIC_TYPE[kDaily] = 1;
    DrawBars(*chart, 1);
    EXPECT_EQ(m_canvas.LinesDrawn().size(), 4U);  // no open ticks
}

TEST_F(PriceBarsLayerTest, PricesComeFromTheDisplayedRowOrTheSmoothedOne) {
    const auto chart = OpenChart(0);
    PriceRecord bar = OhlcBar(1, 20, 24, 16, 21);
    bar.SetField(PriceField::kBidClose, 20.5).SetField(PriceField::kAskClose, 21.5);
    FillBars(*chart, {OhlcBar(0, 10, 24, 8, 11), bar});
    auto& prefs = chart->GetPreferences();
    struct Case {
        int displayAs;
        double close;
    };
    // The newest bar's close tick is its second line.
    for (const Case c : {Case{0, 21.0}, Case{1, 20.5}, Case{2, 21.5}}) {
        prefs.VAL_CHART_FXDISP_AS = c.displayAs;
        DrawBars(*chart, 1);
        const auto lines = m_canvas.LinesDrawn();
        ASSERT_GE(lines.size(), 2U);
        EXPECT_EQ(lines[1].from.y, Row(*chart, c.close)) << c.displayAs;
    }
    // A Heikin-Ashi series draws its smoothed row whatever row is displayed.
    prefs.BOOL_CHART_HEIKIN_ASHI[kDaily] = true;
    const auto series = chart->GetChartData();
    FillBars(*chart, {OhlcBar(0, 10, 24, 8, 11), bar});
    PriceRecord last;
    ASSERT_GE(series->MoveLast(last), 0);
    ASSERT_NE(last.GetField(PriceField::kSmoothedClose), 21.0);
    chart->InvalidatePriceRange();
    DrawBars(*chart, 1);
    const auto lines = m_canvas.LinesDrawn();
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[1].from.y, Row(*chart, last.GetField(PriceField::kSmoothedClose)));
    EXPECT_EQ(lines[0].from.y, Row(*chart, last.GetField(PriceField::kSmoothedOpen)));
}

TEST_F(PriceBarsLayerTest, Candles) {
    const auto chart = OpenChart(0);
    // Rising, falling and doji.
    FillBars(*chart, {OhlcBar(0, 10, 14, 8, 12), OhlcBar(1, 12, 15, 9, 11), OhlcBar(2, 11, 13, 10, 11)});
    auto& prefs = chart->GetPreferences();
    prefs.VAL_CHART_TIC_TYPE[kDaily] = 4;
    prefs.VAL_CHART_TIC_WIDTHS[kDaily] = 10;
    DrawBars(*chart, 2);

    const int x2 = RightEdge(*chart, 2, 3);
    const int x1 = x2 - 10;
    const int x0 = x1 - 10;
    // The doji is a line across its slot.
    const auto lines = m_canvas.LinesDrawn();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(SamePoints({lines[0].from, lines[0].to}, {{x2 - 9, Row(*chart, 11)}, {x2, Row(*chart, 11)}}));
    // The falling candle is filled in its colour.
    const auto fills = m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect);
    ASSERT_EQ(fills.size(), 1U);
    EXPECT_EQ(fills[0].rect.left, x1 - 9);
    EXPECT_EQ(fills[0].rect.right, x1);
    EXPECT_EQ(fills[0].rect.top, Row(*chart, 12));
    EXPECT_EQ(fills[0].rect.bottom, Row(*chart, 11));
    EXPECT_EQ(fills[0].color, prefs.COLOR_CHART_TICK_LOWER);
    // The rising one is outlined with the hollow brush.
    const auto outlines = m_canvas.CallsOf(RecordedCall::Kind::Rectangle);
    ASSERT_EQ(outlines.size(), 1U);
    EXPECT_EQ(outlines[0].rect.left, x0 - 9);
    EXPECT_EQ(outlines[0].rect.top, Row(*chart, 12));
    EXPECT_EQ(outlines[0].rect.bottom, Row(*chart, 10));
    EXPECT_EQ(outlines[0].state.brush.style, static_cast<UINT>(BS_NULL));
    EXPECT_EQ(outlines[0].state.pen.color, prefs.COLOR_CHART_TICK_HIGHER);
    // Wicks of the rising candle: high to close, open to low.
    const int middle0 = x0 - 5;
    EXPECT_TRUE(LineFrom(lines, {middle0, Row(*chart, 14)}).has_value());
    EXPECT_TRUE(LineFrom(lines, {middle0, Row(*chart, 10)}).has_value());

    // Filled rising candles.
    prefs.BOOL_CHART_FILL_CANDLES = true;
    DrawBars(*chart, 2);
    EXPECT_EQ(m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect).size(), 2U);
    EXPECT_TRUE(m_canvas.CallsOf(RecordedCall::Kind::Rectangle).empty());
}

TEST_F(PriceBarsLayerTest, LineTypesFollowClosesAndOpens) {
    const auto chart = OpenChart(0);
    FillBars(*chart, {OhlcBar(0, 10, 14, 8, 12), OhlcBar(1, 13, 15, 9, 11), OhlcBar(2, 12, 13, 10, 14)});
    auto& prefs = chart->GetPreferences();
    prefs.VAL_CHART_TIC_WIDTHS[kDaily] = 10;
    LayOut(*chart);
    const int x0 = RightEdge(*chart, 2, 3);
    struct Case {
        int type;
        double newest;
        double middle;
    };
    // Type 2 runs through the closes, 3 through the opens.
    for (const Case c : {Case{2, 14, 11}, Case{3, 12, 13}}) {
        prefs.VAL_CHART_TIC_TYPE[kDaily] = c.type;
        DrawBars(*chart, 2);
        const auto lines = m_canvas.LinesDrawn();
        // The newest bar's flat piece and the piece from the bar before;
        // the first bar of the series draws none.
        ASSERT_EQ(lines.size(), 2U) << c.type;
        EXPECT_TRUE(SamePoints({lines[0].from, lines[0].to},
                               {{x0 - 10, Row(*chart, c.newest)}, {x0, Row(*chart, c.newest)}}));
        EXPECT_TRUE(SamePoints({lines[1].from, lines[1].to},
                               {{x0 - 20, Row(*chart, c.middle)}, {x0 - 10, Row(*chart, c.newest)}}));
    }
    // Each piece is coloured against its own previous value: the close line
    // rose into the newest bar and fell into the middle one.
    prefs.VAL_CHART_TIC_TYPE[kDaily] = 2;
    DrawBars(*chart, 2);
    const auto lines = m_canvas.LinesDrawn();
    EXPECT_EQ(lines[0].pen.color, prefs.COLOR_CHART_TICK_HIGHER);
    EXPECT_EQ(lines[1].pen.color, prefs.COLOR_CHART_TICK_LOWER);
}

TEST_F(PriceBarsLayerTest, TheBarUnderTheMouseIsHighlighted) {
    const auto chart = OpenChart(30);
    auto& prefs = chart->GetPreferences();
    LayOut(*chart);
    const int x = RightEdge(*chart, 25, 30);
    const int mouseX = x - 2;
    const int mouseY = 100;

    // "Color Price Bar": the bar takes the highlight colour.
    DrawBars(*chart, 29, mouseX, mouseY);
    EXPECT_EQ(LinesOfColour(m_canvas, prefs.COLOR_CHART_TICK_HIGHLIGHT).size(), 3U);
    EXPECT_TRUE(m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect).empty());

    // "Highlight Day": a column behind the bar, which keeps its colour.
    prefs.VAL_CHART_HIGHLIGHT = 1;
    DrawBars(*chart, 29, mouseX, mouseY);
    EXPECT_TRUE(LinesOfColour(m_canvas, prefs.COLOR_CHART_TICK_HIGHLIGHT).empty());
    const auto columns = m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect);
    ASSERT_EQ(columns.size(), 1U);
    const RECT area = chart->GetRect(kRegionPriceArea);
    EXPECT_EQ(columns[0].rect.left, x - 4);
    EXPECT_EQ(columns[0].rect.right, x);
    EXPECT_EQ(columns[0].rect.top, area.top);
    EXPECT_EQ(columns[0].rect.bottom, area.bottom);
    EXPECT_EQ(columns[0].color, prefs.COLOR_CHART_TICK_HIGHLIGHT);

    // Shift swaps the two.
    m_frame.keys.shift = true;
    DrawBars(*chart, 29, mouseX, mouseY);
    EXPECT_EQ(LinesOfColour(m_canvas, prefs.COLOR_CHART_TICK_HIGHLIGHT).size(), 3U);

    // A mouse that left the view highlights nothing, even over the left edge.
    m_frame.keys.shift = false;
    prefs.VAL_CHART_HIGHLIGHT = 0;
    chart->SetScrollX(area.left - RightEdge(*chart, 0, 30) + 3);
    DrawBars(*chart, 29, -1, -1);
    EXPECT_TRUE(LinesOfColour(m_canvas, prefs.COLOR_CHART_TICK_HIGHLIGHT).empty());
}

TEST_F(PriceBarsLayerTest, RedGreenLightColoursTheBars) {
    // The light's factory settings colour the bars (style 4) on every bar
    // of its history.
    const auto chart = OpenChart(60);
    chart->GetPreferences().BOOL_OVERLAY_SHOW_RLGL = true;
    DrawBars(*chart, 59);
    const auto series = chart->GetChartData();
    const auto id = static_cast<std::uint32_t>(chart->GetChartId());
    const auto colour = [&](int param) { return series->IndicatorArrowColor(id, 38, 10, 4, true, param, 0); };
    const auto lines = m_canvas.LinesDrawn();
    ASSERT_EQ(lines.size(), 180U);
    // The newest bar is always in the no-change light colour.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].pen.color, colour(2));
    }
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const int bar = 59 - static_cast<int>(i / 3);
        const int state = series->IndicatorState(id, 10, 4, bar);
        const COLORREF expected = state == 0 ? colour(1) : state == 1 ? colour(3) : colour(2);
        EXPECT_EQ(lines[i].pen.color, expected) << bar;
    }

    // With the light's history off only its newest bars take its colours;
    // the older ones go by close, in the light's colours.
    series->IndicatorBool(id, 38, 10, 4, false, 1, false);
    series->IndicatorInt(id, 38, 10, 4, false, 2, 5);
    DrawBars(*chart, 59);
    const auto older = m_canvas.LinesDrawn();
    ASSERT_EQ(older.size(), 180U);
    for (std::size_t i = 3 * 5; i < older.size(); ++i) {
        EXPECT_EQ(older[i].pen.color, colour(3)) << i;  // every close rose
    }
}

TEST_F(PriceBarsLayerTest, AlternatingColoursChangeOnSundays) {
    const auto chart = OpenChart(15);  // Monday 5 to Friday 23 January 2009
    auto& prefs = chart->GetPreferences();
    prefs.BOOL_CHART_BY_CLOSE = false;
    DrawBars(*chart, 14);
    const auto lines = m_canvas.LinesDrawn();
    ASSERT_EQ(lines.size(), 45U);
    // Newest first: the week of the 19th is week 3, of the 12th week 2, of
    // the 5th week 1.
    EXPECT_EQ(lines[0].pen.color, prefs.COLOR_CHART_TICK_DAYS2);
    EXPECT_EQ(lines[3 * 5].pen.color, prefs.COLOR_CHART_TICK_DAYS);
    EXPECT_EQ(lines[3 * 10].pen.color, prefs.COLOR_CHART_TICK_DAYS2);
}

TEST_F(PriceBarsLayerTest, PricesTheScaleCannotPlaceAreLeftOut) {
    // On a logarithmic scale a low of 0 (a missing field) has no row: the
    // high-low line of that bar is left out, the rest drawn.
    const auto chart = OpenChart(0);
    FillBars(*chart, {OhlcBar(0, 10, 14, 8, 12), OhlcBar(1, 12, 15, 0, 11), OhlcBar(2, 11, 13, 10, 12)});
    chart->GetPreferences().BOOL_CHART_SCALE_LOG[kDaily] = true;
    DrawBars(*chart, 2);
    EXPECT_EQ(m_canvas.LinesDrawn().size(), 8U);
    for (const RecordedLine& line : m_canvas.LinesDrawn()) {
        EXPECT_LT(std::abs(line.from.y), 10000);
        EXPECT_LT(std::abs(line.to.y), 10000);
    }

    // Prices 2, 4 and 8 lie evenly on the logarithmic scale.
    FillBars(*chart, {OhlcBar(0, 2, 2, 2, 2), OhlcBar(1, 4, 4, 4, 4), OhlcBar(2, 8, 8, 8, 8)});
    chart->InvalidatePriceRange();
    DrawBars(*chart, 2);
    const auto lines = m_canvas.LinesDrawn();
    ASSERT_EQ(lines.size(), 9U);
    // The open ticks of the bars of 8, 4 and 2.
    const int y8 = lines[0].from.y;
    const int y4 = lines[3].from.y;
    const int y2 = lines[6].from.y;
    EXPECT_GT(y2 - y4, 20);
    EXPECT_NEAR(y2 - y4, y4 - y8, 1);
}

TEST_F(PriceBarsLayerTest, BarsRightOfTheAreaAreSkippedAndTheWalkEndsAtItsLeft) {
    const auto chart = OpenChart(300);
    LayOut(*chart);
    const RECT area = chart->GetRect(kRegionPriceArea);
    // Scrolled so that 100 bars lie right of the area.
    chart->SetScrollX(500);
    DrawBars(*chart, 299);
    const int spacing = chart->GetBarSpacingValue();
    for (const RecordedLine& line : m_canvas.LinesDrawn()) {
        EXPECT_GE(line.from.x, area.left - spacing);
        EXPECT_LE(line.from.x, area.right + spacing);
    }
    const std::size_t slots = static_cast<std::size_t>((area.right - area.left) / spacing);
    EXPECT_GE(m_canvas.LinesDrawn().size(), 3 * slots);
    EXPECT_LE(m_canvas.LinesDrawn().size(), 3 * (slots + 2));
}

TEST_F(PriceBarsLayerTest, SplitMarker) {
    const auto chart = OpenChart(30);
    auto renderer = MakeRenderer(m_canvas, *chart);
    m_canvas.Clear();
    renderer->DrawSplitMarker(200, 2.0);
    const auto& prefs = chart->GetPreferences();
    const auto triangles = m_canvas.CallsOf(RecordedCall::Kind::Polygon);
    ASSERT_EQ(triangles.size(), 1U);
    plat::RecordingCanvas measure;
    measure.SelectFont(prefs.FONT_OVERLAY_HUD);
    const int t = measure.GetTextMetrics().tmHeight;
    const int bottom = chart->GetRect(kRegionPriceArea).bottom;
    EXPECT_EQ(triangles[0].points[0].y, static_cast<int>(bottom - 1.5 * t));
    EXPECT_EQ(triangles[0].points[1].y, static_cast<int>(bottom - 1.5 * t + 0.75 * t));
    const auto texts = m_canvas.CallsOf(RecordedCall::Kind::TextOut);
    ASSERT_EQ(texts.size(), 1U);
    EXPECT_EQ(texts[0].text, "Split 2.00:1");
    EXPECT_EQ(texts[0].points[0].x, 210);
    EXPECT_EQ(texts[0].points[0].y, triangles[0].points[0].y);
    EXPECT_EQ(texts[0].state.textColor, prefs.COLOR_CHART_SHOW_SPLITS);
    EXPECT_EQ(triangles[0].points[1].x, 200 - chart->GetBarSpacingValue());
    EXPECT_EQ(triangles[0].points[2].x, 200 + chart->GetBarSpacingValue());
    EXPECT_LT(triangles[0].points[0].y, triangles[0].points[1].y);
    EXPECT_LT(triangles[0].points[1].y, chart->GetRect(kRegionPriceArea).bottom);
}

}  // namespace
}  // namespace render_test
