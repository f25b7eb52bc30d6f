#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "platform/ShellColors.h"
#include "render/ChartRendererGDI.h"
#include "render/CotPaneFigure.h"
#include "render/CotReportWalk.h"
#include "render/PaneScale.h"
#include "render/VolumeBars.h"
#include "render/tests/PaneTestIndicator.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

using plat::RecordedCall;
using plat::RecordedLine;

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kYellow = RGB(220, 220, 0);
constexpr int kBars = 60;
constexpr int kLast = kBars - 1;

// Rectangles and points as comparable values.
std::array<long, 4> Box(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}
std::pair<long, long> At(const POINT& p) {
    return {p.x, p.y};
}

int Trunc(double value) {
    return static_cast<int>(std::trunc(value));
}

class PaneDrawersTest : public RendererFixture {
protected:
    // A daily chart with one pane of the type, laid out for drawing.
    std::shared_ptr<CChart> Chart(int type, int bars = kBars) {
        std::shared_ptr<CChart> chart = OpenChart(bars);
        while (chart->GetPaneCount() > 0) {
            chart->RemovePane(0);
        }
        chart->GetPreferences().BOOL_CHART_SHOW_HUD = false;
        AddIndicatorPane(*chart, type);
        chart->SetScrollX(0);
        m_renderer = MakeRenderer(m_canvas, *chart);
        m_canvas.Clear();
        return chart;
    }

    static PaneIndicator& Entry(CChart& chart) { return *chart.GetPane(0)->GetIndicator(0); }

    // The pane's left and right with the rows the test chooses.
    static RECT Rows(const CChart& chart, int top, int bottom) {
        const IndicatorPane::Rect& r = chart.GetPane(0)->GetRect();
        return RECT{r.left, top, r.right, bottom};
    }

    // The right end of bar i's slot when the last bar sits at the plot's
    // right edge.
    static int X(const CChart& chart, int bar, int last = kLast) {
        return chart.GetRect(kRegionPriceArea).right - (last - bar) * chart.GetBarSpacingValue();
    }

