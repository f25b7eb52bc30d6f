/*
 * Chooses the class that serves a tool kind code and passes ownership of the chart adapter to the
 * new tool. Several kinds share one class, which receives the code so it can tell them apart. The
 * multi-line class is asked first, so any code it claims never reaches the switch. A code that no
 * class serves gives null, and the chart adapter passed in is then destroyed when the function
 * returns.
 */
#include <memory>
#include <utility>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Arc.h"
#include "chart/tools/DrawingTool_Crosshair.h"
#include "chart/tools/DrawingTool_Line.h"
#include "chart/tools/DrawingTool_MultiLine.h"
#include "chart/tools/DrawingTool_PitchFork.h"
#include "chart/tools/DrawingTool_Rectangle.h"
#include "chart/tools/DrawingTool_Text.h"

std::unique_ptr<DrawingTool> CreateDrawingTool(int kind, std::unique_ptr<ToolChart> chart) {
    if (DrawingTool_MultiLine::ServesKind(kind)) {
        return std::make_unique<DrawingTool_MultiLine>(std::move(chart), kind);
    }
    switch (kind) {
        case kToolCrosshair:
            return std::make_unique<DrawingTool_Crosshair>(std::move(chart));
        case kToolLine:
        case kToolFibArc:
        case kToolDayCalculator:
        case kToolArrow:
        case kToolDollarCalculator:
        case kToolRiskReward:
            // The calculators, arrow, Fibonacci arc and risk/reward tool are all two-point tools
            // handled by the line class.
            return std::make_unique<DrawingTool_Line>(std::move(chart), kind);
        case kToolHorizontalChannel:
        case kToolPercentRuler:
        case kToolGannFan:
        case kToolFibRuler:
        case kToolFibTimeZone:
        case kToolFlag:
        case kToolRectangle:
        case kToolCircle:
        case kToolZoom:
            // These kinds are all spanned by two corners and handled by the rectangle class, the
            // zoom box included.
            return std::make_unique<DrawingTool_Rectangle>(std::move(chart), kind);
        case kToolPitchFork:
            return std::make_unique<DrawingTool_PitchFork>(std::move(chart));
        case kToolArc:
            return std::make_unique<DrawingTool_Arc>(std::move(chart));
        case kToolText:
            return std::make_unique<DrawingTool_Text>(std::move(chart));
        default:
            return nullptr;
    }
}
