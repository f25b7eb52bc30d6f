// The buy and sell arrows the indicators and overlays raise on the bars.
#include <memory>

#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "marketdata/DrawnData.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/SignalArrowChart.h"
#include "render/SignalArrowStacks.h"

void ChartRendererGDI::DrawSignalArrows(int lastBar) {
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
    const int mode = m_chart->GetTimeFrameMode();
    const int penWidth = prefs.BOOL_CHART_PROP_WIDTH[mode] ? GetBarLineWidth() : 1;
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    const auto chartId = static_cast<std::uint32_t>(m_chart->GetChartId());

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
        const render::CanvasStateScope state(m_target);
        const plat::GdiRegion clip = plat::CreateRectRgn(area.left, area.top, area.right, area.bottom);
        m_target.SelectClipRgn(&clip);
        const render::ArrowShape shape = render::SignalArrowShape(arrow.x, spacing, arrow.stack, arrow.buy,
                                                                  rows->lowY, rows->highY, penWidth);
        m_target.SelectPen(plat::CreatePen(PS_SOLID, penWidth, color));
        m_target.SelectBrush(plat::CreateSolidBrush(color));
        m_target.Polygon(shape.outline);
        if (arrow.highlighted) {
            m_target.SelectPen(plat::CreatePen(PS_SOLID, penWidth, RGB(255, 0, 0)));
            m_target.Polyline(shape.highlight);
        }
    }
}
