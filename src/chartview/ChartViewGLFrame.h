#pragma once

#include "platform/WinTypes.h"

namespace chart_views {

// The OpenGL view's own drawing, outside the renderers, with its context
// current: plain GL, so that it can be checked on an off-screen buffer.

// Colour and depth of the whole frame cleared, the colour to the given one.
void ClearFrame(COLORREF color);

// The tile (window pixels, top-down) of a frame of that height filled with
// the colour and its depth cleared, so the chart drawn next lies in front.
void FillFrameTile(const RECT& tile, int frameHeight, COLORREF color);

}  // namespace chart_views
