#pragma once

// The pens and the shade colour the ruler, time-scale, price-bar and
// price-marker layers build for each draw.

#include "platform/GdiObjects.h"
#include "platform/ShellColors.h"

namespace render {

// The margin guides, the right-margin marker and the time-strip divider:
// the ruler background moved 48 luminance steps toward the middle.
inline constexpr int kRulerShadeStep = 48;

inline COLORREF RulerShade(COLORREF rulerBackground) {
    return plat::ContrastColor(rulerBackground, kRulerShadeStep);
}

// A geometric pen of a solid brush in the style (its line style, end cap
// and join bits kept); a width below 1 draws 1 pixel wide.
inline plat::GdiPen GeometricPen(UINT style, int width, COLORREF color) {
    const LOGBRUSH brush{BS_SOLID, color, 0};
    const UINT kept = style & (PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK);
    return plat::ExtCreatePen(kept | PS_GEOMETRIC, static_cast<DWORD>(width < 1 ? 1 : width), brush);
}

// The same with flat ends: ruler ticks, grid lines and bars.
inline plat::GdiPen FlatPen(UINT style, int width, COLORREF color) {
    return GeometricPen((style & PS_STYLE_MASK) | PS_ENDCAP_FLAT, width, color);
}

// A cosmetic dotted pen one pixel wide.
inline plat::GdiPen DottedPen(COLORREF color) {
    return plat::CreatePen(PS_DOT, 1, color);
}

inline plat::GdiPen SolidPen(COLORREF color) {
    return plat::CreatePen(PS_SOLID, 1, color);
}

}  // namespace render
