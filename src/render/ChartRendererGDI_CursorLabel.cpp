// The date of the bar under the mouse in the time strip, the cursor line,
// the right-margin marker over the label, the strip's border line and the
// scroll buttons at the ends of the strip's lower half.
#include <array>
#include <memory>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "platform/ShellColors.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/CursorDateText.h"
#include "render/FrameBitmaps.h"
#include "render/HeldKeys.h"
#include "render/RulerPens.h"

namespace {

// The scroll buttons' frame shade step.
constexpr int kScrollFrameShadeStep = 32;

}  // namespace

void ChartRendererGDI::DrawRightMarginMarker(int lineTop) {
    const auto& prefs = m_chart->GetPreferences();
    const RECT strip = m_chart->GetRect(kRegionTimeAxis);
    const RECT price = m_chart->GetRect(kRegionPriceArea);
    // The margin's x is found from the strip's left edge, the price area's width and the third
    // chart-margin preference.
    const int x = render::RightMarginX(strip.left, price.right - price.left, prefs.FLT_CHART_MARGINS[2]);
    const COLORREF shade = render::RulerShade(prefs.COLOR_RULER_BG);
    // The scope restores the canvas state on return, so the pens and brush chosen here do not leak
    // to later drawing.
    const render::CanvasStateScope state(m_target);
    m_target.SelectPen(render::DottedPen(shade));
    m_target.MoveTo(x, lineTop);
    m_target.LineTo(x, strip.bottom);
    m_target.SelectPen(render::SolidPen(shade));
    m_target.SelectBrush(plat::CreateSolidBrush(shade));
    // The marker is a small upward triangle with its apex on the strip's top edge, and the first
    // point repeats to close it; at x=100 and top=300 the points are (100,300), (96,304),
    // (104,304).
    const std::array<POINT, 4> marker{{{x, strip.top}, {x - 4, strip.top + 4}, {x + 4, strip.top + 4}, {x, strip.top}}};
    m_target.Polygon(marker);
}

void ChartRendererGDI::DrawCursorDateLabel(int mouseX, int mouseY) {
    if (!m_chart || !m_chart->HasBars()) {
        return;
    }
    const auto& prefs = m_chart->GetPreferences();
    const RECT strip = m_chart->GetRect(kRegionTimeAxis);
    const RECT price = m_chart->GetRect(kRegionPriceArea);
    const render::CanvasStateScope state(m_target);
    // The clip runs from the price area's top to the strip's bottom, so the cursor line can reach
    // up through the panes while the label stays inside the strip.
    const plat::GdiRegion clip = plat::CreateRectRgn(strip.left, price.top, strip.right, strip.bottom);
    m_target.SelectClipRgn(&clip);
    m_target.SelectFont(prefs.FONT_RULER_FG);

    // Holding Ctrl forces the cursor line even when the preference shows only the label.
    const bool ctrl = render::HeldKeys(m_document).ctrl;
    if (render::CursorLabelShown(*m_chart, mouseX, mouseY, ctrl)) {
        const int x = mouseX;
        const LOGPEN& cursor = prefs.PEN_CHART_CURSOR_LINE;
        if (prefs.VAL_CHART_SHOW_CURSOR_LINE == render::kCursorLineAndLabel || ctrl) {
            m_target.SelectPen(render::GeometricPen(cursor.lopnStyle & PS_STYLE_MASK, cursor.lopnWidth.x,
                                                    cursor.lopnColor));
            m_target.MoveTo(x, mouseY);
            // The line first runs from the mouse down to the strip; when the mouse is over a pane,
            // a second line runs from the mouse up to the price area's top.
            m_target.LineTo(x, strip.top);
            if (m_chart->PaneFromPoint(mouseX, mouseY) != -1) {
                m_target.MoveTo(x, mouseY);
                m_target.LineTo(x, price.top);
            }
        }
        const std::string text = render::CursorLabelText(*m_chart, m_api.get(), x);
        // With DT_CALCRECT, DrawText only measures: it does not draw and it resizes measure to fit
        // the text.
        RECT measure{x - 10, strip.top, x + 10, strip.bottom};
        m_target.DrawText(text, measure, DT_CALCRECT | DT_CENTER | DT_VCENTER);
        RECT box = render::CursorLabelBox(x, measure.right - measure.left, strip.top, strip.bottom);
        m_target.FillSolidRect(box, cursor.lopnColor);
        m_target.SetBkColor(cursor.lopnColor);
        m_target.SetBkMode(OPAQUE);
        // The text box starts 5 px below the strip's top, leaving room for the 4 px tick drawn at
        // the cursor's x.
        box.top += 5;
        m_target.MoveTo(x, strip.top);
        m_target.LineTo(x, strip.top + 4);
        const int marginX = render::RightMarginX(strip.left, price.right - price.left, prefs.FLT_CHART_MARGINS[2]);
        // The marker is drawn again only when the margin's x falls inside the label box, after the
        // box fill and before the text; while the margin is dragged, its line starts at the price
        // area's top.
        if (box.left < marginX && marginX < box.right) {
            DrawRightMarginMarker(m_chart->IsDragIndex(render::kRightMarginDrag) ? price.top : strip.top);
        }
        m_target.DrawText(text, box, DT_CENTER | DT_VCENTER);
    }
    if (prefs.BOOL_CHART_SHOW_BOARDER) {
        m_target.SelectPen(render::GeometricPen(PS_SOLID, 1, prefs.COLOR_RULER_FG));
        m_target.MoveTo(strip.left, strip.top);
        m_target.LineTo(strip.right, strip.top);
    }
    const RECT left = m_chart->GetRect(kRegionZoomIn);
    const RECT right = m_chart->GetRect(kRegionZoomOut);
    // Image 0 of the strip is the left button and image 1 the right one.
    DrawScrollButton(0, left.left, left.top, left.right, left.bottom);
    DrawScrollButton(1, right.left, right.top, right.right, right.bottom);
}

void ChartRendererGDI::DrawScrollButton(int image, int left, int top, int right, int bottom) {
    const auto& prefs = m_chart->GetPreferences();
    plat::GdiBitmap strip = render::ScrollButtonStrip();
    const std::array<COLORMAP, 2> map{{{RGB(255, 255, 255), prefs.COLOR_RULER_BG},
                                       {RGB(0, 0, 0), prefs.COLOR_RULER_FG}}};
    // White in the button images becomes the ruler background and black becomes the ruler
    // foreground.
    strip.MapColors(map);
    const int side = render::kScrollImageSide;
    const int w = right - left;
    // When the button is wider than the image, the image is centred; otherwise the offset w - side
    // is zero or negative. For example, w=20 and side=16 give an offset of 2, and w=12 gives -4.
    // The vertical offset also uses the width.
    const int imageX = w - side > 0 ? left + (w - side) / 2 : left + (w - side);
    const int imageY = w - side > 0 ? top + (w - side) / 2 : top + (w - side);
    const render::CanvasStateScope state(m_target);
    // The source x of image * side picks that button's image from the strip.
    m_target.BitBlt(imageX, imageY, side, side, strip, image * side, 0, SRCCOPY);
    m_target.SelectPen(render::SolidPen(plat::ContrastColor(prefs.COLOR_RULER_BG, kScrollFrameShadeStep)));
    m_target.SelectBrush(plat::GetStockBrush(HOLLOW_BRUSH));
    // The frame's corner rounding is a quarter of the button's width.
    m_target.RoundRect(RECT{left, top, right, bottom}, w / 4, w / 4);
}
