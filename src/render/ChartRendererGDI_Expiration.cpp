// The expiration and market-close marker of futures charts.

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/ExpirationMarker.h"
#include "trading/TradingApi.h"

void ChartRendererGDI::DrawExpiration() {
    render::ExpirationMarkerPlace place;
    // PlaceExpirationMarker fills place; when it returns false, or when the chart or API is
    // absent, nothing is drawn.
    if (!m_chart || !m_api || !render::PlaceExpirationMarker(*m_chart, *m_api, place)) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    const plat::GdiRegion clip = plat::CreateRectRgn(area.left, area.top, area.right, area.bottom);
    m_target.SelectClipRgn(&clip);
    const render::MarkerBand& band = place.band;
    // The red band fills the price area's full height between the band's edges, clipped to that
    // area.
    m_target.FillSolidRect(RECT{band.left, area.top, band.right, area.bottom}, RGB(255, 0, 0));
    m_target.SetTextColor(m_chart->GetPreferences().COLOR_RULER_FG);
    m_target.SetBkMode(TRANSPARENT);
    LOGFONT font = m_chart->GetPreferences().FONT_OVERLAY_HUD;
    // The escapement is in tenths of a degree, so 900 turns the caption 90 degrees and it runs
    // upwards from the band's right edge, 3 px above the area's bottom.
    font.lfEscapement = 900;
    m_target.SelectFont(font);
    m_target.TextOut(band.right, area.bottom - 3, place.caption);
}
