/*
 * Draws charts with the GDI renderer into a real image and checks pixel colours rather than
 * recorded calls. The fixture sets a black background, hides the HUD, keeps only the first moving
 * average and adds that overlay before any test draws. The first test checks that the average is
 * painted in its own colour at sampled bars, with background above it, and that no line reaches
 * bars with no average. The second test checks that every pixel in a zig-zag pen lies inside the
 * price area. Set KOV_RENDER_PNG_DIR to save the zig-zag image for inspection.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/RendererImageCanvas.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

// Sixty bars give room to sample the newest bar, the bar ten back and bar 10.
constexpr int kBars = 60;
constexpr COLORREF kBackground = RGB(0, 0, 0);
constexpr COLORREF kAverageColor = RGB(255, 128, 0);

// A black background and no HUD mean that any pixel away from a line should be exactly
// kBackground.
class GdiOverlaysImageTest : public RendererFixture {
protected:
    void SetUp() override {
        m_chart = OpenChart(kBars);
        ASSERT_TRUE(m_chart);
        m_chart->GetPreferences().COLOR_CHART_BACKGROUND = kBackground;
        m_chart->GetPreferences().BOOL_CHART_SHOW_HUD = false;
        const auto series = m_chart->GetChartData();
        const auto id = static_cast<std::uint32_t>(m_chart->GetChartId());
        // The first average alone, 3 bars, in a 3-pixel pen.
        for (int k = 1; k <= 6; ++k) {
            // Only k == 1 is set true, so only the first flag is on and every other one is
            // cleared.
            series->IndicatorBool(id, 31, kPane, kSlot, false, k, k == 1);
        }
        series->IndicatorInt(id, 31, kPane, kSlot, false, 12, 3);
        series->IndicatorPen(id, 31, kPane, kSlot, false, 0, LOGPEN{PS_SOLID, {3, 3}, kAverageColor});
        AddMovingAverageOverlay(*m_chart);
    }

    std::shared_ptr<CChart> m_chart;
};

TEST_F(GdiOverlaysImageTest, AverageIsPaintedInItsPenWithinThePriceArea) {
    // The canvas starts white, which differs from both the background and the line, so pixels the
    // renderer never touched can be told apart.
    ImageCanvas image(kTile.right, kTile.bottom, RGB(255, 255, 255));
    const auto renderer = MakeRenderer(image.Canvas(), *m_chart);
    renderer->Draw(true, -1, -1);
    const auto series = m_chart->GetChartData();
    const auto id = static_cast<std::uint32_t>(m_chart->GetChartId());
    double top = 0.0;
    double scale = 0.0;
    m_chart->GetPriceTop(top);
    m_chart->GetPriceScale(scale);
    // Maps a price to a row as its distance below the top price times the scale, measured from the
    // plot rectangle's top and truncated toward zero; with top 110, scale 5 and plot top 20, price
    // 105 gives row 45.
    const auto rowOf = [&](double price) {
        return static_cast<int>((top - price) * scale + renderer->GetPlotRect().top);
    };
    for (const int bar : {kBars - 1, kBars - 10, 10}) {
        const int x = m_chart->TimeToX(series->GetBarDate(bar));
        const int y = rowOf(series->IndicatorValue(id, 95, kPane, kSlot, bar));
        EXPECT_EQ(image.ColorAt(x, y), kAverageColor) << bar;
        // Well above the line and above the bar's high: the background.
        EXPECT_EQ(image.ColorAt(x, y - 30), kBackground) << bar;
    }
    // Bars 0 and 1 have no average: nothing runs down towards the price 0.
    const RECT price = m_chart->GetRect(kRegionPriceArea);
    // Bar 1 has no average, so its column is scanned for a line running down to a zero value.
    const int firstX = m_chart->TimeToX(series->GetBarDate(1));
    // Starts 3 rows below bar 2's point to clear the 3-pixel pen, then scans down to the price
    // area's bottom edge.
    for (int y = rowOf(series->IndicatorValue(id, 95, kPane, kSlot, 2)) + 3; y < price.bottom; ++y) {
        ASSERT_NE(image.ColorAt(firstX, y), kAverageColor) << y;
    }
}

// The zig zag with its retracement lines, their alternatives and labels on
// wide bars, so that many lines run off the price area's left edge: what is
// left of them is painted in their pens, and nothing spills out of the area.
TEST_F(RendererFixture, ZigZagRetracementsArePaintedWithinThePriceArea) {
    constexpr COLORREF kRetracement = RGB(0, 200, 255);
    constexpr COLORREF kAlternative = RGB(255, 0, 200);
    const std::shared_ptr<CChart> chart = OpenSwingingChart(kBars);
    ASSERT_TRUE(chart);
    chart->GetPreferences().COLOR_CHART_BACKGROUND = kBackground;
    chart->GetPreferences().BOOL_CHART_SHOW_HUD = false;
    chart->GetPreferences().BOOL_OVERLAY_SHOW_ZZ = true;
    // Wide bar slots for the current time-frame mode push the older part of the zig zag past the
    // price area's left edge.
    chart->GetPreferences().VAL_CHART_TIC_WIDTHS[chart->GetTimeFrameMode()] = 24;
    const auto series = chart->GetChartData();
    const auto id = static_cast<std::uint32_t>(chart->GetChartId());
    series->IndicatorDouble(id, 35, kPane, kSlot, false, 0, 3.0);
    // The retracement and alternative pens get distinct colours that appear nowhere else, so any
    // pixel of those colours can be attributed to them.
    series->IndicatorPen(id, 35, kPane, kSlot, false, 1, LOGPEN{PS_SOLID, {1, 1}, kRetracement});
    series->IndicatorPen(id, 35, kPane, kSlot, false, 2, LOGPEN{PS_SOLID, {1, 1}, kAlternative});
    for (const int param : {1, 2, 3}) {
        series->IndicatorBool(id, 35, kPane, kSlot, false, param, true);
    }
    series->IndicatorInt(id, 35, kPane, kSlot, false, 0, 50);
    ImageCanvas image(kTile.right, kTile.bottom, RGB(255, 255, 255));
    MakeRenderer(image.Canvas(), *chart)->Draw(true, -1, -1);
    // The PNG is written only when the variable is set; the checks below do not depend on it.
    if (const char* folder = std::getenv("KOV_RENDER_PNG_DIR")) {
        image.Image().save(QString::fromUtf8(folder) + "/zigzag.png");
    }
    const RECT area = chart->GetRect(kRegionPriceArea);
    int inside = 0;
    for (int y = 0; y < kTile.bottom; ++y) {
        for (int x = 0; x < kTile.right; ++x) {
            const COLORREF color = image.ColorAt(x, y);
            if (color != kRetracement && color != kAlternative) {
                continue;
            }
            // The test treats the area as half-open, so right and bottom are excluded; the
            // assertion stops at the first stray pixel and reports its position.
            ASSERT_TRUE(x >= area.left && x < area.right && y >= area.top && y < area.bottom)
                << x << "," << y;
            ++inside;
        }
    }
    // Requires at least one matching pixel, so the test cannot pass merely because nothing was
    // drawn.
    EXPECT_GT(inside, 0);
}

}  // namespace
}  // namespace render_test
