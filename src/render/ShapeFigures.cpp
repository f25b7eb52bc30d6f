/*
 * Builds the screen figures of the line-and-shape tools from their screen points. Each figure
 * function returns none below its minimum number of points. Otherwise it caches the points with
 * handles while the tool is selected, then adds lines, outlines and filled polygons in the tool's
 * line and fill pens. Helpers supply the geometry: the dart's triangles, the arc's control points
 * and its flattened cubic curve, and the arrowheads.
 */
#include "render/ShapeFigures.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Arc.h"
#include "render/BoxToolFigures.h"

namespace render {
namespace {

// The curve is sampled at t = i/64 for i from 0 to 64, giving 65 points whose first and last are
// the curve's two ends.
constexpr int kBezierSteps = 64;
constexpr double kArrowLength = 15.0;
// 21 degrees, reckoned with pi as 3.1415 as the arrowheads always were.
constexpr double kArrowHalfAngle = 0.3665083333333333;

// A handle on each point while the tool is selected; every point cached.
ToolFigure PointsFigure(const DrawingTool& tool, std::span<const POINT> points) {
    ToolFigure figure;
    figure.screenPoints.assign(points.begin(), points.end());
    if (tool.IsSelected()) {
        for (const POINT& point : points) {
            figure.AddHandle(point, tool.Settings().linePen.lopnColor);
        }
    }
    return figure;
}

// A plain pen of the line pen's width and colour in the style.
LOGPEN PlainPen(const DrawingTool& tool, UINT style) {
    return StyledPen(tool.Settings().linePen, style);
}

// Sets plainPen on the figure's newest item, the line AddLine has just added.
void AddPlainLine(ToolFigure& figure, POINT a, POINT b, const LOGPEN& pen) {
    figure.AddLine(a, b, pen);
    figure.items.back().plainPen = true;
}

}  // namespace

// Example: s0 (100,50), s1 (80,90): s0.y is not above s1.y, so tailDy is -10; s0.x > s1.x, so
// tailDx is 10. The tail is then (100,50), (100,40), (110,40). With only two points the tail is
// the only triangle.
std::vector<std::vector<POINT>> DartTriangles(std::span<const POINT> points) {
    std::vector<std::vector<POINT>> triangles;
    if (points.size() < 2) {
        return triangles;
    }
    const POINT s0 = points[0];
    const POINT s1 = points[1];
    const int tailDy = s0.y > s1.y ? 10 : -10;
    const int tailDx = s0.x > s1.x ? 10 : -10;
    triangles.push_back({s0, POINT{s0.x, s0.y + tailDy}, POINT{s0.x + tailDx, s0.y + tailDy}});
    if (points.size() < 3) {
        return triangles;
    }
    const POINT s2 = points[2];
    // The middle mark points up (apex 5 above, base 5 below) when the third point lies lower on
    // screen than the second; otherwise its apex is 5 below and its base 3 above.
    if (s2.y > s1.y) {
        triangles.push_back({POINT{s1.x, s1.y - 5}, POINT{s1.x - 5, s1.y + 5}, POINT{s1.x + 5, s1.y + 5}});
    } else {
        triangles.push_back({POINT{s1.x, s1.y + 5}, POINT{s1.x - 5, s1.y - 3}, POINT{s1.x + 5, s1.y - 3}});
    }
    const int headDy = s2.y > s1.y ? 10 : -10;
    const int headDx = s2.x > s1.x ? 10 : -10;
    triangles.push_back({s2, POINT{s2.x, s2.y + headDy}, POINT{s2.x + headDx, s2.y + headDy}});
    return triangles;
}

std::optional<ToolFigure> DartFigure(const DrawingTool& tool, std::span<const POINT> points) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    ToolFigure figure = PointsFigure(tool, points);
    // The legs show while selected or with kAlwaysShowLines; otherwise only when neither the
    // labels nor the arcs flag is set.
    const bool legs = tool.IsSelected() || tool.HasFlag(ToolFlag::kAlwaysShowLines) ||
                      !(tool.HasFlag(ToolFlag::kLabels) || tool.HasFlag(ToolFlag::kArcs));
    if (legs) {
        figure.AddOutline(figure.screenPoints, tool.Settings().linePen);
        figure.items.back().plainPen = true;
    }
    for (std::vector<POINT>& triangle : DartTriangles(points)) {
        figure.AddFillPolygon(std::move(triangle), tool.Settings().fillPen.lopnColor);
    }
    return figure;
}

std::optional<ToolFigure> TrendChannelFigure(const DrawingTool& tool, std::span<const POINT> points) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    ToolFigure figure = PointsFigure(tool, points);
    const LOGPEN guide = PlainPen(tool, PS_DOT);
    const LOGPEN& side = tool.Settings().linePen;
    // With four or more points the channel is placed, and its sides run 0 to 3 and 1 to 2. Fewer
    // points draw the dotted guide 0 to 1 and, at three, the first side 1 to 2.
    if (points.size() >= 4) {
        AddPlainLine(figure, points[0], points[3], side);
        AddPlainLine(figure, points[1], points[2], side);
        return figure;
    }
    AddPlainLine(figure, points[0], points[1], guide);
    if (points.size() == 3) {
        AddPlainLine(figure, points[1], points[2], side);
    }
    return figure;
}

std::optional<ToolFigure> WedgeFigure(const DrawingTool& tool, std::span<const POINT> points) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    ToolFigure figure = PointsFigure(tool, points);
    if (points.size() == 2) {
        AddPlainLine(figure, points[0], points[1], PlainPen(tool, PS_DOT));
        return figure;
    }
    // Both legs meet at the apex, point 2; points beyond the third are cached but not drawn.
    figure.AddOutline({points[0], points[2], points[1]}, tool.Settings().linePen);
    figure.items.back().plainPen = true;
    return figure;
}

