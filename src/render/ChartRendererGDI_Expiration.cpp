// The expiration and market-close marker of futures charts.
#include <memory>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "foundation/LocaleDateText.h"
#include "foundation/TimeZones.h"
#include "marketdata/DrawnData.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/ExpirationMarker.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/TradingApi.h"

void ChartRendererGDI::DrawExpiration() {
    const std::shared_ptr<TRAPI::TradingApi> api = TRAPI::ApplicationTradingApi();
    if (!m_chart || !api || !api->GetConn() || api->GetConn()->GetMarket() != render::kFuturesMarket) {
        return;
    }
    const int mode = m_chart->GetTimeFrameMode();
    if (mode > CChart::kDailyMode) {
        return;
    }
    const std::string symbol = m_chart->GetSymbol();
    const plat::OleDate expiration = api->GetExpirationDate(symbol);
    std::string caption = "Expiration Date: " + foundation::FormatLocaleDateOrTime(expiration);
    int x = m_chart->TimeToX(expiration);
    if (m_chart->IsIntraday()) {
        const auto series = m_chart->GetChartData();
        if (!series || series->GetBarCount() == 0) {
            return;
        }
        const plat::OleDate last = series->GetBarDate(series->GetBarCount() - 1);
        plat::OleDate start;
        plat::OleDate end;
        api->GetSessionTimes(start, end, symbol);
        const plat::OleDate close = render::NextMarketClose(last, end.GetHour(), end.GetMinute());
        x = m_chart->TimeToX(close);
        caption = render::CloseCaptionPrefix(last, expiration) +
                  foundation::FormatLocaleDateOrTime(UtcToZoneTime(close, api->GetDisplayTimeZone()));
    }
    const render::CanvasStateScope state(m_target);
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    const plat::GdiRegion clip = plat::CreateRectRgn(area.left, area.top, area.right, area.bottom);
    m_target.SelectClipRgn(&clip);
    const render::MarkerBand band =
        render::ExpirationBand(x, m_chart->GetBarSpacingValue(), mode == CChart::kDailyMode);
    m_target.FillSolidRect(RECT{band.left, area.top, band.right, area.bottom}, RGB(255, 0, 0));
    m_target.SetTextColor(m_chart->GetPreferences().COLOR_RULER_FG);
    m_target.SetBkMode(TRANSPARENT);
    LOGFONT font = m_chart->GetPreferences().FONT_OVERLAY_HUD;
    font.lfEscapement = 900;
    m_target.SelectFont(font);
    m_target.TextOut(band.right, area.bottom - 3, caption);
}
