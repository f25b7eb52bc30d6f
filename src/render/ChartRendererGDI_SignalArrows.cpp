// The buy and sell arrows the indicators and overlays raise on the bars.
#include <memory>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "marketdata/DrawnData.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/SignalArrowChart.h"
#include "workspace/KOVDoc.h"

void ChartRendererGDI::DrawSignalArrows(int lastBar) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    // Returns early without a chart or series, so no arrow is drawn.
    const render::SignalArrowFigure figure =
        render::PrepareSignalArrows(*m_chart, *series, lastBar, m_document, false);
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    for (const render::DrawnArrow& arrow : figure.arrows) {
        // Each arrow gets its own scope, so its pen, brush and clip are reset after it is drawn.
        const render::CanvasStateScope state(m_target);
        // Arrows are clipped to the price area.
        const plat::GdiRegion clip = plat::CreateRectRgn(area.left, area.top, area.right, area.bottom);
        m_target.SelectClipRgn(&clip);
        m_target.SelectPen(plat::CreatePen(PS_SOLID, figure.penWidth, arrow.color));
        m_target.SelectBrush(plat::CreateSolidBrush(arrow.color));
        m_target.Polygon(arrow.shape.outline);
        if (arrow.highlighted) {
            // A highlighted arrow gets a red outline drawn over its filled shape.
            m_target.SelectPen(plat::CreatePen(PS_SOLID, figure.penWidth, RGB(255, 0, 0)));
            m_target.Polyline(arrow.shape.highlight);
        }
    }
}
