// The indicator panes: for every pane, lowest first, the drawers of its
// indicators in position order, then its legend, then the separator on its
// top edge.

#include <algorithm>
#include <memory>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "platform/GdiCanvas.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"

namespace {

// The drawers get the pane with its top moved down by this.
constexpr int kDrawingTopInset = 2;

}  // namespace

plat::GdiPen ChartRendererGDI::IndicatorLinePen(const LOGPEN& pen) {
    const LOGBRUSH brush{BS_SOLID, pen.lopnColor, 0};
    return plat::ExtCreatePen(PS_GEOMETRIC | pen.lopnStyle, static_cast<DWORD>(std::max(0, pen.lopnWidth.x)),
                              brush);
}

plat::GdiPen ChartRendererGDI::PaneSeparatorPen() const {
    const LOGBRUSH brush{BS_SOLID, m_chart->GetPreferences().COLOR_RULER_FG, 0};
    return plat::ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 1, brush);
}

void ChartRendererGDI::DrawIndicatorPanes(int lastBar, int mouseX, int mouseY, bool active) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series || series->GetBarCount() == 0) {
        return;
    }
    for (int pane = 0; pane < m_chart->GetPaneCount(); ++pane) {
        DrawIndicatorPane(lastBar, pane, mouseX, mouseY, active);
    }
}

void ChartRendererGDI::DrawIndicatorPane(int lastBar, int paneIndex, int mouseX, int mouseY, bool highlight) {
    if (!m_chart) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const IndicatorPane* pane = m_chart->GetPane(paneIndex);
    if (pane == nullptr) {
        return;
    }
    const IndicatorPane::Rect& bounds = pane->GetRect();
    const RECT drawing{bounds.left, bounds.top + kDrawingTopInset, bounds.right, bounds.bottom};
    for (int position = 0; position < pane->GetIndicatorCount(); ++position) {
        PaneIndicator* indicator = pane->GetIndicator(position);
        if (indicator == nullptr) {
            return;
        }
        switch (indicator->type) {
            case 9:
                DrawMFI(lastBar, *indicator, drawing);
                break;
            case 14:
                DrawPRCR(lastBar, *indicator, drawing);
                break;
            case 16:
                DrawRSI(lastBar, *indicator, drawing);
                break;
            case 17:
                DrawSRSI(lastBar, *indicator, drawing);
                break;
            case 19:
                DrawSSTO(lastBar, *indicator, drawing);
                break;
            case 21:
                DrawULT(lastBar, *indicator, drawing);
                break;
            case 25: DrawRBN(lastBar, *indicator, drawing); break;
            default:
                // Other kinds draw no curve; their legend entries still show.
                break;
        }
    }
    DrawPaneLegend(lastBar, paneIndex, mouseX, mouseY, highlight);
    // Panes stack upwards: the line is the border with the pane above, so
    // the top-most pane has none.
    if (paneIndex != m_chart->GetPaneCount() - 1) {
        const plat::GdiPen previous = m_target.SelectPen(PaneSeparatorPen());
        m_target.MoveTo(bounds.left, bounds.top);
        m_target.LineTo(bounds.right, bounds.top);
        m_target.SelectPen(previous);
    }
}
