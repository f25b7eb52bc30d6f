#pragma once

// Fans of lines from one origin: the trend fan and the Gann fan.

#include <optional>
#include <span>

#include "platform/WinTypes.h"
#include "render/ToolFigure.h"

class DrawingTool;

namespace render {

// The trend fan (kind 9): a ray from the first anchor to each other one,
// numbered 15 pixels beyond its end in the tool's numbering style; a handle
// on every anchor, selected or not. None with fewer than two anchors.
std::optional<ToolFigure> TrendFanFigure(const DrawingTool& tool, std::span<const POINT> points,
                                         const ToolScene& scene);

// The centre of a trend fan ray's label: 15 pixels beyond the end along the
// ray from the origin.
POINT TrendFanLabelCentre(POINT origin, POINT end);

// The Gann fan (kind 12): nine rays from the origin to the far edges of its
// box at fixed proportions, with ratio labels that show where they keep
// clear of their neighbours. None with fewer than two anchors.
std::optional<ToolFigure> GannFanFigure(const DrawingTool& tool, std::span<const POINT> points,
                                        const ToolScene& scene);

}  // namespace render
