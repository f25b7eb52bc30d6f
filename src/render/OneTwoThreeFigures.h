#pragma once

// The 1-2-3 pattern: points A, B and C with marks and labels, and the level
// ticks of its legs A-B, B-C and C-D with their projections.

#include <optional>
#include <span>
#include <string>

#include "platform/WinTypes.h"
#include "render/ToolFigure.h"

class DrawingTool;

namespace render {

// The part of the move A-B that C has retraced, "%3.1f%%"; "n/a" when A and
// B have one price.
std::string RetracementText(double priceA, double priceB, double priceC);

std::optional<ToolFigure> OneTwoThreeFigure(const DrawingTool& tool, std::span<const POINT> points,
                                            const ToolScene& scene);

}  // namespace render
