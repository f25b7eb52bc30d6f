#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/RendererImageCanvas.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

constexpr COLORREF kRulerBackground = RGB(40, 40, 40);
constexpr COLORREF kRulerForeground = RGB(200, 200, 0);
// The slow stochastic's factory pens: %D and the thresholds.
constexpr COLORREF kSlowD = RGB(65, 105, 225);
constexpr COLORREF kThreshold = RGB(245, 245, 245);

class IndicatorPanesImageTest : public RendererFixture {};

TEST_F(IndicatorPanesImageTest, SlowStochasticPaneOnTheImage) {
    const auto chart = OpenChart(60);
    while (chart->GetPaneCount() > 0) {
        chart->RemovePane(0);
    }
    chart::ChartPreferences& prefs = chart->GetPreferences();
    prefs.COLOR_RULER_BG = kRulerBackground;
    prefs.COLOR_RULER_FG = kRulerForeground;
    prefs.BOOL_CHART_SHOW_HUD = false;
    const int lower = AddIndicatorPane(*chart);
    AddIndicatorPane(*chart);
    chart->SetScrollX(0);

    ImageCanvas image(kTile.right, kTile.bottom, kBlack);
    const auto renderer = MakeRenderer(image.Canvas(), *chart);
    renderer->DrawIndicatorPanes(59, -1, -1, true);

    const IndicatorPane::Rect& pane = chart->GetPane(lower)->GetRect();
    const int top = pane.top + 2;
    const int h = pane.bottom - top - 1;
    const auto y = [&](double v) { return static_cast<int>(std::trunc((100.0 - v) * (h / 100.0) + top)); };
    const RECT& ruler = chart->GetRect(kRegionPriceRuler);
    const int right = chart->GetRect(kRegionPriceArea).right;
    const int s = chart->GetBarSpacingValue();

    // The ruler column beside the pane takes the ruler's background.
    EXPECT_EQ(image.ColorAt(ruler.left + 2, (pane.top + pane.bottom) / 2), kRulerBackground);
    // Threshold 80, left of its label.
    EXPECT_EQ(image.ColorAt(pane.left + 5, y(80.0)), kThreshold);
    EXPECT_EQ(image.ColorAt(pane.left + 5, y(80.0) - 3), kBlack);
    // On a steady rise %K and %D lie on one line at 14 / 15, %D on top.
    EXPECT_EQ(image.ColorAt(right - s, y(100.0 * 14.0 / 15.0)), kSlowD);
    // The separator on the lower pane's top edge, across the plot and the
    // ruler column.
    EXPECT_EQ(image.ColorAt(pane.left + 5, pane.top), kRulerForeground);
    EXPECT_EQ(image.ColorAt(ruler.left + 5, pane.top), kRulerForeground);
}

}  // namespace
}  // namespace render_test
