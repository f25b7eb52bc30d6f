#pragma once

// The one way a double becomes a pixel coordinate. Converting a double that
// is not finite, or whose whole part lies outside int, to int is undefined,
// so every layer asks here and skips what is refused instead of casting.

#include <climits>
#include <cmath>
#include <optional>

#include "platform/WinTypes.h"

namespace render {

// The whole part (toward zero, as a C cast), or nothing when the value is
// not finite or its whole part does not fit an int.
inline std::optional<int> ToPixel(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double whole = std::trunc(value);
    if (whole < static_cast<double>(INT_MIN) || whole > static_cast<double>(INT_MAX)) {
        return std::nullopt;
    }
    return static_cast<int>(whole);
}

// The nearest whole value, halves away from zero; refused like ToPixel.
inline std::optional<int> RoundToPixel(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return ToPixel(std::round(value));
}

// The whole part clamped into low .. high: for lines that may run far beyond
// the tile but must still be drawn up to its edge. Not finite: refused.
inline std::optional<int> ToPixelClamped(double value, int low, int high) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    if (value <= static_cast<double>(low)) {
        return low;
    }
    if (value >= static_cast<double>(high)) {
        return high;
    }
    return static_cast<int>(std::trunc(value));
}

// Both coordinates, or nothing when either is refused.
inline std::optional<POINT> ToPoint(double x, double y) {
    const auto px = ToPixel(x);
    const auto py = ToPixel(y);
    if (!px || !py) {
        return std::nullopt;
    }
    return POINT{*px, *py};
}

// A whole number of pixels from an int sum done without overflow; nothing
// when the sum leaves int.
inline std::optional<int> AddPixels(long long a, long long b) {
    const long long sum = a + b;
    if (sum < INT_MIN || sum > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(sum);
}

// Pixels per unit for mapping a value range onto a length: a range that is
// zero, negative or not finite counts as 1, so a flat series still gets a
// defined scale (its values land on one line).
inline double ScaleOf(double pixels, double range) {
    if (!std::isfinite(range) || range <= 0.0) {
        range = 1.0;
    }
    const double scale = pixels / range;
    return std::isfinite(scale) ? scale : 0.0;
}

}  // namespace render
