#pragma once

// The lines of the price-pane legend for one draw, in their order, as both
// renderers show them: the bar line, then one line per shown overlay that
// has its legend line built.

#include <vector>

#include "render/OverlayLegendLayout.h"

class CChart;
class KOVDoc;

namespace TRAPI {
class DrawnData;
}  // namespace TRAPI

namespace render {

struct OverlayLegendRequest {
    int lastBar = 0;
    int mouseX = -1;
    int mouseY = -1;
    // The OpenGL legend reads the moving averages at the completed bar.
    bool openGl = false;
};

// Each line's texts; a line that is not shown is not there.
std::vector<std::vector<LegendItem>> OverlayLegendLines(CChart& chart, const KOVDoc& doc,
                                                        TRAPI::DrawnData& series,
                                                        const OverlayLegendRequest& request);

}  // namespace render
