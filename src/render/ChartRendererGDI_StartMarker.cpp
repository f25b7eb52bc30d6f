// The Auto Pilot start marker: where automatic trading of the chart's symbol
// first started, on a chart whose series Auto Pilot trades.
#include <memory>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "marketdata/DrawnData.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/RulerPens.h"
#include "trading/TradingApi.h"

void ChartRendererGDI::DrawStartMarker() {
    if (!m_chart || !m_api) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series || !series->IsAutoTraded()) {
        return;
    }
    // Only the first start counts, however often Auto Pilot was restarted.
    const std::vector<plat::OleDate> starts = m_api->GetAutopilotStartTimes(m_chart->GetSymbol());
    if (starts.empty()) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const RECT price = m_chart->GetRect(kRegionPriceArea);
    const int timeScaleTop = m_chart->GetRect(kRegionTimeAxis).top;
    const plat::GdiRegion clip = plat::CreateRectRgn(price.left, price.top, price.right, timeScaleTop);
    m_target.SelectClipRgn(&clip);
    m_target.SelectPen(render::FlatPen(PS_SOLID, 1, RGB(0, 255, 0)));
    m_target.SelectFont(m_chart->GetPreferences().FONT_RULER_FG);
    m_target.SetTextColor(RGB(255, 255, 255));
    m_target.SetBkMode(TRANSPARENT);

    const int x = m_chart->TimeToX(starts.front());
    m_target.MoveTo(x, price.top);
    m_target.LineTo(x, timeScaleTop);
    const int height = m_target.GetTextExtent("XXg").cy;
    const int width = m_target.GetTextExtent("Start").cx;
    RECT caption{x - width - 3, price.bottom - height, x, price.bottom};
    m_target.DrawText("Start", caption, DT_CENTER | DT_TOP);
}
