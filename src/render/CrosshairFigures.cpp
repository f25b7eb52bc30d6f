/*
 * Builds the crosshair's figure from its first screen point. It adds an optional price label at
 * the price area's right and an optional time label at its bottom, then the vertical and
 * horizontal lines, broken around those labels, and finally the selection handles. The label boxes
 * are computed first because they set where the lines break, so the labels must be placed before
 * the lines.
 */
#include "render/CrosshairFigures.h"

#include <string>
#include <utility>

#include "chart/tools/DrawingTool.h"
#include "platform/StrFormat.h"

namespace render {

std::optional<ToolFigure> CrosshairFigure(const DrawingTool& tool, const ToolPlace& place,
                                          std::span<const POINT> points, const ToolScene& scene) {
    if (points.empty()) {
        return std::nullopt;
    }
    const DrawingToolSettings& settings = tool.Settings();
    const RECT& area = scene.priceArea;
    const POINT at = points[0];
    const bool extend = tool.HasFlag(ToolFlag::kExtend);
    const bool labels = tool.HasFlag(ToolFlag::kLabels);
    const bool vertical = tool.HasFlag(ToolFlag::kVerticalLine);
    const bool horizontal = tool.HasFlag(ToolFlag::kHorizontalLine);
    // A price-pane crosshair dragged below the price area keeps only its
    // vertical line.
    const bool belowArea = !place.inPane && at.y > area.bottom;

    ToolFigure figure;
    // Extended crosshairs clip to the price area's width, down to the time axis.
    if (extend) {
        figure.clip = RECT{area.left, area.top, area.right, scene.timeAxisTop};
    }
    int priceLeft = area.right;
    int priceRight = area.right;
    // The vertical break edges default to the area's bottom, so with no time label the line's two
    // halves still meet.
    int timeTop = area.bottom;
    int timeBottom = area.bottom;
    if (labels && horizontal && !belowArea) {
        // The value comes from the tool's stored price, not from the screen point. The box ends 4
        // pixels left of the area's right edge and is centred on the cursor row.
        const double value = tool.Points()[0].price;
        std::string text = place.inPane ? plat::StrFormat("%4.2f", value) : scene.priceText(value);
        const SIZE size = scene.extent(text);
        priceLeft = area.right - size.cx - 4;
        priceRight = priceLeft + size.cx;
        const int top = at.y - size.cy / 2;
        figure.AddLabel(std::move(text), RECT{priceLeft, top, priceRight, top + size.cy}, 0,
                        settings.textColor);
    }
    if (labels && vertical && scene.barTimeText) {
        std::string text = scene.barTimeText(tool.Points().back().barDate);
        const SIZE size = scene.extent(text);
        // The time label sits 4 pixels above the area's bottom, centred on the cursor column.
        timeTop = area.bottom - size.cy - 4;
        timeBottom = timeTop + size.cy;
        const int left = at.x - size.cx / 2;
        figure.AddLabel(std::move(text), RECT{left, timeTop, left + size.cx, timeBottom}, 0,
                        settings.textColor);
    }
    const LOGPEN& pen = settings.linePen;
    const auto line = [&](POINT a, POINT b) {
        figure.AddLine(a, b, pen);
        figure.items.back().plainPen = true;
    };
    if (vertical) {
        // Extended lines run from the price area's top to the time axis. Otherwise a pane
        // crosshair uses its pane's clip, and a price crosshair uses the price area.
        const int from = extend ? area.top : place.inPane ? place.clip.top : area.top;
        const int to = extend ? scene.timeAxisTop : place.inPane ? place.clip.bottom : area.bottom;
        if (labels) {
            line(POINT{at.x, from}, POINT{at.x, timeTop - 1});
            line(POINT{at.x, timeBottom}, POINT{at.x, to});
        } else {
            line(POINT{at.x, from}, POINT{at.x, to});
        }
    }
    if (horizontal && !belowArea) {
        if (labels) {
            line(POINT{area.left, at.y}, POINT{priceLeft - 1, at.y});
            line(POINT{priceRight, at.y}, POINT{area.right, at.y});
        } else {
            line(POINT{area.left, at.y}, POINT{area.right, at.y});
        }
    }
    figure.screenPoints.assign(points.begin(), points.end());
    if (tool.IsSelected()) {
        for (const POINT& point : points) {
            // Handles are skipped for price-pane points dragged below the price area.
            if (place.inPane || point.y <= area.bottom) {
                figure.AddHandle(point, pen.lopnColor);
            }
        }
    }
    return figure;
}

}  // namespace render
