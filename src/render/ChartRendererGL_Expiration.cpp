// The OpenGL expiration and market-close marker of futures charts: the same
// band and caption as the GDI view's (render::PlaceExpirationMarker).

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
    // The caption rises from 3 pixels above the price area's bottom along
    // the band's right edge, its top against the band as in the GDI view: a
    // turned text's baseline lies one text height right of its top.
    LOGFONT font = m_chart->GetPreferences().FONT_OVERLAY_HUD;
    font.lfEscapement = 900;
    dc.SelectFont(font);
    dc.SetTextAttrA(m_chart->GetPreferences().COLOR_RULER_FG);
    dc.SetTextAttrB(1);
    int height = 0;
    dc.GetFontMetric(height);
    dc.TextOut(band.right + height, area.bottom - 3, place.caption);
}
