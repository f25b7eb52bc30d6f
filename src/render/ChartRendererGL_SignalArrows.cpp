// The OpenGL view's buy and sell arrows: the walk and the shapes are the
// GDI view's (SignalArrowStacks), drawn through the OpenGL context.
#include <memory>

#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "gl/DrawContext.h"
#include "gl/Scopes.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/SignalArrowChart.h"
#include "render/SignalArrowStacks.h"

void ChartRendererGL::DrawSignalArrows(int lastBar) {
    KOVDoc* document = GetSafeActiveDocument();
    if (!document || !m_chart || !m_chart->GetPreferences().BOOL_CHART_SHOW_BUY_SELL) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::SignalWalkInput input = render::SignalWalkOfChart(*m_chart, *series, lastBar, *document);
    if (input.indicators.empty() && !render::AnyArrowOverlayShown(input)) {
        return;
    }
    const auto& prefs = m_chart->GetPreferences();
    const int spacing = m_chart->GetBarSpacingValue();
    const int penWidth = prefs.BOOL_CHART_PROP_WIDTH[m_chart->GetTimeFrameMode()] ? GetBarLineWidth() : 1;
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    const auto chartId = static_cast<std::uint32_t>(m_chart->GetChartId());
    const GL::ScissorScope scissor(area, m_target.GetViewport());
    GL::DrawContext dc;
    dc.Attach(&m_target);

    for (const render::SignalArrow& arrow : render::WalkSignalArrows(input)) {
        const render::ArrowOwner owner = render::ArrowOwnerOf(*m_chart, arrow);
        if (series->IndicatorInt(chartId, owner.type, owner.pane, owner.slot, true, render::kArrowsShownParam,
                                 0) == 0) {
            continue;
        }
        const COLORREF color = series->IndicatorArrowColor(chartId, owner.type, owner.pane, owner.slot, true,
                                                           render::kArrowColorParam, 0);
        const auto rows = render::ArrowBarRows(*m_chart, *series, arrow.bar);
        if (!rows) {
            continue;
        }
        const render::ArrowShape shape = render::SignalArrowShape(arrow.x, spacing, arrow.stack, arrow.buy,
                                                                  rows->lowY, rows->highY, penWidth);
        dc.SelectPen(MakeLogPen(PS_SOLID, penWidth, color));
        dc.SelectBrush(color);
        dc.Polygon(shape.outline.data(), static_cast<int>(shape.outline.size()));
        if (arrow.highlighted) {
            dc.SelectPen(MakeLogPen(PS_SOLID, penWidth, RGB(255, 0, 0)));
            dc.Polyline(shape.highlight.data(), static_cast<int>(shape.highlight.size()));
        }
    }
}
