#pragma once

// Where the drawing tools lie on screen, apart from how they are drawn, so
// the GDI drawers and their OpenGL twins place every tool alike. No canvas
// and no Qt here: each function takes the chart's geometry and answers
// points; a value that makes no pixel is refused, never converted.

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "chart/tools/ToolChart.h"
#include "platform/GdiObjects.h"
#include "platform/WinTypes.h"
#include "render/ScreenSegment.h"

class CChart;
class DrawingTool;

namespace render {

// Whether a pass draws the tool on a chart of this time-frame mode: tools
// drawn on daily, weekly or monthly charts on those (5 and above), the
// others on intraday charts (0 to 4).
bool IsToolShownInMode(const DrawingTool& tool, int timeFrameMode);

// The tools a pass draws, in drawing order: the chart's tools in their
// order, then the tool being placed, so that it lies over every finished
// one. Each only when it is shown in the chart's time-frame mode.
std::vector<DrawingTool*> ToolsToDraw(const CChart& chart);

// Where a tool's values are placed and what its drawing is clipped to.
struct ToolPlace {
    bool inPane = false;
    // The price area, or the indicator pane's rectangle.
    RECT clip{0, 0, 0, 0};
    // The pane's rows and its indicator's value range (inPane only).
    ToolPaneScale scale;
};

// The price area for a place code of 0 or less; else the pane and the
// indicator the code names. None when the code names no pane or no
// indicator in it (the tool then has nowhere to be drawn).
std::optional<ToolPlace> FindToolPlace(const DrawingTool& tool, const CChart& chart);

// The row of an indicator value in a pane: row 0 when the pane's indicator
// has no type (its code is negative), the pane's top when its range is a
// single value. None when the value makes no pixel.
std::optional<int> PaneValueRow(const ToolPaneScale& scale, double value);

// The tool's anchors as screen points, in anchor order: x is the centre of
// the anchor's bar, moved by its place within the bar (in half bar spacings,
// the half spacing truncated) when moveInBar is set and the tool does not
// snap; y is the price row, or the pane row for a tool in a pane. None when
// any anchor makes no pixel (a value or place that is not a finite number,
// or lies beyond what a pixel can be).
std::optional<std::vector<POINT>> AnchorsToScreen(const DrawingTool& tool, const ToolChart& chart,
                                                  const ToolPlace& place, bool moveInBar);

// A tool placed on a chart: where it lies and its anchors on screen.
struct PlacedTool {
    ToolPlace place;
    std::vector<POINT> points;
};

// The tool's place and its anchors as AnchorsToScreen gives them on the
// chart; none when the tool has nowhere to be drawn.
std::optional<PlacedTool> PlaceToolOnChart(const DrawingTool& tool, CChart& chart, bool moveInBar);

// The lines of a line tool beside its polyline through the anchors.
struct LineToolShape {
    // From the first two anchors out to the edges of the price area.
    std::vector<ScreenSegment> extensions;
    // The parallels, a pair for each distance: on the one side, then the
    // other, spanning the extended line when it is extended.
    std::vector<ScreenSegment> parallels;
};

// The extensions and parallels of a line through the screen points (at
// least two; fewer give nothing). Each distance is in pixels measured
// across the line (up and down for a horizontal line); a parallel whose
// ends make no pixel is left out.
LineToolShape ShapeLineTool(std::span<const POINT> points, bool extended, std::span<const int> distances,
                            const RECT& priceArea);

// The distances of a line tool's parallels that are drawn: as many as its
// count asks, none when the count is outside 0 to the distances it holds
// (a tool from a damaged file then draws its line alone).
std::span<const int> DrawnParallelDistances(int count, std::span<const int> distances);

// The text tool's caret and frame, from the text's laid-out box.
// Alignment: 0 left, 1 centred, 2 right (the DrawText formats 0, DT_CENTER
// and DT_RIGHT); another value is taken as left.
UINT TextToolAlignment(int optionValue);

// What a text's width is measured with: the width of one line of text.
using TextWidth = std::function<int(std::string_view)>;

// The caret as a vertical segment from the top of its line to the bottom,
// for a caret counted in characters of the UTF-8 text. anchorX is the
// anchor's column, box the text's box after layout, lineHeight the height
// of one line. None when the caret lies outside the text.
std::optional<ScreenSegment> TextCaretLine(std::string_view text, int caret, UINT alignment, int anchorX,
                                           const RECT& box, int lineHeight, const TextWidth& width);

// The selection frame 2 pixels outside the box, closed: five corners.
std::vector<POINT> TextSelectionFrame(const RECT& box);

// The 4 by 4 pixel square of a selection handle at a screen point (right
// and bottom edges outside). None when it would reach beyond int.
std::optional<RECT> HandleSquare(POINT point);

}  // namespace render
