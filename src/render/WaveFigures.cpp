/*
 * Builds the figures of the multi-line, Elliott wave and head-and-shoulders tools from their
 * screen points. Each figure starts from ChainFigure and adds the polyline when WaveLinesShown
 * allows. It then adds half-circle marks and text labels at the ends of each segment, with
 * SegmentSides choosing above or below.
 */
#include "render/WaveFigures.h"

#include <cctype>

#include "chart/tools/DrawingTool.h"
#include "foundation/Formatting.h"
#include "render/WaveLabels.h"

namespace render {
namespace {

// The mark's half circle sits in a 14 by 14 box centred on the point; a label keeps 9 pixels
// between the point and its near edge.
constexpr int kMarkRadius = 7;
constexpr int kLabelGap = 9;

// Every point cached, with a handle while the tool is selected.
ToolFigure ChainFigure(const DrawingTool& tool, std::span<const POINT> points) {
    ToolFigure figure;
    figure.screenPoints.assign(points.begin(), points.end());
    if (tool.IsSelected()) {
        for (const POINT& point : points) {
            figure.AddHandle(point, tool.Settings().linePen.lopnColor);
        }
    }
    return figure;
}

void AddChain(ToolFigure& figure, std::span<const POINT> points, const LOGPEN& pen) {
    figure.AddOutline(std::vector<POINT>(points.begin(), points.end()), pen);
    figure.items.back().plainPen = true;
}

LOGPEN MarkPen(const DrawingTool& tool) {
    return StyledPen(tool.Settings().linePen, PS_SOLID);
}

// The mark and label calls of one segment's ends, in drawing order.
void AddSegmentMarks(ToolFigure& figure, POINT a, POINT b, const LOGPEN& pen) {
    const auto [sideA, sideB] = SegmentSides(a, b);
    AddArcMark(figure, a, sideA, pen);
    AddArcMark(figure, b, sideB, pen);
}

void AddSegmentLabels(ToolFigure& figure, POINT a, POINT b, std::string first, std::string second,
                      const ToolScene& scene, COLORREF color) {
    const auto [sideA, sideB] = SegmentSides(a, b);
    AddPointLabel(figure, a, std::move(first), sideA, scene, color);
    AddPointLabel(figure, b, std::move(second), sideB, scene, color);
}

// An Elliott impulse wave's label of point k (1 to 5) in the style.
std::string ImpulseLabel(int style, int k) {
    // style / 2 picks the script, and each odd style shares it with the even one below; the caller
    // adds the parentheses. Styles 8, 9 and any value outside 0 to 9 fall to capitals, so k 1 to 5
    // gives A to E.
    switch (style / 2) {
        case 0:
            return std::to_string(k);
        case 1: {
            std::string roman = WaveCountLabel(k);
            for (char& c : roman) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            return roman;
        }
        case 2:
            return WaveCountLabel(k);
        case 3:
            return std::string(1, static_cast<char>('a' + k - 1));
        default:
            return std::string(1, static_cast<char>('A' + k - 1));
    }
}

}  // namespace

std::pair<int, int> SegmentSides(POINT a, POINT b) {
    // A smaller y is higher on screen: a at (0, 10) to b at (5, 30) puts a above and b below;
    // equal heights put a below.
    return a.y < b.y ? std::pair{kAbove, kBelow} : std::pair{kBelow, kAbove};
}

std::pair<std::string, std::string> ElliottSegmentLabels(int style, int i) {
    const bool styled = style >= 0 && style <= 9;
    const std::string prefix = styled && style % 2 == 1 ? "(" : "";
    const std::string suffix = styled && style % 2 == 1 ? ")" : "";
    const auto wrap = [&](const std::string& text) { return prefix + text + suffix; };
    // The label of point j of the chain (0 is the start, unlabelled).
    const auto point = [&](int j) -> std::string {
        if (j >= 1 && j <= 5) {
            return styled ? wrap(ImpulseLabel(style, j)) : std::string();
        }
        if (j >= 6 && j <= 8) {
            return wrap(std::string(1, static_cast<char>('A' + j - 6)));
        }
        return {};
    };
    // Segment i labels its start with point i - 1 and its end with point i, so an inner point gets
    // a label from each of its segments. Style 1 with i 2 gives (1) and (2); style 1 with i 1
    // gives an empty start and (1); an unstyled i 7 gives A and B.
    if (i < 1 || i > 8) {
        return {};
    }
    // With no style, segments up to 6 give nothing, so A first appears as the start of segment 7.
    if (!styled && i <= 6) {
        return {};
    }
    return {i == 1 ? std::string() : point(i - 1), point(i)};
}

void AddArcMark(ToolFigure& figure, POINT p, int side, const LOGPEN& pen) {
    const RECT box{p.x - kMarkRadius, p.y - kMarkRadius, p.x + kMarkRadius, p.y + kMarkRadius};
    const POINT right{p.x + kMarkRadius, p.y};
    const POINT left{p.x - kMarkRadius, p.y};
    // The ends are passed right then left for a mark above, and left then right for one below; the
    // half ellipse follows that order.
    if (side == kAbove) {
        figure.AddHalfEllipse(box, right, left, pen);
    } else {
        figure.AddHalfEllipse(box, left, right, pen);
    }
}

void AddPointLabel(ToolFigure& figure, POINT p, std::string text, int side, const ToolScene& scene,
                   COLORREF color) {
    // Empty entries from the label tables add no item and cost no text measurement.
    if (text.empty()) {
        return;
    }
    const SIZE size = scene.extent(text);
    // The box is centred on x with the half width truncated. p (100, 50) with a 20 by 12 text
    // gives left 90 and right 110; above, top 29 and bottom 41; below, top 59 and bottom 71.
    RECT box{p.x - size.cx / 2, 0, 0, 0};
    box.right = box.left + size.cx;
    if (side == kAbove) {
        box.bottom = p.y - kLabelGap;
        box.top = box.bottom - size.cy;
    } else {
        box.top = p.y + kLabelGap;
        box.bottom = box.top + size.cy;
    }
    figure.AddLabel(std::move(text), box, kCentredLabelFormat, color);
}

bool WaveLinesShown(const DrawingTool& tool) {
    return tool.IsSelected() || tool.HasFlag(ToolFlag::kAlwaysShowLines) ||
           !(tool.HasFlag(ToolFlag::kLabels) || tool.HasFlag(ToolFlag::kArcs));
}

std::optional<ToolFigure> MultiLineFigure(const DrawingTool& tool, std::span<const POINT> points,
                                          const ToolScene& scene) {
    // Fewer than two points make no segment; at least two also guarantee points[1] for the OpenGL
    // arc loop.
    if (points.size() < 2) {
        return std::nullopt;
    }
    const DrawingToolSettings& settings = tool.Settings();
    ToolFigure figure = ChainFigure(tool, points);
    if (WaveLinesShown(tool)) {
        AddChain(figure, points, settings.linePen);
    }
    if (tool.HasFlag(ToolFlag::kLabels)) {
        // Segment i labels its ends i + 1 and i + 2, counting from 1, so an inner point gets a
        // label from each segment it belongs to.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            AddSegmentLabels(
                figure, points[i], points[i + 1], WaveLabelText(settings.option1, static_cast<int>(i + 1)),
                WaveLabelText(settings.option1, static_cast<int>(i + 2)), scene, settings.textColor);
        }
    }
    if (!tool.HasFlag(ToolFlag::kArcs)) {
        return figure;
    }
    const LOGPEN pen = MarkPen(tool);
    if (scene.view == ToolView::OpenGL) {
        // One half circle a point: below when the point before lies higher.
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The first point looks at the next point instead: it gets a mark below when point 1
            // lies higher on screen.
            const bool below = i == 0 ? points[1].y < points[0].y : points[i - 1].y < points[i].y;
            AddArcMark(figure, points[i], below ? kBelow : kAbove, pen);
        }
    } else {
        // The GDI view marks both ends of every segment, so each inner point gets two marks.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            AddSegmentMarks(figure, points[i], points[i + 1], pen);
        }
    }
    return figure;
}

