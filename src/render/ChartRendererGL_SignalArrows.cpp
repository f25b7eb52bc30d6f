// The OpenGL view's buy and sell arrows: the walk and the shapes are the
// GDI view's (SignalArrowChart), less the arrows this view has no branch
// for; each arrow filled in its owner's colour, then outlined one step in
// front.
#include <memory>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "gl/DrawContext.h"
#include "gl/Scopes.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/SignalArrowChart.h"
#include "workspace/KOVDoc.h"

void ChartRendererGL::DrawSignalArrows(int lastBar) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::SignalArrowFigure figure =
        render::PrepareSignalArrows(*m_chart, *series, lastBar, m_document, true);
    for (const render::DrawnArrow& arrow : figure.arrows) {
        GL::DrawContext dc;
        dc.Attach(&m_target);
        const GL::ScissorScope scissor(m_chart->GetRect(kRegionPriceArea), m_target.GetViewport());
        const render::ArrowShape& shape = arrow.shape;
        dc.SelectPen(MakeLogPen(PS_SOLID, figure.penWidth, arrow.color));
        dc.SelectBrush(arrow.color);
        dc.Polygon(shape.outline.data(), static_cast<int>(shape.outline.size()));
    }
}
