#pragma once

// The pen of the OpenGL overlay drawers.

#include <algorithm>

#include "platform/WinTypes.h"
#include "render/ChartRendererGL.h"

namespace render {

inline constexpr int kMaxOverlayGLPenWidth = 100;

// Geometric, the indicator's style, a width of at least one pixel (OpenGL
// refuses 0) and within reason.
inline LOGPEN OverlayGLPen(const LOGPEN& pen) {
    const int width = std::clamp(static_cast<int>(pen.lopnWidth.x), 1, kMaxOverlayGLPenWidth);
    return MakeLogPen(pen.lopnStyle | PS_GEOMETRIC, width, pen.lopnColor);
}

}  // namespace render
