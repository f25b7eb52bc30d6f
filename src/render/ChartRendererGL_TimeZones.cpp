// The OpenGL session time zones: the sessions' coloured bands in the
// time-zone strip with their names and the "TZone" box beside it, and the
// sessions' shades, overlaps and open and close lines across the chart, from
// the bands the GDI view walks (SessionBands). Across the price area they lie
// just behind the price bars, across the panes just in front of the panes'
// backgrounds, as the GDI view paints them over the grid and under the bars.

#include <GL/gl.h>

#include <string>
#include <utility>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "gl/BitmapFont.h"
#include "gl/Color.h"
#include "gl/DrawContext.h"
#include "gl/RenderContext.h"
#include "gl/Scopes.h"
#include "render/ChartRendererGL.h"
#include "render/SessionBands.h"

namespace {

// Across the price area the shades lie this many steps behind the time
// zones' slot: in front of the price area's background, behind the drawing
// tools' backgrounds and the price bars.
constexpr double kBehindPriceBarsSteps = 9.5;
// Across the panes: a quarter step in front of their backgrounds.
constexpr double kOverPaneBackgroundsSteps = 0.25;
// Overlaps over shades, lines over overlaps, within one of the passes.
constexpr double kSubStep = 0.002;

}  // namespace

void ChartRendererGL::DrawTimeZones() {
    if (!m_chart || !render::TimeZonesShown(*m_chart, m_api.get())) {
        return;
    }
    const auto& prefs = m_chart->GetPreferences();
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const GL::MatrixScope matrix;
    const RECT strip = m_chart->GetRect(kRegionTimeZoneStrip);
    const RECT price = m_chart->GetRect(kRegionPriceArea);

    const RECT corner{strip.right, strip.top, m_chart->GetRect(kRegionPriceRuler).right, strip.bottom};
    dc.FillRect(&corner, GL::Color::FromColorRef(prefs.COLOR_RULER_BG));
    dc.FillRect(&strip, GL::Color::FromColorRef(prefs.COLOR_RULER_BG));
    const GL::MatrixScope overFills;
    glTranslated(0.0, 0.0, kLayerStep);
    dc.SelectPen(MakeLogPen(PS_SOLID, 1, prefs.COLOR_RULER_FG));
    dc.MoveTo(corner.left, corner.top);
    dc.LineTo(corner.right, corner.top);
    dc.SelectFont(prefs.FONT_RULER_FG);
    dc.SetTextAttrA(prefs.COLOR_RULER_FG);
    {
        const GL::ScissorScope clip(corner, m_target.GetViewport());
        dc.DrawText("TZone", corner, GL::kDtCenter | GL::kDtVCenter | GL::kDtSingleLine);
    }

    dc.SelectFont(prefs.FONT_T_ZONE);
    dc.SetTextAttrA(prefs.FONT_COLOR_T_ZONE);
    const render::TimeZoneFigure figure = render::PrepareTimeZones(
        *m_chart, [&dc](const std::string& text) { return static_cast<int>(dc.GetTextExtent(text).cx); });
    {
        const GL::ScissorScope clip(strip, m_target.GetViewport());
        for (const render::SessionStripBand& band : figure.strip) {
            dc.FillRect(&band.row, GL::Color::FromColorRef(band.color));
            if (band.label) {
                dc.DrawText(*band.label, band.row, GL::kDtCenter | GL::kDtVCenter | GL::kDtSingleLine);
            }
        }
    }

    // The shades, overlaps and lines, once across the price area and once
    // across the panes below it, each at its own depth.
    const auto across = [&](const RECT& area) {
        for (const std::vector<render::SessionFill>* fills : {&figure.shades, &figure.overlaps}) {
            for (const render::SessionFill& fill : *fills) {
                const RECT r{fill.band.start, area.top, fill.band.end, area.bottom};
                dc.FillRect(&r, GL::Color::FromColorRef(fill.color));
            }
            glTranslated(0.0, 0.0, kSubStep);
        }
        for (const render::SessionLines& lines : figure.lines) {
            dc.SelectPen(MakeLogPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 1, lines.color));
            for (const int x : lines.xs) {
                dc.MoveTo(x, area.bottom);
                dc.LineTo(x, area.top);
            }
        }
    };
    const RECT priceArea{strip.left, price.top, strip.right, price.bottom};
    const RECT panes{strip.left, price.bottom, strip.right, strip.top};
    for (const auto& [area, steps] :
         {std::pair{priceArea, -kBehindPriceBarsSteps}, std::pair{panes, kOverPaneBackgroundsSteps}}) {
        if (area.bottom <= area.top) {
            continue;
        }
        const GL::MatrixScope pass;
        const GL::ScissorScope clip(area, m_target.GetViewport());
        // From the slot itself, not from the strip's texts over its fills.
        glTranslated(0.0, 0.0, kLayerStep * (steps - 1));
        across(area);
    }
}
