#pragma once

// Tools made of open lines and filled shapes on their own points: the dart,
// the trend channel, the wedge, the arc and the arrow.

#include <optional>
#include <span>
#include <vector>

#include "platform/WinTypes.h"
#include "render/ToolFigure.h"

class DrawingTool;

namespace render {

// The dart (kind 11): its legs while selected or when it always shows its
// lines, and filled triangles at its start, middle point and end.
std::optional<ToolFigure> DartFigure(const DrawingTool& tool, std::span<const POINT> points);

// The dart's triangles for its first two legs: the tail at the first point,
// the middle mark and the head at the third.
std::vector<std::vector<POINT>> DartTriangles(std::span<const POINT> points);

// The trend channel (kind 7): the dotted guide while it is placed, then its
// two sides.
std::optional<ToolFigure> TrendChannelFigure(const DrawingTool& tool, std::span<const POINT> points);

// The wedge (kind 8): the dotted guide of its first two points, then its
// two legs through the apex, the third point.
std::optional<ToolFigure> WedgeFigure(const DrawingTool& tool, std::span<const POINT> points);

// The filled area of a trend channel (three or four points) or a wedge
// (three); none with fewer.
std::optional<ToolFigure> ChannelAreaFigure(const DrawingTool& tool, std::span<const POINT> points);

// The arc (kind 18): a cubic curve over the box of its two points, ending on
// the second point's level; the box handles and its two control markers.
std::optional<ToolFigure> ArcFigure(const DrawingTool& tool, std::span<const POINT> points);

// The control points of the arc's curve: (left + w x f, first point's row)
// for the second fraction, then the first.
std::vector<POINT> ArcControlPoints(POINT p0, POINT p1, double first, double second);

// The points of a cubic curve, flattened into a polyline of fixed steps.
std::vector<POINT> FlattenBezier(POINT a, POINT b, POINT c, POINT d);

// The arrow (kind 19): a polyline with filled heads at one or both ends of
// each segment (option 0 the first end, 1 the second, 2 both).
std::optional<ToolFigure> ArrowFigure(const DrawingTool& tool, std::span<const POINT> points);

// The arrowhead with its tip at `tip` on the segment from `other`: 15
// pixels long, 21 degrees either side.
std::vector<POINT> ArrowHead(POINT tip, POINT other);

}  // namespace render
