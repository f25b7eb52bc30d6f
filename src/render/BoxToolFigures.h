#pragma once

// The box-shaped tools: horizontal channel, percent ruler, rectangle,
// circle and zoom box, and the frame the Fibonacci ruler and time zones
// draw in; their fills for the background pass.

#include <optional>
#include <span>

#include "platform/WinTypes.h"
#include "render/ToolFigure.h"

class DrawingTool;

namespace render {

// The line pass of a box kind (5, 6, 14, 16, 22, 23, 26): the eight box
// handles (a ninth, the level, for the rulers), the top and bottom edges and
// the kind's own body. None with fewer than two anchors.
std::optional<ToolFigure> BoxToolFigure(const DrawingTool& tool, const ToolPlace& place,
                                        std::span<const POINT> points, const ToolScene& scene);

// The fill of a box (5, 6, 12, 14, 22) or the circle (23) in the fill pen's
// colour; the Fibonacci ruler's spans bar centres. None with fewer than two
// anchors, and for a circle whose anchors share their column.
std::optional<ToolFigure> BoxBackgroundFigure(const DrawingTool& tool, std::span<const POINT> points,
                                              const ToolScene& scene);

// The flag (kind 20): its picture stretched over the box of its anchors,
// or the placeholder at its own size in the box's top-left corner inside
// the box's dashed outline. The OpenGL view shows no placeholder: without a
// picture to stretch it draws none, and the dashed outline only while the
// picture file is missing. Nothing for a box of no width or height.
std::optional<ToolFigure> FlagFigure(const DrawingTool& tool, std::span<const POINT> points, ToolView view);

// The column of the centre of the bar under x.
int BarCentre(const ToolChart& chart, int x);

// The eight box handles of two corners: corners and edge middles, row by row.
std::vector<POINT> BoxHandlePoints(POINT p0, POINT p1);

}  // namespace render
