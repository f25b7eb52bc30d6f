/*
 * Builds the figures of the trend fan and the Gann fan from anchors already in screen pixels. Each
 * builder returns no figure below two anchors; otherwise it appends screenPoints, handles, lines
 * and labels to a ToolFigure in drawing order. The trend fan draws a ray from the first anchor to
 * each later one and places its number with TrendFanLabelCentre. The Gann fan derives nine rays
 * from the box spanned by the first two anchors and labels them along that box's far row and
 * column, leaving out labels that would crowd a neighbour. Label sizes come from scene.extent, so
 * placement follows the scene's font.
 */
#include "render/FanFigures.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "chart/tools/DrawingTool.h"
#include "render/BoxToolFigures.h"
#include "render/PixelGuard.h"
#include "render/WaveLabels.h"

namespace render {
namespace {

// Distance in pixels from a ray's end to its label's centre.
constexpr int kLabelReach = 15;
// DT_LEFT is zero, so this is a left-aligned, vertically centred single line, used for the Gann
// fan's column labels.
constexpr UINT kLeft = DT_VCENTER | DT_SINGLELINE;

}  // namespace

// Steps kLabelReach pixels past the end, away from the origin. For example, origin (0,0) and end
// (30,40) give a = atan(40/30), cos 0.6 and sin 0.8, so the result is (39,52). End (-30,-40) gives
// the same angle with sign -1, so the result is (-39,-52). std::trunc cuts toward zero.
POINT TrendFanLabelCentre(POINT origin, POINT end) {
    // A vertical ray would divide by zero in the atan step, so it is handled here: the label goes
    // 15 pixels up when the end is above the origin, and otherwise 15 pixels down, including when
    // end equals origin.
    if (end.x == origin.x) {
        return POINT{end.x, end.y < origin.y ? end.y - kLabelReach : end.y + kLabelReach};
    }
    const double a =
        std::atan((static_cast<double>(origin.y) - end.y) / (static_cast<double>(origin.x) - end.x));
    // atan only returns angles in (-90°, 90°), which point rightward, so the sign flips the offset
    // for rays that run left.
    const double sign = end.x < origin.x ? -1.0 : 1.0;
    return POINT{static_cast<int>(std::trunc(end.x + sign * kLabelReach * std::cos(a))),
                 static_cast<int>(std::trunc(end.y + sign * kLabelReach * std::sin(a)))};
}

std::optional<ToolFigure> TrendFanFigure(const DrawingTool& tool, std::span<const POINT> points,
                                         const ToolScene& scene) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    const DrawingToolSettings& settings = tool.Settings();
    ToolFigure figure;
    figure.screenPoints.assign(points.begin(), points.end());
    // The fan shows its handles whether or not it is selected.
    for (const POINT& point : points) {
        figure.AddHandle(point, settings.linePen.lopnColor);
    }
    const POINT origin = points[0];
    for (std::size_t j = 1; j < points.size(); ++j) {
        // The label is added before the line, so items.back() below is always the line just added.
        if (tool.HasFlag(ToolFlag::kLabels)) {
            std::string text = WaveLabelText(settings.option1, static_cast<int>(j));
            const SIZE size = scene.extent(text);
            const POINT centre = TrendFanLabelCentre(origin, points[j]);
            // The label box is the text extent centred on the computed point.
            const int left = centre.x - size.cx / 2;
            const int top = centre.y - size.cy / 2;
            figure.AddLabel(std::move(text), RECT{left, top, left + size.cx, top + size.cy},
                            kCentredLabelFormat, settings.textColor);
        }
        figure.AddLine(origin, points[j], settings.linePen);
        // This must directly follow AddLine; it marks that ray's pen as plain.
        figure.items.back().plainPen = true;
    }
    return figure;
}

