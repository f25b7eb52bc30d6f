#pragma once

// What both zig-zag drawers read from the chart: the indicator's settings,
// its turning points and the bars' extremes, gathered into the input of
// ZigZagShapeOf.

#include <cstdint>

#include "platform/WinTypes.h"
#include "render/OverlayIndicator.h"
#include "render/ZigZagTurns.h"

class CChart;

namespace TRAPI {
class DrawnData;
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

// The input for the last drawn bar; the extremes read through the series'
// bar cursor in the chart's shown row.
ZigZagInput ZigZagInputOf(CChart& chart, TRAPI::DrawnData& series, const OverlayIndicator& zigZag, int lastBar,
                          bool logScale);

}  // namespace render
