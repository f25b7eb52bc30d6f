/*
 * Builds the crosshair tool and hit tests it against the vertical and horizontal lines through its
 * one point, each running from the chart edge to the price area's far side.
 */
#include "chart/tools/DrawingTool_Crosshair.h"

#include <utility>

#include "chart/tools/ToolPixels.h"

DrawingTool_Crosshair::DrawingTool_Crosshair(std::unique_ptr<ToolChart> chart, int kind)
    : DrawingTool(std::move(chart), kind) {
    ApplyDefaults();
}

int DrawingTool_Crosshair::HitTest(int x, int y) const {
    const std::optional<POINT> cross = Screen(0);
    if (!cross) {
        return 0;
    }
    const RECT area = Chart().GetPriceArea();
    const bool hit = HitTestSegment(cross->x, 0, cross->x, area.bottom, x, y, kLineReach) ||
                     HitTestSegment(0, cross->y, area.right, cross->y, x, y, kLineReach);
    return hit ? 1 : 0;
}
