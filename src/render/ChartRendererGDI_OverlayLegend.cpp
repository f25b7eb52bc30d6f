// The price-pane legend of the GDI view: the bar line and the lines of the
// shown overlays, stacked from the top or the bottom of the price area.

#include <memory>
#include <string_view>
#include <vector>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/OverlayLegendLayout.h"
#include "render/OverlayLegendLines.h"

void ChartRendererGDI::DrawOverlayLegend(int lastBar, int mouseX, int mouseY) {
    if (!m_chart) {
        return;
    }
    const chart::ChartPreferences& prefs = m_chart->GetPreferences();
    // With the HUD preference off, no legend is drawn.
    if (!prefs.BOOL_CHART_SHOW_HUD) {
        return;
    }
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    const render::CanvasStateScope state(m_target);
    // The clip keeps the legend text inside the price area.
    const plat::GdiRegion clip(area);
    m_target.SelectClipRgn(&clip);
    m_target.SetTextColor(prefs.COLOR_RULER_FG);
    m_target.SetBkMode(TRANSPARENT);
    m_target.SelectFont(prefs.FONT_OVERLAY_HUD);
    // The line height comes from the HUD font selected just above, and the layout uses it to stack
    // the lines.
    const int lineHeight = m_target.GetTextMetrics().tmHeight;

    // Without chart data, nothing is drawn.
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (series) {
        const render::OverlayLegendRequest request{lastBar, mouseX, mouseY, false, m_zigZagStopPrice};
        // Text widths are measured in the HUD font that is currently selected.
        const auto measure = [this](std::string_view text) {
            return static_cast<int>(m_target.GetTextExtent(text).cx);
        };
        for (const render::PlacedText& text :
             render::PlacedOverlayLegend(*m_chart, m_document, m_api.get(), *series, request, area,
                                         lineHeight, prefs.BOOL_CHART_HUD_POS, measure)) {
            // Each placed text carries its own colour, so the colour is set before each one is
            // drawn.
            m_target.SetTextColor(text.color);
            m_target.TextOut(text.x, text.y, text.text);
        }
    }
}
