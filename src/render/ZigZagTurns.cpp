#include "render/ZigZagTurns.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "platform/StrFormat.h"
#include "render/OverlayScale.h"

namespace render {
namespace {

constexpr int kHighKind = 1;

// The point at the index, or (-1, 0) past the ends.
std::pair<int, int> PointAt(const ZigZagInput& input, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= input.points.size()) {
        return {-1, 0};
    }
    return input.points[static_cast<std::size_t>(index)];
}

std::optional<ZigZagVertex> VertexOf(const ZigZagInput& input, int bar, bool high) {
    const double price = input.extreme(bar, high);
    const std::optional<double> plotted = PlotValue(price, input.logScale);
    if (!plotted) {
        return std::nullopt;
    }
    return ZigZagVertex{bar, price, *plotted, high};
}

// The price slope from A back to X per bar; nothing for X on A's bar.
std::optional<double> SlopeBack(const ZigZagVertex& a, const ZigZagVertex& x) {
    const int bars = a.bar - x.bar;
    if (bars == 0) {
        return std::nullopt;
    }
    return (x.plotted - a.plotted) / bars;
}

// Room for rounding: the walk itself compares slopes, not prices, so the
// test that ends it leaves a little over.
double Slack(double bound) {
    return 1e-9 * (std::fabs(bound) + 1.0);
}

// Whether any of the older points from v[k] on (every second vertex) could
// still lie beyond the last line: a point qualifies only by a price beyond
// pA + slope x its distance from A, and the distances of the points left run
// from nearest (A's distance to v[k]) to farthest (to the oldest vertex);
// lowest and highest are the extremes of the points left. A walk that no
// point can satisfy any more stops; the lines found stay those the full walk
// finds.
inline bool AnyLeftBeyond(const ZigZagVertex& a, double slope, bool bHigh, double nearest, double farthest,
                          double lowest, double highest) {
    if (bHigh) {
        // Below the extension: the lowest price left against the highest
        // bound.
        const double bound = a.plotted + slope * (slope >= 0.0 ? farthest : nearest);
        return lowest < bound + Slack(bound);
    }
    const double bound = a.plotted + slope * (slope >= 0.0 ? nearest : farthest);
    return highest > bound - Slack(bound);
}

// The lines from A = v[a] to vertices before index endOlder, in walk
// order: found(k) for each older vertex v[k], the plain line to v[a + 2]
// first, then the alternatives. Each walk from A sees only A, the vertex
// after it and the older ones, so a list cut short of its oldest vertices
// keeps the lines among the vertices it holds.
template <typename Found>
void WalkLinesFrom(std::span<const ZigZagVertex> v, std::span<const double> highest,
                   std::span<const double> lowest, std::size_t a, bool alternatives, int maxAlternatives,
                   std::size_t endOlder, Found&& found) {
    const std::size_t end = std::min(endOlder, v.size());
    if (a + 2 >= end) {
        return;
    }
    found(a + 2);
    if (!alternatives || maxAlternatives <= 0) {
        return;
    }
    // Older points of A's kind beyond the last line's extension: above it
    // when B is a low, below it when B is a high.
    const ZigZagVertex& vertexA = v[a];
    const bool bHigh = v[a + 1].high;
    std::optional<double> lastSlope = SlopeBack(vertexA, v[a + 2]);
    if (!lastSlope) {
        return;
    }
    const double farthest = vertexA.bar - v.back().bar;
    int drawn = 0;
    for (std::size_t k = a + 4; k < end && drawn < maxAlternatives; k += 2) {
        if (!AnyLeftBeyond(vertexA, *lastSlope, bHigh, vertexA.bar - v[k].bar, farthest, lowest[k], highest[k])) {
            break;
        }
        const std::optional<double> slope = SlopeBack(vertexA, v[k]);
        if (!slope) {
            continue;
        }
        if (bHigh ? *slope < *lastSlope : *slope > *lastSlope) {
            found(k);
            lastSlope = slope;
            ++drawn;
        }
    }
}

// The lines from every vertex of the confirmed ones, the shape's vertices
// after the tentative one.
std::shared_ptr<const ZigZagLines> SearchLines(const ZigZagShape& shape) {
    const std::size_t skip = shape.tentative ? 1 : 0;
    const std::span<const ZigZagVertex> v = std::span(shape.vertices).subspan(skip);
    const std::span<const double> highest = std::span(shape.highest).subspan(skip);
    const std::span<const double> lowest = std::span(shape.lowest).subspan(skip);
    // Found into a buffer kept from search to search, then copied at its
    // size: the lines can number every pair of points, and a growing list
    // would copy them over and over.
    thread_local std::vector<std::uint32_t> found;
    found.clear();
    auto lines = std::make_shared<ZigZagLines>();
    lines->first.reserve(v.size() + 1);
    for (std::size_t a = 0; a < v.size(); ++a) {
        lines->first.push_back(static_cast<std::uint32_t>(found.size()));
        WalkLinesFrom(v, highest, lowest, a, shape.showAlternatives, shape.maxAlternatives, SIZE_MAX,
                      [](std::size_t k) { found.push_back(static_cast<std::uint32_t>(k)); });
    }
    lines->first.push_back(static_cast<std::uint32_t>(found.size()));
    lines->older.assign(found.begin(), found.end());
    return lines;
}

bool SameVertex(const ZigZagVertex& a, const ZigZagVertex& b) {
    return a.bar == b.bar && a.price == b.price && a.plotted == b.plotted && a.high == b.high;
}

// The walk's extremes of each vertex and the older ones of its kind.
void SetExtremes(ZigZagShape& shape) {
    const std::vector<ZigZagVertex>& v = shape.vertices;
    shape.highest.resize(v.size());
    shape.lowest.resize(v.size());
    for (std::size_t k = v.size(); k-- > 0;) {
        shape.highest[k] = v[k].plotted;
        shape.lowest[k] = v[k].plotted;
        if (k + 2 < v.size()) {
            shape.highest[k] = std::max(shape.highest[k], shape.highest[k + 2]);
            shape.lowest[k] = std::min(shape.lowest[k], shape.lowest[k + 2]);
        }
    }
}

// The shape without the confirmed vertices' lines.
ZigZagShape ShapeOf(const ZigZagInput& input) {
    ZigZagShape shape;
    const int a = input.lastBar;
    if (a < 0) {
        return shape;
    }
    const int count = static_cast<int>(input.points.size());
    int anchorIndex = count - 1;
    std::pair<int, int> anchor = PointAt(input, anchorIndex);
    // Replay: the newest turning point at or before the last drawn bar.
    while (anchor.first > a && anchorIndex > 0) {
        --anchorIndex;
        anchor = PointAt(input, anchorIndex);
    }
    if (anchor.first > a) {
        anchor = {-1, 0};
    }
    const bool anchorHigh = anchor.second == kHighKind;
    std::optional<ZigZagVertex> tentative;
    if (anchor.first != a) {
        for (int bar = std::max(anchor.first + 1, 0); bar <= a; ++bar) {
            if (input.candidate(bar)) {
                tentative = VertexOf(input, bar, !anchorHigh);
            }
        }
    }
    if (tentative) {
        shape.vertices.push_back(*tentative);
        shape.tentative = true;
    }
    for (int index = anchorIndex; index >= 0; --index) {
        const auto [bar, kind] = PointAt(input, index);
        if (bar < 0) {
            break;
        }
        if (bar > a) {
            continue;
        }
        const std::optional<ZigZagVertex> vertex = VertexOf(input, bar, kind == kHighKind);
        if (!vertex) {
            break;
        }
        shape.vertices.push_back(*vertex);
        if (input.lastCollected && input.lastCollected(bar)) {
            break;
        }
    }
    shape.showRetracements = input.showRetracements;
    shape.showAlternatives = input.showAlternatives;
    shape.maxAlternatives = input.maxAlternatives;
    if (input.showRetracements) {
        SetExtremes(shape);
    }

    // The stop: from the tentative vertex, else from the anchor's extreme,
    // else from the working price; always a plain price.
    double base = 0.0;
    if (tentative) {
        base = tentative->price;
    } else if (anchor.first >= 0) {
        base = input.extreme(anchor.first, anchorHigh);
    } else {
        base = input.extreme(a, !anchorHigh);
    }
    const double d = std::fabs(base * input.changePercent / 100.0);
    const bool up = tentative ? anchorHigh : !anchorHigh;
    shape.stopPrice = up ? base + d : base - d;
    return shape;
}

}  // namespace

