// The OpenGL indicator panes in the off-screen buffer: where their curves,
// bars and threshold lines land (pixel probes of a drawn frame), how their
// display lists are replayed and rebuilt, and the pane legend.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "gl/ChartLayerCaches.h"
#include "gl/DisplayList.h"
#include "marketdata/BaseData.h"
#include "marketdata/CotRecord.h"
#include "marketdata/DrawnData.h"
#include "platform/ShellColors.h"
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
    explicit PanesGLTest(int connType = document_test::kForexConn) : GLRendererFixture(connType) {}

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

    // The first row of column x within the rectangle that shows the colour;
    // -1 when none does.
    int FirstRow(COLORREF colour, int x, const RECT& rect) const {
        for (int y = rect.top; y < rect.bottom; ++y) {
            if (m_context.Pixel(x, y) == colour) {
                return y;
            }
        }
        return -1;
    }

    // Gives the chart's bars the counts (a bar without one trades nothing).
    static void SetVolumes(CChart& chart, const std::vector<std::int64_t>& counts) {
        const auto series = chart.GetChartData();
        TRAPI::PriceSeries source;
        {
            const TRAPI::LockedBars bars = series->LockBars();
            for (std::size_t i = 0; i < bars.size(); ++i) {
                PriceRecord bar = bars[i];
                bar.SetVolume(i < counts.size() ? counts[i] : 0);
                source[bar.GetDate()] = bar;
            }
        }
        series->ClearBars();
        const int minutes = chart.GetTimeFrameMinutes();
        series->InsertBar(minutes, minutes, source, chart.GetSymbol(), plat::OleDate(2000, 1, 1));
    }

    // The commitments pane with only the pens given shown (a group's pen
    // index 0 to 2, 3 the open interest) in the display mode.
    static void CotPens(ScopedPaneIndicator& cot, int mode,
                        const std::vector<std::pair<int, COLORREF>>& shown) {
        cot.indicator->ints[0] = mode;
        for (int pen = 0; pen < 4; ++pen) {
            cot.indicator->pens[pen] = LOGPEN{PS_NULL, {1, 1}, RGB(1, 1, 1)};
        }
        for (const auto& [pen, colour] : shown) {
            cot.indicator->pens[pen] = PaneTestIndicator::Solid(colour);
        }
    }

    // Reports of the chart's symbol: date, commercials long and short, open
    // interest.
    void AddReports(const CChart& chart, const std::vector<std::array<int, 4>>& reports) {
        const auto set = m_api->FindSymbolData(chart.GetSymbol(), true);
        for (const auto& [date, longs, shorts, interest] : reports) {
            DataRecCOT report;
            report.date = date;
            report.futures.commercialLong = longs;
            report.futures.commercialShort = shorts;
            report.futures.openInterest = interest;
            set->AddCotRecord(report);
        }
    }

    // The right edge of the slot of the bar dated so.
    static int SlotEnd(CChart& chart, const plat::OleDate& date) {
        return chart.TimeToX(date) + chart.GetBarSpacingValue() / 2;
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
    // The OpenGL pane stores half the magnitude.
    EXPECT_EQ(chart->GetPane(0)->GetIndicator(0)->ranges[10].top, 0.0002);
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
    // Filled in the shade of the line's colour.
    const COLORREF fill = plat::ShadeColor(kLine);
    const int x = Centre(*chart, kBars - 4);
    EXPECT_EQ(m_context.Pixel(x, static_cast<int>((scale.Y(150.0) + scale.ZeroLine()) / 2)), fill);
    EXPECT_NE(m_context.Pixel(x, static_cast<int>(scale.Y(150.0)) - 3), fill);
    EXPECT_NE(m_context.Pixel(x, static_cast<int>(scale.ZeroLine()) + 3), fill);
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
    // Half the pane's height, from the bottom up, filled in the shade of
    // the bar colour.
    const COLORREF fill = plat::ShadeColor(kLine);
    EXPECT_EQ(m_context.Pixel(x, rect.top + h / 2 + 3), fill);
    EXPECT_NE(m_context.Pixel(x, rect.top + h / 2 - 3), fill);
    EXPECT_EQ(m_context.Pixel(Centre(*chart, kBars - 1), rect.top + 3), fill);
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
    CotPens(cot, 2, {{0, RGB(255, 0, 0)}});  // long and short, histogram
    cot.indicator->ints[2] = 50;             // shade percent
    cot.indicator->bools[0] = true;
    const auto chart = PaneChart(28);
    AddReports(*chart, {{20090120, 300, 300, 0},
                        {20090127, 300, 300, 0},
                        {20090203, 300, 300, 0},
                        {20090210, 300, 300, 0},
                        {20090217, 300, 300, 0},
                        {20090224, 300, 300, 0}});
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const int zero = rect.top + 1 + (rect.bottom - rect.top - 3) / 2;
    EXPECT_GT(Above(RGB(255, 0, 0), rect, zero), 0);
    EXPECT_EQ(Below(RGB(255, 0, 0), rect, zero + 1), 0);
    EXPECT_GT(Below(RGB(127, 0, 0), rect, zero), 0);
}

