// The OpenGL indicator panes: for every pane, lowest first, the drawers of
// its indicators in position order, then its legend, then the separator on
// its top edge; and the threshold line every drawer draws with.

#include <GL/gl.h>

#include <array>
#include <memory>
#include <string>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "gl/DrawContext.h"
#include "gl/Scopes.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/PaneGLDrawing.h"
#include "render/PaneScale.h"

namespace {

using Drawer = void (ChartRendererGL::*)(int, PaneIndicator&, RECT);

// By type code; the volume type has a second drawer.
constexpr std::array<Drawer, 29> kDrawers{
    &ChartRendererGL::DrawATR,  &ChartRendererGL::DrawWAD,  &ChartRendererGL::DrawCCI,
    &ChartRendererGL::DrawCMF,  &ChartRendererGL::DrawDMI,  &ChartRendererGL::DrawGTR,
    &ChartRendererGL::DrawHVOL, &ChartRendererGL::DrawKST,  &ChartRendererGL::DrawMACD,
    &ChartRendererGL::DrawMFI,  &ChartRendererGL::DrawMOM,  &ChartRendererGL::DrawPPO,
    &ChartRendererGL::DrawPVO,  &ChartRendererGL::DrawOBV,  &ChartRendererGL::DrawPRCR,
    &ChartRendererGL::DrawROC,  &ChartRendererGL::DrawRSI,  &ChartRendererGL::DrawSRSI,
    &ChartRendererGL::DrawFSTO, &ChartRendererGL::DrawSSTO, &ChartRendererGL::DrawTRIX,
    &ChartRendererGL::DrawULT,  &ChartRendererGL::DrawVOL,  &ChartRendererGL::DrawPRCB,
    &ChartRendererGL::DrawBW,   &ChartRendererGL::DrawRBN,  &ChartRendererGL::DrawSEAS,
    &ChartRendererGL::DrawPROB, &ChartRendererGL::DrawCOT,
};

}  // namespace

void ChartRendererGL::DrawIndicatorPanes(int lastBar, int mouseX, int mouseY, bool highlight) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series || series->GetBarCount() == 0) {
        return;
    }
    for (int pane = 0; pane < m_chart->GetPaneCount(); ++pane) {
        DrawIndicatorPane(lastBar, pane, mouseX, mouseY, highlight);
    }
}

void ChartRendererGL::DrawIndicatorPane(int lastBar, int paneIndex, int mouseX, int mouseY, bool highlight) {
    if (!m_chart) {
        return;
    }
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
        // A type code outside the table draws nothing; the others of the
        // pane, the legend and the separator still draw.
        const int type = indicator->type;
        if (type >= 0 && type < static_cast<int>(kDrawers.size())) {
            (this->*kDrawers[static_cast<std::size_t>(type)])(lastBar, *indicator, drawing);
        }
        if (type == 22) {
            DrawVOLOpenInterest(lastBar, *indicator, drawing);
        }
    }
    DrawPaneLegend(lastBar, paneIndex, mouseX, mouseY, highlight);
    // Panes stack upwards: the line is the border with the pane above, so
    // the top-most pane has none.
    if (paneIndex != m_chart->GetPaneCount() - 1) {
        GL::DrawContext dc;
        dc.Attach(&m_target);
        dc.SelectPen(MakeLogPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 1, m_chart->GetPreferences().COLOR_RULER_FG));
        dc.MoveTo(bounds.left, bounds.top);
        dc.LineTo(bounds.right, bounds.top);
    }
}

void ChartRendererGL::DrawThresholdLine(int left, int right, int y, const std::string& label, LOGPEN pen) {
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const GL::MatrixScope matrix;
    dc.SelectPen(render::PaneLinePen(pen));
    if (m_chart) {
        dc.SelectFont(m_chart->GetPreferences().FONT_RULER_FG);
    }
    dc.SetTextAttrA(pen.lopnColor);
    const std::string text = " " + label;
    const SIZE size = dc.GetTextExtent(text);
    const int labelX = right - size.cx - render::kThresholdLabelInset;
    dc.MoveTo(left, y);
    dc.LineTo(labelX, y);
    // The text's baseline a quarter of its height above the line.
    dc.TextOut(labelX, y - size.cy / 4, text);
    dc.MoveTo(labelX + size.cx, y);
    dc.LineTo(right, y);
}
