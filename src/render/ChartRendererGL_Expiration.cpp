// The OpenGL expiration and market-close marker of futures charts: the band
// and caption of the GDI view (render::PlaceExpirationMarker), the caption
// placed by its baseline.

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "gl/Color.h"
#include "gl/DrawContext.h"
#include "gl/RenderContext.h"
#include "gl/Scopes.h"
#include "render/ChartRendererGL.h"
#include "render/ExpirationMarker.h"
#include "trading/TradingApi.h"

void ChartRendererGL::DrawExpiration() {
    render::ExpirationMarkerPlace place;
    if (!m_chart || !m_api || !render::PlaceExpirationMarker(*m_chart, *m_api, place)) {
        return;
    }
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    const RECT axis = m_chart->GetRect(kRegionTimeAxis);
    const GL::ScissorScope scissor(RECT{area.left, area.top, area.right, axis.top}, m_target.GetViewport());
    const render::MarkerBand& band = place.band;
    const RECT fill{band.left, area.top, band.right, area.bottom};
    dc.FillRect(&fill, GL::Color::FromColorRef(RGB(255, 0, 0)));
    // The caption rises from 3 pixels above the price area's bottom with its
    // baseline on the band's right edge, so it stands over the band, one
    // step in front of it.
    LOGFONT font = m_chart->GetPreferences().FONT_OVERLAY_HUD;
    font.lfEscapement = 900;
    dc.SelectFont(font);
    dc.SetTextAttrA(m_chart->GetPreferences().COLOR_RULER_FG);
    dc.SetTextAttrB(1);
    StepLayers(1);
    dc.TextOut(band.right, area.bottom - 3, place.caption);
}
