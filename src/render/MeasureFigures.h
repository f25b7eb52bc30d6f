#pragma once

// The tools that measure a price move and write what it is worth: the
// dollar calculator and the risk/reward tool.

#include <optional>
#include <span>
#include <string>

#include "platform/WinTypes.h"
#include "render/ToolFigure.h"

class DrawingTool;

namespace render {

// The value text of the dollar calculator for a price distance: return on
// margin ("n/a" with no margin), pips, or money for the quantity.
std::string DollarValueText(const DrawingTool& tool, const ToolMoney& money, double distance);

std::optional<ToolFigure> DollarCalculatorFigure(const DrawingTool& tool, const ToolPlace& place,
                                                 std::span<const POINT> points, const ToolScene& scene);

// The risk/reward tool of four points; nothing with fewer.
std::optional<ToolFigure> RiskRewardFigure(const DrawingTool& tool, std::span<const POINT> points,
                                           const ToolScene& scene);

}  // namespace render
