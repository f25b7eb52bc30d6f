/*
 * Builds the drawable figures of box-shaped drawing tools from two screen anchors: rectangles,
 * circles, zoom boxes, horizontal channels, percent and Fibonacci rulers, Fibonacci time zones and
 * picture flags. BoxToolFigure gives the outline, handles and labels, and BoxBackgroundFigure
 * gives the fill as a separate figure. FlagFigure draws the flag's picture differently for the GDI
 * and OpenGL views. BoxHandlePoints supplies the eight handle positions stored in each figure's
 * screenPoints. Both BoxToolFigure and BoxBackgroundFigure snap a Fibonacci ruler's anchors to bar
 * centres, so its fill lines up with its lines.
 */
#include "render/BoxToolFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Rectangle.h"
#include "platform/StrFormat.h"
#include "render/FibonacciFigures.h"
#include "render/PixelGuard.h"

namespace render {
namespace {

// Mirrors each channel, so a white background (255, 255, 255) gives black (0, 0, 0) and the zoom
// outline stands out from any background.
COLORREF Inverse(COLORREF c) {
    return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
}

// Any tool that is not a DrawingTool_Rectangle gets the middle level, 50%.
double LevelPercent(const DrawingTool& tool) {
    const auto* box = dynamic_cast<const DrawingTool_Rectangle*>(&tool);
    return box ? box->GetLevelPercent() : 50.0;
}

// The text of an edge's value: its price in the price pane, the anchor's
// stored value in an indicator pane.
std::string EdgeValueText(const DrawingTool& tool, const ToolPlace& place, std::size_t anchor, POINT at,
                          const ToolScene& scene) {
    if (place.inPane) {
        return plat::StrFormat("%0.2f", tool.Points()[anchor].price);
    }
    return scene.priceText(scene.chart.YToPrice(at.x, at.y));
}

// The value at row y of a pane tool, between its anchors' stored values.
std::string PaneLevelText(const DrawingTool& tool, POINT p0, POINT p1, int y) {
    const double v0 = tool.Points()[0].price;
    const double v1 = tool.Points()[1].price;
    // When the anchors share a row, t is 0 and the first anchor's value is shown, which avoids
    // dividing by zero. With v0 10, v1 20, p0.y 100, p1.y 200 and y 150, t is 0.5 and the text is
    // "15.00".
    const double t = p1.y == p0.y ? 0.0 : static_cast<double>(y - p0.y) / (p1.y - p0.y);
    return plat::StrFormat("%0.2f", v0 + (v1 - v0) * t);
}

void AddChannelLabels(ToolFigure& figure, const DrawingTool& tool, const ToolPlace& place, POINT p0, POINT p1,
                      const ToolScene& scene) {
    if (!tool.HasFlag(ToolFlag::kLabels)) {
        return;
    }
    // Every label uses the height of the text extent of "Mg" as its height.
    const int h = scene.extent("Mg").cy;
    const COLORREF color = tool.Settings().textColor;
    const bool byFirst = tool.GetType() == kToolPercentRuler;
    const auto label = [&](std::size_t anchor, POINT at) {
        std::string text = EdgeValueText(tool, place, anchor, at, scene);
        const int w = scene.extent(text).cx;
        const LevelLabel placed = PlaceLevelLabel(p0.x, p1.x, 0, 0, w, byFirst, -1);
        figure.AddLabel(std::move(text), LabelBoxAt(placed.box.left, at.y, w, h), 0, color);
    };
    // Labels are added from top to bottom, with the anchor that has the smaller y first.
    if (p0.y < p1.y) {
        label(0, p0);
        label(1, p1);
    } else {
        label(1, p1);
        label(0, p0);
    }
}

void AddPercentRuler(ToolFigure& figure, const DrawingTool& tool, const ToolPlace& place, POINT p0, POINT p1,
                     const ToolScene& scene) {
    const LOGPEN& linePen = tool.Settings().linePen;
    const double percent = LevelPercent(tool);
    const int top = std::min(p0.y, p1.y);
    const double height = std::abs(static_cast<double>(p1.y) - p0.y);
    // The level's distance from the top edge is a percentage of the height. With top 100, height
    // 200 and 25%, the offset is 50 and the level is row 150. If either conversion gives no value,
    // no level line, handle or labels are added.
    const std::optional<int> offset = ToPixel(height * percent / 100.0);
    const std::optional<int> level = offset ? AddPixels(top, *offset) : std::nullopt;
    if (!level) {
        return;
    }
    figure.AddLine(POINT{p0.x, *level}, POINT{p1.x, *level}, StyledPen(linePen, PS_DOT));
    const POINT handle{std::min(p0.x, p1.x) + std::abs(p1.x - p0.x) / 2, *level};
    // The eight box handles come first, so this level handle is index 8 of screenPoints.
    figure.screenPoints.push_back(handle);
    // The level handle shows whether or not the ruler is selected.
    figure.AddHandle(handle, linePen.lopnColor);
    if (!tool.HasFlag(ToolFlag::kLabels)) {
        return;
    }
    const int h = scene.extent("Mg").cy;
    const COLORREF color = tool.Settings().textColor;
    // The level is measured from the top edge, but the labels count from p0, where "0%" sits. When
    // p0 is the lower anchor, a 30% level is therefore shown as "70.00%".
    const double shown = p0.y < p1.y ? percent : 100.0 - percent;
    const auto percentLabel = [&](std::string text, int y) {
        const int w = scene.extent(text).cx;
        const LevelLabel placed = PlaceLevelLabel(p0.x, p1.x, 0, 0, w, false, -1);
        figure.AddLabel(std::move(text), LabelBoxAt(placed.box.left, y, w, h), 0, color);
    };
    percentLabel("0%", p0.y);
    percentLabel(plat::StrFormat("%0.2f%%", shown), *level);
    percentLabel("100%", p1.y);
    // In a pane, the text comes from the anchors' stored values; in the price pane, it is the
    // price at the level's row.
    std::string price = place.inPane ? PaneLevelText(tool, p0, p1, *level)
                                     : scene.priceText(scene.chart.YToPrice(p0.x, *level));
    const int w = scene.extent(price).cx;
    const LevelLabel placed = PlaceLevelLabel(p0.x, p1.x, 0, 0, w, true, -1);
    figure.AddLabel(std::move(price), LabelBoxAt(placed.box.left, *level, w, h), 0, color);
}

// A circle's side handle: the OpenGL view's filled square; the GDI view
// outlines the square with a plain solid pen of the line pen's width and
// colour over the hollow brush its outline left selected.
void AddCircleHandle(ToolFigure& figure, POINT at, const LOGPEN& linePen, ToolView view) {
    if (view == ToolView::OpenGL) {
        figure.AddHandle(at, linePen.lopnColor);
        return;
    }
    if (const std::optional<RECT> square = HandleSquare(at)) {
        figure.AddBox(*square, StyledPen(linePen, PS_SOLID), std::nullopt);
        figure.items.back().plainPen = true;
    }
}

}  // namespace

std::optional<ToolFigure> FlagFigure(const DrawingTool& tool, std::span<const POINT> points, ToolView view) {
    const auto* flag = dynamic_cast<const DrawingTool_Rectangle*>(&tool);
    // Returns no figure for tools that are not flags, for fewer than two points, and for a box
    // with zero width or zero height.
    if (!flag || flag->GetType() != kToolFlag || points.size() < 2 || points[0].x == points[1].x ||
        points[0].y == points[1].y) {
        return std::nullopt;
    }
    const POINT p0 = points[0];
    const POINT p1 = points[1];
    const LOGPEN& linePen = tool.Settings().linePen;
    ToolFigure figure;
    figure.screenPoints = BoxHandlePoints(p0, p1);
    if (tool.IsSelected()) {
        for (const POINT& handle : figure.screenPoints) {
            figure.AddHandle(handle, linePen.lopnColor);
        }
    }
    const RECT box{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y)};
    std::shared_ptr<const plat::GdiBitmap> picture = flag->GetPictureBitmap();
    const bool placeholder = flag->ShowsPlaceholder();
    // A real picture is stretched over the whole box. A placeholder is drawn only in the GDI view;
    // in the OpenGL view, no picture item is added for it.
    if (!placeholder) {
        figure.AddPicture(std::move(picture), box);
    } else if (view == ToolView::Gdi) {
        // The placeholder keeps its own size in the box's top-left corner.
        const RECT own{box.left, box.top, box.left + picture->Width(), box.top + picture->Height()};
        figure.AddPicture(std::move(picture), own);
    }
    // The dashed outline shows the box a missing picture stands in for.
    const bool outlined = view == ToolView::Gdi ? placeholder : !flag->IsPictureFromFile();
    // The GDI view outlines only a placeholder. The OpenGL view outlines every picture that did
    // not come from a file.
    if (outlined) {
        LOGPEN dashed{PS_DASH, {1, 1}, linePen.lopnColor};
        // The path visits all four corners and returns to p1 so that the outline closes.
        figure.AddOutline({p1, POINT{p0.x, p1.y}, p0, POINT{p1.x, p0.y}, p1}, dashed);
        figure.items.back().plainPen = true;
    }
    return figure;
}

