// The session time zones: coloured bands in the time-zone strip, and the
// sessions' shades, overlaps and open and close lines across the chart.
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/RulerPens.h"
#include "render/SessionBands.h"

void ChartRendererGDI::DrawTimeZones() {
    if (!m_chart || !render::TimeZonesShown(*m_chart)) {
        return;
    }
    const auto& prefs = m_chart->GetPreferences();
    const render::CanvasStateScope state(m_target);
    m_target.SelectFont(prefs.FONT_RULER_FG);
    m_target.SetBkMode(TRANSPARENT);
    m_target.SetTextColor(prefs.COLOR_RULER_FG);

    const RECT strip = m_chart->GetRect(kRegionTimeZoneStrip);
    const RECT price = m_chart->GetRect(kRegionPriceArea);
    RECT corner{strip.right, strip.top, m_chart->GetRect(kRegionPriceRuler).right, strip.bottom};
    const plat::GdiRegion cornerClip =
        plat::CreateRectRgn(corner.left, corner.top, corner.right, corner.bottom);
    m_target.SelectClipRgn(&cornerClip);
    m_target.FillSolidRect(corner, prefs.COLOR_RULER_BG);
    m_target.MoveTo(corner.left, corner.top);
    m_target.LineTo(corner.right, corner.top);
    m_target.DrawText("TZone", corner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    const plat::GdiRegion clip = plat::CreateRectRgn(strip.left, price.top, strip.right, strip.bottom);
    m_target.SelectClipRgn(&clip);
    m_target.FillSolidRect(strip, prefs.COLOR_RULER_BG);
    const int half = (strip.bottom - strip.top) / 2;
    m_target.SelectFont(prefs.FONT_T_ZONE);
    m_target.SetTextColor(prefs.FONT_COLOR_T_ZONE);

    const auto bands = render::ChartSessionBands(*m_chart, strip.right);

    for (int k = 0; k < render::kSessionCount; ++k) {
        const int top = render::SessionInUpperRow(k) ? strip.top : strip.top + half;
        const int bottom = render::SessionInUpperRow(k) ? strip.top + half : strip.bottom;
        for (const render::Band& band : bands[k]) {
            RECT row{band.start, top, band.end, bottom};
            m_target.FillSolidRect(row, prefs.COLOR_T_ZONE[k]);
            if (prefs.showZoneText) {
                const std::string label = render::SessionLabel(
                    k, band.end - band.start,
                    [this](const std::string& text) { return m_target.GetTextExtent(text).cx; });
                m_target.DrawText(label, row, DT_CENTER | DT_VCENTER);
            }
        }
    }
    // Shades and overlaps across the chart, above the strip.
    const auto across = [&](const render::Band& band) {
        return RECT{band.start, price.top, band.end, strip.top};
    };
    for (int k = 0; k < render::kSessionCount; ++k) {
        if (prefs.VAL_USE_SHADE_T_ZONE[k]) {
            for (const render::Band& band : bands[k]) {
                m_target.FillSolidRect(across(band), prefs.COLOR_SHADE_T_ZONE[k]);
            }
        }
    }
    for (int k = 0; k < render::kSessionCount; ++k) {
        if (!prefs.VAL_USE_OVERLAP_T_ZONE[k]) {
            continue;
        }
        for (const render::Band& shared : render::SessionOverlaps(bands, k)) {
            m_target.FillSolidRect(across(shared), prefs.COLOR_OVERLAP_T_ZONE[k]);
        }
    }
    for (int k = 0; k < render::kSessionCount; ++k) {
        const auto lines = [&](bool show, COLORREF color, bool atStart) {
            if (!show) {
                return;
            }
            m_target.SelectPen(render::FlatPen(PS_SOLID, 1, color));
            for (const render::Band& band : bands[k]) {
                const int x = atStart ? band.start : band.end;
                m_target.MoveTo(x, strip.bottom);
                m_target.LineTo(x, price.top);
            }
        };
        lines(prefs.VAL_SHOW_OPEN_T_ZONE[k], prefs.COLOR_OPEN_T_ZONE[k], true);
        lines(prefs.VAL_SHOW_CLOSE_T_ZONE[k], prefs.COLOR_CLOSE_T_ZONE[k], false);
    }
}
