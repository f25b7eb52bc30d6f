/*
 * Tests the GDI renderer's DrawIndicatorPanes on a recording canvas. A chart of generated daily
 * bars, stripped of its default pane, gets indicator panes added and is then laid out and drawn.
 * The recorded lines, texts and fills are compared with positions derived from the pane
 * rectangles, the bar spacing and the values the data series holds. The helpers reach indicator
 * settings and values through the chart's DrawnData, keyed by chart id, pane and position. Drawing
 * repeats the 2-pixel top inset the drawers use. The cases cover curves, thresholds, scale and
 * legend labels, label rows, far scrolls and the canvas state left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "platform/GdiObjects.h"
#include "platform/ShellColors.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

using plat::RecordedCall;
using plat::RecordedLine;

// Indicator type codes, as AddIndicatorPane, the indicator setters and PaneIndicator::type take
// them.
constexpr int kPercentRangeType = 14;
constexpr int kAtrType = 0;
// Distinct ruler colours, so separators and label-row fills can be told apart by colour alone.
constexpr COLORREF kRulerForeground = RGB(10, 20, 30);
constexpr COLORREF kRulerBackground = RGB(40, 40, 40);

class IndicatorPanesTest : public RendererFixture {
protected:
    // A daily chart of generated bars whose last bar sits at the plot's
    // right edge, with the ruler and legend settings the tests read.
    std::shared_ptr<CChart> Chart(int bars) {
        std::shared_ptr<CChart> chart = OpenChart(bars);
        // A new chart comes with the default pane; the tests add their own.
        while (chart->GetPaneCount() > 0) {
            chart->RemovePane(0);
        }
        chart::ChartPreferences& prefs = chart->GetPreferences();
        prefs.COLOR_RULER_FG = kRulerForeground;
        prefs.COLOR_RULER_BG = kRulerBackground;
        // The ruler and legend fonts match the font RulerText measures with, so expected widths
        // and heights agree with what the renderer draws.
        prefs.FONT_RULER_FG = plat::PointFont(80, "Arial");
        prefs.FONT_OVERLAY_HUD = plat::PointFont(80, "Arial");
        prefs.BOOL_CHART_SHOW_HUD = true;
        prefs.BOOL_CHART_HUD_POS = true;
        chart->SetScrollX(0);
        return chart;
    }

    // Lays the chart out and draws its panes alone onto the recording canvas.
    std::unique_ptr<ChartRendererGDI> DrawPanes(CChart& chart, int lastBar, POINT mouse = {-1, -1}) {
        std::unique_ptr<ChartRendererGDI> renderer = MakeRenderer(m_canvas, chart);
        // The canvas is cleared after MakeRenderer, so only the panes' own calls remain to be
        // checked.
        m_canvas.Clear();
        renderer->DrawIndicatorPanes(lastBar, mouse.x, mouse.y, true);
        return renderer;
    }

    static TRAPI::DrawnData& Series(CChart& chart) { return *chart.GetChartData(); }

    static PaneIndicator& Entry(CChart& chart, int pane, int position = 0) {
        // Position 0 is the pane's first indicator, the one Value and the setters address by
        // default.
        return *chart.GetPane(pane)->GetIndicator(position);
    }

    // The drawers' rectangle of a pane: its top moved down by 2.
    static RECT Drawing(const CChart& chart, int pane) {
        const IndicatorPane::Rect& r = chart.GetPane(pane)->GetRect();
        return RECT{r.left, r.top + 2, r.right, r.bottom};
    }

    static double Value(CChart& chart, int seriesCode, int pane, int bar) {
        const PaneIndicator& entry = Entry(chart, pane);
        // seriesCode picks one output of the pane's first indicator at the given bar, for this
        // chart's id.
        return Series(chart).IndicatorValue(static_cast<std::uint32_t>(chart.GetChartId()), seriesCode,
                                            entry.pane, entry.position, bar);
    }

    static void SetThreshold(CChart& chart, int pane, int type, int line, bool shown, double level) {
        const PaneIndicator& entry = Entry(chart, pane);
        TRAPI::DrawnData& series = Series(chart);
        const auto id = static_cast<std::uint32_t>(chart.GetChartId());
        // Threshold line n is stored under parameter 100 + n: first its shown flag, then its
        // level.
        series.IndicatorBool(id, type, entry.pane, entry.position, false, 100 + line, shown);
        series.IndicatorDouble(id, type, entry.pane, entry.position, false, 100 + line, level);
    }

    static LOGPEN Pen(CChart& chart, int pane, int type, int param) {
        const PaneIndicator& entry = Entry(chart, pane);
        // The pen's colour is what LinesIn filters the recorded lines by.
        return Series(chart).IndicatorPen(static_cast<std::uint32_t>(chart.GetChartId()), type, entry.pane,
                                          entry.position, true, param, LOGPEN{});
    }

    // The lines drawn in the pen's colour, in order.
    std::vector<RecordedLine> LinesIn(COLORREF color) const {
        std::vector<RecordedLine> lines;
        for (const RecordedLine& line : m_canvas.LinesDrawn()) {
            if (line.pen.color == color) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // The TextOut calls of the text.
    std::vector<RecordedCall> TextOuts(const std::string& text) const {
        std::vector<RecordedCall> found;
        for (const RecordedCall& call : m_canvas.CallsOf(RecordedCall::Kind::TextOut)) {
            if (call.text == text) {
                found.push_back(call);
            }
        }
        return found;
    }

    std::vector<RecordedCall> DrawTexts() const { return m_canvas.CallsOf(RecordedCall::Kind::DrawText); }

    // The width and height the recording canvas gives a text in the ruler font.
    static SIZE RulerText(const std::string& text) {
        // A fresh canvas with the same 8-point Arial, so the measure does not depend on m_canvas's
        // current font.
        plat::RecordingCanvas canvas;
        canvas.SelectFont(plat::PointFont(80, "Arial"));
        return canvas.GetTextExtent(text);
    }

    // Expected pixel rows are truncated toward zero, as every y conversion in these tests does.
    static int Truncated(double value) { return static_cast<int>(std::trunc(value)); }
};

TEST_F(IndicatorPanesTest, ASeriesWithoutBarsDrawsNoPane) {
    const auto chart = Chart(0);
    AddIndicatorPane(*chart);
    // With no bars nothing at all is recorded, not even the ruler column.
    DrawPanes(*chart, 0);
    EXPECT_TRUE(m_canvas.Calls().empty());
}

TEST_F(IndicatorPanesTest, SeparatorsLieOnTheTopEdgesOfAllButTheTopPane) {
    const auto chart = Chart(60);
    for (int i = 0; i < 3; ++i) {
        AddIndicatorPane(*chart, kRsiType);
    }
    DrawPanes(*chart, 59);
    const RECT& ruler = chart->GetRect(kRegionPriceRuler);
    std::vector<int> plotSeparators;
    std::vector<int> rulerSeparators;
    // Keeps only level, flat-capped geometric lines in the ruler colour. Those spanning the ruler
    // column exactly are the ruler's separators, the rest are the plot's.
    for (const RecordedLine& line : m_canvas.LinesDrawn()) {
        if (line.pen.style != (PS_GEOMETRIC | PS_ENDCAP_FLAT) || line.pen.color != kRulerForeground ||
            line.from.y != line.to.y) {
            continue;
        }
        if (line.from.x == ruler.left && line.to.x == ruler.right) {
            rulerSeparators.push_back(line.from.y);
        } else {
            plotSeparators.push_back(line.from.y);
        }
    }
    // Three panes give two separators, on the tops of panes 0 and 1. Pane 2, the last added, is
    // the top pane and gets none.
    const std::vector<int> tops{chart->GetPane(0)->GetRect().top, chart->GetPane(1)->GetRect().top};
    EXPECT_EQ(plotSeparators, tops);
    EXPECT_EQ(rulerSeparators, tops);
}

TEST_F(IndicatorPanesTest, SlowStochasticCurveFollowsItsValues) {
    const auto chart = Chart(60);
    const int pane = AddIndicatorPane(*chart);
    DrawPanes(*chart, 59);

    const RECT rect = Drawing(*chart, pane);
    // h leaves one pixel out, so value 0 lands on rect.bottom - 1 and value 100 on rect.top.
    const int h = rect.bottom - rect.top - 1;
    const int s = chart->GetBarSpacingValue();
    const int right = chart->GetRect(kRegionPriceArea).right;
    // For example, with rect.top 200 and h 99, value 80 maps to 20 * 0.99 + 200 = 219.8, truncated
    // to 219.
    const auto y = [&](double v) { return Truncated((100.0 - v) * (h / 100.0) + rect.top); };

    const std::vector<RecordedLine> k = LinesIn(Pen(*chart, pane, kSlowStochasticType, 1).lopnColor);
    const std::vector<RecordedLine> d = LinesIn(Pen(*chart, pane, kSlowStochasticType, 2).lopnColor);
    ASSERT_GE(k.size(), 3u);
    ASSERT_GE(d.size(), 3u);
    for (int step = 0; step < 3; ++step) {
        const int bar = 59 - step;
        const int x = right - step * s;  // the last bar sits at the plot's right edge
        // Bar segments end half a spacing left of the bar's x. With right 500 and s 10, step 0
        // runs from 485 to 495.
        EXPECT_EQ(k[step].from.x, x - s - s / 2);
        EXPECT_EQ(k[step].to.x, x - s / 2);
        // Each segment joins the previous bar's value to this bar's, so it starts at bar - 1's
        // row.
        EXPECT_EQ(k[step].from.y, y(Value(*chart, 19, pane, bar - 1)));
        EXPECT_EQ(k[step].to.y, y(Value(*chart, 19, pane, bar)));
        EXPECT_EQ(d[step].to.y, y(Value(*chart, 45, pane, bar)));
        EXPECT_EQ(k[step].pen.style, PS_GEOMETRIC | PS_SOLID);
    }
    // A steady rise of one a day, the range 2 wide: once the 14 bars are
    // full, %K and %D stay at 14 / 15.
    EXPECT_NEAR(Value(*chart, 19, pane, 59), 100.0 * 14.0 / 15.0, 1e-9);
    EXPECT_EQ(k[0].to.y, y(100.0 * 14.0 / 15.0));

    // %D is drawn after %K at every bar, so it shows where they meet.
    const std::vector<RecordedLine> all = m_canvas.LinesDrawn();
    // The line recorded right after the first %K line is in %D's colour and starts at the same x.
    const auto firstK = std::find_if(all.begin(), all.end(),
                                     [&](const RecordedLine& l) { return l.pen.color == k[0].pen.color; });
    ASSERT_NE(firstK, all.end());
    ASSERT_NE(firstK + 1, all.end());
    EXPECT_EQ((firstK + 1)->pen.color, d[0].pen.color);
    EXPECT_EQ((firstK + 1)->from.x, firstK->from.x);

    // The whole series fits the plot: the walk ends with bar 1's segment,
    // which starts at bar 0.
    ASSERT_EQ(k.size(), 59u);
    // Bars 1 to 59 give 59 segments; the last one recorded starts at bar 0, 59 slots left of the
    // right edge.
    EXPECT_EQ(k.back().from.x, right - 59 * s - s / 2);
    // The scale the pane's tools and readout convert with.
    EXPECT_DOUBLE_EQ(Entry(*chart, pane).ranges[19].top, 100.0);
    EXPECT_DOUBLE_EQ(Entry(*chart, pane).ranges[19].bottom, 0.0);
}

TEST_F(IndicatorPanesTest, ThresholdLinesAndLabels) {
    const auto chart = Chart(60);
    const int sto = AddIndicatorPane(*chart);
    const int rsi = AddIndicatorPane(*chart, kRsiType);
    SetThreshold(*chart, rsi, kRsiType, 0, true, 70.0);
    // A negative level is allowed. Its label shows the magnitude in brackets, and its row falls
    // 20% of h below the drawing's bottom.
    SetThreshold(*chart, rsi, kRsiType, 1, true, -20.0);
    // Hidden thresholds draw neither a line nor a label; the check after the loop finds no " 50%".
    SetThreshold(*chart, rsi, kRsiType, 2, false, 50.0);
    SetThreshold(*chart, rsi, kRsiType, 3, false, 50.0);
    DrawPanes(*chart, 59);

    struct Case {
        int pane;
        std::string label;
        double y;
    };
    const RECT stoRect = Drawing(*chart, sto);
    const RECT rsiRect = Drawing(*chart, rsi);
    const int stoH = stoRect.bottom - stoRect.top - 1;
    const int rsiH = rsiRect.bottom - rsiRect.top - 1;
    // The slow stochastic shows its factory thresholds, 80 and 20.
    const std::vector<Case> cases{
        {sto, " 80%", (100.0 - 80.0) * (stoH / 100.0) + stoRect.top},
        {sto, " 20%", (100.0 - 20.0) * (stoH / 100.0) + stoRect.top},
        {rsi, " 70%", (1.0 - 0.7) * rsiH + rsiRect.top},
        {rsi, " (20%)", (1.0 + 0.2) * rsiH + rsiRect.top},
    };
    for (const Case& c : cases) {
        const std::vector<RecordedCall> texts = TextOuts(c.label);
        ASSERT_EQ(texts.size(), 1u) << c.label;
        const RECT rect = Drawing(*chart, c.pane);
        const SIZE size = RulerText(c.label);
        const int y = Truncated(c.y);
        // The label ends 4 pixels inside the drawing's right edge and is centred on the row. The
        // line runs from the drawing's left to where the label starts.
        EXPECT_EQ(texts[0].points[0].x, rect.right - size.cx - 4) << c.label;
        EXPECT_EQ(texts[0].points[0].y, y - size.cy / 2) << c.label;
        // The drawer's clip is still selected.
        ASSERT_TRUE(texts[0].state.clip.has_value());
        // The clip's top is the drawing's top, with the 2-pixel inset, not the pane's edge.
        EXPECT_EQ(texts[0].state.clip->Bounds().top, rect.top);
        bool lineFound = false;
        for (const RecordedLine& line : m_canvas.LinesDrawn()) {
            lineFound = lineFound || (line.from.x == rect.left && line.from.y == y && line.to.y == y &&
                                      line.to.x == rect.right - size.cx - 4);
        }
        EXPECT_TRUE(lineFound) << c.label;
    }
    EXPECT_TRUE(TextOuts(" 50%").empty());
}

TEST_F(IndicatorPanesTest, PercentRangeThresholdsFollowTheCalculation) {
    const auto chart = Chart(60);
    const int pane = AddIndicatorPane(*chart, kPercentRangeType);
    SetThreshold(*chart, pane, kPercentRangeType, 0, true, 20.0);
    for (int line = 1; line < 4; ++line) {
        SetThreshold(*chart, pane, kPercentRangeType, line, false, 0.0);
    }
    const PaneIndicator& entry = Entry(*chart, pane);
    const auto id = static_cast<std::uint32_t>(chart->GetChartId());
    for (const int calculation : {0, 1}) {
        // Parameter 1 sets the calculation. With 0, level 20 lies 80% of h down and the scale
        // reads 100 over 0; with 1 it lies 20% down and the scale is reversed.
        Series(*chart).IndicatorInt(id, kPercentRangeType, entry.pane, entry.position, false, 1, calculation);
        const auto renderer = DrawPanes(*chart, 59);
        const RECT rect = Drawing(*chart, pane);
        const int h = rect.bottom - rect.top - 1;
        const std::vector<RecordedCall> texts = TextOuts(" 20%");
        ASSERT_EQ(texts.size(), 1u);
        // With h 100 and rect.top 200, calculation 0 puts the row at 280 and calculation 1 at 220.
        const double y = calculation == 0 ? 80.0 * (h / 100.0) + rect.top : 20.0 * (h / 100.0) + rect.top;
        EXPECT_EQ(texts[0].points[0].y, Truncated(y) - RulerText(" 20%").cy / 2) << calculation;
        const auto labels = renderer->ScaleLabels(kPercentRangeType);
        EXPECT_EQ(labels.first, calculation == 0 ? "100" : "0");
        EXPECT_EQ(labels.second, calculation == 0 ? "0" : "100");
    }
}

TEST_F(IndicatorPanesTest, ScaleLabelsOfTheKindsAndTheRulerColumn) {
    const auto chart = Chart(60);
    const int pane = AddIndicatorPane(*chart, kUltimateType);
    const auto renderer = DrawPanes(*chart, 59);
    EXPECT_EQ(renderer->ScaleLabels(kUltimateType).first, "90");
    EXPECT_EQ(renderer->ScaleLabels(kUltimateType).second, "10");
    // The legend shows the active indicator's pair with a percent sign,
    // right-aligned in the column's top and bottom cells.
    const IndicatorPane::Rect& bounds = chart->GetPane(pane)->GetRect();
    const RECT& ruler = chart->GetRect(kRegionPriceRuler);
    // One text line in the ruler font is the height of each cell of the ruler column.
    const int h = RulerText("0").cy;
    std::vector<RecordedCall> cells;
    for (const RecordedCall& call : DrawTexts()) {
        if (call.text == "90%" || call.text == "10%") {
            cells.push_back(call);
        }
    }
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].text, "90%");
    // The top cell covers the pane's first h rows; the bottom cell, below, ends on the pane's
    // bottom.
    EXPECT_EQ(cells[0].rect.top, bounds.top);
    EXPECT_EQ(cells[0].rect.bottom, bounds.top + h);
    EXPECT_EQ(cells[0].flags, DT_RIGHT);
    EXPECT_EQ(cells[1].rect.top, bounds.bottom - h);
    EXPECT_EQ(cells[1].rect.left, ruler.left);
    EXPECT_EQ(cells[1].rect.right, ruler.right);
}

TEST_F(IndicatorPanesTest, StochasticRsiScaleWithNoVisibleBarKeepsItsSeeds) {
    const auto chart = Chart(60);
    AddIndicatorPane(*chart, kSrsiType);
    const auto renderer = MakeRenderer(m_canvas, *chart);
    // Scrolling 100 spacings moves all 60 bars right of the plot. No visible bar feeds the scale,
    // so its labels stay at the seed pair 0 and 1000000.
    chart->SetScrollX(chart->GetBarSpacingValue() * 100);  // every bar right of the plot
    m_canvas.Clear();
    renderer->DrawIndicatorPanes(59, -1, -1, true);
    EXPECT_EQ(renderer->ScaleLabels(kSrsiType).first, "0");
    EXPECT_EQ(renderer->ScaleLabels(kSrsiType).second, "1000000");
}

TEST_F(IndicatorPanesTest, FarScrollsNeitherOverflowNorWrapAround) {
    const auto chart = Chart(60);
    const int pane = AddIndicatorPane(*chart);
    const auto renderer = MakeRenderer(m_canvas, *chart);
    const RECT& plot = chart->GetRect(kRegionPriceArea);
    const COLORREF k = Pen(*chart, pane, kSlowStochasticType, 1).lopnColor;
    // At either extreme, only positions that fit in an int are drawn. Every recorded %K line must
    // lie wholly beyond the plot on the scrolled side, never wrapped back across it.
    for (const int scroll : {INT_MAX, INT_MIN}) {
        chart->SetScrollX(scroll);
        m_canvas.Clear();
        renderer->DrawIndicatorPanes(59, -1, -1, true);
        // Bars beyond int are left out; those drawn lie where they belong.
        for (const RecordedLine& line : LinesIn(k)) {
            if (scroll > 0) {
                EXPECT_GT(line.from.x, plot.right);
            } else {
                EXPECT_LT(line.to.x, plot.left);
            }
        }
    }
}

TEST_F(IndicatorPanesTest, LastDrawnBarZeroDrawsLabelsAndThresholdsButNoLine) {
    // A single bar gives no segment, since a segment needs the bar before. Thresholds and scale
    // labels are still drawn.
    const auto chart = Chart(1);
    const int pane = AddIndicatorPane(*chart);
    const auto renderer = DrawPanes(*chart, 0);
    EXPECT_TRUE(LinesIn(Pen(*chart, pane, kSlowStochasticType, 1).lopnColor).empty());
    EXPECT_EQ(TextOuts(" 80%").size(), 1u);
    EXPECT_EQ(renderer->ScaleLabels(kSlowStochasticType).first, "100");
}

TEST_F(IndicatorPanesTest, LegendEntriesAndLabelRows) {
    const auto chart = Chart(60);
    const int pane = AddIndicatorPane(*chart, kRsiType);
    IndicatorPane& indicators = *chart->GetPane(pane);
    auto cot = std::make_unique<PaneIndicator>();
    // Type 28 gets a label row below but no legend line.
    cot->type = 28;
    ASSERT_TRUE(indicators.AddIndicator(std::move(cot)));
    auto atr = std::make_unique<PaneIndicator>();
    atr->type = kAtrType;
    ASSERT_TRUE(indicators.AddIndicator(std::move(atr)));
    for (int position = 0; position < 3; ++position) {
        // Entries added by hand need their pane field set, since the series calls address them by
        // entry.pane.
        indicators.GetIndicator(position)->pane = pane;
    }
    indicators.SetActiveEntry(0);
    DrawPanes(*chart, 59);

    const IndicatorPane::Rect& bounds = indicators.GetRect();
    const int h = RulerText("0").cy;  // the entry font is the ruler font's size here
    // RSI on row 0, the COT indicator takes no row, ATR on row 1.
    const std::vector<RecordedCall> rsi = TextOuts("RSI: [ 14 ]");
    ASSERT_EQ(rsi.size(), 1u);
    // The RSI entry starts 10 pixels into the pane, on its top row, in the colour of the
    // indicator's pen 0.
    EXPECT_EQ(rsi[0].points[0].x, bounds.left + 10);
    EXPECT_EQ(rsi[0].points[0].y, bounds.top);
    EXPECT_EQ(rsi[0].state.textColor, Pen(*chart, pane, kRsiType, 0).lopnColor);
    bool atrFound = false;
    for (const RecordedCall& call : m_canvas.CallsOf(RecordedCall::Kind::TextOut)) {
        if (call.text.starts_with("ATR: [")) {
            atrFound = true;
            EXPECT_EQ(call.points[0].y, bounds.top + h);
        }
    }
    EXPECT_TRUE(atrFound);
    // The value 3 pixels after the first piece.
    const double value = Value(*chart, 16, pane, 59) * 100.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", value);
    const std::vector<RecordedCall> shown = TextOuts(text);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].points[0].x, bounds.left + RulerText("RSI: [ 14 ]").cx + 13);

    // One label row per indicator, upwards from above the bottom cell, the
    // active one filled with the active colour (this is the pressed pane).
    std::vector<std::string> rows;
    for (const RecordedCall& call : DrawTexts()) {
        if (call.flags == DT_CENTER) {
            rows.push_back(call.text);
            if (call.text == "RSI") {
                // Rows stack upwards in entry order, so RSI, the first, sits directly above the
                // bottom cell.
                EXPECT_EQ(call.rect.bottom, bounds.bottom - h);
                EXPECT_EQ(call.rect.top, bounds.bottom - 2 * h);
            }
        }
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"RSI", "COT", "ATR"}));
    std::vector<COLORREF> fills;
    for (const RecordedCall& call : m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect)) {
        fills.push_back(call.color);
    }
    // Exactly two fills: the column's background, then the active row in the background's contrast
    // colour at 24.
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0], kRulerBackground);
    EXPECT_EQ(fills[1], plat::ContrastColor(kRulerBackground, 24));
}

TEST_F(IndicatorPanesTest, HiddenEntriesLeaveTheRulerColumnWithoutLabels) {
    const auto chart = Chart(60);
    AddIndicatorPane(*chart);
    chart->GetPreferences().BOOL_CHART_SHOW_HUD = false;
    DrawPanes(*chart, 59);
    // With the legend off, only the 80 and 20 threshold labels are drawn as text.
    EXPECT_TRUE(m_canvas.CallsOf(RecordedCall::Kind::TextOut).size() == 2u);  // the two thresholds' labels
    std::vector<std::string> texts;
    for (const RecordedCall& call : DrawTexts()) {
        texts.push_back(call.text);
    }
    // The two scale cells are drawn with empty texts, then the single label row.
    EXPECT_EQ(texts, (std::vector<std::string>{"", "", "SSTO"}));
}

TEST_F(IndicatorPanesTest, EntriesStackFromTheBottomWhenAsked) {
    const auto chart = Chart(60);
    const int pane = AddIndicatorPane(*chart, kRsiType);
    chart->GetPreferences().BOOL_CHART_HUD_POS = false;
    DrawPanes(*chart, 59);
    const std::vector<RecordedCall> rsi = TextOuts("RSI: [ 14 ]");
    ASSERT_EQ(rsi.size(), 1u);
    // Stacked from the bottom, the first entry starts one text height above the pane's bottom.
    EXPECT_EQ(rsi[0].points[0].y, chart->GetPane(pane)->GetRect().bottom - RulerText("0").cy);
}

TEST_F(IndicatorPanesTest, ABrokerAccountShowsTheBarBeforeTheLast) {
    const auto chart = Chart(60);
    // A fall on the last day sets its value apart from the day before's.
    PriceRecord last;
    // MoveLast gives index 59 for the last bar. Replacing it with a close of 120 makes bar 59's
    // RSI differ from bar 58's.
    ASSERT_EQ(Series(*chart).MoveLast(last), 59);
    ASSERT_TRUE(Series(*chart).ReplaceCurrentBar(document_test::DailyBar(59, 120.0)));
    const int pane = AddIndicatorPane(*chart, kRsiType);
    const auto text = [&](int bar) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f%%", Value(*chart, 16, pane, bar) * 100.0);
        return std::string(buffer);
    };
    ASSERT_NE(text(58), text(59));
    DrawPanes(*chart, 59);
    EXPECT_EQ(TextOuts(text(59)).size(), 1u);
    // The broker-account answer moves the shown value to bar 58 while lastBar stays 59.
    m_api->GetAnswers().brokerAccount = true;
    DrawPanes(*chart, 59);
    EXPECT_EQ(TextOuts(text(58)).size(), 1u);
    EXPECT_TRUE(TextOuts(text(59)).empty());
}

TEST_F(IndicatorPanesTest, PressedAndDraggedLabelRows) {
    const auto chart = Chart(60);
    AddIndicatorPane(*chart, kRsiType);
    AddIndicatorPane(*chart);
    MakeRenderer(m_canvas, *chart);
    const IndicatorPane::Rect& bounds = chart->GetPane(0)->GetRect();
    const RECT& ruler = chart->GetRect(kRegionPriceRuler);
    const int h = RulerText("0").cy;
    // The RSI's label row, directly above the lower pane's bottom cell.
    const RECT cell{ruler.left, bounds.bottom - 2 * h, ruler.right, bounds.bottom - h};
    const POINT inside{(cell.left + cell.right) / 2, cell.top + h / 2};
    // Pressing the row makes pane 0 and its entry 0 active, so it is both the active and the
    // pressed row.
    chart->OnLButtonDown(0, inside.x, inside.y);
    ASSERT_EQ(chart->GetActivePane(), 0);
    ASSERT_EQ(chart->GetActiveEntry(), 0);

    const auto cellFills = [&]() {
        std::vector<COLORREF> fills;
        for (const RecordedCall& call : m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect)) {
            if (call.rect.top == cell.top && call.rect.bottom == cell.bottom && call.rect.left == cell.left) {
                fills.push_back(call.color);
            }
        }
        return fills;
    };
    const COLORREF active = plat::ContrastColor(kRulerBackground, 24);
    const COLORREF pressed = plat::ContrastColor(kRulerBackground, 30);
    const COLORREF dragSource = plat::ContrastColor(kRulerBackground, 72);
    DrawPanes(*chart, 59, inside);
    // Under the mouse the row is filled three times, in order: active (24), pressed (30), drag
    // source (72).
    EXPECT_EQ(cellFills(), (std::vector<COLORREF>{active, pressed, dragSource}));
    // Dragged elsewhere, the row keeps the drag-source colour.
    DrawPanes(*chart, 59, POINT{1, 1});
    // With the mouse elsewhere, the pressed fill is dropped and the other two remain.
    EXPECT_EQ(cellFills(), (std::vector<COLORREF>{active, dragSource}));
    // The upper pane is not the pressed one: nothing fills its rows.
    const IndicatorPane::Rect& upper = chart->GetPane(1)->GetRect();
    for (const RecordedCall& call : m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect)) {
        if (call.rect.top >= upper.top && call.rect.bottom <= upper.bottom) {
            // Only background fills fall inside the upper pane's bounds.
            EXPECT_EQ(call.color, kRulerBackground);
        }
    }
}

TEST_F(IndicatorPanesTest, ASpacingBelowOnePixelStepsOnePixelPerBar) {
    const auto chart = Chart(60);
    const int pane = AddIndicatorPane(*chart);
    // A spacing of 0 still steps one pixel per bar. The last segment runs from right - 1 to right,
    // and the next one ends at right - 1.
    chart->SetBarSpacing(0);
    DrawPanes(*chart, 59);
    const std::vector<RecordedLine> k = LinesIn(Pen(*chart, pane, kSlowStochasticType, 1).lopnColor);
    ASSERT_EQ(k.size(), 59u);
    const int right = chart->GetRect(kRegionPriceArea).right;
    EXPECT_EQ(k[0].from.x, right - 1);
    EXPECT_EQ(k[0].to.x, right);
    EXPECT_EQ(k[1].to.x, right - 1);
}

TEST_F(IndicatorPanesTest, TheLayerSequenceDrawsThePanes) {
    const auto chart = Chart(60);
    AddIndicatorPane(*chart);
    const auto renderer = MakeRenderer(m_canvas, *chart);
    m_canvas.Clear();
    // The full layer sequence of Draw reaches the panes: their labels appear and their scale is
    // set.
    renderer->Draw(true, -1, -1);
    EXPECT_EQ(TextOuts(" 80%").size(), 1u);
    EXPECT_EQ(renderer->ScaleLabels(kSlowStochasticType).first, "100");
}

TEST_F(IndicatorPanesTest, VolumeEntryShowsTheLastDrawnBarsWholeVolume) {
    const auto chart = Chart(60);
    PriceRecord bar;
    ASSERT_EQ(Series(*chart).MoveLast(bar), 59);
    // Seven billion does not fit a 32-bit int; the entry must show it whole.
    bar.SetVolume(7'000'000'000LL);
    ASSERT_TRUE(Series(*chart).ReplaceCurrentBar(bar));
    const int pane = AddIndicatorPane(*chart, 22);
    // Even with a broker account, whose other entries show the bar before.
    m_api->GetAnswers().brokerAccount = true;
    DrawPanes(*chart, 59);
    const std::vector<RecordedCall> figure = TextOuts("7000000000");
    ASSERT_EQ(figure.size(), 1u);
    // The factory volume pane colours its bars by a compare: its name in
    // brackets, then the figure 5 pixels on.
    const IndicatorPane::Rect& bounds = chart->GetPane(pane)->GetRect();
    const std::vector<RecordedCall> compare = TextOuts("[ Previous Close ]");
    ASSERT_EQ(compare.size(), 1u);
    // The compare name starts 13 pixels past the "VOL/OI:  " head, the same gap other entries
    // leave before their value.
    EXPECT_EQ(compare[0].points[0].x, bounds.left + RulerText("VOL/OI:  ").cx + 13);
    EXPECT_EQ(figure[0].points[0].x, compare[0].points[0].x + RulerText("[ Previous Close ]").cx + 5);
    // The kind draws no curve, but its label row is there.
    std::vector<std::string> rows;
    for (const RecordedCall& call : DrawTexts()) {
        if (call.flags == DT_CENTER) {
            rows.push_back(call.text);
        }
    }
    // Only one label row is drawn, for the volume entry.
    EXPECT_EQ(rows, std::vector<std::string>{"VOL"});
}

TEST_F(IndicatorPanesTest, PanesLeaveTheCanvasAsTheyFoundIt) {
    const auto chart = Chart(60);
    AddIndicatorPane(*chart, kRsiType);
    AddIndicatorPane(*chart);
    // A snapshot of the canvas state before drawing. Afterwards the pen, font, text colour and
    // background mode must match it, and no clip may remain.
    const plat::GdiState before = m_canvas.State();
    DrawPanes(*chart, 59);
    EXPECT_EQ(m_canvas.State().pen, before.pen);
    EXPECT_FALSE(m_canvas.State().clip.has_value());
    EXPECT_TRUE(plat::SameFont(m_canvas.State().font, before.font));
    EXPECT_EQ(m_canvas.State().textColor, before.textColor);
    EXPECT_EQ(m_canvas.State().bkMode, before.bkMode);
}

}  // namespace
}  // namespace render_test
