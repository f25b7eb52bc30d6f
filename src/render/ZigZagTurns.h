#pragma once

// The zig zag's shape for one draw: the vertices joined by its polyline
// (the tentative vertex at the newest extreme after the last turning point,
// then the turning points from the newest back), the walk of retracement
// lines between turning points of the same kind with their ratios, and the
// stop price at which the current leg would reverse. Both renderers place what
// this gives; no drawing here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace render {

inline constexpr int kZigZagOverlay = 35;
inline constexpr int kZigZagSeries = 35;
// The index the indicator reads as its last turning point.
inline constexpr int kLastTurningPoint = -111;

struct ZigZagInput {
    int lastBar = 0;
    // The turning points (bar, kind: 1 a high, 0 a low), oldest first; a bar
    // of -1 ends them.
    std::vector<std::pair<int, int>> points;
    // Whether the bar may take the tentative vertex.
    std::function<bool(int bar)> candidate;
    // The bar's high (high true) or low, as a price.
    std::function<double(int bar, bool high)> extreme;
    bool logScale = false;
    // GDI: the vertex of the bar is the last one worth collecting (it lies
    // far left of the price area).
    std::function<bool(int bar)> lastCollected;
    bool showRetracements = false;
    bool showAlternatives = false;
    int maxAlternatives = 0;
    // The stop line's distance in percent of its base.
    double changePercent = 0.0;
};

struct ZigZagVertex {
    int bar = 0;
    double price = 0.0;    // plain
    double plotted = 0.0;  // as drawn: log2 on a log scale
    bool high = false;
};

// A retracement line from the newer vertex A to the older one, as indexes
// into the shape's vertices.
struct ZigZagRetracement {
    std::uint32_t newer = 0;
    std::uint32_t older = 0;
    bool alternative = false;
};

struct ZigZagShape {
    // Newest first; the first is the tentative vertex when tentative is set.
    std::vector<ZigZagVertex> vertices;
    bool tentative = false;
    // The price at which the current leg would reverse.
    double stopPrice = 0.0;

    const ZigZagVertex& Newer(const ZigZagRetracement& line) const { return vertices[line.newer]; }
    const ZigZagVertex& Older(const ZigZagRetracement& line) const { return vertices[line.older]; }
    // The ratio the line's label shows: |A - B| / |older - B|, B being the
    // vertex after A; 0 when the older vertex lies at B's price.
    double Ratio(const ZigZagRetracement& line) const;

    // Calls visit with each retracement line whose vertex A has an index in
    // [firstNewer, endNewer): newest A first, and for each A its line to the
    // vertex two on, then its alternative lines from the nearest back. The
    // lines are walked, never kept: many turning points have a line for
    // nearly every pair of them, and a view draws only those it can show.
    void ForEachRetracement(const std::function<void(const ZigZagRetracement&)>& visit,
                            std::size_t firstNewer = 0, std::size_t endNewer = SIZE_MAX) const;

    // What the walk reads: the input's retracement settings, and for each
    // vertex the highest and lowest price of it and the older ones of its
    // kind (every second vertex from it on).
    bool showRetracements = false;
    bool showAlternatives = false;
    int maxAlternatives = 0;
    std::vector<double> highest;
    std::vector<double> lowest;
};

// Nothing when a vertex's price cannot be drawn (none above 0 on a log
// scale, or not finite): such a vertex ends the list there.
ZigZagShape ZigZagShapeOf(const ZigZagInput& input);

// The label of a ratio: "%0.3f", or "%0.0f%%" of the ratio x 100.
std::string ZigZagRatioText(double ratio, bool percent);

}  // namespace render