std::optional<ToolFigure> ChannelAreaFigure(const DrawingTool& tool, std::span<const POINT> points) {
    if (points.size() < 3) {
        return std::nullopt;
    }
    // Four corners only for a trend channel with at least four points; a wedge or a channel still
    // being placed fills its first three.
    const std::size_t corners = tool.GetType() == kToolTrendChannel && points.size() >= 4 ? 4 : 3;
    ToolFigure figure;
    figure.AddFillPolygon(
        std::vector<POINT>(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(corners)),
        tool.Settings().fillPen.lopnColor);
    return figure;
}

std::vector<POINT> ArcControlPoints(POINT p0, POINT p1, double first, double second) {
    // Example: p0.x 200, p1.x 100, first 0.25, second 0.75: w is 100 and base is 100, giving (175,
    // p1.y) and then (125, p1.y).
    const int w = std::abs(p0.x - p1.x);
    const int base = p0.x < p1.x ? p0.x : p1.x;
    return {POINT{base + static_cast<int>(std::trunc(w * second)), p1.y},
            POINT{base + static_cast<int>(std::trunc(w * first)), p1.y}};
}

std::vector<POINT> FlattenBezier(POINT a, POINT b, POINT c, POINT d) {
    std::vector<POINT> points;
    points.reserve(kBezierSteps + 1);
    for (int i = 0; i <= kBezierSteps; ++i) {
        const double t = static_cast<double>(i) / kBezierSteps;
        const double u = 1.0 - t;
        const double k0 = u * u * u;
        const double k1 = 3 * u * u * t;
        const double k2 = 3 * u * t * t;
        const double k3 = t * t * t;
        points.push_back(POINT{static_cast<int>(std::lround(k0 * a.x + k1 * b.x + k2 * c.x + k3 * d.x)),
                               static_cast<int>(std::lround(k0 * a.y + k1 * b.y + k2 * c.y + k3 * d.y))});
    }
    return points;
}

std::optional<ToolFigure> ArcFigure(const DrawingTool& tool, std::span<const POINT> points) {
    // Any tool that is not an arc gets no figure.
    const auto* arc = dynamic_cast<const DrawingTool_Arc*>(&tool);
    if (points.size() < 2 || !arc) {
        return std::nullopt;
    }
    const POINT p0 = points[0];
    const POINT p1 = points[1];
    const LOGPEN& pen = tool.Settings().linePen;
    ToolFigure figure;
    // The cached points are the box handles followed by the two markers, in that order.
    figure.screenPoints = BoxHandlePoints(p0, p1);
    if (tool.IsSelected()) {
        for (const POINT& handle : figure.screenPoints) {
            figure.AddHandle(handle, pen.lopnColor);
        }
    }
    // The arc's end fraction is passed as first and its start as second, so markers[0] comes from
    // the start fraction.
    const std::vector<POINT> markers = ArcControlPoints(p0, p1, arc->GetArcEnd(), arc->GetArcStart());
    for (const POINT& marker : markers) {
        figure.screenPoints.push_back(marker);
        if (tool.IsSelected()) {
            const int x = marker.x;
            const int y = marker.y;
            figure.AddOutline(
                {POINT{x - 2, y + 6}, POINT{x + 2, y + 6}, POINT{x, y + 1}, POINT{x - 2, y + 6}}, pen);
        }
    }
    // The curve runs from the left x to the right x, both on the second point's row; its control
    // points take the markers' x on the first point's row.
    const POINT from{p0.x <= p1.x ? p0.x : p1.x, p1.y};
    const POINT to{p0.x <= p1.x ? p1.x : p0.x, p1.y};
    figure.AddOutline(FlattenBezier(from, POINT{markers[0].x, p0.y}, POINT{markers[1].x, p0.y}, to), pen);
    return figure;
}

std::vector<POINT> ArrowHead(POINT tip, POINT other) {
    // t is the angle from tip toward other. Example: tip (0,0), other (100,0): t is 0, and the
    // corners truncate 15·cos and 15·sin of ±0.3665 to (14,5) and (14,-5).
    const double t = std::atan2(static_cast<double>(other.y) - tip.y, static_cast<double>(other.x) - tip.x);
    const auto corner = [&](double angle) {
        return POINT{tip.x + static_cast<int>(std::trunc(kArrowLength * std::cos(angle))),
                     tip.y + static_cast<int>(std::trunc(kArrowLength * std::sin(angle)))};
    };
    return {tip, corner(t + kArrowHalfAngle), corner(t - kArrowHalfAngle)};
}

std::optional<ToolFigure> ArrowFigure(const DrawingTool& tool, std::span<const POINT> points) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    ToolFigure figure = PointsFigure(tool, points);
    figure.AddOutline(figure.screenPoints, tool.Settings().linePen);
    figure.items.back().plainPen = true;
    const int choice = tool.Settings().option1;
    const COLORREF fill = tool.Settings().fillPen.lopnColor;
    // Each segment gets its own heads, so with option 2 an interior point gets one head from each
    // of its two segments. An option other than 0, 1 or 2 draws no heads.
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        if (choice == 0 || choice == 2) {
            figure.AddFillPolygon(ArrowHead(points[k], points[k + 1]), fill);
        }
        if (choice == 1 || choice == 2) {
            figure.AddFillPolygon(ArrowHead(points[k + 1], points[k]), fill);
        }
    }
    return figure;
}

}  // namespace render