std::shared_ptr<const ZigZagLines> ZigZagLineCache::LinesOf(const ZigZagShape& shape) {
    const std::span<const ZigZagVertex> confirmed =
        std::span(shape.vertices).subspan(shape.tentative ? 1 : 0);
    const bool kept = m_lines && shape.showAlternatives == m_showAlternatives &&
                      shape.maxAlternatives == m_maxAlternatives && confirmed.size() <= m_vertices.size() &&
                      std::equal(confirmed.begin(), confirmed.end(), m_vertices.begin(), SameVertex);
    if (!kept) {
        m_lines = SearchLines(shape);
        m_vertices.assign(confirmed.begin(), confirmed.end());
        m_showAlternatives = shape.showAlternatives;
        m_maxAlternatives = shape.maxAlternatives;
    }
    return m_lines;
}

ZigZagShape ZigZagShapeOf(const ZigZagInput& input) {
    ZigZagShape shape = ShapeOf(input);
    if (shape.showRetracements) {
        shape.lines = SearchLines(shape);
    }
    return shape;
}

ZigZagShape ZigZagShapeOf(const ZigZagInput& input, ZigZagLineCache& cache) {
    ZigZagShape shape = ShapeOf(input);
    if (shape.showRetracements) {
        shape.lines = cache.LinesOf(shape);
    }
    return shape;
}