    std::vector<RecordedLine> LinesIn(COLORREF color) const {
        std::vector<RecordedLine> lines;
        for (const RecordedLine& line : m_canvas.LinesDrawn()) {
            if (line.pen.color == color) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::vector<RecordedCall> Calls(RecordedCall::Kind kind) const { return m_canvas.CallsOf(kind); }

    bool TextDrawn(const std::string& text) const {
        for (const RecordedCall& call : Calls(RecordedCall::Kind::TextOut)) {
            if (call.text == text) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<ChartRendererGDI> m_renderer;
};

// --- CCI: a fixed -300 .. +300 scale one pixel lower than the frame's.

TEST_F(PaneDrawersTest, CciLineLiesOnTheFixedScale) {
    ScopedPaneIndicator cci(2);
    cci.indicator->pens[0] = PaneTestIndicator::Solid(kRed);
    cci.indicator->bools[0] = true;  // standard display
    cci.indicator->ints[1] = 1;      // the line
    std::vector<double> values(kBars, 0.0);
    values[kLast] = 300.0;
    values[kLast - 1] = 100.0;
    values[kLast - 2] = -300.0;
    cci.indicator->values[2] = values;
    const auto chart = Chart(2);
    m_renderer->DrawCCI(kLast, Entry(*chart), Rows(*chart, 100, 201));

    const std::vector<RecordedLine> lines = LinesIn(kRed);
    ASSERT_GE(lines.size(), 3u);
    const int s = chart->GetBarSpacingValue();
    // Top 100, bottom 201: h = 100; 300 at 101, 100 at 134 (134.33), -300 at 201.
    EXPECT_EQ(At(lines[0].to), At(POINT{X(*chart, kLast) - s / 2, 101}));
    EXPECT_EQ(At(lines[0].from), At(POINT{X(*chart, kLast) - s - s / 2, 134}));
    EXPECT_EQ(lines[1].from.y, 201);
    // A zero value lies on the zero line, h / 2 + top + 1.
    EXPECT_EQ(lines[2].from.y, 151);
    EXPECT_EQ(m_renderer->ScaleLabels(2), (std::pair<std::string, std::string>{"300", "(300)"}));
    EXPECT_EQ(Entry(*chart).ranges[2].top, 300.0);
    EXPECT_EQ(Entry(*chart).ranges[2].bottom, -300.0);
}

TEST_F(PaneDrawersTest, CciHistogramStandsOnTheZeroLineAfterThePeriod) {
    ScopedPaneIndicator cci(2);
    cci.indicator->pens[0] = PaneTestIndicator::Solid(kRed);
    cci.indicator->bools[0] = true;
    cci.indicator->ints[0] = 56;  // period: bars up to 56 draw nothing
    std::vector<double> values(kBars, 150.0);
    values[kLast] = 300.0;
    values[kLast - 1] = 0.0;
    values[kLast - 2] = -300.0;
    cci.indicator->values[2] = values;
    cci.indicator->Threshold(0, 100.0, 1, kYellow);  // on the value scale
    cci.indicator->Threshold(1, 0.0, 0, kYellow);    // percent of the height: one lower than bottom - 1
    cci.indicator->Threshold(2, -100.0, 1, kYellow);
    const auto chart = Chart(2);
    m_renderer->DrawCCI(kLast, Entry(*chart), Rows(*chart, 100, 201));

    const int s = chart->GetBarSpacingValue();
    const int x = X(*chart, kLast);
    const std::vector<RecordedCall> bars = Calls(RecordedCall::Kind::Rectangle);
    ASSERT_EQ(bars.size(), 2u);  // bars 59 and 57; 56 is the period
    EXPECT_EQ(Box(bars[0].rect), Box(RECT{x - s, 101, x, 151}));
    EXPECT_EQ(bars[0].state.brush.color, kRed);
    EXPECT_EQ(bars[0].state.pen.color, plat::ShadeColor(kRed));
    EXPECT_EQ(Box(bars[1].rect), Box(RECT{x - 3 * s, 151, x - 2 * s, 201}));
    // A zero value: a line along the zero line across the slot.
    const std::vector<RecordedLine> flat = LinesIn(kRed);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(At(flat[0].from), At(POINT{x - 2 * s, 151}));
    EXPECT_EQ(At(flat[0].to), At(POINT{x - s, 151}));

    std::vector<int> thresholdRows;
    for (const RecordedLine& line : LinesIn(kYellow)) {
        if (line.from.y == line.to.y &&
            std::find(thresholdRows.begin(), thresholdRows.end(), line.from.y) == thresholdRows.end()) {
            thresholdRows.push_back(line.from.y);
        }
    }
    EXPECT_EQ(thresholdRows, (std::vector<int>{134, 201, 167}));
    EXPECT_TRUE(TextDrawn(" 100.00"));
    EXPECT_TRUE(TextDrawn(" 0%"));
    EXPECT_TRUE(TextDrawn(" (100.00)"));
}

// --- MACD: symmetric about zero, H = bottom - top - 4.

TEST_F(PaneDrawersTest, MacdHistogramBodiesAndZeroBars) {
    ScopedPaneIndicator macd(8);
    macd.indicator->pens[0] = PaneTestIndicator::Solid(kRed);   // bull
    macd.indicator->pens[1] = PaneTestIndicator::Solid(kBlue);  // bear
    std::vector<double> values(kBars, 0.1);
    values[kLast] = 0.25;
    values[kLast - 1] = 0.5;     // M
    values[kLast - 2] = 0.0;     // one pixel high, bull
    values[kLast - 3] = -0.015;  // y 151.5 truncates onto the zero level: the zero bar
    macd.indicator->values[49] = values;
    macd.indicator->Threshold(0, 0.25, 1, kYellow);
    macd.indicator->Threshold(1, -0.1, 1, kYellow);
    const auto chart = Chart(8);
    m_renderer->DrawMACD(kLast, Entry(*chart), Rows(*chart, 100, 204));

    const int s = chart->GetBarSpacingValue();
    const int x = X(*chart, kLast);
    const std::vector<RecordedCall> bodies = Calls(RecordedCall::Kind::Rectangle);
    ASSERT_GE(bodies.size(), 3u);
    EXPECT_EQ(Box(bodies[0].rect), Box(RECT{x - s, 125, x, 151}));  // 0.25: top + 25 to top + 51
    EXPECT_EQ(bodies[0].state.brush.color, kRed);
    EXPECT_EQ(Box(bodies[2].rect), Box(RECT{x - 3 * s, 150, x - 2 * s, 151}));  // 0: one pixel high
    EXPECT_EQ(bodies[2].state.brush.color, kRed);
    const std::vector<RecordedLine> zeroBars = LinesIn(kBlue);
    ASSERT_EQ(zeroBars.size(), 1u);
    EXPECT_EQ(At(zeroBars[0].from), At(POINT{x - 4 * s, 151}));
    EXPECT_EQ(At(zeroBars[0].to), At(POINT{x - 3 * s, 151}));

    const int decimals = chart->GetPriceDecimals();
    const std::string m = decimals == 2 ? "0.50" : std::string("0.5") + std::string(decimals - 1, '0');
    EXPECT_EQ(m_renderer->ScaleLabels(8).first, m);
    EXPECT_EQ(m_renderer->ScaleLabels(8).second, "(" + m + ")");
    // The value threshold at 0.25 shares the value's row; -0.1 reads (0.10).
    const std::vector<RecordedLine> thresholds = LinesIn(kYellow);
    ASSERT_FALSE(thresholds.empty());
    EXPECT_EQ(thresholds.front().from.y, 125);
    EXPECT_TRUE(TextDrawn(" (0.10)"));
}

TEST_F(PaneDrawersTest, MacdAllZeroLabelsZeroAndDrawsWithAUnitScale) {
    ScopedPaneIndicator macd(8);
    macd.indicator->pens[0] = PaneTestIndicator::Solid(kRed);
    macd.indicator->ints[3] = 1;  // line style
    macd.indicator->values[49] = std::vector<double>(kBars, 0.0);
    const auto chart = Chart(8);
    m_renderer->DrawMACD(kLast, Entry(*chart), Rows(*chart, 100, 204));
    EXPECT_EQ(m_renderer->ScaleLabels(8).first.front(), '0');
    EXPECT_EQ(Entry(*chart).ranges[8].top, 1.0);
    // A value of exactly 0 lies above the zero level: the bull pen.
    const std::vector<RecordedLine> lines = LinesIn(kRed);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].from.y, 150);
}

// --- The zero-centred oscillators, KST and the gator.

TEST_F(PaneDrawersTest, KstLabelsShowTenTimesTheValues) {
    struct Case {
        int style;
        std::string top;
        std::string bottom;
    };
    for (const Case& c : {Case{1, "12.34", "-8.00"}, Case{0, "12", "(12)"}}) {
        ScopedPaneIndicator kst(7);
        std::vector<double> values(kBars, 0.1);
        // The last bar sits on the plot's right edge: only the line style's
        // seed reads it, so the extremes are repeated left of it.
        values[kLast] = 1.234;
        values[kLast - 1] = 1.234;
        values[kLast - 5] = -0.8;
        kst.indicator->values[7] = values;
        kst.indicator->ints[9] = c.style;
        const auto chart = Chart(7);
        m_renderer->DrawKST(kLast, Entry(*chart), Rows(*chart, 100, 201));
        EXPECT_EQ(m_renderer->ScaleLabels(7).first, c.top) << c.style;
        EXPECT_EQ(m_renderer->ScaleLabels(7).second, c.bottom) << c.style;
    }
}

TEST_F(PaneDrawersTest, MomentumBarsSkipThePeriodAndZeroIsOnePixelHigh) {
    ScopedPaneIndicator mom(10);
    mom.indicator->pens[0] = PaneTestIndicator::Solid(kRed);
    mom.indicator->ints[0] = 57;  // period
    std::vector<double> values(kBars, 1.0);
    values[kLast] = 4.0;
    values[kLast - 1] = 0.0;
    values[kLast - 2] = -2.5;
    values[kLast - 3] = -4.0;  // in the period, yet part of the scale
    mom.indicator->values[10] = values;
    const auto chart = Chart(10);
    // h = 103, m = 100: +4 at top, zero line at top + 51.
    m_renderer->DrawMOM(kLast, Entry(*chart), Rows(*chart, 100, 204));
    const int s = chart->GetBarSpacingValue();
    const int x = X(*chart, kLast);
    const std::vector<RecordedCall> bars = Calls(RecordedCall::Kind::Rectangle);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(Box(bars[0].rect), Box(RECT{x - s, 100, x, 151}));
    EXPECT_EQ(Box(bars[1].rect), Box(RECT{x - 2 * s, 150, x - s, 151}));
    EXPECT_EQ(m_renderer->ScaleLabels(10), (std::pair<std::string, std::string>{"4.00", "(4.00)"}));
}

TEST_F(PaneDrawersTest, GatorColoursGrownAndShrunkBars) {
    ScopedPaneIndicator gator(5);
    gator.indicator->pens[0] = PaneTestIndicator::Solid(kGreen);  // grew
    gator.indicator->pens[1] = PaneTestIndicator::Solid(kRed);    // shrank or stayed
    std::vector<double> upper(kBars, 0.01);
    upper[kLast] = 0.0123;
    upper[kLast - 1] = 0.0123;
    std::vector<double> lower(kBars, -0.01);
    lower[kLast] = -0.0201;
    lower[kLast - 2] = -0.0201;  // the last bar, on the plot's edge, does not scale
    gator.indicator->values[5] = upper;
    gator.indicator->values[60] = lower;
    const auto chart = Chart(5);
    m_renderer->DrawGTR(kLast, Entry(*chart), Rows(*chart, 100, 204));
    EXPECT_EQ(m_renderer->ScaleLabels(5), (std::pair<std::string, std::string>{"0.0201", "(0.0201)"}));
    const std::vector<RecordedCall> bars = Calls(RecordedCall::Kind::Rectangle);
    ASSERT_GE(bars.size(), 4u);
    EXPECT_EQ(bars[0].state.brush.color, kRed);    // the upper value equals the previous one
    EXPECT_EQ(bars[1].state.brush.color, kGreen);  // the lower value grew downwards
    EXPECT_EQ(bars[2].state.brush.color, kGreen);  // 0.0123 after 0.01
    EXPECT_EQ(bars[3].state.brush.color, kRed);    // -0.01 after -0.01
}

// --- Auto-scaled lines and the value-unit thresholds.

TEST_F(PaneDrawersTest, AutoScaledLabelsAndThresholdUnits) {
    ScopedPaneIndicator roc(15);
    std::vector<double> values(kBars, 0.01);
    values[kLast] = 0.054;
    values[kLast - 3] = -0.021;
    roc.indicator->values[15] = values;
    roc.indicator->Threshold(0, 2.0, 1, kYellow);   // a value: 0.02
    roc.indicator->Threshold(1, 50.0, 0, kYellow);  // half the pane's height
    roc.indicator->Threshold(2, -20.0, 0, kYellow);
    const auto chart = Chart(15);
    const RECT rect = Rows(*chart, 100, 201);
    m_renderer->DrawROC(kLast, Entry(*chart), rect);
    EXPECT_EQ(m_renderer->ScaleLabels(15), (std::pair<std::string, std::string>{"5", "-2"}));
    std::vector<int> rows;
    for (const RecordedLine& line : LinesIn(kYellow)) {
        if (rows.empty() || rows.back() != line.from.y) {
            rows.push_back(line.from.y);
        }
    }
    const double h = 100.0;
    EXPECT_EQ(rows, (std::vector<int>{Trunc((0.054 - 0.02) * (h / 0.075) + 100), 150, 221}));
    EXPECT_TRUE(TextDrawn(" 2"));
    EXPECT_TRUE(TextDrawn(" (20%)"));
}

TEST_F(PaneDrawersTest, ObvLabelsKeepCountsBeyondThirtyTwoBits) {
    ScopedPaneIndicator obv(13);
    std::vector<double> values(kBars, 1234567.9);
    values[kLast] = 5e9 + 0.7;
    obv.indicator->values[13] = values;
    const auto chart = Chart(13);
    m_renderer->DrawOBV(kLast, Entry(*chart), Rows(*chart, 100, 201));
    EXPECT_EQ(m_renderer->ScaleLabels(13), (std::pair<std::string, std::string>{"5000000000", "1234567"}));
}

TEST_F(PaneDrawersTest, WadAverageWidensTheScaleOnlyWhenShown) {
    for (const bool shown : {false, true}) {
        ScopedPaneIndicator wad(1);
        wad.indicator->values[1] = std::vector<double>(kBars, 10.0);
        wad.indicator->values[55] = std::vector<double>(kBars, 20.0);
        wad.indicator->bools[0] = shown;
        wad.indicator->pens[1] = PaneTestIndicator::Solid(kBlue);
        const auto chart = Chart(1);
        m_renderer->DrawWAD(kLast, Entry(*chart), Rows(*chart, 100, 201));
        EXPECT_EQ(Entry(*chart).ranges[1].top, shown ? 20.0 : 10.0);
        EXPECT_EQ(LinesIn(kBlue).empty(), !shown);
    }
}

// A bar without a value (the empty value, or one no pixel can show) breaks
// every drawer's line there: no segment reaches its centre.
TEST_F(PaneDrawersTest, SegmentsToABarWithoutAValueAreLeftOut) {
    struct Case {
        int type;
        int seriesCode;
        int styleParam;  // the line style's int parameter, -1 for none
    };
    for (const Case& c : {Case{10, 10, 2}, Case{20, 20, 2}, Case{3, 3, 1}, Case{23, 23, 4}, Case{7, 7, 9},
                          Case{8, 49, 3}, Case{0, 0, -1}, Case{18, 18, -1}, Case{2, 2, 1}}) {
        ScopedPaneIndicator scripted(c.type);
        // The main line red; second lines, which have their own values, blue.
        scripted.indicator->pens[0] = PaneTestIndicator::Solid(kRed);
        for (int pen = 1; pen < 4; ++pen) {
            scripted.indicator->pens[pen] = PaneTestIndicator::Solid(kBlue);
        }
        if (c.styleParam >= 0) {
            scripted.indicator->ints[c.styleParam] = 1;
        }
        scripted.indicator->bools[0] = true;  // the CCI's standard display
        // Money flow draws negative values in its first pen.
        std::vector<double> values(kBars, c.type == 3 ? -0.5 : 0.5);
        values[kLast - 2] = render::kEmptyIndicatorValue;
        values[kLast - 5] = std::nan("");
        scripted.indicator->values[c.seriesCode] = values;
        const auto chart = Chart(c.type);
        m_renderer->DrawIndicatorPanes(kLast, -1, -1, true);
        const int s = chart->GetBarSpacingValue();
        const std::vector<RecordedLine> lines = LinesIn(kRed);
        EXPECT_FALSE(lines.empty()) << c.type;
        for (const RecordedLine& line : lines) {
            for (const int bar : {kLast - 2, kLast - 5}) {
                const long centre = X(*chart, bar) - s / 2;
                EXPECT_NE(line.from.x, centre) << c.type;
                EXPECT_NE(line.to.x, centre) << c.type;
            }
        }
    }
}

// --- Volume: the bars' own counts, in 64 bits.

TEST_F(PaneDrawersTest, VolumeHistogramFillsTheSlotLeftOfEachBar) {
    ScopedPaneIndicator volume(22);
    volume.indicator->pens[0] = PaneTestIndicator::Solid(kRed);
    const auto chart = Chart(22, 0);
    TRAPI::PriceSeries source;
    for (int day = 0; day < kBars; ++day) {
        PriceRecord bar = document_test::DailyBar(day, 100 + day);
        bar.SetVolume(day == kLast ? 3'000'000'000LL : 1'000'000'000LL);
        source[bar.GetDate()] = bar;
    }
    chart->GetChartData()->InsertBar(1440, 1440, source, chart->GetSymbol(), plat::OleDate(2000, 1, 1));
    chart->SetBarSpacing(6);
    m_renderer = MakeRenderer(m_canvas, *chart);
    m_canvas.Clear();
    const RECT rect = Rows(*chart, 100, 201);
    m_renderer->DrawVOL(kLast, Entry(*chart), rect);

    EXPECT_EQ(m_renderer->ScaleLabels(22).first, "3000000000");
    const int x = X(*chart, kLast);
    const std::vector<RecordedCall> bars = Calls(RecordedCall::Kind::Rectangle);
    ASSERT_GE(bars.size(), 2u);
    // Spacing 6: from x - 6 to x, one pixel below the count's y.
    EXPECT_EQ(Box(bars[0].rect), Box(RECT{x - 6, 101, x, 201}));
    EXPECT_EQ(Box(bars[1].rect), Box(RECT{x - 12, Trunc(100 + 2e9 * (100.0 / 3e9)) + 1, x - 6, 201}));
    EXPECT_EQ(bars[0].state.brush.color, kRed);
}

TEST_F(PaneDrawersTest, ScaleLabelsOfTheFixedAndDatedPanes) {
    struct Case {
        int type;
        int seriesCode;
        std::vector<std::pair<int, double>> values;  // bar from the end, value
        std::pair<std::string, std::string> labels;
    };
    const std::vector<Case> cases{
        {6, 6, {{1, 0.3}}, {"100", "0"}},     // HVOL, relative flag clear
        {18, 18, {{1, 55.0}}, {"100", "0"}},  // FSTO
        {4, 53, {{1, 0.3}}, {"100", "0"}},    // DMI, fixed
        {27, 27, {{1, 5.0}, {9, -3.0}}, {"5 year", "(5 year)"}},
        {26, 26, {{1, 0.23}, {9, 0.05}}, {"23%", "0%"}},
    };
    for (const Case& c : cases) {
        ScopedPaneIndicator scripted(PaneIndicator::CacheType(c.type));
        scripted.indicator->bools[0] = c.type == 26;  // the first seasonal curve shown
        std::vector<double> values(kBars, c.type == 26 ? -1.0 : 0.0);
        for (const auto& [back, value] : c.values) {
            values[static_cast<std::size_t>(kLast - back)] = value;
        }
        scripted.indicator->values[c.seriesCode] = values;
        const auto chart = Chart(c.type);
        m_renderer->DrawIndicatorPanes(kLast, -1, -1, true);
        EXPECT_EQ(m_renderer->ScaleLabels(c.type), c.labels) << c.type;
    }
}

// Without a last drawn bar the fixed-scale panes still write their labels,
// but the DMI pane writes none, whatever its scale.
TEST_F(PaneDrawersTest, FixedScaleLabelsWithoutALastDrawnBar) {
    struct Case {
        int type;
        std::pair<std::string, std::string> labels;
    };
    for (const Case& c : {Case{4, {}}, Case{6, {"100", "0"}}, Case{16, {"100", "0"}}}) {
        ScopedPaneIndicator scripted(c.type);
        const auto chart = Chart(c.type);
        m_renderer->DrawIndicatorPanes(-1, -1, -1, true);
        EXPECT_EQ(m_renderer->ScaleLabels(c.type), c.labels) << c.type;
    }
}

// Seasonal thresholds are percentages of the scale found in view; with no
// value in view that scale has no height and the lines lie off the pane.
TEST_F(PaneDrawersTest, SeasonalThresholdsFollowTheScaleFoundInView) {
    for (const bool withValues : {true, false}) {
        ScopedPaneIndicator scripted(26);
        scripted.indicator->bools[0] = true;  // the first curve shown
        scripted.indicator->bools[9] = true;  // threshold 1 shown at 20%
        scripted.indicator->doubles[0] = 20.0;
        scripted.indicator->pens[6] = PaneTestIndicator::Solid(kYellow);
        std::vector<double> values(kBars, -1.0);
        if (withValues) {
            values[kLast - 1] = 0.4;
            values[kLast - 5] = 0.1;
        }
        scripted.indicator->values[26] = values;
        const auto chart = Chart(26);
        m_renderer->DrawIndicatorPanes(kLast, -1, -1, true);
        const std::vector<RecordedLine> lines = LinesIn(kYellow);
        if (!withValues) {
            EXPECT_TRUE(lines.empty());
            EXPECT_FALSE(TextDrawn(" 20%"));
            continue;
        }
        const IndicatorPane::Rect& pane = chart->GetPane(0)->GetRect();
        const int top = pane.top + 2;
        const int h = pane.bottom - top - 1;
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().from.y, Trunc((0.4 - 0.2) * (h / 0.4) + top));
        EXPECT_TRUE(TextDrawn(" 20%"));
    }
}

TEST_F(PaneDrawersTest, TwoColourVolumeComparesWithThePreviousClose) {
    ScopedPaneIndicator volume(22);
    volume.indicator->pens[0] = PaneTestIndicator::Solid(kRed);   // closed lower
    volume.indicator->pens[1] = PaneTestIndicator::Solid(kBlue);  // unchanged or higher
    volume.indicator->bools[0] = true;
    volume.indicator->ints[0] = 3;
    const auto chart = Chart(22, 0);
    TRAPI::PriceSeries source;
    for (int day = 0; day < kBars; ++day) {
        // Rising, then unchanged at the last bar and lower the bar before.
        const double close = day == kLast - 1 ? 90.0 : day == kLast ? 90.0 : 100.0 + day;
        PriceRecord bar = document_test::DailyBar(day, close);
        bar.SetVolume(1000);
        source[bar.GetDate()] = bar;
    }
    chart->GetChartData()->InsertBar(1440, 1440, source, chart->GetSymbol(), plat::OleDate(2000, 1, 1));
    m_renderer = MakeRenderer(m_canvas, *chart);
    m_canvas.Clear();
    m_renderer->DrawVOL(kLast, Entry(*chart), Rows(*chart, 100, 201));
    const std::vector<RecordedCall> bars = Calls(RecordedCall::Kind::Rectangle);
    ASSERT_GE(bars.size(), 3u);
    EXPECT_EQ(bars[0].state.brush.color, kBlue);  // unchanged
    EXPECT_EQ(bars[1].state.brush.color, kRed);   // lower
    EXPECT_EQ(bars[2].state.brush.color, kBlue);  // higher
}

TEST_F(PaneDrawersTest, OpenInterestLineOnlyForTheFuturesBrokerOnDailyCharts) {
    ScopedPaneIndicator volume(22);
    volume.indicator->pens[2] = PaneTestIndicator::Solid(kGreen);
    volume.indicator->bools[1] = true;
    volume.indicator->values[125] = std::vector<double>(kBars, 5000.0);
    const auto chart = Chart(22);
    m_renderer->DrawVOLOpenInterest(kLast, Entry(*chart), Rows(*chart, 100, 201));
    // The fixture's back-end is the forex broker's.
    EXPECT_TRUE(LinesIn(kGreen).empty());
}

// --- Commitments of traders: the weekly reports placed on daily bars.

class CotPaneTest : public PaneDrawersTest {
protected:
    static DataRecCOT Report(int yyyymmdd, std::int32_t commercialsLong, std::int32_t commercialsShort) {
        DataRecCOT report;
        report.date = yyyymmdd;
        report.futures.openInterest = 1000;
        report.futures.commercialLong = commercialsLong;
        report.futures.commercialShort = commercialsShort;
        report.futures.nonCommercialLong = 100;
        report.futures.nonCommercialShort = 300;
        report.futures.smallTradersLong = 80;
        report.futures.smallTradersShort = 50;
        return report;
    }

