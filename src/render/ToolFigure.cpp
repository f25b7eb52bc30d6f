/*
 * Builds the plain-shape figure each drawing tool is drawn from. The Add methods append one
 * FigureItem each to items, and a view draws the items in that order. ToolLineFigure and
 * ToolBackgroundFigure switch on the tool's type and hand each kind to its family's builder for
 * the line or background pass; the line tool and the text tool are built in this file.
 * PlaceLevelLabel and LabelBoxAt place label boxes beside level lines and rows.
 * ToolFigureReadsMarket names the kinds whose figures depend on the scene's market values.
 */
#include "render/ToolFigure.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Line.h"
#include "chart/tools/DrawingTool_Text.h"
#include "render/BoxToolFigures.h"
#include "render/CrosshairFigures.h"
#include "render/DayCalculatorFigures.h"
#include "render/FanFigures.h"
#include "render/FibonacciFigures.h"
#include "render/MeasureFigures.h"
#include "render/OneTwoThreeFigures.h"
#include "render/PitchforkFigures.h"
#include "render/PixelGuard.h"
#include "render/ShapeFigures.h"
#include "render/WaveFigures.h"

namespace render {
namespace {

// Between the end of a level line and its label.
constexpr int kLevelLabelGap = 10;

// The text from the anchor a label a line, each line broken as DrawText
// breaks it (at CR LF, CR or LF) and placed in the box of the widest; that
// box, or none when it reaches beyond int.
std::optional<RECT> AddTextLines(ToolFigure& figure, std::string_view text, POINT anchor, int lineHeight,
                                 UINT alignment, COLORREF color, const TextExtent& extent) {
    // The loop runs i up to text.size() inclusive so the last line is always pushed. An empty text
    // gives one empty line, and a trailing break gives a trailing empty line. For "a\r\nb": at i=1
    // "a" is pushed, i skips the LF to 2, start becomes 3, and at i=4 "b" is pushed.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            // A CR LF pair counts as one break; the i + 1 < size test keeps the look-ahead inside
            // the text.
            if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    // The widest line is kept as long long so that AddPixels, not int arithmetic, decides whether
    // the box still fits.
    long long width = 0;
    for (const std::string_view line : lines) {
        width = std::max<long long>(width, extent(line).cx);
    }
    const std::optional<int> right = AddPixels(anchor.x, width);
    const std::optional<int> bottom =
        AddPixels(anchor.y, static_cast<long long>(lines.size()) * static_cast<long long>(lineHeight));
    // When either edge falls outside int, the caller gets no box and no labels have been added
    // yet.
    if (!right || !bottom) {
        return std::nullopt;
    }
    const RECT box{anchor.x, anchor.y, *right, *bottom};
    // Each line gets the full width of the box so that the alignment places it within the widest
    // line. DT_SINGLELINE is added because the breaks are already split out.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int top = anchor.y + static_cast<int>(i) * lineHeight;
        figure.AddLabel(std::string(lines[i]), RECT{box.left, top, box.right, top + lineHeight},
                        alignment | DT_SINGLELINE, color);
    }
    return box;
}

}  // namespace

// Each Add method fills only the fields its kind reads, leaves the rest at their defaults, and
// appends the item; later calls draw over earlier ones.
void ToolFigure::AddLine(POINT from, POINT to, const LOGPEN& pen) {
    FigureItem item;
    item.kind = FigureItem::Kind::Line;
    item.points = {from, to};
    item.pen = pen;
    items.push_back(std::move(item));
}

// The points come in by value and are moved into the item, so a caller that passes a vector it
// keeps, such as screenPoints, hands over a copy.
void ToolFigure::AddOutline(std::vector<POINT> points, const LOGPEN& pen) {
    FigureItem item;
    item.kind = FigureItem::Kind::Outline;
    item.points = std::move(points);
    item.pen = pen;
    items.push_back(std::move(item));
}

void ToolFigure::AddFillRect(const RECT& rect, COLORREF color) {
    FigureItem item;
    item.kind = FigureItem::Kind::FillRect;
    item.rect = rect;
    item.fill = color;
    items.push_back(std::move(item));
}

void ToolFigure::AddFillPolygon(std::vector<POINT> points, COLORREF color) {
    FigureItem item;
    item.kind = FigureItem::Kind::FillPolygon;
    item.points = std::move(points);
    item.fill = color;
    items.push_back(std::move(item));
}

