// The OpenGL indicator panes in the off-screen buffer: where their curves,
// bars and threshold lines land (pixel probes of a drawn frame), how their
// display lists are replayed and rebuilt, and the pane legend.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "gl/ChartLayerCaches.h"
#include "gl/DisplayList.h"
#include "marketdata/BaseData.h"
#include "marketdata/CotRecord.h"
#include "marketdata/DrawnData.h"
#include "render/CciScale.h"
#include "render/ChartFrameMath.h"
#include "render/RibbonGeometry.h"
#include "render/tests/GLRendererFixture.h"
#include "render/tests/PaneTestIndicator.h"

namespace render_test {
namespace {

constexpr int kBars = 40;
constexpr COLORREF kLine = RGB(250, 200, 0);
constexpr COLORREF kSecond = RGB(0, 120, 250);
constexpr COLORREF kThreshold = RGB(250, 0, 250);

class PanesGLTest : public GLRendererFixture {
protected:
    // A chart of rising bars with one pane of the type and the legend off.
    std::shared_ptr<CChart> PaneChart(int type, int bars = kBars) {
        std::shared_ptr<CChart> chart = OpenBars(RisingBars(bars));
        chart->GetPreferences().BOOL_CHART_SHOW_HUD = false;
        AddIndicatorPane(*chart, type);
        return chart;
    }

    static RECT Drawing(const CChart& chart, int pane = 0) {
        const IndicatorPane::Rect& r = chart.GetPane(pane)->GetRect();
        return RECT{r.left, r.top + 2, r.right, r.bottom};
    }

    // The centre of bar i's slot.
    static int Centre(CChart& chart, int bar) { return chart.TimeToX(chart.GetBarDate(bar)); }

    // Whether the colour shows within a pixel of (x, y) vertically.
    bool ColourNear(COLORREF colour, int x, int y) const {
        return CountOf(colour, RECT{x, y - 1, x + 1, y + 2}) > 0;
    }

