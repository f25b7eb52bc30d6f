#include <gtest/gtest.h>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "platform/ShellColors.h"
#include "render/ChartHeaderText.h"
#include "render/tests/GLRendererFixture.h"

namespace render_test {
namespace {

class ChromeGLTest : public GLRendererFixture {};

TEST_F(ChromeGLTest, TitleStripButtonsTabsSplitterAndPanes) {
    const auto chart = OpenBars(RisingBars(20));
    AddIndicatorPane(*chart);
    auto& prefs = chart->GetPreferences();
    prefs.COLOR_RULER_BG = RGB(100, 100, 100);
    DrawTile(*chart);

    const RECT header = chart->GetRect(kRegionHeader);
    EXPECT_EQ(m_context.Pixel(header.left, header.top + 1), render::kActiveTitleColor);
    // The close button: its picture's grey levels, a black cross on white,
    // at its own size (twice as large, its middle would lie outside).
    const RECT close = chart->GetRect(kRegionCloseButton);
    EXPECT_EQ(m_context.Pixel(close.left, close.top), RGB(255, 255, 255));
    EXPECT_EQ(m_context.Pixel(close.left + 7, close.top + 7), RGB(0, 0, 0));
    const RECT splitter = chart->GetRect(kRegionSplitter);
    EXPECT_EQ(m_context.Pixel(splitter.left + 10, splitter.top + 2), render::kButtonFaceColor);
    const IndicatorPane::Rect pane = chart->GetPane(0)->GetRect();
    EXPECT_EQ(m_context.Pixel(pane.left + 3, pane.bottom - 3), kBackground);
    // Day is the sixth tab (custom tabs all shown), drawn selected in the
    // plain ruler background; its neighbours in the shade.
    const RECT strip = chart->GetRect(kRegionButtonStrip);
    EXPECT_EQ(m_context.Pixel(strip.left + 5 * 45 + 10, strip.top + 6), prefs.COLOR_RULER_BG);
    EXPECT_EQ(m_context.Pixel(strip.left + 4 * 45 + 10, strip.top + 6),
              plat::ContrastColor(prefs.COLOR_RULER_BG, 24));
}

TEST_F(ChromeGLTest, NoSplitterWithoutPanesAndNoStripInAGrid) {
    const auto chart = OpenBars(RisingBars(20));
    m_context.ClearToBlack();
    {
        ChartRendererGL renderer(m_context, kGLTile, *m_document, chart->GetChartId(), m_api, false);
        renderer.Draw(false, -1, -1);
    }
    const RECT header = chart->GetRect(kRegionHeader);
    EXPECT_EQ(m_context.Pixel(header.left, header.top + 1), render::kInactiveTitleColor);
    EXPECT_EQ(CountOf(render::kButtonFaceColor, RECT{0, 0, kGLTile.right, kGLTile.bottom}), 0);
}

TEST_F(ChromeGLTest, ArrowsStackAsInTheGdiViewAndTheLabelBoxShows) {
    const auto chart = OpenBars(RisingBars(20));
    auto& prefs = chart->GetPreferences();
    prefs.BOOL_CHART_SHOW_BUY_SELL = true;
    prefs.BOOL_OVERLAY_SHOW_ZZ = true;
    prefs.COLOR_RULER_BG = RGB(100, 100, 100);
    chart->SetSelectedOverlay(35);
    const auto series = chart->GetChartData();
    const auto chartId = static_cast<std::uint32_t>(chart->GetChartId());
    series->IndicatorInt(chartId, 35, 10, 4, false, 104, 1);
    series->IndicatorArrowColor(chartId, 35, 10, 4, false, 100, RGB(255, 128, 0));
    DrawTile(*chart);
    series->GetSignals() = SignalColumns(20);
    series->GetSignals().Column(10, 4)[17].buy = 0x20000;
    DrawTile(*chart);

    // The zigzag arrow's shaft below bar 17's low, at the slot's centre.
    const int spacing = chart->GetBarSpacingValue();
    const int x = chart->GetRect(kRegionPriceArea).right + chart->GetScrollX() - 2 * spacing - spacing / 2;
    const int tip = chart->PriceToY(100.0 + 17 - 0.3) + 20;
    EXPECT_EQ(m_context.Pixel(x, tip + spacing + 2), RGB(255, 128, 0));
    // The ZZ row of the label box, highlighted.
    const RECT box = chart->GetRect(kRegionOverlayLegend);
    EXPECT_EQ(m_context.Pixel(box.left + 2, box.bottom - 2), plat::ContrastColor(prefs.COLOR_RULER_BG, 24));
}

// The ATR stop's row of the GDI label box has no tag in the OpenGL view:
// selected, it shows no highlighted cell, and the border line runs along the
// whole tag column.
TEST_F(ChromeGLTest, TheAtrStopHasNoTag) {
    const auto chart = OpenBars(RisingBars(20));
    auto& prefs = chart->GetPreferences();
    prefs.BOOL_OVERLAY_SHOW_BB = true;
    prefs.BOOL_OVERLAY_SHOW_ATRO = true;
    prefs.BOOL_CHART_SHOW_BOARDER = true;
    prefs.COLOR_RULER_BG = RGB(100, 100, 100);
    prefs.COLOR_RULER_FG = RGB(230, 230, 40);
    chart->SetSelectedOverlay(42);
    DrawTile(*chart);
    const RECT box = chart->GetRect(kRegionOverlayLegend);
    const COLORREF highlight = plat::ContrastColor(prefs.COLOR_RULER_BG, 24);
    ASSERT_GT(box.bottom - box.top, 0);
    EXPECT_EQ(CountOf(highlight, box), 0);
    // BB's cell at the bottom, in the plain ruler background.
    EXPECT_EQ(m_context.Pixel(box.left + 2, box.bottom - 2), prefs.COLOR_RULER_BG);
    EXPECT_EQ(m_context.Pixel(box.left, box.top + 1), prefs.COLOR_RULER_FG);
}

}  // namespace
}  // namespace render_test
