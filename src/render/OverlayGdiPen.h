#pragma once

// The pens and clipped polylines of the GDI overlay drawers.

#include <algorithm>
#include <vector>

#include "platform/GdiCanvas.h"
#include "platform/GdiObjects.h"
#include "platform/WinTypes.h"
#include "render/CanvasStateScope.h"

namespace render {

inline constexpr int kMaxOverlayPenWidth = 100;

// The overlays' pen: geometric, the indicator's style and width, a solid
// brush of its colour. A width from a damaged file stays within reason.
inline plat::GdiPen OverlayGdiPen(const LOGPEN& pen) {
    const int width = std::clamp(static_cast<int>(pen.lopnWidth.x), 0, kMaxOverlayPenWidth);
    return plat::ExtCreatePen(PS_GEOMETRIC | pen.lopnStyle, static_cast<DWORD>(width),
                              LOGBRUSH{BS_SOLID, pen.lopnColor, 0});
}

// Each run as one polyline in the pen, clipped to the area; the canvas's
// state is as before afterwards.
inline void DrawOverlayRuns(plat::GdiCanvas& canvas, const LOGPEN& pen, const RECT& area,
                            const std::vector<std::vector<POINT>>& runs) {
    if (runs.empty()) {
        return;
    }
    const CanvasStateScope state(canvas);
    canvas.SelectPen(OverlayGdiPen(pen));
    const plat::GdiRegion clip(area);
    canvas.SelectClipRgn(&clip);
    for (const std::vector<POINT>& run : runs) {
        canvas.Polyline(run);
    }
}

}  // namespace render
