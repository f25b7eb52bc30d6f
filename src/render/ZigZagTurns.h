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
#include <memory>
#include <optional>
#include <span>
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

// The retracement lines from a list of vertices as the search finds them:
// for each vertex A (by its index in the list) the vertices its lines run
// to, the plain line to the vertex two on first, then its alternative lines
// from the nearest back, each further back than the one before.
struct ZigZagLines {
    // The lines of A run to older[first[A]] up to older[first[A + 1]].
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> older;
};

// Which lines a walk visits: those whose newer vertex A and whose older
// vertex have indexes in the ranges.
struct ZigZagLineWindow {
    std::size_t firstNewer = 0;
    std::size_t endNewer = SIZE_MAX;
    std::size_t firstOlder = 0;
    std::size_t endOlder = SIZE_MAX;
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

    // Calls visit with each retracement line in the window: newest A first,
    // and for each A its line to the vertex two on, then its alternative
    // lines from the nearest back. The lines of the confirmed vertices come
    // from their search (lines); those of the tentative vertex, which moves
    // with every tick, are searched as they are walked.
    void ForEachRetracement(const std::function<void(const ZigZagRetracement&)>& visit,
                            const ZigZagLineWindow& window = {}) const;

    // What the walk reads: the input's retracement settings, the lines of
    // the confirmed vertices (those after the tentative one, counted from
    // the first of them), and for each vertex the highest and lowest price
    // of it and the older ones of its kind (every second vertex from it on).
    bool showRetracements = false;
    bool showAlternatives = false;
    int maxAlternatives = 0;
    std::shared_ptr<const ZigZagLines> lines;
    std::vector<double> highest;
    std::vector<double> lowest;
};

// The confirmed vertices' lines kept from draw to draw, so that their
// search, which can take every pair of turning points, runs when the turning
// points, their prices or the retracement settings change rather than on
// every draw. A list that is the start of the one last searched (a view
// that collects fewer of the oldest points) is served from it. GUI thread
// only.
class ZigZagLineCache {
public:
    // The lines of the shape's confirmed vertices.
    std::shared_ptr<const ZigZagLines> LinesOf(const ZigZagShape& shape);

private:
    std::vector<ZigZagVertex> m_vertices;
    bool m_showAlternatives = false;
    int m_maxAlternatives = 0;
    std::shared_ptr<const ZigZagLines> m_lines;
};

// Nothing when a vertex's price cannot be drawn (none above 0 on a log
// scale, or not finite): such a vertex ends the list there. The confirmed
// vertices' lines are searched anew, or taken from the cache.
ZigZagShape ZigZagShapeOf(const ZigZagInput& input);
ZigZagShape ZigZagShapeOf(const ZigZagInput& input, ZigZagLineCache& cache);

// The lines that can reach the columns from left to right, both included,
// given the vertices' columns (newest first, so never rising): lines from a
// vertex A left of left, and lines to a vertex right of right, lie wholly
// outside.
ZigZagLineWindow ZigZagColumnWindow(std::span<const long long> columns, long long left, long long right);

// The label of a ratio: "%0.3f", or "%0.0f%%" of the ratio x 100.
std::string ZigZagRatioText(double ratio, bool percent);

}  // namespace render