void ZigZagShape::ForEachRetracement(const std::function<void(const ZigZagRetracement&)>& visit,
                                     const ZigZagLineWindow& window) const {
    if (!showRetracements) {
        return;
    }
    const std::size_t skip = tentative ? 1 : 0;
    const std::size_t end = std::min(window.endNewer, vertices.size());
    // Lines kept from a longer list may run past this one's oldest vertex.
    const std::size_t endOlder = std::min(window.endOlder, vertices.size());
    const auto visitIn = [&](std::size_t newer, std::size_t older, bool alternative) {
        if (older >= window.firstOlder) {
            visit(ZigZagRetracement{static_cast<std::uint32_t>(newer), static_cast<std::uint32_t>(older),
                                    alternative});
        }
    };
    if (tentative && window.firstNewer == 0 && end > 0) {
        bool plain = true;
        WalkLinesFrom(vertices, highest, lowest, 0, showAlternatives, maxAlternatives, endOlder,
                      [&](std::size_t k) {
                          visitIn(0, k, !plain);
                          plain = false;
                      });
    }
    if (!lines) {
        return;
    }
    for (std::size_t a = std::max(window.firstNewer, skip); a < end; ++a) {
        const std::size_t confirmed = a - skip;
        if (confirmed + 1 >= lines->first.size()) {
            break;
        }
        for (std::uint32_t j = lines->first[confirmed]; j < lines->first[confirmed + 1]; ++j) {
            const std::size_t older = lines->older[j] + skip;
            if (older >= endOlder) {
                break;
            }
            visitIn(a, older, j != lines->first[confirmed]);
        }
    }
}

ZigZagLineWindow ZigZagColumnWindow(std::span<const long long> columns, long long left, long long right) {
    ZigZagLineWindow window;
    window.firstOlder = static_cast<std::size_t>(
        std::partition_point(columns.begin(), columns.end(), [right](long long x) { return x > right; }) -
        columns.begin());
    window.endNewer = static_cast<std::size_t>(
        std::partition_point(columns.begin(), columns.end(), [left](long long x) { return x >= left; }) -
        columns.begin());
    return window;
}

double ZigZagShape::Ratio(const ZigZagRetracement& line) const {
    const double a = vertices[line.newer].plotted;
    const double b = vertices[line.newer + 1].plotted;
    const double divisor = std::fabs(vertices[line.older].plotted - b);
    return divisor == 0.0 ? 0.0 : std::fabs(a - b) / divisor;
}

std::string ZigZagRatioText(double ratio, bool percent) {
    return percent ? plat::StrFormat("%0.0f%%", ratio * 100.0) : plat::StrFormat("%0.3f", ratio);
}

}  // namespace render