    // Pixels of the colour in the drawing rectangle above (or below) row y.
    int Above(COLORREF colour, const RECT& rect, int y) const {
        return CountOf(colour, RECT{rect.left, rect.top, rect.right, y});
    }
    int Below(COLORREF colour, const RECT& rect, int y) const {
        return CountOf(colour, RECT{rect.left, y + 1, rect.right, rect.bottom});
    }
};

TEST_F(PanesGLTest, RsiLineAndThresholdLieOnTheGdiTwinsRows) {
    ScopedPaneIndicator rsi(16);
    rsi.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    rsi.indicator->values[16] = std::vector<double>(kBars, 0.7);
    rsi.indicator->Threshold(0, 30.0, 0, kThreshold);
    const auto chart = PaneChart(16);
    DrawTile(*chart);

    const RECT rect = Drawing(*chart);
    const int h = rect.bottom - rect.top - 1;
    ASSERT_GT(h, 20);
    const int x = Centre(*chart, kBars - 5);
    EXPECT_TRUE(ColourNear(kLine, x, static_cast<int>(rect.top + 0.3 * h)));
    EXPECT_TRUE(ColourNear(kThreshold, rect.left + 5, static_cast<int>(rect.top + 0.7 * h)));
    // Nothing of the curve leaves the pane.
    const RECT& price = chart->GetRect(kRegionPriceArea);
    EXPECT_EQ(CountOf(kLine, RECT{price.left, price.top, price.right, price.bottom}), 0);
    const PaneIndicator& entry = *chart->GetPane(0)->GetIndicator(0);
    EXPECT_EQ(entry.ranges[16].top, 1.0);
    EXPECT_EQ(entry.ranges[16].bottom, 0.0);
}

TEST_F(PanesGLTest, AutoScaledLineSpansThePaneAndFollowsANewRangeWithoutARebuild) {
    ScopedPaneIndicator atr(0);
    atr.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    std::vector<double> values(kBars, 1.5);
    values[kBars - 1] = 2.0;   // the top of the scale
    values[kBars - 10] = 1.0;  // its bottom
    atr.indicator->values[0] = values;
    const auto chart = PaneChart(0);
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const int h = rect.bottom - rect.top - 1;
    EXPECT_TRUE(ColourNear(kLine, Centre(*chart, kBars - 5), rect.top + h / 2));
    const std::shared_ptr<GL::DisplayList> list = chart->GetLayerCaches().GetList(ChartLayer::ATR);
    ASSERT_TRUE(list);

    // The list is emptied behind the drawer's back: a scroll only moves it,
    // so the older bars stay away, and the newest segment is drawn at once.
    { const GL::ListCompileScope empty(*list); }
    chart->SetScrollX(chart->GetScrollX() - 3 * chart->GetBarSpacingValue());
    DrawTile(*chart);
    EXPECT_FALSE(ColourNear(kLine, Centre(*chart, kBars - 5), rect.top + h / 2));
    // A new bar compiles it again.
    std::vector<Ohlc> bars = RisingBars(kBars + 1);
    SetBars(*chart, bars);
    values.push_back(2.0);
    atr.indicator->values[0] = values;
    DrawTile(*chart);
    EXPECT_TRUE(ColourNear(kLine, Centre(*chart, kBars - 5), rect.top + h / 2));
}

TEST_F(PanesGLTest, ANewCalculationOverTheSameBarsCompilesTheListAgain) {
    ScopedPaneIndicator rsi(16);
    rsi.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    rsi.indicator->values[16] = std::vector<double>(kBars, 0.5);
    const auto chart = PaneChart(16);
    DrawTile(*chart);
    // Another period, say: every value changes, the bars stay.
    rsi.indicator->values[16] = std::vector<double>(kBars, 0.2);
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const int h = rect.bottom - rect.top - 1;
    const int x = Centre(*chart, kBars - 8);
    EXPECT_TRUE(ColourNear(kLine, x, static_cast<int>(rect.top + 0.8 * h)));
    EXPECT_FALSE(ColourNear(kLine, x, rect.top + h / 2));
}

TEST_F(PanesGLTest, SignalLineIsDrawnOverTheOscillatorWhereTheyMeet) {
    ScopedPaneIndicator ppo(11);
    ppo.indicator->pens[0] = LOGPEN{PS_SOLID, {3, 3}, kLine};
    ppo.indicator->pens[1] = LOGPEN{PS_SOLID, {3, 3}, kSecond};
    std::vector<double> oscillator(kBars, 0.0);
    oscillator[kBars - 1] = 1.0;
    oscillator[kBars - 2] = -1.0;
    ppo.indicator->values[11] = oscillator;
    ppo.indicator->values[59] = std::vector<double>(kBars, 0.0);
    const auto chart = PaneChart(11);
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const int h = rect.bottom - rect.top - 1;
    // Both lines pass through the middle of the pane at bar 38's centre.
    const int x = Centre(*chart, kBars - 3);
    EXPECT_TRUE(ColourNear(kSecond, x, rect.top + h / 2));
}

TEST_F(PanesGLTest, LegendFillsTheRulerColumnAndWritesTheEntry) {
    ScopedPaneIndicator rsi(16);
    rsi.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    rsi.indicator->values[16] = std::vector<double>(kBars, 0.1);
    const auto chart = PaneChart(16);
    auto& prefs = chart->GetPreferences();
    prefs.BOOL_CHART_SHOW_HUD = true;
    prefs.BOOL_CHART_HUD_POS = true;
    prefs.COLOR_RULER_BG = RGB(90, 90, 90);
    prefs.COLOR_RULER_FG = RGB(230, 230, 10);
    DrawTile(*chart);

    const IndicatorPane::Rect& pane = chart->GetPane(0)->GetRect();
    const RECT& ruler = chart->GetRect(kRegionPriceRuler);
    EXPECT_GT(CountOf(prefs.COLOR_RULER_BG, RECT{ruler.left, pane.top + 1, ruler.right, pane.bottom}), 0);
    // The entry's first row, at the top of the pane, in the line's colour;
    // the curve itself lies far below it.
    EXPECT_GT(CountOf(kLine, RECT{pane.left, pane.top, pane.left + 120, pane.top + 16}), 0);
    // The scale labels and the label row in the ruler's text colour.
    EXPECT_GT(CountOf(prefs.COLOR_RULER_FG, RECT{ruler.left, pane.top + 1, ruler.right, pane.top + 16}), 0);
    EXPECT_GT(CountOf(prefs.COLOR_RULER_FG, RECT{ruler.left, pane.bottom - 16, ruler.right, pane.bottom}), 0);
}

TEST_F(PanesGLTest, TwoPanesOfOneKindEachShowTheirOwnCurve) {
    ScopedPaneIndicator rsi(16);
    rsi.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    rsi.indicator->values[16] = std::vector<double>(kBars, 0.5);
    const auto chart = PaneChart(16);
    AddIndicatorPane(*chart, 16);
    DrawTile(*chart);
    const int x = Centre(*chart, kBars - 5);
    for (const int pane : {0, 1}) {
        const RECT rect = Drawing(*chart, pane);
        EXPECT_TRUE(ColourNear(kLine, x, rect.top + (rect.bottom - rect.top - 1) / 2)) << pane;
    }
}

// --- Zero-centred panes: forex-sized values keep their bars.

TEST_F(PanesGLTest, MomentumBarsOfSmallValuesStandOnBothSidesOfZero) {
    ScopedPaneIndicator momentum(10);
    momentum.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    std::vector<double> values(kBars, 0.0);
    for (int i = 1; i < kBars; ++i) {
        values[static_cast<std::size_t>(i)] = i % 2 == 0 ? 0.0004 : -0.0004;
    }
    momentum.indicator->values[10] = values;
    const auto chart = PaneChart(10);
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const int zero = rect.top + (rect.bottom - rect.top - 4) / 2;
    const int even = Centre(*chart, kBars - 2);
    const int odd = Centre(*chart, kBars - 3);
    EXPECT_GT(CountOf(kLine, RECT{even, rect.top, even + 1, zero}), 10);
    EXPECT_EQ(CountOf(kLine, RECT{even, zero + 2, even + 1, rect.bottom}), 0);
    EXPECT_GT(CountOf(kLine, RECT{odd, zero + 2, odd + 1, rect.bottom}), 10);
    EXPECT_EQ(chart->GetPane(0)->GetIndicator(0)->ranges[10].top, 0.0004);
}

TEST_F(PanesGLTest, CciHistogramReachesItsValueOnTheFixedScale) {
    ScopedPaneIndicator cci(2);
    cci.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    cci.indicator->bools[0] = true;  // standard display, histogram
    cci.indicator->values[2] = std::vector<double>(kBars, 150.0);
    const auto chart = PaneChart(2);
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const render::CciScale scale(rect.top, rect.bottom);
    const int x = Centre(*chart, kBars - 4);
    EXPECT_EQ(m_context.Pixel(x, static_cast<int>((scale.Y(150.0) + scale.ZeroLine()) / 2)), kLine);
    EXPECT_NE(m_context.Pixel(x, static_cast<int>(scale.Y(150.0)) - 3), kLine);
    EXPECT_NE(m_context.Pixel(x, static_cast<int>(scale.ZeroLine()) + 3), kLine);
}

TEST_F(PanesGLTest, MacdBarsTakeTheBullAndBearPens) {
    ScopedPaneIndicator macd(8);
    macd.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    macd.indicator->pens[1] = PaneTestIndicator::Solid(kSecond);
    std::vector<double> values(kBars, 0.0);
    for (int i = 0; i < kBars; ++i) {
        values[static_cast<std::size_t>(i)] = i % 2 == 0 ? 0.002 : -0.001;
    }
    macd.indicator->values[49] = values;
    const auto chart = PaneChart(8);
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const int zero = rect.top + (rect.bottom - rect.top - 4) / 2;
    EXPECT_GT(Above(kLine, rect, zero), 0);
    EXPECT_EQ(Below(kLine, rect, zero + 1), 0);
    EXPECT_GT(Below(kSecond, rect, zero + 1), 0);
    EXPECT_EQ(Above(kSecond, rect, zero - 1), 0);
}

TEST_F(PanesGLTest, VolumeHistogramScalesToTheHighestCountInView) {
    ScopedPaneIndicator volume(22);
    volume.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    std::shared_ptr<CChart> chart = OpenBars(RisingBars(kBars));
    chart->GetPreferences().BOOL_CHART_SHOW_HUD = false;
    AddIndicatorPane(*chart, 22);
    {
        // Every bar trades 1000 but the last, which trades 2000.
        const auto series = chart->GetChartData();
        const TRAPI::LockedBars bars = series->LockBars();
        TRAPI::PriceSeries source;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            PriceRecord bar = bars[i];
            bar.SetVolume(i + 1 == bars.size() ? 2000 : 1000);
            source[bar.GetDate()] = bar;
        }
        series->ClearBars();
        const int minutes = chart->GetTimeFrameMinutes();
        series->InsertBar(minutes, minutes, source, chart->GetSymbol(), plat::OleDate(2000, 1, 1));
    }
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const int h = rect.bottom - rect.top - 1;
    const int x = Centre(*chart, kBars - 5);
    // Half the pane's height, from the bottom up.
    EXPECT_EQ(m_context.Pixel(x, rect.top + h / 2 + 3), kLine);
    EXPECT_NE(m_context.Pixel(x, rect.top + h / 2 - 3), kLine);
    EXPECT_EQ(m_context.Pixel(Centre(*chart, kBars - 1), rect.top + 3), kLine);
}

TEST_F(PanesGLTest, RibbonLinesTakeTheirGradedColours) {
    ScopedPaneIndicator ribbon(25);
    ribbon.indicator->pens[0] = PaneTestIndicator::Solid(RGB(255, 0, 0));
    ribbon.indicator->pens[1] = PaneTestIndicator::Solid(RGB(0, 0, 255));
    for (int line = 0; line < 8; ++line) {
        const int code = line == 0 ? 25 : 116 + line;
        ribbon.indicator->values[code] = std::vector<double>(kBars, 10.0 + line);
    }
    const auto chart = PaneChart(25);
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    // The last line at the top of the range, each line a seventh of the
    // range below the one after it.
    EXPECT_GT(CountOf(RGB(0, 0, 255), RECT{rect.left, rect.top, rect.right, rect.top + 3}), 20);
    const COLORREF fourth = render::RibbonLineColor(3, RGB(255, 0, 0), RGB(0, 0, 255));
    const double perLine = (rect.bottom - rect.top) / 7.0;
    EXPECT_TRUE(ColourNear(fourth, Centre(*chart, kBars - 5), static_cast<int>(rect.top + 4 * perLine)));
}

TEST_F(PanesGLTest, SeasonalCurveIsFilledDownToZeroAndProbabilityBarsStandAboutTheMiddle) {
    constexpr COLORREF kFill = RGB(0, 0, 200);
    ScopedPaneIndicator seasonal(26);
    seasonal.indicator->bools[0] = true;  // curve 1
    seasonal.indicator->bools[2] = true;  // filled
    seasonal.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    seasonal.indicator->pens[2] = PaneTestIndicator::Solid(kFill);
    seasonal.indicator->pens[3] = PaneTestIndicator::Solid(kSecond);
    seasonal.indicator->values[26] = std::vector<double>(kBars, 0.5);
    std::vector<double> years(kBars, 3.0);
    years[kBars - 5] = -3.0;
    seasonal.indicator->values[27] = years;
    const auto chart = PaneChart(26);
    AddIndicatorPane(*chart, 27);
    DrawTile(*chart);
    const RECT rect = Drawing(*chart, 0);
    const int x = Centre(*chart, kBars - 5);
    // The curve is the scale's top; the fill reaches the bottom.
    EXPECT_TRUE(ColourNear(kLine, x, rect.top));
    EXPECT_EQ(m_context.Pixel(x, (rect.top + rect.bottom) / 2), kFill);
    EXPECT_EQ(m_context.Pixel(x, rect.bottom - 2), kFill);

    const RECT prob = Drawing(*chart, 1);
    const int middle = prob.top + (prob.bottom - prob.top - 4) / 2;
    EXPECT_EQ(m_context.Pixel(Centre(*chart, kBars - 6), middle - 4), kSecond);
    EXPECT_EQ(m_context.Pixel(x, middle + 5), kSecond);
    EXPECT_NE(m_context.Pixel(x, middle - 4), kSecond);
}

TEST_F(PanesGLTest, CommitmentsShowLongsAboveAndDarkenedShortsBelowTheZeroLine) {
    ScopedPaneIndicator cot(28);
    cot.indicator->ints[0] = 2;   // long and short, histogram
    cot.indicator->ints[2] = 50;  // shade percent
    cot.indicator->bools[0] = true;
    cot.indicator->pens[0] = PaneTestIndicator::Solid(RGB(255, 0, 0));
    cot.indicator->pens[1] = LOGPEN{PS_NULL, {1, 1}, RGB(0, 0, 255)};
    cot.indicator->pens[2] = LOGPEN{PS_NULL, {1, 1}, RGB(0, 255, 0)};
    cot.indicator->pens[3] = LOGPEN{PS_NULL, {1, 1}, RGB(255, 255, 0)};
    const auto chart = PaneChart(28);
    const auto set = m_api->FindSymbolData(chart->GetSymbol(), true);
    for (const int date : {20090120, 20090127, 20090203, 20090210, 20090217, 20090224}) {
        DataRecCOT report;
        report.date = date;
        report.futures.commercialLong = 300;
        report.futures.commercialShort = 300;
        set->AddCotRecord(report);
    }
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const int zero = rect.top + 1 + (rect.bottom - rect.top - 3) / 2;
    EXPECT_GT(Above(RGB(255, 0, 0), rect, zero), 0);
    EXPECT_EQ(Below(RGB(255, 0, 0), rect, zero + 1), 0);
    EXPECT_GT(Below(RGB(127, 0, 0), rect, zero), 0);
}

}  // namespace
}  // namespace render_test
