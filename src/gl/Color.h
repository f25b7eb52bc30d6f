#pragma once

#include "platform/WinTypes.h"

namespace GL {

// The RGBA colour the fill primitives pass to glColor4ub. Blending is never
// enabled, so alpha has no visible effect.
struct Color {
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    BYTE alpha = 255;

    static constexpr Color FromColorRef(COLORREF color) {
        return Color{GetRValue(color), GetGValue(color), GetBValue(color), 255};
    }
};

}  // namespace GL