// --- The OpenGL panes' own rules, where they differ from the GDI twins.

// Each zero-centred kind draws a bar of its magnitude from its own zero
// line, filled in its colour or that colour's shade, stores its scale pair
// and puts a value threshold at the magnitude on its own row.
TEST_F(PanesGLTest, ZeroCentredKindsStandOnTheirOwnZeroLines) {
    struct Case {
        int type;
        int series;
        int secondSeries;  // 0: none
        COLORREF fill;
        double pairTop;     // of a magnitude of 1
        double levelAtTop;  // a value threshold at the magnitude (the KST's reads ten times it)
        int thresholdDrop;  // its row below the drawing rectangle's top
        // The pane's span and zero line, from the drawing rectangle.
        double (*span)(const RECT&);
        double (*zero)(const RECT&, double span);
    };
    const auto trimmed = [](const RECT& r) { return r.bottom - r.top - 4.0; };
    const auto full = [](const RECT& r) { return r.bottom - r.top - 1.0; };
    const auto middle = [](const RECT& r, double) { return static_cast<double>((r.top + r.bottom) / 2); };
    const auto belowHalf = [](const RECT& r, double span) { return r.top + span / 2 + 1; };
    const auto raised = [](const RECT& r, double) { return (r.top + r.bottom) / 2.0 - 1; };
    const auto whole = [](const RECT& r) { return r.bottom - r.top + 0.0; };
    const Case cases[] = {
        {10, 10, 0, kLine, 0.5, 1.0, 2, trimmed, middle},
        {20, 20, 57, kLine, 0.5, 1.0, 0, trimmed, raised},
        {3, 3, 0, kSecond, 0.5, 1.0, 0, full, belowHalf},
        {23, 23, 0, kLine, 0.5, 1.0, 0, full, belowHalf},
        {5, 5, 0, plat::ShadeColor(kSecond), 0.5, 1.0, 0, trimmed, belowHalf},
        {7, 7, 61, plat::ShadeColor(kLine), 1.0, 10.0, 0, full, middle},
        {8, 49, 0, kLine, 1.0, 1.0, 0, whole, middle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ScopedPaneIndicator kind(c.type);
        kind.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
        kind.indicator->pens[1] = PaneTestIndicator::Solid(kSecond);
        kind.indicator->values[c.series] = std::vector<double>(kBars, 1.0);
        if (c.secondSeries != 0) {
            kind.indicator->values[c.secondSeries] = std::vector<double>(kBars, -0.5);
        }
        if (c.type == 5) {
            // The gator's lower bars have no negative value to draw.
            kind.indicator->values[60] = std::vector<double>(kBars, 1.0);
        }
        if (c.type == 23) {
            kind.indicator->ints[0] = 5;  // %B's histogram needs a period
        }
        kind.indicator->Threshold(0, c.levelAtTop, 1, kThreshold);
        const auto chart = PaneChart(c.type);
        DrawTile(*chart);
        const RECT rect = Drawing(*chart);
        const double span = c.span(rect);
        const double zero = c.zero(rect, span);
        const int x = Centre(*chart, kBars - 5);
        EXPECT_EQ(m_context.Pixel(x, static_cast<int>(std::floor(zero - 0.5 - 1e-9))), c.fill);
        EXPECT_NE(m_context.Pixel(x, static_cast<int>(std::ceil(zero - 0.5 + 1e-9))), c.fill);
        EXPECT_EQ(m_context.Pixel(x, static_cast<int>((zero + rect.top) / 2)), c.fill);
        EXPECT_EQ(chart->GetPane(0)->GetIndicator(0)->ranges[static_cast<std::size_t>(c.type)].top,
                  c.pairTop);
        EXPECT_EQ(FirstRow(kThreshold, rect.left + 2, rect), rect.top + c.thresholdDrop);
    }
}

// The KST's lines stand on the symmetric scale of its bars.
TEST_F(PanesGLTest, KstLinesStandOnTheSymmetricScale) {
    ScopedPaneIndicator kst(7);
    kst.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    kst.indicator->pens[1] = PaneTestIndicator::Solid(kSecond);
    kst.indicator->ints[9] = 1;  // lines
    std::vector<double> values(kBars, 0.5);
    values[kBars - 10] = -1.0;
    kst.indicator->values[7] = values;
    kst.indicator->values[61] = std::vector<double>(kBars, -0.5);
    const auto chart = PaneChart(7);
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const double span = rect.bottom - rect.top - 1.0;
    const double zero = (rect.top + rect.bottom) / 2;
    const int x = Centre(*chart, kBars - 5);
    EXPECT_TRUE(ColourNear(kLine, x, static_cast<int>(zero - span / 4)));
    EXPECT_TRUE(ColourNear(kSecond, x, static_cast<int>(zero + span / 4)));
    EXPECT_EQ(chart->GetPane(0)->GetIndicator(0)->ranges[7].top, 1.0);
}

// SRSI's and OBV's curves lie one pixel and PRCR's two below the rows of
// their scales, on which their threshold lines stand.
TEST_F(PanesGLTest, SomeLineCurvesLieBelowTheirScalesRows) {
    struct Case {
        int type;
        double flat;  // the curve's value over the newest bars
        double low;   // two older bars' values, the scale's ends
        double high;
        double level;
        int unit;
        int drop;
    };
    const Case cases[] = {
        {17, 0.5, 0.0, 1.0, 50.0, 0, 1},
        {13, 1000.0, 0.0, 2000.0, 1000.0, 1, 1},
        {14, -50.0, -50.0, -50.0, 50.0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ScopedPaneIndicator kind(c.type);
        kind.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
        std::vector<double> values(kBars, c.flat);
        values[kBars - 10] = c.low;
        values[kBars - 11] = c.high;
        kind.indicator->values[c.type] = values;
        kind.indicator->Threshold(0, c.level, c.unit, kThreshold);
        const auto chart = PaneChart(c.type);
        DrawTile(*chart);
        const RECT rect = Drawing(*chart);
        const int threshold = FirstRow(kThreshold, rect.left + 2, rect);
        ASSERT_GE(threshold, rect.top);
        EXPECT_EQ(FirstRow(kLine, Centre(*chart, kBars - 5), rect), threshold + c.drop);
    }
}

// The trigger starts with the segment into the first bar after its period.
TEST_F(PanesGLTest, MacdTriggerStartsIntoTheFirstBarAfterItsPeriod) {
    constexpr int kPeriod = 30;
    ScopedPaneIndicator macd(8);
    macd.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    macd.indicator->pens[2] = PaneTestIndicator::Solid(kSecond);
    macd.indicator->bools[0] = true;  // trigger shown
    macd.indicator->ints[2] = kPeriod;
    macd.indicator->values[49] = std::vector<double>(kBars, 1.0);
    macd.indicator->values[50] = std::vector<double>(kBars, -0.5);
    const auto chart = PaneChart(8);
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const int y = static_cast<int>((rect.top + rect.bottom) / 2 + (rect.bottom - rect.top) / 4.0);
    const int between = (Centre(*chart, kPeriod) + Centre(*chart, kPeriod + 1)) / 2;
    EXPECT_TRUE(ColourNear(kSecond, between, y));
    const int before = (Centre(*chart, kPeriod - 1) + Centre(*chart, kPeriod)) / 2;
    EXPECT_FALSE(ColourNear(kSecond, before, y));
}

// Every volume bar is drawn, one without volume too: the line drops to it.
TEST_F(PanesGLTest, VolumeLineDropsToABarWithoutVolume) {
    ScopedPaneIndicator volume(22);
    volume.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    volume.indicator->ints[1] = 1;  // line
    const auto chart = PaneChart(22);
    std::vector<std::int64_t> counts(kBars, 1000);
    counts[kBars - 5] = 0;
    SetVolumes(*chart, counts);
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    // The segment into the quiet bar joins the right edges of the slots.
    const int end = Centre(*chart, kBars - 5) + chart->GetBarSpacingValue() / 2;
    const int start = end - chart->GetBarSpacingValue();
    EXPECT_GT(CountOf(kLine, RECT{start + 1, rect.top + 10, end - 1, rect.bottom - 10}), 0);
}

// Histogram bars framed in the bar colour and filled in its shade.
TEST_F(PanesGLTest, VolumeHistogramIsFramedInTheBarColour) {
    ScopedPaneIndicator volume(22);
    volume.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    const auto chart = PaneChart(22);
    SetVolumes(*chart, std::vector<std::int64_t>(kBars, 1000));
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const int mid = (rect.top + rect.bottom) / 2;
    const int end = Centre(*chart, kBars - 5) + chart->GetBarSpacingValue() / 2;
    EXPECT_EQ(m_context.Pixel(end - 5, mid), plat::ShadeColor(kLine));
    EXPECT_GT(CountOf(kLine, RECT{end - 1, mid - 5, end + 1, mid + 5}), 0);
}

// No bar in view trades: the scale is that of every bar up to the last.
TEST_F(PanesGLTest, VolumeScaleFallsBackToAllBarsWhenNoneInViewTrades) {
    constexpr int kMany = 400;
    ScopedPaneIndicator volume(22);
    volume.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    const auto chart = PaneChart(22, kMany);
    std::vector<std::int64_t> counts(kMany, 0);
    counts[3] = 5000;
    SetVolumes(*chart, counts);
    DrawTile(*chart);
    ASSERT_LT(chart->TimeToX(chart->GetBarDate(3)), chart->GetRect(kRegionPriceArea).left);
    EXPECT_EQ(chart->GetPane(0)->GetIndicator(0)->ranges[22].top, 5000.0);
}

// The seasonal pane: 0 on the bottom edge, thresholds by the pane's height,
// the curve up to the expiration and no further.
TEST_F(PanesGLTest, SeasonalCurveEndsAtTheExpirationAndThresholdsStandOnThePaneHeight) {
    constexpr int kFuture = 1;
    ScopedPaneIndicator seasonal(26);
    seasonal.indicator->bools[0] = true;  // curve 1
    seasonal.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    seasonal.indicator->values[26] = std::vector<double>(kBars + 30, 0.2);
    seasonal.indicator->bools[9] = true;  // threshold 1 at 50 %
    seasonal.indicator->doubles[0] = 50.0;
    seasonal.indicator->pens[6] = PaneTestIndicator::Solid(kThreshold);
    m_api->expiration = document_test::TradingDay(kFirstDay + kBars - 1 + kFuture);
    const auto chart = PaneChart(26);
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    EXPECT_EQ(FirstRow(kThreshold, rect.left + 2, rect), rect.top + (rect.bottom - rect.top) / 2);
    const auto futureX = [&](int days) {
        return chart->TimeToX(document_test::TradingDay(kFirstDay + kBars - 1 + days));
    };
    ASSERT_LT(futureX(kFuture + 1), chart->GetRect(kRegionPriceArea).right);
    // The highest value stands h pixels above the bottom edge; the curve
    // runs into the expiration's slot and no further.
    const int high = rect.bottom - (rect.bottom - rect.top - 1);
    EXPECT_TRUE(ColourNear(kLine, futureX(kFuture) - 2, high));
    EXPECT_FALSE(ColourNear(kLine, futureX(kFuture + 1) - 2, high));
}

// Probability columns of whole years about the pane's middle.
TEST_F(PanesGLTest, ProbabilityColumnsShowWholeYears) {
    ScopedPaneIndicator seasonal(26);
    seasonal.indicator->pens[3] = PaneTestIndicator::Solid(kSecond);
    seasonal.indicator->values[27] = std::vector<double>(kBars, 2.7);
    const auto chart = PaneChart(27);
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const int middle = (rect.top + rect.bottom) / 2;
    const double perYear = (rect.bottom - rect.top) / (2 * 2.7);
    const int x = Centre(*chart, kBars - 5);
    EXPECT_EQ(m_context.Pixel(x, static_cast<int>(middle - 1.5 * perYear)), kSecond);
    EXPECT_NE(m_context.Pixel(x, static_cast<int>(middle - 2.35 * perYear)), kSecond);
    EXPECT_DOUBLE_EQ(chart->GetPane(0)->GetIndicator(0)->ranges[27].top, 1.35);
}

// The long-and-short histogram of a daily chart starts a report's slots at
// its bar and runs them rightwards.
TEST_F(PanesGLTest, CommitmentsLongAndShortSlotsStartAtTheReportsBar) {
    ScopedPaneIndicator cot(28);
    CotPens(cot, 2, {{0, RGB(255, 0, 0)}});  // long and short, histogram
    const auto chart = PaneChart(28);
    AddReports(*chart, {{20090217, 300, 100, 0}, {20090224, 300, 100, 0}, {20090303, 300, 100, 0}});
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    // The oldest report is never drawn, the others at the Friday of their
    // week: nothing left of the first drawn one's bar, the last one's slots
    // right of its bar.
    const int s = chart->GetBarSpacingValue();
    const int first = chart->TimeToX(plat::OleDate(2009, 2, 27)) + s / 2;
    const int last = chart->TimeToX(plat::OleDate(2009, 3, 6)) + s / 2;
    EXPECT_EQ(CountOf(RGB(255, 0, 0), RECT{first - 2 * s, rect.top, first - 1, rect.bottom}), 0);
    EXPECT_GT(CountOf(RGB(255, 0, 0), RECT{last + 1, rect.top, last + 2 * s, rect.bottom}), 0);
}

// The net positions stand about the pane's middle row, the largest a pixel
// short of the drawing rectangle's top.
TEST_F(PanesGLTest, CommitmentsNetBarsStandOnThePanesMiddle) {
    ScopedPaneIndicator cot(28);
    CotPens(cot, 0, {{0, RGB(255, 0, 0)}});
    const auto chart = PaneChart(28);
    AddReports(*chart, {{20090217, 300, 100, 0}, {20090224, 300, 100, 0}, {20090303, 300, 100, 0}});
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const int middle = (rect.top + rect.bottom) / 2;
    // The daily net bars fill the spacings left of their report's bar.
    const int x = chart->TimeToX(plat::OleDate(2009, 3, 4));
    EXPECT_EQ(m_context.Pixel(x, middle - 1), RGB(255, 0, 0));
    EXPECT_NE(m_context.Pixel(x, middle), RGB(255, 0, 0));
    EXPECT_EQ(m_context.Pixel(x, rect.top + 2), RGB(255, 0, 0));
    // The pair holds half the largest net either way.
    EXPECT_DOUBLE_EQ(chart->GetPane(0)->GetIndicator(0)->ranges[28].top, 100.0);
    EXPECT_DOUBLE_EQ(chart->GetPane(0)->GetIndicator(0)->ranges[28].bottom, -100.0);
}

// The open interest in view spans the pane's height less one pixel: the
// highest on the drawing rectangle's top row, the lowest on its last.
TEST_F(PanesGLTest, CommitmentsOpenInterestSpansThePane) {
    ScopedPaneIndicator cot(28);
    CotPens(cot, 1, {{3, RGB(255, 255, 0)}});
    const auto chart = PaneChart(28);
    AddReports(*chart, {{20090210, 0, 0, 300},
                        {20090217, 0, 0, 100},
                        {20090224, 0, 0, 100},
                        {20090303, 0, 0, 300},
                        {20090310, 0, 0, 300}});
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    // Flat between the Fridays of the reports of 17 and 24 February, and of
    // 3 and 10 March.
    const int low = chart->TimeToX(plat::OleDate(2009, 2, 24));
    const int high = chart->TimeToX(plat::OleDate(2009, 3, 10));
    EXPECT_EQ(m_context.Pixel(low, rect.bottom - 1), RGB(255, 255, 0));
    EXPECT_NE(m_context.Pixel(low, rect.bottom - 4), RGB(255, 255, 0));
    EXPECT_EQ(m_context.Pixel(high, rect.top), RGB(255, 255, 0));
}

// The net lines of a daily chart repeat the previous report's values for a
// report at the first six bars: the first report, on the fifth bar, stands
// on the middle row; the next one, on the tenth, at the scale's top.
TEST_F(PanesGLTest, CommitmentsDailyNetLinesStartOnTheMiddleWithinTheFirstBars) {
    ScopedPaneIndicator cot(28);
    CotPens(cot, 1, {{0, RGB(255, 0, 0)}});
    const auto chart = PaneChart(28, 12);
    ASSERT_EQ(chart->GetBarDate(0).GetDay(), 19);  // Monday 19 January 2009
    AddReports(*chart, {{20090113, 0, 0, 0}, {20090120, 300, 100, 0}, {20090127, 300, 100, 0}});
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const int middle = (rect.top + rect.bottom) / 2;
    const int first = SlotEnd(*chart, plat::OleDate(2009, 1, 23));
    EXPECT_GT(CountOf(RGB(255, 0, 0), RECT{first + 2, middle - 6, first + 3, middle + 2}), 0);
    EXPECT_EQ(CountOf(RGB(255, 0, 0), RECT{first + 2, rect.top, first + 3, rect.top + 4}), 0);
}

// The long and short lines read a report at the series' first bar too; its
// open interest alone lies on the mid line.
TEST_F(PanesGLTest, CommitmentsLongAndShortLinesReadTheFirstBarsReport) {
    ScopedPaneIndicator cot(28);
    CotPens(cot, 3, {{0, RGB(255, 0, 0)}});
    // Trading days from Friday 16 January 2009.
    const auto chart = OpenBars(RisingBars(12), 9);
    chart->GetPreferences().BOOL_CHART_SHOW_HUD = false;
    AddIndicatorPane(*chart, 28);
    AddReports(*chart, {{20090109, 0, 0, 0}, {20090116, 300, 100, 0}, {20090123, 300, 100, 0}});
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    // The longs run flat along the top from the first bar.
    const int first = SlotEnd(*chart, chart->GetBarDate(0));
    ASSERT_GT(first, rect.left);
    EXPECT_GT(CountOf(RGB(255, 0, 0), RECT{first + 2, rect.top, first + 3, rect.top + 3}), 0);
}

// The OpenGL histogram divides its slots in fifths of a bar spacing: two
// groups over the five spacings before a daily report take twelve fifths
// each, so the second ends two pixels short of the report's bar.
TEST_F(PanesGLTest, CommitmentsSlotsDivideFifthsOfASpacing) {
    ScopedPaneIndicator cot(28);
    CotPens(cot, 0, {{0, RGB(255, 0, 0)}, {1, RGB(0, 0, 255)}});
    const auto chart = PaneChart(28);
    const auto set = m_api->FindSymbolData(chart->GetSymbol(), true);
    for (const int date : {20090217, 20090224, 20090303}) {
        DataRecCOT report;
        report.date = date;
        report.futures.commercialLong = 300;
        report.futures.nonCommercialLong = 300;
        set->AddCotRecord(report);
    }
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    ASSERT_EQ(chart->GetBarSpacingValue(), 10);
    const int x = SlotEnd(*chart, plat::OleDate(2009, 3, 6));
    const RECT column{x - 1, rect.top, x, rect.bottom};
    EXPECT_GT(CountOf(RGB(0, 0, 255), RECT{x - 4, rect.top, x - 3, rect.bottom}), 0);
    EXPECT_EQ(CountOf(RGB(0, 0, 255), column), 0);
    EXPECT_GT(CountOf(RGB(255, 0, 0), RECT{x - 28, rect.top, x - 27, rect.bottom}), 0);
    EXPECT_EQ(CountOf(RGB(255, 0, 0), RECT{x - 25, rect.top, x - 24, rect.bottom}), 0);
}

// The OpenGL view walks the reports from the series' first bar, so the
// lines of a scrolled chart come in from the pane's left edge.
TEST_F(PanesGLTest, CommitmentsLinesComeInFromThePanesLeftEdge) {
    ScopedPaneIndicator cot(28);
    CotPens(cot, 1, {{0, RGB(255, 0, 0)}});
    const int bars = 200;
    const auto chart = PaneChart(28, bars);
    std::vector<std::array<int, 4>> reports;
    for (int week = 0; week < 44; ++week) {
        const plat::OleDate tuesday(plat::OleDate(2009, 1, 6).Raw() + 7.0 * week);
        const int date = tuesday.GetYear() * 10000 + tuesday.GetMonth() * 100 + tuesday.GetDay();
        reports.push_back({date, week % 2 == 0 ? 300 : 200, 100, 0});
    }
    AddReports(*chart, reports);
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    ASSERT_LT(SlotEnd(*chart, chart->GetBarDate(0)), rect.left);
    // No report is drawn within the first columns of the pane.
    int firstReport = -1;
    for (int bar = 0; bar < bars && firstReport < rect.left; ++bar) {
        const plat::OleDate date = chart->GetBarDate(bar);
        if (date.GetDayOfWeek() == 6) {  // Friday
            firstReport = SlotEnd(*chart, date);
        }
    }
    ASSERT_GT(firstReport, rect.left + 3);
    EXPECT_GT(CountOf(RGB(255, 0, 0), RECT{rect.left, rect.top, rect.left + 3, rect.bottom}), 0);
}

// On daily futures charts the open interest stands on 0, five pixels above
// the pane's bottom, the highest value in view at its top.
class PanesGLFuturesTest : public PanesGLTest {
protected:
    PanesGLFuturesTest() : PanesGLTest(document_test::kFuturesConn) {}
};

TEST_F(PanesGLFuturesTest, OpenInterestStandsOnZero) {
    ScopedPaneIndicator volume(22);
    volume.indicator->pens[0] = PaneTestIndicator::Solid(kLine);
    volume.indicator->pens[2] = PaneTestIndicator::Solid(kSecond);
    volume.indicator->bools[1] = true;  // show the open interest
    std::vector<double> interest(kBars, 1000.0);
    interest[kBars - 10] = 2000.0;
    volume.indicator->values[125] = interest;
    const auto chart = PaneChart(22);
    DrawTile(*chart);
    const RECT rect = Drawing(*chart);
    const double half = rect.bottom - 5 - (rect.bottom - rect.top - 5) / 2.0;
    EXPECT_TRUE(ColourNear(kSecond, Centre(*chart, kBars - 8), static_cast<int>(half)));
}

}  // namespace
}  // namespace render_test
