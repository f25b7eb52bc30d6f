// The overlay label box at the foot of the price ruler.
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "platform/ShellColors.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/OverlayLabelBox.h"
#include "render/RulerPens.h"

void ChartRendererGDI::DrawPsarHistLabels() {
    if (!m_chart) {
        return;
    }
    const auto& prefs = m_chart->GetPreferences();
    const render::CanvasStateScope state(m_target);
    // The highlighted row's colour is a shade of the ruler background.
    const COLORREF highlight = plat::ContrastColor(prefs.COLOR_RULER_BG, render::kLabelBoxShadeStep);
    m_target.SetTextColor(prefs.COLOR_RULER_FG);
    m_target.SetBkMode(TRANSPARENT);
    m_target.SelectFont(prefs.FONT_RULER_FG);
    m_target.SelectPen(render::FlatPen(PS_SOLID, 1, prefs.COLOR_RULER_FG));
    // The row height is measured in the ruler font selected just above.
    const int rowHeight = m_target.GetTextMetrics().tmHeight;
    const RECT box = m_chart->GetRect(kRegionOverlayLegend);
    const std::vector<int> codes = m_chart->OverlayLegendCodes();
    // The rows are laid out from the legend box, the price area's top, the row height, the legend
    // codes and the selected overlay.
    const auto rows = render::LabelBoxRows(box, m_chart->GetRect(kRegionPriceArea).top, rowHeight, codes,
                                           m_chart->GetSelectedOverlay(), static_cast<int>(codes.size()));
    // With no rows, the border line below is skipped as well.
    if (rows.empty()) {
        return;
    }
    for (const render::LabelBoxRow& row : rows) {
        m_target.FillSolidRect(row.rect, row.highlighted ? highlight : prefs.COLOR_RULER_BG);
        RECT text = row.rect;
        m_target.DrawText(row.label, text, DT_CENTER | DT_TOP);
        m_target.MoveTo(row.rect.left, row.rect.top);
        // Each row gets a separator along its top edge that reaches the box's right edge.
        m_target.LineTo(box.right, row.rect.top);
    }
    if (prefs.BOOL_CHART_SHOW_BOARDER) {
        // The left border runs from the last row's top down to the box's bottom, and only when
        // borders are shown.
        m_target.MoveTo(box.left, rows.back().rect.top);
        m_target.LineTo(box.left, box.bottom);
    }
}
