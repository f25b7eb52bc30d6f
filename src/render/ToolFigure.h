#pragma once

// A drawing tool's picture as plain shapes, computed once and drawn by
// either view: the GDI view through its canvas, the OpenGL view through its
// drawing context. The figures of each tool family are built in their own
// files (BoxToolFigures, FibonacciFigures, FanFigures, ...); the back ends
// only turn items into calls, in item order.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/tools/ToolChart.h"
#include "platform/GdiBitmap.h"
#include "platform/OleDate.h"
#include "platform/WinTypes.h"
#include "render/ToolGeometry.h"

class DrawingTool;

namespace render {

struct FigureItem {
    enum class Kind {
        // A segment from points[0] to points[1] with the pen.
        Line,
        // The polyline through the points with the pen.
        Outline,
        // The rectangle filled with the colour (right and bottom outside).
        FillRect,
        // The polygon of the points filled with the colour.
        FillPolygon,
        // The rectangle outlined with the pen, filled with the colour when
        // there is one.
        Box,
        // The ellipse inscribed in the rectangle: outlined with the pen, or
        // filled with the colour when there is one.
        Ellipse,
        // The text in the rectangle with a DrawText format, in the colour,
        // over a transparent background.
        Label,
        // The half of the ellipse in the rectangle from points[0] to
        // points[1] counterclockwise (the upper half when the start lies
        // right of the end), with the pen.
        HalfEllipse,
        // The text from points[0] as its top left, turned by `escapement`
        // tenths of a degree where the view can turn text.
        Text,
        // The picture stretched over the rectangle.
        Picture,
    };

    Kind kind = Kind::Line;
    std::vector<POINT> points;
    RECT rect{0, 0, 0, 0};
    LOGPEN pen{PS_SOLID, {1, 1}, 0};
    // The GDI view draws with a pen made from the pen record as it is
    // rather than a geometric pen of its style.
    bool plainPen = false;
    // The colour the GDI view fills the gaps of a styled one-pixel pen with
    // (an opaque background); none leaves them as they are.
    std::optional<COLORREF> gaps;
    std::optional<COLORREF> fill;
    std::string text;
    UINT format = 0;
    COLORREF color = 0;
    int escapement = 0;
    std::shared_ptr<const plat::GdiBitmap> picture;
};

// The DrawText format of a label centred in its rectangle on one line.
inline constexpr UINT kCentredLabelFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

struct ToolFigure {
    // What the hit tests read: the handles and derived points of the kind.
    std::vector<POINT> screenPoints;
    // A clip of the kind's own in place of the tool's pane.
    std::optional<RECT> clip;
    std::vector<FigureItem> items;

