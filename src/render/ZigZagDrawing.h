#pragma once

// What both zig-zag drawers read from the chart: the indicator's settings,
// its turning points and the bars' extremes, gathered into the input of
// ZigZagShapeOf.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/WinTypes.h"
#include "render/OverlayIndicator.h"
#include "render/OverlayScale.h"
#include "render/ZigZagTurns.h"

class CChart;

namespace TRAPI {
class DrawnData;
class TradingApi;
}  // namespace TRAPI

namespace render {

struct ZigZagLook {
    LOGPEN line{};
    LOGPEN retracement{};
    LOGPEN alternative{};
    LOGFONT font{};
    COLORREF textColor = 0;
    bool showLabels = false;
    bool percentLabels = false;
    bool showStop = false;
};

ZigZagLook ZigZagLookOf(const OverlayIndicator& zigZag);

// The stop price's label ends this far left of the price area's right edge
// and its line this far, in both views.
inline constexpr int kZigZagStopLabelMargin = 4;
inline constexpr int kZigZagStopLineEndMargin = 3;

// The stop line of one draw, for both views: from centre (the last drawn
// bar's) at the stop price's row to the price area's right end less its
// margin. Its price text ends the label margin before the right end, the
// line broken around it, when the line starts left of it; the label is
// measured by extent in the view's font, its height that of "Mg". Nothing
// when the price or the centre makes no pixel.
struct ZigZagStopLine {
    POINT from{0, 0};
    int right = 0;
    std::string text;
    bool labelShown = false;
    int labelLeft = 0;
    int labelTop = 0;
    int labelWidth = 0;
};
std::optional<ZigZagStopLine> PrepareZigZagStopLine(CChart& chart, TRAPI::TradingApi* api,
                                                    const OverlayScale& scale, long long centre,
                                                    double stopPrice,
                                                    const std::function<SIZE(const std::string&)>& extent);

// The input for the last drawn bar; the extremes read through the series'
// bar cursor in the chart's shown row.
ZigZagInput ZigZagInputOf(CChart& chart, TRAPI::DrawnData& series, const OverlayIndicator& zigZag, int lastBar,
                          bool logScale);

}  // namespace render
