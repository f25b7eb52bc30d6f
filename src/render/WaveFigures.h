#pragma once

// Chains of points with half-circle marks and point labels: the multi-line,
// the Elliott wave and the head-and-shoulders tools.

#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/WinTypes.h"
#include "render/ToolFigure.h"

class DrawingTool;

namespace render {

// Where a mark or label goes: above (1) or below (4) a point.
inline constexpr int kAbove = 1;
inline constexpr int kBelow = 4;

// The sides of a segment's two ends: a higher start goes above and its end
// below; otherwise (equal heights too) the start below and the end above.
std::pair<int, int> SegmentSides(POINT a, POINT b);

// The labels of an Elliott wave's segment i (from point i - 1 to point i):
// the impulse 1 to 5 in the style, then A, B, C.
std::pair<std::string, std::string> ElliottSegmentLabels(int style, int i);

// The half circle of radius 7 above or below a point.
void AddArcMark(ToolFigure& figure, POINT p, int side, const LOGPEN& pen);

// The text centred 9 pixels above or below a point.
void AddPointLabel(ToolFigure& figure, POINT p, std::string text, int side, const ToolScene& scene,
                   COLORREF color);

// Whether a wave tool shows its lines: while selected, when it always shows
// them, or when it shows neither texts nor arcs.
bool WaveLinesShown(const DrawingTool& tool);

std::optional<ToolFigure> MultiLineFigure(const DrawingTool& tool, std::span<const POINT> points,
                                          const ToolScene& scene);
std::optional<ToolFigure> ElliottWaveFigure(const DrawingTool& tool, std::span<const POINT> points,
                                            const ToolScene& scene);
std::optional<ToolFigure> HeadShouldersFigure(const DrawingTool& tool, std::span<const POINT> points,
                                              const ToolScene& scene);

}  // namespace render
