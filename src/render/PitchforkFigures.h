#pragma once

// The pitchfork: median, tines, base, distance markers, sliding and
// numbered extensions, or its dotted guide while it is placed.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "render/ToolFigure.h"

class DrawingTool;

namespace render {

// A distance marker's ratio of the pivot-to-base distance and its label.
struct PitchforkLevel {
    double ratio;
    std::string label;
};

// The markers of the tool's choice: the Fibonacci table, or the user's
// list (every value in it, in percent).
std::vector<PitchforkLevel> PitchforkLevels(const DrawingTool& tool);

// The angle of the marker labels in tenths of a degree, along the median of
// slope `slope` from the pivot's column toward the first tine's end.
int PitchforkLabelAngle(double slope, int pivotX, int tineEndX);

// The fork of twelve points; the dotted guide through the first three while
// it is placed, and for a tool that holds 4 to 11 points. None with fewer
// than two.
std::optional<ToolFigure> PitchforkFigure(const DrawingTool& tool, std::span<const POINT> points,
                                          const ToolScene& scene);

}  // namespace render