std::optional<ToolFigure> GannFanFigure(const DrawingTool& tool, std::span<const POINT> points,
                                        const ToolScene& scene) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    const DrawingToolSettings& settings = tool.Settings();
    const LOGPEN& linePen = settings.linePen;
    const LOGPEN dashed = StyledPen(linePen, PS_DASH);
    const LOGPEN dotted = StyledPen(linePen, PS_DOT);
    const int x0 = points[0].x;
    const int y0 = points[0].y;
    const int x1 = points[1].x;
    const int y1 = points[1].y;
    const POINT origin = points[0];
    ToolFigure figure;
    // screenPoints are the box's handle points, not the raw anchors, and handles are drawn only
    // while selected.
    figure.screenPoints = BoxHandlePoints(points[0], points[1]);
    if (tool.IsSelected()) {
        for (const POINT& handle : figure.screenPoints) {
            figure.AddHandle(handle, linePen.lopnColor);
        }
    }
    // Since dx = x0 - x1, the expression x0 - dx/8 moves one eighth of the way toward x1. For
    // example, x0=0 and x1=80 give dx=-80 and 0 - (-10) = 10. Integer division truncates toward
    // zero.
    const int dx = x0 - x1;
    const int dy = y0 - y1;
    figure.AddLine(origin, POINT{x1, y0}, linePen);
    figure.AddLine(origin, POINT{x0, y1}, linePen);
    // The dashed rays end at 1/8 and 1/3 along the far row, at the far corner, and at 1/3 and 1/8
    // up the far column.
    for (const POINT end : {POINT{x0 - dx / 8, y1}, POINT{x0 - dx / 3, y1}, POINT{x1, y1},
                            POINT{x1, y0 - dy / 3}, POINT{x1, y0 - dy / 8}}) {
        figure.AddLine(origin, end, dashed);
    }
    // The dotted rays end at the 1/4 and 1/2 points of the same row and column.
    for (const POINT end :
         {POINT{x0 - dx / 4, y1}, POINT{x0 - dx / 2, y1}, POINT{x1, y0 - dy / 2}, POINT{x1, y0 - dy / 4}}) {
        figure.AddLine(origin, end, dotted);
    }
    if (!tool.HasFlag(ToolFlag::kLabels)) {
        return figure;
    }

    // th is one text line's height and tw is the width of the widest ratio text, "1x8"; every
    // label box uses them.
    const int th = scene.extent("Mg").cy;
    const int tw = scene.extent("1x8").cx;
    const int w = std::abs(dx);
    const int h = std::abs(dy);
    const bool right = x0 < x1;
    const bool down = y0 < y1;
    std::array<RECT, 9> r{};
    // The row of labels sits 5 pixels beyond the far row, below it when the fan opens downward and
    // above it otherwise.
    const int rowTop = down ? y1 + 5 : y1 - 5 - th;
    // r[0..3] are centred over the row points at w/8, w/4, w/3 and w/2 from x0, matching texts 1x8
    // to 1x2.
    const std::array<int, 4> q{8, 4, 3, 2};
    for (std::size_t k = 0; k < 4; ++k) {
        RECT& box = r[k];
        box.top = rowTop;
        box.bottom = rowTop + th;
        box.left = right ? x0 + w / q[k] - tw / 2 : x0 - w / q[k] - tw / 2;
        box.right = box.left + tw;
    }
    if (!right) {
        // The leftward "1x8" ends at its ray's end rather than centring on it.
        r[0].left = x0 - w / 8 - tw;
        r[0].right = r[0].left + tw;
    }
    // Right-opening fans get a 2*tw-wide column starting 5 pixels past the far edge; left-opening
    // ones get a tw-wide column ending 5 pixels before it. For example, x0=100, w=80, tw=20 gives
    // 185..225 to the right, or 0..15 to the left.
    const int columnLeft = right ? x0 + w + 5 : x0 - w - 5 - tw;
    const int columnRight = right ? columnLeft + 2 * tw : x0 - w - 5;
    // r[4] is the "1x1" corner label, in the column but on the label row.
    r[4] = RECT{columnLeft, rowTop, columnRight, rowTop + th};
    const std::array<int, 4> sideQ{2, 3, 4, 8};
    // r[5..8] are centred on the column at h/2, h/3, h/4 and h/8 from y0.
    for (std::size_t k = 0; k < 4; ++k) {
        const int centre = down ? y0 + h / sideQ[k] : y0 - h / sideQ[k];
        r[5 + k] = RECT{columnLeft, centre - th / 2, columnRight, centre - th / 2 + th};
    }
    // a keeps clear before b in the fan's direction.
    const auto beforeX = [right](const RECT& a, const RECT& b) {
        return right ? a.right < b.left : a.left > b.right;
    };
    const auto beforeY = [down](const RECT& a, const RECT& b) {
        return down ? a.bottom < b.top : a.top > b.bottom;
    };
    // Every label except the corner one shows only when the pair tested for it keeps a gap in the
    // fan's direction; touching boxes count as overlapping because the comparisons are strict.
    const std::array<bool, 9> shown{
        beforeX(r[0], r[1]), beforeX(r[1], r[3]), beforeX(r[1], r[2]), beforeX(r[3], r[4]), true,
        beforeY(r[5], r[4]), beforeY(r[7], r[6]), beforeY(r[7], r[5]), beforeY(r[8], r[7])};
    const std::array<const char*, 9> texts{"1x8", "1x4", "1x3", "1x2", "1x1", "1x2", "1x3", "1x4", "1x8"};
    for (std::size_t k = 0; k < 9; ++k) {
        if (shown[k]) {
            // Row labels are centred; column labels are left-aligned.
            figure.AddLabel(texts[k], r[k], k < 4 ? kCentredLabelFormat : kLeft, settings.textColor);
        }
    }
    return figure;
}

}  // namespace render
