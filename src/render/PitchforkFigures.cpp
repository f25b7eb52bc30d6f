/*
 * Turns a pitchfork tool's screen points into a ToolFigure of handles, lines, outlines and texts;
 * either view draws the figure, and nothing is painted here. PitchforkFigure uses the first twelve
 * points. Point 0 is the pivot and 1 and 2 the base ends, with the median and tines running to 3,
 * 4 and 5. Points 8–9 and 10–11 carry the two sliding extensions. Distance markers come from
 * PitchforkLevels and are rotated by PitchforkLabelAngle, and the numbered extensions step out
 * from the base by half the base vector.
 */
#include "render/PitchforkFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_PitchFork.h"
#include "platform/StrFormat.h"
#include "render/LevelList.h"
#include "render/PixelGuard.h"

namespace render {
namespace {

// A complete fork holds this many points.
constexpr std::size_t kForkPoints = 12;
// Tool flag bits tested with HasFlag: the Fibonacci marker table, the distance markers, and the
// two sliding extensions from points 8–9 and 10–11.
constexpr std::uint32_t kFibonacciChoice = 0x2000000;
constexpr std::uint32_t kDistanceMarkers = 0x20000000;
constexpr std::uint32_t kExtensionOne = 0x80;
constexpr std::uint32_t kExtensionTwo = 0x40000;
// Pixels between a distance marker and its label, on the side the median's slope picks.
constexpr int kMarkerLabelGap = 8;

// The pen of the numbered extensions: the line pen, but in the OpenGL view
// the sliding extensions' pen once either of them is drawn, which that view
// leaves selected.
const LOGPEN& NumberedExtensionPen(const DrawingTool& tool, ToolView view) {
    const DrawingToolSettings& settings = tool.Settings();
    const bool sliding = tool.HasFlag(kExtensionOne) || tool.HasFlag(kExtensionTwo);
    return view == ToolView::OpenGL && sliding ? settings.fillPen : settings.linePen;
}

// p shifted once by `by`, forward or back as sign is +1 or -1.
POINT Moved(POINT p, POINT by, int sign) {
    return POINT{p.x + sign * by.x, p.y + sign * by.y};
}

}  // namespace

// With the Fibonacci flag the fixed table wins over any user list. Otherwise a pitchfork's user
// values are read as percent, so 61.8 becomes ratio 0.618 labelled "61.80%". Any other tool gets
// no markers.
std::vector<PitchforkLevel> PitchforkLevels(const DrawingTool& tool) {
    if (tool.HasFlag(kFibonacciChoice)) {
        return {{0.236, "23.6%"}, {0.382, "38.2%"},  {0.5, "50.0%"},    {0.618, "61.8%"}, {0.764, "76.4%"},
                {1.0, "100.0%"},  {1.272, "130.9%"}, {1.618, "161.8%"}, {2.0, "200.0%"}};
    }
    std::vector<PitchforkLevel> levels;
    if (const auto* fork = dynamic_cast<const DrawingTool_PitchFork*>(&tool)) {
        for (const ListedLevel& level : ParseLevelList(fork->GetUserLevels())) {
            levels.push_back({level.value / 100.0, plat::StrFormat("%.2f%%", level.value)});
        }
    }
    return levels;
}

int PitchforkLabelAngle(double slope, int pivotX, int tineEndX) {
    // A vertical median or a slope that is not finite leaves the labels unrotated.
    if (pivotX == tineEndX || !std::isfinite(slope)) {
        return 0;
    }
    // The turn is 1000 × slope, halved and truncated, capped at 3600. Slope 0.5 gives 250, so a
    // pivot on the left yields 2450, slope -0.5 yields 2950, and a pivot on the right with slope
    // 0.5 yields 650.
    const double q = std::min(std::abs(std::trunc(std::trunc(1000.0 * slope) / 2.0)), 3600.0);
    const int turn = static_cast<int>(q);
    if (pivotX < tineEndX) {
        return slope <= 0.0 ? std::min(2700 + turn, 3599) : std::max(2700 - turn, 1800);
    }
    return slope <= 0.0 ? std::min(900 + turn, 1800) : std::max(900 - turn, 0);
}

std::optional<ToolFigure> PitchforkFigure(const DrawingTool& tool, std::span<const POINT> points,
                                          const ToolScene& scene) {
    // With fewer than two points there is not even a guide to draw.
    if (points.size() < 2) {
        return std::nullopt;
    }
    const DrawingToolSettings& settings = tool.Settings();
    const LOGPEN& linePen = settings.linePen;
    const LOGPEN dotted = StyledPen(linePen, PS_DOT);
    const COLORREF lineColor = linePen.lopnColor;
    const bool complete = points.size() >= kForkPoints;
    // A tool of 4 to 11 points (from a damaged file) is drawn as its guide.
    const std::span<const POINT> p =
        complete ? points.first(kForkPoints) : points.first(std::min<std::size_t>(points.size(), 3));

    ToolFigure figure;
    figure.screenPoints.assign(p.begin(), p.end());
    if (tool.IsSelected()) {
        // A complete fork marks its first six points here. Points 6 and 7 get handles in GDI when
        // selected, and in OpenGL only when distance markers are drawn.
        const std::size_t marked = complete ? kForkPoints - 6 : p.size();
        for (std::size_t i = 0; i < marked; ++i) {
            figure.AddHandle(p[i], lineColor);
        }
        if (complete && scene.view == ToolView::Gdi) {
            figure.AddHandle(p[6], lineColor);
            figure.AddHandle(p[7], lineColor);
        }
    }
    if (!complete) {
        figure.AddOutline(std::vector<POINT>(p.begin(), p.end()), dotted);
        return figure;
    }

    // The dotted outline through base and pivot is a GDI selection aid.
    if (tool.IsSelected() && scene.view == ToolView::Gdi) {
        figure.AddOutline({p[1], p[0], p[2]}, dotted);
    }
    figure.AddLine(p[0], p[3], linePen);
    figure.AddLine(p[1], p[4], linePen);
    figure.AddLine(p[2], p[5], linePen);
    figure.AddLine(p[1], p[2], linePen);
    // Half the base vector, truncated toward zero by int division; each numbered extension steps
    // by it.
    const POINT half{(p[2].x - p[1].x) / 2, (p[2].y - p[1].y) / 2};

    if (tool.HasFlag(kDistanceMarkers)) {
        // The median line through p0 and p3 as y = slope·x + intercept. A vertical median counts
        // as flat so nothing divides by zero.
        const double slope = p[3].x == p[0].x ? 0.0
                                              : (static_cast<double>(p[3].y) - p[0].y) /
                                                    (static_cast<double>(p[3].x) - p[0].x);
        const double intercept = p[3].y - slope * p[3].x;
        // The angle is worked out for each draw; the tool's stored font is
        // left as it was loaded.
        const int angle = PitchforkLabelAngle(slope, p[0].x, p[4].x);
        const int th = scene.extent("3").cy;
        if (scene.view == ToolView::OpenGL) {
            figure.AddHandle(p[6], lineColor);
            figure.AddHandle(p[7], lineColor);
        }
        const POINT mid{p[1].x - (p[1].x - p[2].x) / 2, p[1].y - (p[1].y - p[2].y) / 2};
        // A marker's x is mid.x + d·ratio: pivot x 100 and base middle x 200 give d = 100, so
        // ratio 0.5 lands at x 250.
        const int d = mid.x - p[0].x;
        const bool forward = p[0].x < mid.x;
        // A steep rising median with the pivot left of the first tine's end puts the labels left
        // of their markers.
        const int offset = slope > 1.0 && p[0].x < p[4].x ? -kMarkerLabelGap : kMarkerLabelGap;
        for (const PitchforkLevel& level : PitchforkLevels(tool)) {
            const std::optional<int> step = ToPixel(d * level.ratio);
            const std::optional<int> x = step ? AddPixels(mid.x, *step) : std::nullopt;
            // Markers whose x overflows int, or that fall past the median's end p3 in the fork's
            // direction, are skipped.
            if (!x || !(forward ? *x < p[3].x : p[3].x < *x)) {
                continue;
            }
            const std::optional<int> y = ToPixel(slope * *x + intercept);
            if (!y) {
                continue;
            }
            figure.AddHandle(POINT{*x, *y}, lineColor);
            if (tool.HasFlag(ToolFlag::kLabels)) {
                figure.AddText(level.label, POINT{*x + offset, *y + th / 2}, angle, settings.textColor);
            }
        }
    }

    if (tool.HasFlag(kExtensionOne)) {
        figure.AddLine(p[8], p[9], settings.fillPen);
    }
    if (tool.HasFlag(kExtensionTwo)) {
        figure.AddLine(p[10], p[11], settings.fillPen);
    }

    const auto* fork = dynamic_cast<const DrawingTool_PitchFork*>(&tool);
    const int mask = fork ? fork->GetExtensionMask() : 0;
    const LOGPEN& extensionPen = NumberedExtensionPen(tool, scene.view);
    POINT base1 = p[1];
    POINT end1 = p[4];
    POINT base2 = p[2];
    POINT end2 = p[5];
    // Both pairs move on every pass, drawn or not, so extension k always sits at the same place.
    // Even k shifts base2/end2 by +half and odd k shifts base1/end1 by -half, so k = 0 is one half
    // past point 2 and k = 2 two halves.
    for (int k = 0; k < 8; ++k) {
        const bool even = k % 2 == 0;
        POINT& start = even ? base2 : base1;
        POINT& end = even ? end2 : end1;
        start = Moved(start, half, even ? 1 : -1);
        end = Moved(end, half, even ? 1 : -1);
        if ((mask & (1 << k)) == 0) {
            continue;
        }
        // Each drawn extension runs from the opposite base end through its shifted start to its
        // shifted end.
        figure.AddOutline({even ? p[1] : p[2], start, end}, extensionPen);
        if (!tool.HasFlag(ToolFlag::kLabels)) {
            continue;
        }
        std::string text = plat::StrFormat("%d", k + 1);
        const SIZE size = scene.extent(text);
        RECT box{};
        // The number's box sits at the line's end, right of it when the line runs rightward and
        // below it when the line runs down or flat.
        box.left = start.x < end.x ? end.x : end.x - size.cx;
        box.right = box.left + size.cx;
        box.top = start.y <= end.y ? end.y : end.y - size.cy;
        box.bottom = box.top + size.cy;
        figure.AddLabel(std::move(text), box, DT_SINGLELINE | DT_VCENTER, settings.textColor);
    }
    return figure;
}

}  // namespace render
