#pragma once

// The crosshair: a vertical line through its bar and a horizontal one
// through its value, with a value label at the price area's right and a
// time label at its bottom.

#include <optional>
#include <span>

#include "platform/WinTypes.h"
#include "render/ToolFigure.h"

class DrawingTool;

namespace render {

std::optional<ToolFigure> CrosshairFigure(const DrawingTool& tool, const ToolPlace& place,
                                          std::span<const POINT> points, const ToolScene& scene);

}  // namespace render
