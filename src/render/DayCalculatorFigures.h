#pragma once

// The day calculator: the time between two bars and the new highs and lows
// of the bars between them.

#include <optional>
#include <span>
#include <string>

#include "platform/WinTypes.h"
#include "render/ToolFigure.h"

class DrawingTool;

namespace render {

// The text below the span: actual days on daily and longer charts; on
// intraday ones the span's hours and minutes (whole days left out) and the
// periods of the frame's minutes ("n/a" for a frame of none). days: the
// right bar's time less the left one's.
std::string DaySpanText(double days, int timeFrameMode, int frameMinutes);

// The text above it: weeks or months of periods on weekly and monthly
// charts, then the counts of new highs and lows that there are.
std::string DayCountText(const BarSpanCounts& counts, int timeFrameMode);

std::optional<ToolFigure> DayCalculatorFigure(const DrawingTool& tool, std::span<const POINT> points,
                                              const ToolScene& scene);

}  // namespace render
