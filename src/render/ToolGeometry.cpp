/*
 * Maps drawing tools onto chart pixels and works out the pieces they are drawn from. ToolsToDraw
 * picks the tools for the chart's time-frame mode. FindToolPlace chooses the price area or an
 * indicator pane with its value scale. AnchorsToScreen then turns each anchor into a point through
 * the ToolChart conversions or PaneValueRow, and PlaceToolOnChart runs these steps in that order.
 * The remaining functions build line extensions and parallels, the caret of a text tool over UTF-8
 * text broken as DrawText breaks it, and the selection frame and handle squares. Pixel sums go
 * through AddPixels and ToPixel, and an empty answer from either makes the caller give no result.
 */
#include "render/ToolGeometry.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <memory>
#include <tuple>
#include <utility>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "chart/tools/ClipLineToRect.h"
#include "chart/tools/DrawingTool.h"
#include "platform/GdiObjects.h"
#include "render/PixelGuard.h"

namespace render {
namespace {

// Continuation bytes have the form 10xxxxxx, so masking the top two bits leaves 0x80; for example
// 0xA9 & 0xC0 is 0x80.
bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The byte offset of character i of UTF-8 text; none past its end.
std::optional<std::size_t> CharOffset(std::string_view text, int i) {
    // A negative index has no offset.
    if (i < 0) {
        return std::nullopt;
    }
    std::size_t offset = 0;
    // Each step passes one lead byte and its continuation bytes. For "é!" (C3 A9 21), i = 1 gives
    // 2 and i = 2 gives 3, the end; i = 3 gives nothing.
    for (int n = 0; n < i; ++n) {
        if (offset >= text.size()) {
            return std::nullopt;
        }
        ++offset;
        while (offset < text.size() && IsContinuationByte(text[offset])) {
            ++offset;
        }
    }
    return offset;
}

bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

// Line breaks as DrawText takes them: CR LF, CR or LF each end one line.
int CountBreaks(std::string_view text) {
    int breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Stepping over the CR makes CR LF count once through its LF. For "a\r\nb\rc\n" the count
        // is 3.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        if (IsBreak(text[i])) {
            ++breaks;
        }
    }
    return breaks;
}

std::optional<POINT> Shifted(POINT p, int dx, int dy, int sign) {
    // The product is taken in long long so that it cannot overflow int before AddPixels takes it.
    const auto x = AddPixels(p.x, static_cast<long long>(sign) * dx);
    const auto y = AddPixels(p.y, static_cast<long long>(sign) * dy);
    if (!x || !y) {
        return std::nullopt;
    }
    return POINT{*x, *y};
}

}  // namespace

bool IsToolShownInMode(const DrawingTool& tool, int timeFrameMode) {
    // Daily tools show only at kDailyMode or above, and all others only below it.
    return tool.IsDailyTool() ? timeFrameMode >= CChart::kDailyMode : timeFrameMode < CChart::kDailyMode;
}

std::vector<DrawingTool*> ToolsToDraw(const CChart& chart) {
    const int mode = chart.GetTimeFrameMode();
    std::vector<DrawingTool*> tools;
    // Null entries are skipped, and the tool being created is appended after the saved ones.
    for (const std::unique_ptr<DrawingTool>& tool : chart.GetTools()) {
        if (tool && IsToolShownInMode(*tool, mode)) {
            tools.push_back(tool.get());
        }
    }
    DrawingTool* creating = chart.GetCreatingTool();
    if (creating && IsToolShownInMode(*creating, mode)) {
        tools.push_back(creating);
    }
    return tools;
}

std::optional<ToolPlace> FindToolPlace(const DrawingTool& tool, const CChart& chart) {
    ToolPlace place;
    // A place code of zero or less puts the tool in the main price area, with no pane scale.
    if (tool.GetPlaceCode() <= 0) {
        place.clip = chart.GetRect(kRegionPriceArea);
        return place;
    }
    // Pane letter 'A' maps to index 0, 'B' to 1, and so on.
    const int paneIndex = tool.GetPlacePane() - 'A';
    const IndicatorPane* pane = chart.GetPane(paneIndex);
    const PaneIndicator* indicator = chart.GetPaneIndicator(paneIndex, tool.GetPlacePosition());
    if (!pane || !indicator) {
        return std::nullopt;
    }
    const IndicatorPane::Rect& rect = pane->GetRect();
    place.inPane = true;
    place.clip = RECT{rect.left, rect.top, rect.right, rect.bottom};
    place.scale.top = rect.top;
    place.scale.bottom = rect.bottom;
    // A negative type leaves the scale without a value range, so PaneValueRow answers 0 for it.
    if (indicator->type >= 0) {
        if (indicator->type >= PaneIndicator::kTypeCodes) {
            // No range is kept for such a code: there is no scale to place by.
            return std::nullopt;
        }
        const PaneIndicator::ValueRange& range = indicator->ranges[static_cast<std::size_t>(indicator->type)];
        place.scale.hasIndicator = true;
        place.scale.topValue = range.top;
        place.scale.bottomValue = range.bottom;
    }
    return place;
}

