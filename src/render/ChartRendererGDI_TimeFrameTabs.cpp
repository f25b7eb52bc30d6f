// The time-frame tabs in the strip along the chart's bottom edge.
#include <array>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/RulerPens.h"
#include "render/TimeFrameTabs.h"

namespace {

// Fills the tab's four corners with its own colour and no border, then strokes the outline from
// corner 0 through corners 1, 2 and 3 with the given pen, so the side from corner 3 back to corner
// 0 is left unstroked; the label is centred in its box on one line.
void DrawTab(plat::GdiCanvas& canvas, const render::DrawnTab& tab, const plat::GdiPen& outlinePen) {
    // The first corner is repeated at the end so the polygon closes on itself.
    const std::array<POINT, 5> closed{
        {tab.outline[0], tab.outline[1], tab.outline[2], tab.outline[3], tab.outline[0]}};
    // The null pen keeps the fill from being bordered by whichever pen was selected before.
    canvas.SelectPen(plat::GetStockPen(NULL_PEN));
    canvas.SelectBrush(plat::CreateSolidBrush(tab.fill));
    canvas.Polygon(closed);
    canvas.SelectPen(outlinePen);
    canvas.MoveTo(tab.outline[0].x, tab.outline[0].y);
    for (int i = 1; i < 4; ++i) {
        canvas.LineTo(tab.outline[i].x, tab.outline[i].y);
    }
    RECT box = tab.labelBox;
    canvas.DrawText(tab.label, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

void ChartRendererGDI::DrawTimeFrameTabs() {
    if (!m_chart) {
        return;
    }
    const RECT strip = m_chart->GetRect(kRegionButtonStrip);
    // A strip with no height has nothing to show, so no clip or fill is set up.
    if (strip.top == strip.bottom) {
        return;
    }
    // The scope lives for the whole method, so the clip, font and text settings made below stay in
    // force for every tab.
    const render::CanvasStateScope state(m_target);
    const plat::GdiRegion clip = plat::CreateRectRgn(strip.left, strip.top, strip.right, strip.bottom);
    m_target.SelectClipRgn(&clip);
    const auto& prefs = m_chart->GetPreferences();
    const render::TimeFrameTabsFigure figure = render::PrepareTimeFrameTabs(*m_chart, strip);
    // The strip's shade goes down before any tab, so the tabs sit over it.
    m_target.FillSolidRect(strip, figure.shade);
    const plat::GdiPen outlinePen = render::FlatPen(PS_SOLID, 1, prefs.COLOR_RULER_FG);
    m_target.SelectFont(plat::PointFont(render::kTabFontHeight, "Arial"));
    m_target.SetTextColor(prefs.COLOR_RULER_FG);
    // Transparent text lets each label show over its tab's own fill.
    m_target.SetBkMode(TRANSPARENT);
    for (const render::DrawnTab& tab : figure.tabs) {
        DrawTab(m_target, tab, outlinePen);
    }
}
