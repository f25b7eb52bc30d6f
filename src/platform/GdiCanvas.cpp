/*
 * Keeps the device-context state that GDI-style calls select, set and save, and lays text out
 * before handing drawing to the Do* hooks. Each setter returns the previous value.
 */
#include "platform/GdiCanvas.h"

#include <utility>

namespace plat {

GdiPen GdiCanvas::SelectPen(const GdiPen& pen) {
    return std::exchange(m_state.pen, pen);
}

GdiBrush GdiCanvas::SelectBrush(const GdiBrush& brush) {
    return std::exchange(m_state.brush, brush);
}

LOGFONT GdiCanvas::SelectFont(const LOGFONT& pointFont) {
    return std::exchange(m_state.font, pointFont);
}

COLORREF GdiCanvas::SetTextColor(COLORREF color) {
    return std::exchange(m_state.textColor, color);
}

COLORREF GdiCanvas::SetBkColor(COLORREF color) {
    return std::exchange(m_state.bkColor, color);
}

int GdiCanvas::SetBkMode(int mode) {
    // Any other mode is refused with 0 and leaves the state unchanged.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        return 0;
    }
    return std::exchange(m_state.bkMode, mode);
}

int GdiCanvas::SetROP2(int mode) {
    // Only these four raster operations are supported. Any other mode returns 0 and keeps the
    // current one.
    if (mode != R2_COPYPEN && mode != R2_NOT && mode != R2_XORPEN && mode != R2_NOTXORPEN) {
        return 0;
    }
    return std::exchange(m_state.rop2, mode);
}

void GdiCanvas::SelectClipRgn(const GdiRegion* region) {
    if (region) {
        m_state.clip = *region;
    } else {
        m_state.clip.reset();
    }
    // Every clip change bumps the version, even one to a region equal to the old clip.
    ++m_clipVersion;
}

int GdiCanvas::SaveDC() {
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

BOOL GdiCanvas::RestoreDC(int savedDC) {
    const int count = static_cast<int>(m_saved.size());
    // A negative savedDC counts back from the newest save: with three saves, -1 gives level 3 and
    // -3 gives level 1. Restoring level 2 pops it and leaves only save 1.
    const int level = savedDC < 0 ? count + savedDC + 1 : savedDC;
    if (savedDC == 0 || level < 1 || level > count) {
        return FALSE;
    }
    m_state = std::move(m_saved[level - 1]);
    m_saved.resize(level - 1);
    // The restored state may carry a different clip, so the version is bumped here too.
    ++m_clipVersion;
    return TRUE;
}

POINT GdiCanvas::MoveTo(int x, int y) {
    return std::exchange(m_state.currentPosition, POINT{x, y});
}

void GdiCanvas::LineTo(int x, int y) {
    const POINT from = std::exchange(m_state.currentPosition, POINT{x, y});
    DoLineTo(from, POINT{x, y});
}

void GdiCanvas::FillSolidRect(const RECT& rect, COLORREF color) {
    // The background colour stays set to the fill colour after the call. Draw3dRect likewise
    // leaves it as the bottom-right colour.
    m_state.bkColor = color;
    DoFillSolidRect(rect, color);
}

void GdiCanvas::Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
    m_state.bkColor = bottomRight;
    DoDraw3dRect(rect, topLeft, bottomRight);
}

int GdiCanvas::DrawText(std::string_view text, RECT& rect, UINT format) {
    const TEXTMETRIC metrics = GetTextMetrics();
    const DrawTextLayout layout =
        LayoutDrawText(text, rect, format, metrics.tmHeight,
                       [this](std::string_view line) { return GetTextExtent(line).cx; });
    // With DT_CALCRECT, only the laid-out bounds are written back into rect and nothing is drawn.
    // The height is returned either way.
    if (format & DT_CALCRECT) {
        rect = layout.bounds;
    } else {
        DoDrawText(text, rect, format, layout);
    }
    return layout.height;
}

bool GdiCanvas::CanBlt(const GdiBitmap& source, int width, int height, int sourceWidth, int sourceHeight,
                       DWORD rop) {
    // A blit is allowed only for SRCCOPY or SRCAND, from a non-empty source, with every
    // destination and source size positive.
    return (rop == SRCCOPY || rop == SRCAND) && !source.IsEmpty() && width > 0 && height > 0 &&
           sourceWidth > 0 && sourceHeight > 0;
}

}  // namespace plat