std::optional<int> PaneValueRow(const ToolPaneScale& scale, double value) {
    // Without a value range, every value maps to row 0.
    if (!scale.hasIndicator) {
        return 0;
    }
    const double range = scale.topValue - scale.bottomValue;
    // A flat range puts every value on the pane's top row rather than dividing by zero.
    if (range == 0.0) {
        return scale.top;
    }
    // For rows 100 to 300 and values 80 at the top down to 20, rowsPerUnit is 200 / 60, and value
    // 50 maps to (80 - 50) * 3.33 + 100 = 200.
    const double rowsPerUnit = static_cast<double>(scale.bottom - scale.top) / range;
    return ToPixel((scale.topValue - value) * rowsPerUnit + scale.top);
}

std::optional<std::vector<POINT>> AnchorsToScreen(const DrawingTool& tool, const ToolChart& chart,
                                                  const ToolPlace& place, bool moveInBar) {
    // Snapped tools keep no offset within their bar.
    const bool inBar = moveInBar && !tool.HasFlag(ToolFlag::kSnap);
    // Integer halving: a spacing of 7 gives 3.
    const int half = chart.GetBarSpacingValue() / 2;
    std::vector<POINT> points;
    points.reserve(tool.Points().size());
    for (const DrawingToolPoint& anchor : tool.Points()) {
        // One non-finite price leaves the whole tool unplaced.
        if (!std::isfinite(anchor.price)) {
            return std::nullopt;
        }
        std::optional<int> x = chart.TimeToX(anchor.barDate);
        if (inBar) {
            // The anchor's offset is counted in half bar spacings; an offset of 1 with a spacing
            // of 10 moves the point 5 pixels.
            const std::optional<int> shift = ToPixel(half * anchor.offset);
            x = shift ? AddPixels(*x, *shift) : std::nullopt;
        }
        // Pane tools take rows from the pane's scale, and the others take them from the chart's
        // price conversion.
        const std::optional<int> y = place.inPane ? PaneValueRow(place.scale, anchor.price)
                                                  : std::optional<int>(chart.PriceToY(anchor.price));
        if (!x || !y) {
            return std::nullopt;
        }
        points.push_back(POINT{*x, *y});
    }
    return points;
}

std::optional<PlacedTool> PlaceToolOnChart(const DrawingTool& tool, CChart& chart, bool moveInBar) {
    std::optional<ToolPlace> place = FindToolPlace(tool, chart);
    if (!place) {
        return std::nullopt;
    }
    const std::unique_ptr<ToolChart> view = MakeToolChart(chart);
    std::optional<std::vector<POINT>> points = AnchorsToScreen(tool, *view, *place, moveInBar);
    if (!points) {
        return std::nullopt;
    }
    return PlacedTool{*place, std::move(*points)};
}

LineToolShape ShapeLineTool(std::span<const POINT> points, bool extended, std::span<const int> distances,
                            const RECT& priceArea) {
    LineToolShape shape;
    // With fewer than two points there is nothing to extend or parallel.
    if (points.size() < 2) {
        return shape;
    }
    const POINT p0 = points[0];
    const POINT p1 = points[1];
    // A vertical line also gets slope 0 and across 0. Its offset (a, b) is then (-distance, 0),
    // which is horizontal, as a vertical line needs.
    const double slope =
        p1.x == p0.x ? 0.0 : (static_cast<double>(p1.y) - p0.y) / (static_cast<double>(p1.x) - p0.x);
    // (1, across) / norm is a unit vector perpendicular to the line. For slope 1 and distance 10,
    // a and b are -7.07 and 7.07.
    const double across = slope == 0.0 ? 0.0 : -1.0 / slope;
    POINT e0 = p0;
    POINT e1 = p1;
    if (extended) {
        // Each extension runs from an anchor to where the line meets the price area's edge.
        std::tie(e0, e1) = ClipLineToRect(p0.x, p0.y, p1.x, p1.y, priceArea);
        shape.extensions.push_back(ScreenSegment{p0, e0});
        shape.extensions.push_back(ScreenSegment{p1, e1});
    }
    const double norm = std::sqrt(across * across + 1.0);
    // Only a truly level line, or a single point, takes the swapped offset (0, -distance), which
    // moves it vertically.
    const bool horizontal = slope == 0.0 && e0.y == e1.y;
    for (const int distance : distances) {
        double a = -(distance / norm);
        double b = -(distance * across / norm);
        if (horizontal) {
            b = a;
            a = 0.0;
        }
        const std::optional<int> dx = ToPixel(a);
        const std::optional<int> dy = ToPixel(b);
        // A distance whose offset is not a pixel value yields no parallels.
        if (!dx || !dy) {
            continue;
        }
        // Each distance gives a pair of parallels, one on either side of the line.
        for (const int sign : {-1, 1}) {
            const std::optional<POINT> from = Shifted(e0, *dx, *dy, sign);
            const std::optional<POINT> to = Shifted(e1, *dx, *dy, sign);
            if (from && to) {
                shape.parallels.push_back(ScreenSegment{*from, *to});
            }
        }
    }
    return shape;
}

