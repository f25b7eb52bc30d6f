// The OpenGL cursor date label in the off-screen buffer: the cursor line up
// from the mouse and the label box on the time strip, only while the mouse
// is over the chart.

#include <gtest/gtest.h>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/CursorDateText.h"
#include "render/tests/GLRendererFixture.h"

namespace render_test {
namespace {

constexpr COLORREF kCursorPenColor = RGB(250, 120, 0);

class CursorLabelGLTest : public GLRendererFixture {
protected:
    std::shared_ptr<CChart> CursorChart() {
        std::shared_ptr<CChart> chart = OpenBars(RisingBars(30));
        chart::ChartPreferences& prefs = chart->GetPreferences();
        prefs.VAL_CHART_SHOW_CURSOR_LINE = render::kCursorLineAndLabel;
        prefs.PEN_CHART_CURSOR_LINE = LOGPEN{PS_SOLID, {1, 1}, kCursorPenColor};
        return chart;
    }
};

TEST_F(CursorLabelGLTest, LineAndLabelFollowTheMouseOverThePriceArea) {
    const auto chart = CursorChart();
    DrawTile(*chart);  // lays the chart out
    const RECT price = chart->GetRect(kRegionPriceArea);
    const RECT strip = chart->GetRect(kRegionTimeAxis);
    const int x = (price.left + price.right) / 2;
    const int y = price.top + 20;
    DrawTile(*chart, x, y);
    // The line from the mouse down to the strip, the box on the strip
    // around x.
    const int middle = (y + strip.top) / 2;
    EXPECT_GT(CountOf(kCursorPenColor, RECT{x - 1, middle, x + 1, middle + 1}), 0);
    EXPECT_EQ(CountOf(kCursorPenColor, RECT{x - 1, y - 6, x + 1, y - 5}), 0);
    EXPECT_GT(CountOf(kCursorPenColor, RECT{x - 12, strip.top, x - 6, strip.bottom}), 0);
}

TEST_F(CursorLabelGLTest, NothingWithTheMouseOutsideTheChart) {
    const auto chart = CursorChart();
    DrawTile(*chart, -1, -1);
    EXPECT_EQ(CountOf(kCursorPenColor, kGLTile), 0);
}

}  // namespace
}  // namespace render_test
