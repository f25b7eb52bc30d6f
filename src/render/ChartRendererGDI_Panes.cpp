// The indicator panes: for every pane, lowest first, the drawers of its
// indicators in position order, then its legend, then the separator on its
// top edge.

#include <algorithm>
#include <array>
#include <memory>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "platform/GdiCanvas.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/PaneScale.h"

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
    const RECT drawing{bounds.left, bounds.top + render::kPaneDrawingTopInset, bounds.right, bounds.bottom};
    for (int position = 0; position < pane->GetIndicatorCount(); ++position) {
        PaneIndicator* indicator = pane->GetIndicator(position);
        if (indicator == nullptr) {
            return;
        }
        using Drawer = void (ChartRendererGDI::*)(int, PaneIndicator&, RECT);
        // By type code; the volume type has two drawers.
        static constexpr std::array<Drawer, 29> kDrawers{
            &ChartRendererGDI::DrawATR,  &ChartRendererGDI::DrawWAD,
            &ChartRendererGDI::DrawCCI,  &ChartRendererGDI::DrawCMF,
            &ChartRendererGDI::DrawDMI,  &ChartRendererGDI::DrawGTR,
            &ChartRendererGDI::DrawHVOL, &ChartRendererGDI::DrawKST,
            &ChartRendererGDI::DrawMACD, &ChartRendererGDI::DrawMFI,
            &ChartRendererGDI::DrawMOM,  &ChartRendererGDI::DrawPPO,
            &ChartRendererGDI::DrawPVO,  &ChartRendererGDI::DrawOBV,
            &ChartRendererGDI::DrawPRCR, &ChartRendererGDI::DrawROC,
            &ChartRendererGDI::DrawRSI,  &ChartRendererGDI::DrawSRSI,
            &ChartRendererGDI::DrawFSTO, &ChartRendererGDI::DrawSSTO,
            &ChartRendererGDI::DrawTRIX, &ChartRendererGDI::DrawULT,
            &ChartRendererGDI::DrawVOL,  &ChartRendererGDI::DrawPRCB,
            &ChartRendererGDI::DrawBW,   &ChartRendererGDI::DrawRBN,
            &ChartRendererGDI::DrawSEAS, &ChartRendererGDI::DrawPROB,
            &ChartRendererGDI::DrawCOT,
        };
        // A type code outside the table draws nothing; the others of the
        // pane, the legend and the separator still draw.
        const int type = indicator->type;
        if (type >= 0 && type < static_cast<int>(kDrawers.size()) && kDrawers[type] != nullptr) {
            (this->*kDrawers[type])(lastBar, *indicator, drawing);
        }
        if (type == 22) {
            DrawVOLOpenInterest(lastBar, *indicator, drawing);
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