std::span<const int> DrawnParallelDistances(int count, std::span<const int> distances) {
    // A negative count or one above the distances given draws none, not a partial list.
    if (count < 0 || static_cast<std::size_t>(count) > distances.size()) {
        return {};
    }
    return distances.first(static_cast<std::size_t>(count));
}

UINT TextToolAlignment(int optionValue) {
    // Option 1 centres, 2 aligns right, and any other value aligns left.
    switch (optionValue) {
        case 1:
            return DT_CENTER;
        case 2:
            return DT_RIGHT;
        default:
            return DT_LEFT;
    }
}

std::optional<ScreenSegment> TextCaretLine(std::string_view text, int caret, UINT alignment, int anchorX,
                                           const RECT& box, int lineHeight, const TextWidth& width) {
    // A caret past the text's end has no line.
    const std::optional<std::size_t> split = CharOffset(text, caret);
    if (!split) {
        return std::nullopt;
    }
    const std::string_view before = text.substr(0, *split);
    const std::string_view after = text.substr(*split);
    // The caret's line is the number of breaks before it.
    const int line = CountBreaks(before);
    // A caret between the CR and the LF of one break stands at the next
    // line's start, as the break is drawn.
    std::string_view tail = after;
    if (!before.empty() && before.back() == '\r' && !tail.empty() && tail.front() == '\n') {
        tail.remove_prefix(1);
    }
    // The caret's line is found by walking back to the previous break and forward to the next one.
    std::size_t lineStart = before.size();
    while (lineStart > 0 && !IsBreak(before[lineStart - 1])) {
        --lineStart;
    }
    std::size_t lineEnd = 0;
    while (lineEnd < tail.size() && !IsBreak(tail[lineEnd])) {
        ++lineEnd;
    }
    const long long widthBefore = width(before.substr(lineStart));
    const long long widthAfter = width(tail.substr(0, lineEnd));
    const long long boxWidth = static_cast<long long>(box.right) - box.left;
    long long x = anchorX + widthBefore;
    // For a box 100 wide, 20 before and 30 after, x is anchorX + 20 + 110 / 2 - 30 - 1 = anchorX +
    // 44.
    if (alignment == DT_CENTER) {
        x = anchorX + widthBefore + (boxWidth - widthBefore + widthAfter) / 2 - widthAfter - 1;
    } else if (alignment == DT_RIGHT) {
        // Right-aligned, the caret stands the rest of its line's width left of the box's right
        // edge, one pixel further in.
        x = box.right - widthAfter - 1;
    }
    const long long top = box.top + static_cast<long long>(line) * lineHeight;
    // Adding zero through AddPixels turns each long long into a pixel value, or nothing, in which
    // case no caret is given.
    const auto caretX = AddPixels(x, 0);
    const auto caretTop = AddPixels(top, 0);
    const auto caretBottom = AddPixels(top, lineHeight);
    if (!caretX || !caretTop || !caretBottom) {
        return std::nullopt;
    }
    return ScreenSegment{POINT{*caretX, *caretTop}, POINT{*caretX, *caretBottom}};
}

std::vector<POINT> TextSelectionFrame(const RECT& box) {
    // The frame lies 2 pixels outside the box and closes by repeating its first point; if any side
    // cannot shift, it is empty.
    const auto left = AddPixels(box.left, -2);
    const auto top = AddPixels(box.top, -2);
    const auto right = AddPixels(box.right, 2);
    const auto bottom = AddPixels(box.bottom, 2);
    if (!left || !top || !right || !bottom) {
        return {};
    }
    return {POINT{*left, *top}, POINT{*right, *top}, POINT{*right, *bottom}, POINT{*left, *bottom},
            POINT{*left, *top}};
}

std::optional<RECT> HandleSquare(POINT point) {
    // The square spans from 2 pixels before to 2 pixels after the point on each axis.
    const auto left = AddPixels(point.x, -2);
    const auto top = AddPixels(point.y, -2);
    const auto right = AddPixels(point.x, 2);
    const auto bottom = AddPixels(point.y, 2);
    if (!left || !top || !right || !bottom) {
        return std::nullopt;
    }
    return RECT{*left, *top, *right, *bottom};
}

}  // namespace render
