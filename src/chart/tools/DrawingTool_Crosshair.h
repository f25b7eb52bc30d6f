#pragma once

#include <memory>

#include "chart/tools/DrawingTool.h"

// A crosshair (kind 0): one point; screen point 0 is the cross.
class DrawingTool_Crosshair final : public DrawingTool {
public:
    explicit DrawingTool_Crosshair(std::unique_ptr<ToolChart> chart, int kind = kToolCrosshair);

    int GetType() const override { return kToolCrosshair; }
    // Near either line across the price area, whichever lines are shown.
    int HitTest(int x, int y) const override;
};