void ToolFigure::AddBox(const RECT& rect, const LOGPEN& pen, std::optional<COLORREF> fill) {
    FigureItem item;
    item.kind = FigureItem::Kind::Box;
    item.rect = rect;
    item.pen = pen;
    item.fill = fill;
    items.push_back(std::move(item));
}

void ToolFigure::AddEllipse(const RECT& rect, const LOGPEN& pen, std::optional<COLORREF> fill) {
    FigureItem item;
    item.kind = FigureItem::Kind::Ellipse;
    item.rect = rect;
    item.pen = pen;
    item.fill = fill;
    items.push_back(std::move(item));
}

void ToolFigure::AddLabel(std::string text, const RECT& rect, UINT format, COLORREF color) {
    FigureItem item;
    item.kind = FigureItem::Kind::Label;
    item.text = std::move(text);
    item.rect = rect;
    item.format = format;
    item.color = color;
    items.push_back(std::move(item));
}

void ToolFigure::AddHandle(POINT point, COLORREF color) {
    // A point for which HandleSquare gives no square adds nothing.
    if (const std::optional<RECT> square = HandleSquare(point)) {
        AddFillRect(*square, color);
    }
}

void ToolFigure::AddHalfEllipse(const RECT& rect, POINT start, POINT end, const LOGPEN& pen) {
    FigureItem item;
    item.kind = FigureItem::Kind::HalfEllipse;
    item.rect = rect;
    item.points = {start, end};
    item.pen = pen;
    items.push_back(std::move(item));
}

void ToolFigure::AddText(std::string text, POINT at, int escapement, COLORREF color) {
    FigureItem item;
    item.kind = FigureItem::Kind::Text;
    item.text = std::move(text);
    item.points = {at};
    item.escapement = escapement;
    item.color = color;
    items.push_back(std::move(item));
}

void ToolFigure::AddPicture(std::shared_ptr<const plat::GdiBitmap> picture, const RECT& rect) {
    FigureItem item;
    item.kind = FigureItem::Kind::Picture;
    item.picture = std::move(picture);
    item.rect = rect;
    items.push_back(std::move(item));
}

LOGPEN StyledPen(const LOGPEN& linePen, UINT style) {
    // Width, colour and every other field are kept; only the style changes.
    LOGPEN pen = linePen;
    pen.lopnStyle = style;
    return pen;
}

// With xFirst=100, xSecond=300, width=50: when atFirst is false the box spans 310..360; when it is
// true the box spans 40..90. A reversed span (xFirst > xSecond) mirrors these to the other sides.
LevelLabel PlaceLevelLabel(int xFirst, int xSecond, int top, int bottom, int width, bool atFirst, int shape) {
    LevelLabel label;
    RECT& box = label.box;
    box.top = top;
    box.bottom = bottom;
    const bool rightward = xFirst < xSecond;
    if (!atFirst) {
        box.left = rightward ? xSecond + kLevelLabelGap : xSecond - kLevelLabelGap - width;
    } else {
        box.left = rightward ? xFirst - kLevelLabelGap - width : xFirst + kLevelLabelGap;
    }
    box.right = box.left + width;
    // A shape outside 0..3 returns the box with an empty tag.
    if (shape < 0 || shape > 3) {
        return label;
    }
    const int middle = top + (bottom - top) / 2;
    // Odd shapes point at the first end and even shapes at the second.
    const bool toFirst = (shape & 1) != 0;
    const int tipX = toFirst ? xFirst : xSecond;
    const POINT tl{box.left, box.top};
    const POINT tr{box.right, box.top};
    const POINT br{box.right, box.bottom};
    const POINT bl{box.left, box.bottom};
    const POINT tip{tipX, middle};
    // The tip leaves the side of the box that faces its x.
    if (tipX <= box.left) {
        // The tip is drawn between the bottom-left and top-left corners, on the left side. For
        // shape 0 with the box at 310..360 and xSecond=300, the tag points back left at the line's
        // end.
        label.tag = {tl, tr, br, bl, tip, tl};
    } else {
        // Otherwise the tip sits between the top-right and bottom-right corners.
        label.tag = {tl, tr, tip, br, bl, tl};
    }
    return label;
}

RECT LabelBoxAt(int left, int y, int width, int h) {
    // The top is y minus half of h, rounded down. For y=100 and h=15 the box spans 93..108, so an
    // odd height puts the extra pixel below.
    const int top = y - h / 2;
    return RECT{left, top, left + width, top + h};
}