int BarCentre(const ToolChart& chart, int x) {
    // Converts x to its bar and back, which snaps x to that bar's centre column.
    return chart.TimeToX(chart.XToBar(x));
}

std::vector<POINT> BoxHandlePoints(POINT p0, POINT p1) {
    // The sum is taken in long long, so two large coordinates cannot overflow before they are
    // halved.
    const int mx = static_cast<int>((static_cast<long long>(p0.x) + p1.x) / 2);
    const int my = static_cast<int>((static_cast<long long>(p0.y) + p1.y) / 2);
    // The order is p0, top middle, the corner at p1.x on p0's row, left middle, right middle, the
    // corner at p0.x on p1's row, bottom middle, then p1. Indices 1, 3, 4 and 6 are the edge
    // midpoints.
    return {p0,
            POINT{mx, p0.y},
            POINT{p1.x, p0.y},
            POINT{p0.x, my},
            POINT{p1.x, my},
            POINT{p0.x, p1.y},
            POINT{mx, p1.y},
            p1};
}

std::optional<ToolFigure> BoxToolFigure(const DrawingTool& tool, const ToolPlace& place,
                                        std::span<const POINT> points, const ToolScene& scene) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    const int kind = tool.GetType();
    POINT p0 = points[0];
    POINT p1 = points[1];
    if (kind == kToolFibRuler) {
        // The ruler always spans bar centres, whatever its Snap bit.
        p0.x = BarCentre(scene.chart, p0.x);
        p1.x = BarCentre(scene.chart, p1.x);
    }
    const LOGPEN& linePen = tool.Settings().linePen;
    ToolFigure figure;
    figure.screenPoints = BoxHandlePoints(p0, p1);
    // Circles and zoom boxes get no box handles here; a selected circle gets its four side handles
    // further down.
    if (tool.IsSelected() && kind != kToolCircle && kind != kToolZoom) {
        for (const POINT& handle : figure.screenPoints) {
            figure.AddHandle(handle, linePen.lopnColor);
        }
    }
    // These are the two horizontal edges, shared by every kind except the circle, time zone and
    // zoom. The rectangle adds its vertical edges below.
    if (kind != kToolCircle && kind != kToolFibTimeZone && kind != kToolZoom) {
        figure.AddLine(p0, POINT{p1.x, p0.y}, linePen);
        figure.AddLine(POINT{p0.x, p1.y}, p1, linePen);
    }
    switch (kind) {
        case kToolHorizontalChannel:
            AddChannelLabels(figure, tool, place, p0, p1, scene);
            break;
        case kToolPercentRuler:
            AddPercentRuler(figure, tool, place, p0, p1, scene);
            // The percent ruler gets both its level line and labels and the edge value labels of a
            // plain channel.
            AddChannelLabels(figure, tool, place, p0, p1, scene);
            break;
        case kToolFibRuler:
            // The snapped anchors are passed together with the second anchor's unsnapped x.
            AddFibonacciRuler(figure, tool, p0, p1, points[1].x, scene);
            break;
        case kToolFibTimeZone:
            AddFibonacciTimeZones(figure, tool, p0, p1, points[1].x, 0, scene);
            break;
        case kToolRectangle:
            figure.AddLine(p0, POINT{p0.x, p1.y}, linePen);
            figure.AddLine(p1, POINT{p1.x, p0.y}, linePen);
            break;
        case kToolCircle:
            // Anchors in one column give no ellipse to draw.
            if (p0.x != p1.x) {
                figure.AddEllipse(RECT{p0.x, p0.y, p1.x, p1.y}, linePen, std::nullopt);
            }
            if (tool.IsSelected()) {
                // These four indices are the edge midpoints from BoxHandlePoints.
                for (const std::size_t i : {1U, 3U, 4U, 6U}) {
                    AddCircleHandle(figure, figure.screenPoints[i], linePen, scene.view);
                }
            }
            break;
        case kToolZoom: {
            LOGPEN pen = linePen;
            pen.lopnColor = Inverse(scene.background);
            // The zoom box is outlined in the inverse of the background colour, traced around all
            // four corners back to p0.
            figure.AddOutline({p0, POINT{p1.x, p0.y}, p1, POINT{p0.x, p1.y}, p0}, pen);
            figure.items.back().plainPen = true;
            break;
        }
        default:
            break;
    }
    return figure;
}

std::optional<ToolFigure> BoxBackgroundFigure(const DrawingTool& tool, std::span<const POINT> points,
                                              const ToolScene& scene) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    POINT p0 = points[0];
    POINT p1 = points[1];
    const COLORREF fill = tool.Settings().fillPen.lopnColor;
    ToolFigure figure;
    // The circle's fill is an ellipse with the fill colour inside and the line pen at its edge. As
    // in the outline, anchors in one column give no figure.
    if (tool.GetType() == kToolCircle) {
        if (p0.x == p1.x) {
            return std::nullopt;
        }
        figure.AddEllipse(RECT{p0.x, p0.y, p1.x, p1.y}, tool.Settings().linePen, fill);
        figure.items.back().plainPen = true;
        return figure;
    }
    // The snapping repeats BoxToolFigure's, so the fill spans the same columns as the ruler's
    // lines.
    if (tool.GetType() == kToolFibRuler) {
        p0.x = BarCentre(scene.chart, p0.x);
        p1.x = BarCentre(scene.chart, p1.x);
    }
    // The rectangle is rebuilt with min and max, so anchors in any order give a valid rectangle.
    figure.AddFillRect(
        RECT{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y)}, fill);
    return figure;
}

}  // namespace render
