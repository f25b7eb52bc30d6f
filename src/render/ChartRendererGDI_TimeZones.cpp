// The session time zones: coloured bands in the time-zone strip, and the
// sessions' shades, overlaps and open and close lines across the chart.
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/RulerPens.h"
#include "render/SessionBands.h"

void ChartRendererGDI::DrawTimeZones() {
    // m_api may be null here; the check is left to TimeZonesShown, and nothing at all is drawn
    // when it says no.
    if (!m_chart || !render::TimeZonesShown(*m_chart, m_api.get())) {
        return;
    }
    const auto& prefs = m_chart->GetPreferences();
    const render::CanvasStateScope state(m_target);
    m_target.SelectFont(prefs.FONT_RULER_FG);
    m_target.SetBkMode(TRANSPARENT);
    m_target.SetTextColor(prefs.COLOR_RULER_FG);

    const RECT strip = m_chart->GetRect(kRegionTimeZoneStrip);
    const RECT price = m_chart->GetRect(kRegionPriceArea);
    // The corner runs from the strip's right end to the price ruler's right edge, on the strip's
    // rows, and holds only the caption.
    RECT corner{strip.right, strip.top, m_chart->GetRect(kRegionPriceRuler).right, strip.bottom};
    const plat::GdiRegion cornerClip =
        plat::CreateRectRgn(corner.left, corner.top, corner.right, corner.bottom);
    // Clipping to the corner keeps its fill, top line and caption from spilling onto the strip.
    m_target.SelectClipRgn(&cornerClip);
    m_target.FillSolidRect(corner, prefs.COLOR_RULER_BG);
    // The top line uses whatever pen is selected at this point, since none is selected in this
    // method before it.
    m_target.MoveTo(corner.left, corner.top);
    m_target.LineTo(corner.right, corner.top);
    m_target.DrawText("TZone", corner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    // This clip reaches from the price area's top to the strip's bottom, so the shades and open
    // and close lines drawn later over the chart are not cut off.
    const plat::GdiRegion clip = plat::CreateRectRgn(strip.left, price.top, strip.right, strip.bottom);
    m_target.SelectClipRgn(&clip);
    m_target.FillSolidRect(strip, prefs.COLOR_RULER_BG);
    // The strip's own font and colour are set only after the caption, so the caption keeps the
    // ruler font and the band labels use the time-zone font.
    m_target.SelectFont(prefs.FONT_T_ZONE);
    m_target.SetTextColor(prefs.FONT_COLOR_T_ZONE);

    // Widths are measured with the font selected just above, the same one the band labels are
    // drawn in.
    const render::TimeZoneFigure figure = render::PrepareTimeZones(
        *m_chart, [this](const std::string& text) { return m_target.GetTextExtent(text).cx; });
    // Bands go down first; shades and then overlaps are filled after them, so overlaps lie on top
    // of shades.
    for (const render::SessionStripBand& band : figure.strip) {
        RECT row = band.row;
        m_target.FillSolidRect(row, band.color);
        if (band.label) {
            m_target.DrawText(*band.label, row, DT_CENTER | DT_VCENTER);
        }
    }
    // Shades and overlaps across the chart, above the strip.
    for (const std::vector<render::SessionFill>* fills : {&figure.shades, &figure.overlaps}) {
        for (const render::SessionFill& fill : *fills) {
            // Each fill covers its horizontal span from the price area's top down to the strip's
            // top edge.
            m_target.FillSolidRect(RECT{fill.band.start, price.top, fill.band.end, strip.top}, fill.color);
        }
    }
    for (const render::SessionLines& lines : figure.lines) {
        m_target.SelectPen(render::FlatPen(PS_SOLID, 1, lines.color));
        for (const int x : lines.xs) {
            // Each line runs from the strip's bottom up to the price area's top, crossing both the
            // strip and the chart.
            m_target.MoveTo(x, strip.bottom);
            m_target.LineTo(x, price.top);
        }
    }
}