std::optional<ToolFigure> LineToolFigure(const DrawingTool& tool, std::span<const POINT> points,
                                         const ToolScene& scene) {
    // A line needs at least two anchors.
    if (points.size() < 2) {
        return std::nullopt;
    }
    const LOGPEN& pen = tool.Settings().linePen;
    const bool gdi = scene.view == ToolView::Gdi;
    ToolFigure figure;
    // The hit tests read the anchors themselves.
    figure.screenPoints.assign(points.begin(), points.end());
    figure.AddOutline(figure.screenPoints, pen);
    figure.items.back().plainPen = true;
    if (gdi) {
        // Only the GDI view fills the gaps of the anchor outline, and always with the chart's
        // background.
        figure.items.back().gaps = scene.background;
    }
    // The handles' squares leave the background colour set to the pen's.
    std::optional<COLORREF> gaps = gdi ? std::optional<COLORREF>(scene.background) : std::nullopt;
    if (tool.IsSelected()) {
        for (const POINT& point : points) {
            if (HandleSquare(point)) {
                figure.AddHandle(point, pen.lopnColor);
                // Once any handle is drawn, the extensions and parallels added below fill their
                // gaps with the pen's colour in the GDI view. The outline above keeps the
                // background.
                gaps = gdi ? std::optional<COLORREF>(pen.lopnColor) : std::nullopt;
            }
        }
    }
    // The span stays empty, so no parallels are drawn, unless the tool is a DrawingTool_Line.
    std::span<const int> distances;
    if (const auto* line = dynamic_cast<const DrawingTool_Line*>(&tool)) {
        distances = DrawnParallelDistances(tool.Settings().option1, line->GetParallels());
    }
    const LineToolShape shape =
        ShapeLineTool(points, tool.HasFlag(ToolFlag::kExtend), distances, scene.priceArea);
    // Extensions are added before parallels, and both use the same pen and gap colour.
    for (const auto* segments : {&shape.extensions, &shape.parallels}) {
        for (const ScreenSegment& segment : *segments) {
            figure.AddLine(segment.from, segment.to, pen);
            figure.items.back().plainPen = true;
            figure.items.back().gaps = gaps;
        }
    }
    return figure;
}

std::optional<ToolFigure> TextToolFigure(const DrawingTool& tool, std::span<const POINT> points,
                                         const ToolScene& scene) {
    const auto* textTool = dynamic_cast<const DrawingTool_Text*>(&tool);
    // A tool that is not a DrawingTool_Text, or that has no anchor, draws nothing.
    if (!textTool || points.empty()) {
        return std::nullopt;
    }
    const DrawingToolSettings& settings = tool.Settings();
    const std::string& text = textTool->GetText();
    const POINT anchor = points[0];
    // An empty text is measured as "M" so that its caret still gets a line height.
    const int lineHeight = scene.extent(text.empty() ? std::string_view("M") : std::string_view(text)).cy;
    const UINT alignment = TextToolAlignment(settings.option1);
    ToolFigure figure;
    RECT box{0, 0, 0, 0};
    // In the GDI view the starting rectangle is one line high and as wide as the whole text from
    // the anchor. DrawText then gives the laid-out box, and the text becomes one label in it.
    if (scene.textBox) {
        const std::optional<int> right = AddPixels(anchor.x, scene.extent(text).cx);
        const std::optional<int> bottom = AddPixels(anchor.y, lineHeight);
        if (!right || !bottom) {
            return std::nullopt;
        }
        // The text is drawn as typed: an ampersand is no mnemonic prefix, so
        // the caret, measured on the typed text, stays where the characters
        // are.
        box = scene.textBox(text, RECT{anchor.x, anchor.y, *right, *bottom}, alignment | DT_NOPREFIX);
        figure.AddLabel(text, box, alignment, settings.textColor);
    } else if (const std::optional<RECT> lines = AddTextLines(figure, text, anchor, lineHeight, alignment,
                                                              settings.textColor, scene.extent)) {
        box = *lines;
    } else {
        // The line-by-line layout returns none when its box leaves int range, and so does the
        // text's figure.
        return std::nullopt;
    }
    // An empty text gets its caret line even when the tool is not selected.
    if (tool.IsSelected() || text.empty()) {
        const auto measure = [&scene](std::string_view part) {
            return static_cast<int>(scene.extent(part).cx);
        };
        if (const std::optional<ScreenSegment> caret =
                TextCaretLine(text, textTool->GetCaret(), alignment, anchor.x, box, lineHeight, measure)) {
            figure.AddLine(caret->from, caret->to, settings.linePen);
            figure.items.back().plainPen = true;
        }
    }
    if (tool.IsSelected()) {
        figure.AddOutline(TextSelectionFrame(box), settings.linePen);
        figure.items.back().plainPen = true;
    }
    // The hit tests read the anchor and the laid-out box's bottom-right corner.
    figure.screenPoints = {anchor, POINT{box.right, box.bottom}};
    return figure;
}

