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
#include "chart/gl/ChartLayerCaches.h"
#include "chart/gl/DisplayList.h"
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
    static int Centre(CChart& chart, int bar) {
        return chart.TimeToX(chart.GetBarDate(bar)) - chart.GetBarSpacingValue() / 2;
    }

    // Whether the colour shows within a pixel of (x, y) vertically.
    bool ColourNear(COLORREF colour, int x, int y) const {
        return CountOf(colour, RECT{x, y - 1, x + 1, y + 2}) > 0;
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
    values[kBars - 1] = 2.0;  // the top of the scale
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
    DrawTile(*chart);

    const IndicatorPane::Rect& pane = chart->GetPane(0)->GetRect();
    const RECT& ruler = chart->GetRect(kRegionPriceRuler);
    EXPECT_GT(CountOf(prefs.COLOR_RULER_BG, RECT{ruler.left, pane.top + 1, ruler.right, pane.bottom}), 0);
    // The entry's first row, at the top of the pane, in the line's colour;
    // the curve itself lies far below it.
    EXPECT_GT(CountOf(kLine, RECT{pane.left, pane.top, pane.left + 120, pane.top + 16}), 0);
}

}  // namespace
}  // namespace render_test
