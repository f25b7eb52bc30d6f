#pragma once

// The lines of the price-pane legend for one draw, in their order, as both
// renderers show them: the bar line, then one line per shown overlay that
// has its legend line built, led by the auto-trading mark where the series'
// strategy trades that overlay's system.

#include <functional>
#include <string_view>
#include <vector>

#include "render/OverlayLegendLayout.h"

class CChart;
class KOVDoc;

namespace TRAPI {
class DrawnData;
class TradingApi;
}  // namespace TRAPI

namespace render {

struct OverlayLegendRequest {
    int lastBar = 0;
    int mouseX = -1;
    int mouseY = -1;
    // The OpenGL legend reads the moving averages at the completed bar, has
    // no ATR stop line, no weekly or monthly pivots on intraday charts and
    // no S3 or R3 in its pivot lines, and marks only the red/green light, zig zag and advantage lines as
    // auto-traded.
    bool openGl = false;
    // The zig zag's stop price of the same draw.
    double zigZagStopPrice = 0.0;
};

// Each line's texts; a line that is not shown is not there.
std::vector<std::vector<LegendItem>> OverlayLegendLines(CChart& chart, const KOVDoc& doc,
                                                        TRAPI::TradingApi* api, TRAPI::DrawnData& series,
                                                        const OverlayLegendRequest& request);

// Every text of those lines placed in the price area: line n at
// LegendLineY, its texts laid out by PlaceLegendLine with the measure.
std::vector<PlacedText> PlacedOverlayLegend(CChart& chart, const KOVDoc& doc, TRAPI::TradingApi* api,
                                            TRAPI::DrawnData& series, const OverlayLegendRequest& request,
                                            const RECT& area, int lineHeight, bool atTop,
                                            const std::function<int(std::string_view)>& measure);

}  // namespace render
