#pragma once

#include "platform/GdiCanvas.h"

namespace render {

// Saves the canvas's state on construction and restores exactly that level
// on destruction, so a layer's pens, fonts and clip never leak to the next
// one, whatever way it returns.
class CanvasStateScope {
public:
    explicit CanvasStateScope(plat::GdiCanvas& canvas) : m_canvas(canvas), m_level(canvas.SaveDC()) {}
    ~CanvasStateScope() { m_canvas.RestoreDC(m_level); }
    CanvasStateScope(const CanvasStateScope&) = delete;
    CanvasStateScope& operator=(const CanvasStateScope&) = delete;

private:
    plat::GdiCanvas& m_canvas;
    int m_level;
};

}  // namespace render