    // Daily bars Monday 5 January to Friday 27 March 2009 without Friday
    // 20 February (a holiday), and weekly reports: Tuesdays, a pair 3 days
    // apart, a Saturday report and extreme counts.
    std::shared_ptr<CChart> CotChart(ScopedPaneIndicator& cot) {
        cot.indicator->pens[0] = PaneTestIndicator::Solid(kRed);
        cot.indicator->pens[1] = PaneTestIndicator::Solid(kBlue);
        cot.indicator->pens[2] = PaneTestIndicator::Solid(kGreen);
        cot.indicator->pens[3] = PaneTestIndicator::Solid(kYellow);
        std::shared_ptr<CChart> chart = Chart(28, 0);
        TRAPI::PriceSeries source;
        for (int day = 0; day < kBars; ++day) {
            if (day == 34) {
                continue;
            }
            const PriceRecord bar = document_test::DailyBar(day, 100 + day);
            source[bar.GetDate()] = bar;
        }
        chart->GetChartData()->InsertBar(1440, 1440, source, chart->GetSymbol(), plat::OleDate(2000, 1, 1));
        chart->SetBarSpacing(6);
        const auto set = m_api->FindSymbolData(chart->GetSymbol(), true);
        for (const DataRecCOT& report :
             {Report(20090106, 300, 100), Report(20090113, 300, 100), Report(20090120, 300, 100),
              Report(20090127, 300, 100), Report(20090130, 900, 100), Report(20090207, 300, 100),
              Report(20090217, 300, 100), Report(20090303, INT32_MAX, INT32_MIN),
              Report(20090310, 300, 100)}) {
            set->AddCotRecord(report);
        }
        m_renderer = MakeRenderer(m_canvas, *chart);
        m_canvas.Clear();
        return chart;
    }

