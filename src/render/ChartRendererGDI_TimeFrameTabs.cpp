// The time-frame tabs in the strip along the chart's bottom edge.
#include <array>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "platform/ShellColors.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/RulerPens.h"
#include "render/TimeFrameTabs.h"

namespace {

void DrawTab(plat::GdiCanvas& canvas, const render::TimeFrameTab& tab, const RECT& strip, COLORREF fill,
             const plat::GdiPen& outlinePen, const std::string& label) {
    const auto outline = render::TabOutline(tab.left, strip.top, strip.bottom);
    const std::array<POINT, 5> closed{{outline[0], outline[1], outline[2], outline[3], outline[0]}};
    canvas.SelectPen(plat::GetStockPen(NULL_PEN));
    canvas.SelectBrush(plat::CreateSolidBrush(fill));
    canvas.Polygon(closed);
    canvas.SelectPen(outlinePen);
    canvas.MoveTo(outline[0].x, outline[0].y);
    for (int i = 1; i < 4; ++i) {
        canvas.LineTo(outline[i].x, outline[i].y);
    }
    RECT box = render::TabLabelBox(tab.left, strip.top, strip.bottom);
    canvas.DrawText(label, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

void ChartRendererGDI::DrawTimeFrameTabs() {
    if (!m_chart) {
        return;
    }
    const RECT strip = m_chart->GetRect(kRegionButtonStrip);
    if (strip.top == strip.bottom) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const plat::GdiRegion clip = plat::CreateRectRgn(strip.left, strip.top, strip.right, strip.bottom);
    m_target.SelectClipRgn(&clip);
    const auto& prefs = m_chart->GetPreferences();
    const COLORREF shade = plat::ContrastColor(prefs.COLOR_RULER_BG, render::kTabShadeStep);
    m_target.FillSolidRect(strip, shade);
    const plat::GdiPen outlinePen = render::FlatPen(PS_SOLID, 1, prefs.COLOR_RULER_FG);
    m_target.SelectFont(plat::PointFont(render::kTabFontHeight, "Arial"));
    m_target.SetTextColor(prefs.COLOR_RULER_FG);
    m_target.SetBkMode(TRANSPARENT);

    render::CustomTabs custom;
    for (int i = 0; i < 5; ++i) {
        custom.minutes[i] = m_chart->GetCustomFrameMinutes(i);
        custom.shown[i] = m_chart->IsCustomFrameShown(i);
    }
    const auto tabs = render::LayoutTimeFrameTabs(strip.left, custom);
    for (auto tab = tabs.rbegin(); tab != tabs.rend(); ++tab) {
        DrawTab(m_target, *tab, strip, shade, outlinePen, tab->label);
    }
    const int mode = m_chart->GetTimeFrameMode();
    for (const render::TimeFrameTab& tab : tabs) {
        if (tab.mode == mode) {
            const std::string label = mode < 5 ? render::CustomTabLabel(custom.minutes[mode], true) : tab.label;
            DrawTab(m_target, tab, strip, prefs.COLOR_RULER_BG, outlinePen, label);
        }
    }
}