    void AddLine(POINT from, POINT to, const LOGPEN& pen);
    void AddOutline(std::vector<POINT> points, const LOGPEN& pen);
    void AddFillRect(const RECT& rect, COLORREF color);
    void AddFillPolygon(std::vector<POINT> points, COLORREF color);
    void AddBox(const RECT& rect, const LOGPEN& pen, std::optional<COLORREF> fill);
    void AddEllipse(const RECT& rect, const LOGPEN& pen, std::optional<COLORREF> fill);
    void AddLabel(std::string text, const RECT& rect, UINT format, COLORREF color);
    // The selection handle's square at the point in the colour.
    void AddHandle(POINT point, COLORREF color);
    void AddHalfEllipse(const RECT& rect, POINT start, POINT end, const LOGPEN& pen);
    void AddText(std::string text, POINT at, int escapement, COLORREF color);
    void AddPicture(std::shared_ptr<const plat::GdiBitmap> picture, const RECT& rect);
};

// The two views, for the few places where each keeps a drawing of its own.
enum class ToolView { Gdi, OpenGL };

// The size of a text in the tool's font, as the drawing view measures it.
using TextExtent = std::function<SIZE(std::string_view)>;

// The rectangle DrawText lays a text out in with a format (its DT_CALCRECT
// answer), in the tool's font.
using TextBox = std::function<RECT(std::string_view, const RECT&, UINT)>;

// The money measures of the chart's symbol that the calculators ask of the
// trading interface.
struct ToolMoney {
    // A price brought to the symbol's increment (unchanged without one).
    std::function<double(double)> snap;
    // The money value of a price distance for one contract or lot.
    std::function<double(double)> distanceToMoney;
    // A money value in pips.
    std::function<double(double)> moneyToPips;
    // What the return on margin divides by.
    double dayMargin = 0.0;
    // The first price's label says whether the move buys or sells
    // (MarketTraits::currencyPairs).
    bool saysBuyOrSell = false;
};

// What the bars between two bar dates did: how many bars from the one to
// the other (both counted), and how many made a new high or a new low.
struct BarSpanCounts {
    int periods = 0;
    int higher = 0;
    int lower = 0;
};

// What a figure is built from besides the tool and its screen points.
struct ToolScene {
    const ToolChart& chart;
    ToolView view = ToolView::Gdi;
    RECT priceArea{0, 0, 0, 0};
    COLORREF background = 0;
    // The price text of the chart's symbol at the chart's decimals.
    std::function<std::string(double)> priceText;
    TextExtent extent;
    // The top of the date axis below the lowest pane.
    int timeAxisTop = 0;
    // A bar's time as the chart's time frame shows it.
    std::function<std::string(const plat::OleDate&)> barTimeText;
    // None without a trading interface.
    std::optional<ToolMoney> money;
    int timeFrameMode = 0;
    // Minutes of a bar on the intraday modes.
    int frameMinutes = 0;
    // The counts between the bars of two dates, the earlier first.
    std::function<BarSpanCounts(const plat::OleDate&, const plat::OleDate&)> spanCounts;
    // Fingerprints of what the chart and the functions above answer from,
    // so that a figure kept from an earlier draw serves only while they stay
    // the same: the chart's scales, scroll and bars and the symbol's price
    // and time texts (chartState); the market values only the calculators
    // read, the newest bar and the money measures (marketState).
    std::uint64_t chartState = 0;
    std::uint64_t marketState = 0;
    // The GDI view's DrawText layout; none in the OpenGL view, which draws
    // a text a line at a time.
    TextBox textBox = nullptr;
};

// A pen of the line pen's width and colour in another style.
LOGPEN StyledPen(const LOGPEN& linePen, UINT style);

// The label box of a text whose top and bottom are set, 10 pixels beyond
// one end of xFirst .. xSecond: beyond the second end (atFirst clear) or
// the first, on the outer side. With a tag (shape 0 to 3) also the closed
// outline of a tag pointing at the second end (shapes 0 and 2) or the first
// (1 and 3) from the box's side that faces it.
struct LevelLabel {
    RECT box{0, 0, 0, 0};
    std::vector<POINT> tag;
};
LevelLabel PlaceLevelLabel(int xFirst, int xSecond, int top, int bottom, int width, bool atFirst, int shape);

// The box of a label one line of height h high, centred on row y, from left
// for the text's width.
RECT LabelBoxAt(int left, int y, int width, int h);

// The line (kind 1): the polyline through its anchors, its handles while
// selected, its extensions to the price area's edges and its parallels. In
// the GDI view the gaps of a styled pen take the chart's background, and
// the extensions' and parallels' those of a selected line its pen's colour,
// as they always have there.
std::optional<ToolFigure> LineToolFigure(const DrawingTool& tool, std::span<const POINT> points,
                                         const ToolScene& scene);

// The text (kind 21) at its anchor with its caret and frame while it is
// edited: one label laid out as DrawText lays it out where the scene
// measures DrawText boxes (the GDI view), else a label a line.
std::optional<ToolFigure> TextToolFigure(const DrawingTool& tool, std::span<const POINT> points,
                                         const ToolScene& scene);

// The figure of the tool's line pass; none when the kind has no drawer or
// the tool has too few anchors or cannot be drawn from them.
std::optional<ToolFigure> ToolLineFigure(const DrawingTool& tool, const ToolPlace& place,
                                         std::span<const POINT> points, const ToolScene& scene);

// The fill of the tool's background pass; none for kinds without a fill.
std::optional<ToolFigure> ToolBackgroundFigure(const DrawingTool& tool, const ToolPlace& place,
                                               std::span<const POINT> points, const ToolScene& scene);

// Whether the tool's figures read the scene's market values (the bars'
// new highs and lows, the money measures): the day, dollar and risk/reward
// calculators.
bool ToolFigureReadsMarket(const DrawingTool& tool);

}  // namespace render