std::optional<ToolFigure> ToolLineFigure(const DrawingTool& tool, const ToolPlace& place,
                                         std::span<const POINT> points, const ToolScene& scene) {
    switch (tool.GetType()) {
        case kToolHorizontalChannel:
        case kToolPercentRuler:
        case kToolFibRuler:
        case kToolFibTimeZone:
        case kToolRectangle:
        case kToolCircle:
        case kToolZoom:
            // These kinds share one builder, which also receives the place.
            return BoxToolFigure(tool, place, points, scene);
        case kToolCrosshair:
            return CrosshairFigure(tool, place, points, scene);
        case kToolLine:
            return LineToolFigure(tool, points, scene);
        case kToolText:
            return TextToolFigure(tool, points, scene);
        case kToolGannFan:
            return GannFanFigure(tool, points, scene);
        case kToolTrendFan:
            return TrendFanFigure(tool, points, scene);
        case kToolMultiLine:
            return MultiLineFigure(tool, points, scene);
        case kToolElliottWave:
            return ElliottWaveFigure(tool, points, scene);
        case kToolOneTwoThree:
            return OneTwoThreeFigure(tool, points, scene);
        case kToolHeadShoulders:
            return HeadShouldersFigure(tool, points, scene);
        case kToolFibArc:
            return FibonacciArcFigure(tool, points, scene);
        case kToolFlag:
            // The OpenGL view draws the flag in its background pass.
            return scene.view == ToolView::Gdi ? FlagFigure(tool, points, scene.view) : std::nullopt;
        case kToolDayCalculator:
            return DayCalculatorFigure(tool, points, scene);
        case kToolDollarCalculator:
            return DollarCalculatorFigure(tool, place, points, scene);
        case kToolRiskReward:
            return RiskRewardFigure(tool, points, scene);
        case kToolPitchFork:
            return PitchforkFigure(tool, points, scene);
        case kToolDart:
            return DartFigure(tool, points);
        case kToolTrendChannel:
            return TrendChannelFigure(tool, points);
        case kToolWedge:
            return WedgeFigure(tool, points);
        case kToolArc:
            return ArcFigure(tool, points);
        case kToolArrow:
            return ArrowFigure(tool, points);
        // Kinds not listed here have no line pass.
        default:
            return std::nullopt;
    }
}

// The place is not read by any background builder.
std::optional<ToolFigure> ToolBackgroundFigure(const DrawingTool& tool, const ToolPlace& /*place*/,
                                               std::span<const POINT> points, const ToolScene& scene) {
    switch (tool.GetType()) {
        case kToolHorizontalChannel:
        case kToolPercentRuler:
        // The Gann fan also draws in this pass through the box fill, besides its lines in the line
        // pass.
        case kToolGannFan:
        case kToolFibRuler:
        case kToolRectangle:
        case kToolCircle:
            return BoxBackgroundFigure(tool, points, scene);
        case kToolTrendChannel:
        case kToolWedge:
            return ChannelAreaFigure(tool, points);
        case kToolFlag:
            // The flag is built in exactly one pass per view: here for OpenGL, and in the line
            // pass for GDI.
            return scene.view == ToolView::OpenGL ? FlagFigure(tool, points, scene.view) : std::nullopt;
        default:
            return std::nullopt;
    }
}

bool ToolFigureReadsMarket(const DrawingTool& tool) {
    switch (tool.GetType()) {
        case kToolDayCalculator:
        case kToolDollarCalculator:
        case kToolRiskReward:
            // The cache compares scene.marketState only for these kinds, so market updates rebuild
            // no other tool's figure.
            return true;
        default:
            return false;
    }
}

}  // namespace render
