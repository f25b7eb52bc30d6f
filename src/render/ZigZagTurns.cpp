#include "render/ZigZagTurns.h"

#include <algorithm>
#include <cmath>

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

// Whether any of the older points from index k on (every second vertex)
// could still lie beyond the last line: a point qualifies only by a price
// beyond pA + slope x its distance from A, and the distances of the points
// left run from A's distance to v[k] to A's distance to the oldest vertex.
// A walk that no point can satisfy any more stops; the lines found stay
// those the full walk finds.
bool AnyLeftBeyond(const std::vector<ZigZagVertex>& v, const std::vector<double>& highest,
                   const std::vector<double>& lowest, std::size_t k, const ZigZagVertex& a, double slope,
                   bool bHigh) {
    const double nearest = a.bar - v[k].bar;
    const double farthest = a.bar - v.back().bar;
    if (bHigh) {
        // Below the extension: the lowest price left against the highest
        // bound.
        const double bound = a.plotted + slope * (slope >= 0.0 ? farthest : nearest);
        return lowest[k] < bound + Slack(bound);
    }
    const double bound = a.plotted + slope * (slope >= 0.0 ? nearest : farthest);
    return highest[k] > bound - Slack(bound);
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

}  // namespace

ZigZagShape ZigZagShapeOf(const ZigZagInput& input) {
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

void ZigZagShape::ForEachRetracement(const std::function<void(const ZigZagRetracement&)>& visit,
                                     std::size_t firstNewer, std::size_t endNewer) const {
    if (!showRetracements) {
        return;
    }
    const std::vector<ZigZagVertex>& v = vertices;
    const std::size_t end = std::min(endNewer, v.size() < 2 ? 0 : v.size() - 2);
    for (std::size_t i = firstNewer + 2; i < end + 2; ++i) {
        const ZigZagVertex& a = v[i - 2];
        const ZigZagVertex& b = v[i - 1];
        const ZigZagVertex& c = v[i];
        const auto newer = static_cast<std::uint32_t>(i - 2);
        visit(ZigZagRetracement{newer, static_cast<std::uint32_t>(i), false});
        if (!showAlternatives || maxAlternatives <= 0) {
            continue;
        }
        // Older points of A's kind beyond the last line's extension: above
        // it when B is a low, below it when B is a high.
        std::optional<double> lastSlope = SlopeBack(a, c);
        if (!lastSlope) {
            continue;
        }
        int drawn = 0;
        for (std::size_t k = i + 2; k < v.size() && drawn < maxAlternatives; k += 2) {
            if (!AnyLeftBeyond(v, highest, lowest, k, a, *lastSlope, b.high)) {
                break;
            }
            const std::optional<double> slope = SlopeBack(a, v[k]);
            if (!slope) {
                continue;
            }
            const bool beyond = b.high ? *slope < *lastSlope : *slope > *lastSlope;
            if (beyond) {
                visit(ZigZagRetracement{newer, static_cast<std::uint32_t>(k), true});
                lastSlope = slope;
                ++drawn;
            }
        }
    }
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
