// The OpenGL cursor date label: the right-margin marker, the cursor line up
// from the mouse and the date of the bar under the mouse in a box of the
// cursor line's colour on the time strip, and the strip's border line; the
// same texts, boxes and conditions as the GDI view's (CursorDateText). Each
// element lies one layer step in front of the one before.

#include <algorithm>
#include <array>
#include <string>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "gl/BitmapFont.h"
#include "gl/Color.h"
#include "gl/DrawContext.h"
#include "gl/RenderContext.h"
#include "gl/Scopes.h"
#include "render/ChartRendererGL.h"
#include "render/CursorDateText.h"
#include "render/HeldKeys.h"
#include "render/RulerPens.h"

void ChartRendererGL::DrawCursorDateLabel(int mouseX, int mouseY) {
    if (!m_chart || !m_chart->HasBars()) {
        return;
    }
    const auto& prefs = m_chart->GetPreferences();
    const RECT strip = m_chart->GetRect(kRegionTimeAxis);
    const RECT price = m_chart->GetRect(kRegionPriceArea);
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const GL::MatrixScope matrix;
    const GL::ScissorScope clip(RECT{strip.left, price.top, strip.right, strip.bottom},
                                m_target.GetViewport());
    dc.SelectFont(prefs.FONT_RULER_FG);

    // The right-margin marker, from the price area's top while its line
    // is dragged.
    const int xm = render::RightMarginX(strip.left, price.right - price.left, prefs.FLT_CHART_MARGINS[2]);
    const COLORREF shade = render::RulerShade(prefs.COLOR_RULER_BG);
    dc.SelectPen(MakeLogPen(PS_DOT, 1, shade));
    StepLayers(1);
    dc.MoveTo(xm, m_chart->IsDragIndex(render::kRightMarginDrag) ? price.top : strip.top);
    dc.LineTo(xm, strip.bottom);
    dc.SelectPen(MakeLogPen(PS_SOLID, 1, shade));
    dc.SelectBrush(shade);
    const std::array<POINT, 4> triangle{
        {{xm, strip.top}, {xm - 4, strip.top + 4}, {xm + 4, strip.top + 4}, {xm, strip.top}}};
    StepLayers(1);
    dc.Polygon(triangle.data(), static_cast<int>(triangle.size()));

    const bool ctrl = render::HeldKeys(m_document).ctrl;
    if (render::CursorLabelShown(*m_chart, mouseX, mouseY, ctrl)) {
        const int x = mouseX;
        const LOGPEN& cursor = prefs.PEN_CHART_CURSOR_LINE;
        if (prefs.VAL_CHART_SHOW_CURSOR_LINE == render::kCursorLineAndLabel || ctrl) {
            dc.SelectPen(MakeLogPen((cursor.lopnStyle & PS_STYLE_MASK) | PS_GEOMETRIC,
                                    std::max(1, static_cast<int>(cursor.lopnWidth.x)), cursor.lopnColor));
            StepLayers(1);
            dc.MoveTo(x, mouseY);
            dc.LineTo(x, strip.top);
        }
        const std::string text = render::CursorLabelText(*m_chart, m_api.get(), x);
        RECT box = render::CursorLabelBox(x, dc.GetTextExtent(text).cx, strip.top, strip.bottom);
        StepLayers(1);
        dc.FillRect(&box, GL::Color::FromColorRef(cursor.lopnColor));
        box.top += 5;
        StepLayers(1);
        dc.MoveTo(x, strip.top);
        dc.LineTo(x, strip.top + 4);
        StepLayers(1);
        dc.DrawText(text, box, GL::kDtCenter | GL::kDtVCenter);
    }
    if (prefs.BOOL_CHART_SHOW_BOARDER) {
        dc.SelectPen(MakeLogPen(PS_GEOMETRIC, 1, prefs.COLOR_RULER_FG));
        StepLayers(1);
        dc.MoveTo(strip.left, strip.top);
        dc.LineTo(strip.right, strip.top);
    }
    DrawAxisButton(0, m_chart->GetRect(kRegionZoomIn), 0, 0);
    DrawAxisButton(1, m_chart->GetRect(kRegionZoomOut), 0, 0);
}