std::optional<ToolFigure> ElliottWaveFigure(const DrawingTool& tool, std::span<const POINT> points,
                                            const ToolScene& scene) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    const DrawingToolSettings& settings = tool.Settings();
    const LOGPEN pen = MarkPen(tool);
    ToolFigure figure = ChainFigure(tool, points);
    if (WaveLinesShown(tool)) {
        // Unlike the multi-line, the Elliott chain is drawn with the mark pen rather than the line
        // pen.
        AddChain(figure, points, pen);
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (tool.HasFlag(ToolFlag::kArcs)) {
            AddSegmentMarks(figure, points[i - 1], points[i], pen);
        }
        if (tool.HasFlag(ToolFlag::kLabels)) {
            auto [first, second] = ElliottSegmentLabels(settings.option1, static_cast<int>(i));
            AddSegmentLabels(figure, points[i - 1], points[i], std::move(first), std::move(second), scene,
                             settings.textColor);
        }
    }
    return figure;
}

std::optional<ToolFigure> HeadShouldersFigure(const DrawingTool& tool, std::span<const POINT> points,
                                              const ToolScene& scene) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    const DrawingToolSettings& settings = tool.Settings();
    ToolFigure figure = ChainFigure(tool, points);
    // Beyond six points the last two are kept apart: with 7 points the chain runs through points 0
    // to 4, and a separate line joins points 5 and 6.
    const std::size_t pattern = points.size() > 6 ? points.size() - 2 : points.size();
    if (WaveLinesShown(tool)) {
        AddChain(figure, points.first(pattern), settings.linePen);
    }
    if (points.size() > 6) {
        figure.AddLine(points[5], points[6], settings.linePen);
        figure.items.back().plainPen = true;
    }
    // Each row holds the start and end labels of segments 1 to 4. Point 0 gets LS, point 2 gets H
    // from both of its segments, and point 4 gets RS.
    static constexpr const char* kLabels[4][2] = {{"LS", ""}, {"", "H"}, {"H", ""}, {"", "RS"}};
    const LOGPEN pen = MarkPen(tool);
    for (std::size_t i = 1; i < pattern; ++i) {
        if (tool.HasFlag(ToolFlag::kArcs)) {
            AddSegmentMarks(figure, points[i - 1], points[i], pen);
        }
        if (tool.HasFlag(ToolFlag::kLabels) && i <= 4) {
            AddSegmentLabels(figure, points[i - 1], points[i], kLabels[i - 1][0], kLabels[i - 1][1], scene,
                             settings.textColor);
        }
    }
    return figure;
}

}  // namespace render
