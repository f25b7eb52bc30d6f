#pragma once

#include <cmath>
#include <limits>

#include "chart/tools/ToolChart.h"

// Pixel arithmetic the tool classes share.

// How near a line the pointer hits it.
inline constexpr int kLineReach = 3;

// A pixel coordinate from a computed value, truncated toward zero; values
// beyond what a pixel can be (or not numbers, from a hostile file) are held
// at the ends of the range rather than overflowing.
inline int ToPixel(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kLimit = std::numeric_limits<int>::max() / 4;
    return static_cast<int>(std::trunc(std::fmax(-kLimit, std::fmin(kLimit, value))));
}

// Whether (x, y) lies in the rectangle; left and top edges inside.
inline bool InRect(int x, int y, int left, int top, int right, int bottom) {
    return left <= x && x < right && top <= y && y < bottom;
}

// Whether (px, py) lies in the box reach pixels each way around the pointer.
inline bool InReach(int x, int y, int px, int py, int reach) {
    return InRect(px, py, x - reach, y - reach, x + reach, y + reach);
}

// The row of a value in an indicator pane: 0 without an indicator, the top
// row when its range is a single value.
inline int PaneRow(const ToolPaneScale& scale, double value) {
    if (!scale.hasIndicator) {
        return 0;
    }
    const double range = scale.topValue - scale.bottomValue;
    if (range == 0.0) {
        return scale.top;
    }
    return ToPixel((scale.topValue - value) * (scale.bottom - scale.top) / range + scale.top);
}

// The value at a row of an indicator pane: 0 without an indicator, the top
// value in a pane of no height.
inline double PaneValue(const ToolPaneScale& scale, int y) {
    if (!scale.hasIndicator) {
        return 0.0;
    }
    const int height = scale.bottom - scale.top;
    if (height == 0) {
        return scale.topValue;
    }
    return scale.topValue -
           static_cast<double>(y - scale.top) * (scale.topValue - scale.bottomValue) / height;
}