    std::vector<RecordedCall> FillsIn(COLORREF color) const {
        std::vector<RecordedCall> fills;
        for (const RecordedCall& call : Calls(RecordedCall::Kind::FillSolidRect)) {
            if (call.color == color) {
                fills.push_back(call);
            }
        }
        return fills;
    }
};

TEST_F(CotPaneTest, ReportsLandOnTheirFridaysInFiveDaySlots) {
    ScopedPaneIndicator cot(28);
    const auto chart = CotChart(cot);
    const int last = chart->GetChartData()->GetBarCount() - 1;
    m_renderer->DrawCOT(last, Entry(*chart), Rows(*chart, 100, 204));

    const int x0 = chart->TimeToX(chart->GetChartData()->GetFirstDate());
    // Fridays 16, 23 and 30 January (the 30th's report of the 27th; the one
    // of the 30th is 3 days later and skipped), Friday 13 February (the
    // Saturday report), Monday 23 February (after the holiday), 6 and 13
    // March. The oldest report is never drawn.
    const std::vector<int> drawnAt{9, 14, 19, 29, 34, 43, 48};
    const std::vector<RecordedCall> commercials = FillsIn(kRed);
    const std::vector<RecordedCall> large = FillsIn(kBlue);
    const std::vector<RecordedCall> small = FillsIn(kGreen);
    ASSERT_EQ(commercials.size(), drawnAt.size());
    ASSERT_EQ(small.size(), drawnAt.size());
    for (std::size_t k = 0; k < drawnAt.size(); ++k) {
        const int x = x0 + drawnAt[k] * 6;
        // Spacing 6, five positions since the previous report: thirds of 30.
        EXPECT_EQ(commercials[k].rect.left, x - 30) << k;
        EXPECT_EQ(commercials[k].rect.right, x - 20) << k;
        EXPECT_EQ(large[k].rect.left, x - 20) << k;
        EXPECT_EQ(small[k].rect.left, x - 10) << k;
        EXPECT_EQ(small[k].rect.right, x) << k;
    }
    // The extreme report's net, long 2^31 - 1 less short -2^31, in 64 bits.
    EXPECT_EQ(Entry(*chart).ranges[28].top, 4294967295.0);
    EXPECT_LT(commercials[5].rect.top, commercials[5].rect.bottom);
    EXPECT_EQ(commercials[5].rect.top, 101);  // the top of the net scale
}

TEST(CotSlotsTest, SlotsOfTheShownGroups) {
    using Slots = std::vector<std::pair<long long, long long>>;
    EXPECT_EQ(render::CotSlots(true, 6, 5, 100, 3), (Slots{{70, 80}, {80, 90}, {90, 100}}));
    EXPECT_EQ(render::CotSlots(true, 2, 5, 100, 3), (Slots{{90, 93}, {93, 96}, {96, 99}}));
    EXPECT_EQ(render::CotSlots(false, 9, 0, 100, 2), (Slots{{100, 104}, {104, 108}}));
    EXPECT_EQ(render::CotSlots(false, 9, 0, 100, 1), (Slots{{101, 109}}));
    EXPECT_EQ(render::CotSlots(true, 2, 0, 100, 3), (Slots{{100, 100}, {100, 100}, {100, 100}}));
    // The OpenGL long-and-short histogram: a daily report's slots from its bar.
    EXPECT_EQ(render::CotSlots(true, 6, 5, 100, 3, true), (Slots{{100, 110}, {110, 120}, {120, 130}}));
}

// Where each view's lines put a report drawn at the first bars.
TEST(CotLineRuleTest, ReportsAtTheFirstBars) {
    struct Case {
        bool openGl;
        bool longAndShort;
        bool daily;
        int bar;
        render::CotLineRule rule;
    };
    using R = render::CotLineRule;
    const Case cases[] = {
        // GDI: a report at the first bar all on the mid line, in every view.
        {false, false, true, 0, R{false, true, false, true}},
        {false, true, false, 0, R{false, true, false, true}},
        {false, false, true, 1, R{}},
        // OpenGL long and short: the counts always read, the open interest
        // of the first bar on the mid line.
        {true, true, true, 0, R{true, false, false, true}},
        {true, true, false, 3, R{}},
        // OpenGL net, daily: the previous report again up to bar 5.
        {true, false, true, 0, R{false, false, false, false}},
        {true, false, true, 5, R{false, false, false, false}},
        {true, false, true, 6, R{}},
        // OpenGL net, weekly: the first bar about the middle.
        {true, false, false, 0, R{true, false, true, true}},
        {true, false, false, 1, R{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render::LinePointsRule(c.openGl, c.longAndShort, c.daily, c.bar), c.rule)
            << c.openGl << c.longAndShort << c.daily << " bar " << c.bar;
    }
}

TEST_F(CotPaneTest, LongAndShortLinesAndNoDataSetMadeByDrawing) {
    ScopedPaneIndicator cot(28);
    cot.indicator->ints[0] = 3;  // long and short as lines
    const auto chart = CotChart(cot);
    // The large speculators' check box cleared.
    cot.indicator->pens[1] = LOGPEN{PS_NULL, {1, 1}, kBlue};
    const int last = chart->GetChartData()->GetBarCount() - 1;
    m_renderer->DrawCOT(last, Entry(*chart), Rows(*chart, 100, 204));
    // Commercials long and short, small speculators long and short, and the
    // open interest: five polylines; the large speculators are hidden.
    EXPECT_EQ(Calls(RecordedCall::Kind::Polyline).size(), 5u);

    // A chart of a symbol without a data set draws no report and makes none.
    ScopedPaneIndicator other(28);
    const auto lone = OpenChart(kBars, "XAUUSD");
    while (lone->GetPaneCount() > 0) {
        lone->RemovePane(0);
    }
    AddIndicatorPane(*lone, 28);
    const bool hadSet = m_api->FindSymbolData("XAUUSD", false) != nullptr;
    m_renderer = MakeRenderer(m_canvas, *lone);
    m_renderer->DrawCOT(kLast, Entry(*lone), Rows(*lone, 100, 204));
    EXPECT_EQ(m_api->FindSymbolData("XAUUSD", false) != nullptr, hadSet);
}

TEST(VolumeBarsTest, OpenInterestGapsAreBridgedFromTheNeighbours) {
    const std::vector<double> interest{5000.0, 0.0, 5200.0, 0.0, 0.0};
    const auto at = [&](int bar) {
        return bar >= 0 && bar < static_cast<int>(interest.size()) ? interest[static_cast<std::size_t>(bar)]
                                                                   : 0.0;
    };
    EXPECT_EQ(render::FilledOpenInterest(at, 1), 5100.0);
    EXPECT_EQ(render::FilledOpenInterest(at, 3), 5200.0);
    EXPECT_EQ(render::FilledOpenInterest(at, 4), 5200.0);  // two before, as it is
}

}  // namespace
}  // namespace render_test
