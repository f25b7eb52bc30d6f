/*
 * Builds the Fibonacci ruler's body, its time zones and the Fibonacci arc into a ToolFigure from
 * screen-pixel anchors. Level ratios are measured from B (0) toward A (1); FibonacciRulerLevels
 * chooses them from the tool's flags, and FibonacciLevelRow maps them to rows, returning INT_MAX
 * or INT_MIN when a row cannot be represented. AddFibonacciRuler draws edges, levels, prediction
 * rows C and D, optionally the time zones, then letter boxes and price and percentage labels, in
 * that order. AddFibonacciTimeZones walks FibonacciTimeZoneColumns' Fibonacci bar counts across
 * the chart. Pixel arithmetic passes through ToPixel and AddPixels, and a step with no result is
 * skipped.
 */
#include "render/FibonacciFigures.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Rectangle.h"
#include "platform/StrFormat.h"
#include "render/BoxToolFigures.h"
#include "render/PixelGuard.h"

namespace render {
namespace {

constexpr UINT kPercentFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kPriceFormat = DT_VCENTER | DT_SINGLELINE;
constexpr UINT kLetterFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kZoneFormat = DT_CENTER | DT_SINGLELINE;

// The ratio set differs only in the alternative and the extended level. The texts are signed as
// the ruler labels them: negative inside and beyond A, positive for projections beyond B.
struct Ratios {
    double alternative;  // 76.4% or 78.6%
    double retracement;  // 130.9% or 127.2%
    const char* alternativeText;
    const char* retracementText;
    const char* projectionText;
};

// Flag 0x800000 selects the 76.4%/130.9% set; otherwise the 78.6%/127.2% set is used.
Ratios RatiosOf(const DrawingTool& tool) {
    if (tool.HasFlag800000()) {
        return {0.764, 1.309, "-76.4%", "-130.9%", "130.9%"};
    }
    return {0.786, 1.272, "-78.6%", "-127.2%", "127.2%"};
}

// Bit 0x400 of the settings flags adds the 23.6% level and the alternative level.
bool ShowsAlternatives(const DrawingTool& tool) {
    return (tool.Settings().flags & 0x400) != 0;
}

// The prediction percentage of C comes from the rectangle tool's level setting when the tool is
// one, and is 50 otherwise.
double Prediction(const DrawingTool& tool) {
    const auto* box = dynamic_cast<const DrawingTool_Rectangle*>(&tool);
    return box ? box->GetLevelPercent() : 50.0;
}

// The GDI view outlines the letter boxes with the ruler's pen; the OpenGL
// view only fills them.
bool LetterBoxesFramed(ToolView view) {
    return view == ToolView::Gdi;
}

// The square about a point, grown by g on every side.
RECT SquareAbout(POINT p, int g) {
    // GDI rectangles exclude right and bottom, so g=0 gives a 4 x 4 square; each unit of g adds 2
    // pixels to the side.
    return RECT{p.x - 2 - g, p.y - 2 - g, p.x + 2 + g, p.y + 2 + g};
}

}  // namespace

std::vector<FibonacciLevel> FibonacciRulerLevels(const DrawingTool& tool) {
    const Ratios r = RatiosOf(tool);
    std::vector<FibonacciLevel> levels;
    // Ratios above 1 lie beyond A. For example, 1.618 with A 100 pixels from B is 161.8 pixels
    // from B, on A's side.
    if (tool.HasFlag(ToolFlag::kExtend)) {
        levels.push_back({r.retracement, r.retracementText});
        levels.push_back({1.618, "-161.8%"});
        levels.push_back({2.0, "-200.0%"});
        levels.push_back({2.618, "-261.8%"});
    }
    if (tool.HasFlag(ToolFlag::kProjections)) {
        // Negative ratios lie beyond B. The first one mirrors the extension's excess, for example
        // 1.272 - 1 gives -0.272.
        levels.push_back({-(r.retracement - 1.0), r.projectionText});
        levels.push_back({-0.618, "161.8%"});
        levels.push_back({-1.0, "200.0%"});
        levels.push_back({-1.618, "261.8%"});
    }
    levels.push_back({0.382, "-38.2%"});
    levels.push_back({0.5, "-50.0%"});
    levels.push_back({0.618, "-61.8%"});
    if (ShowsAlternatives(tool)) {
        levels.push_back({0.236, "-23.6%"});
        levels.push_back({r.alternative, r.alternativeText});
    }
    return levels;
}

// The row is yB + s*k*|yB-yA|, where s points from B toward A. For example, yA=200, yB=100 and
// k=0.382 give height 100, s=1 and the row 100 + ToPixel(38.2). k=1 gives A's row.
int FibonacciLevelRow(int yA, int yB, double k) {
    const double height = std::abs(static_cast<double>(yB) - yA);
    const int s = yA > yB ? 1 : -1;
    const std::optional<int> step = ToPixel(k * height);
    const std::optional<int> row = step ? AddPixels(yB, static_cast<long long>(s) * *step) : std::nullopt;
    // If either pixel step gives no result, the function returns a sentinel on the level's side
    // instead: INT_MAX when s*k is positive, INT_MIN otherwise, including k=0. Callers test for
    // both.
    return row.value_or(s * k > 0 ? INT_MAX : INT_MIN);
}

void AddFibonacciRuler(ToolFigure& figure, const DrawingTool& tool, POINT a, POINT b, int p1Column,
                       const ToolScene& scene) {
    const LOGPEN& linePen = tool.Settings().linePen;
    const LOGPEN solid = StyledPen(linePen, PS_SOLID);
    const LOGPEN dashed = StyledPen(linePen, PS_DASH);
    const LOGPEN dotted = StyledPen(linePen, PS_DOT);
    const bool predictions = tool.HasFlag(ToolFlag::kLevelsCD);
    const bool labels = tool.HasFlag(ToolFlag::kLabels);
    const double percent = Prediction(tool);
    const double height = std::abs(static_cast<double>(b.y) - a.y);
    const int s = a.y > b.y ? 1 : -1;

    // C sits midway across the box. Its row is percent% of the way from B to A. For example,
    // a.y=200, b.y=100 and 50% give yC=150.
    const int xC = a.x + (b.x - a.x) / 2;
    const std::optional<int> yC = ToPixel(b.y - (static_cast<double>(b.y) - a.y) * percent / 100.0);
    // D is C shifted by B - A. In the example above yD = 150 - 100 = 50, as far beyond B as C lies
    // before it.
    const std::optional<int> yD = yC ? AddPixels(*yC, static_cast<long long>(b.y) - a.y) : std::nullopt;
    // If C or D cannot be represented, the whole body is skipped, including the edges.
    if (!yC || !yD) {
        return;
    }
    // C's point is added to screenPoints after any the caller already placed.
    figure.screenPoints.push_back(POINT{xC, *yC});

    figure.AddLine(a, POINT{b.x, a.y}, solid);
    figure.AddLine(b, POINT{a.x, b.y}, solid);
    if (predictions) {
        figure.AddLine(POINT{a.x, *yC}, POINT{b.x, *yC}, dotted);
        figure.AddLine(POINT{a.x, *yD}, POINT{b.x, *yD}, dotted);
    }
    const std::vector<FibonacciLevel> levels = FibonacciRulerLevels(tool);
    // Levels outside 0..1 are dotted when A is below B on screen, and dashed otherwise. Inner
    // levels are always dashed.
    const LOGPEN& outer = a.y > b.y ? dotted : dashed;
    for (const FibonacciLevel& level : levels) {
        const bool inner = level.ratio > 0.0 && level.ratio < 1.0;
        const int y = FibonacciLevelRow(a.y, b.y, level.ratio);
        // A sentinel row means the level falls outside the pixel range, so it is not drawn.
        if (y == INT_MAX || y == INT_MIN) {
            continue;
        }
        figure.AddLine(POINT{a.x, y}, POINT{b.x, y}, inner ? dashed : outer);
    }

    // h is one text line's height. It sizes the letter squares and every label below.
    const int h = scene.extent("MM").cy;
    if (tool.HasFlag(ToolFlag::kTimeZones)) {
        // Time zones are added after the level lines and before the letter boxes, so their items
        // come earlier in the figure.
        AddFibonacciTimeZones(figure, tool, a, b, p1Column, *yD, scene);
    }

    // Letter boxes: C and D of the prediction, A and B at the edges' middles.
    const std::vector<POINT> box = BoxHandlePoints(a, b);
    std::vector<std::pair<POINT, const char*>> letters;
    if (predictions) {
        letters.push_back({POINT{xC, *yC}, "C"});
        letters.push_back({POINT{xC, *yD}, "D"});
    }
    letters.push_back({box[1], "A"});
    letters.push_back({box[6], "B"});
    const bool framedLetters = LetterBoxesFramed(scene.view);
    for (const auto& [at, letter] : letters) {
        // With labels, the square grows by (h-4)/2 so a letter fits. For example, h=16 gives g=6
        // and a 16-pixel square. Without labels it stays a 4-pixel dot filled with the line
        // colour.
        const RECT square = SquareAbout(at, labels ? (h - 4) / 2 : 0);
        const COLORREF fill = labels ? scene.background : linePen.lopnColor;
        if (framedLetters) {
            figure.AddBox(square, labels ? linePen : solid, fill);
        } else {
            figure.AddFillRect(square, fill);
        }
        if (labels) {
            figure.AddLabel(letter, square, kLetterFormat, tool.Settings().textColor);
        }
    }
    if (!labels) {
        return;
    }

    // A price at ratio k is priceB + move*k, interpolated from the chart prices of B and A instead
    // of read from each row.
    const double priceB = scene.chart.YToPrice(b.x, b.y);
    const double move = scene.chart.YToPrice(a.x, a.y) - priceB;
    const COLORREF color = tool.Settings().textColor;
    // This gives the label's top so that the h-high box centres on the level's row. It is none
    // when it does not fit in an int.
    const auto labelTop = [&](double k) { return ToPixel(b.y + s * height * k - h / 2); };
    const auto addLabel = [&](std::string text, std::optional<int> top, bool atA, UINT format, int shape) {
        if (!top) {
            return;
        }
        const std::optional<int> bottom = AddPixels(*top, h);
        if (!bottom) {
            return;
        }
        const int w = scene.extent(text).cx;
        // Percentages are placed at B's side (atA false) and prices at A's side. A non-empty tag
        // polygon is filled with the background before the text is added over it.
        LevelLabel placed = PlaceLevelLabel(a.x, b.x, *top, *bottom, w, atA, shape);
        if (!placed.tag.empty()) {
            figure.AddFillPolygon(std::move(placed.tag), scene.background);
        }
        figure.AddLabel(std::move(text), placed.box, format, color);
    };
    const auto percentLabel = [&](const std::string& text, double k) {
        addLabel(text, labelTop(k), false, kPercentFormat, -1);
    };
    const auto priceLabel = [&](double k) {
        addLabel(scene.priceText(priceB + move * k), labelTop(k), true, kPriceFormat, -1);
    };

    const Ratios r = RatiosOf(tool);
    const bool alternatives = ShowsAlternatives(tool);
    percentLabel("-38.2%", 0.382);
    percentLabel("-50.0%", 0.5);
    percentLabel("-61.8%", 0.618);
    // The 100% percentage marks A's row. Its price comes from k=1.0 in the loop below.
    percentLabel("-100.0%", 1.0);
    if (alternatives) {
        percentLabel("-23.6%", 0.236);
        percentLabel(r.alternativeText, r.alternative);
    }
    for (const double k : {0.0, 0.382, 0.5, 0.618, 1.0}) {
        priceLabel(k);
    }
    if (alternatives) {
        priceLabel(0.236);
        priceLabel(r.alternative);
    }
    // Retracements beyond A, when extended, come first, then projections beyond B. Each group adds
    // all its percentage labels and then all its prices.
    for (const bool retracements : {true, false}) {
        if (!tool.HasFlag(retracements ? ToolFlag::kExtend : ToolFlag::kProjections)) {
            continue;
        }
        std::vector<FibonacciLevel> outerLevels;
        for (const FibonacciLevel& level : levels) {
            if (retracements ? level.ratio > 1.0 : level.ratio < 0.0) {
                outerLevels.push_back(level);
            }
        }
        for (const FibonacciLevel& level : outerLevels) {
            percentLabel(level.percent, level.ratio);
        }
        for (const FibonacciLevel& level : outerLevels) {
            priceLabel(level.ratio);
        }
    }
    if (predictions) {
        const std::optional<int> topC = AddPixels(*yC, -(h / 2));
        const std::optional<int> topD = AddPixels(*yD, -(h / 2));
        // The float cast gives C's percentage float precision before it is formatted. D's
        // percentage is its mirror about 100. For example, 50 gives "50.0%" and "150.0%".
        addLabel(plat::StrFormat("%3.1f%%", static_cast<double>(static_cast<float>(percent))), topC, false,
                 kPercentFormat, 0);
        // Shapes 0 to 3 ask PlaceLevelLabel for the prediction labels' forms, unlike -1 for level
        // labels.
        addLabel(scene.priceText(priceB + move * percent / 100.0), topC, true, kPriceFormat, 1);
        // D's price is read from the chart at D, while C's is interpolated from the move.
        const double priceD = scene.chart.YToPrice(xC, *yD);
        addLabel(plat::StrFormat("%3.1f%%", 200.0 - percent), topD, false, kPercentFormat, 2);
        addLabel(scene.priceText(priceD), topD, true, kPriceFormat, 3);
    }
}

// Zone 0 always sits at c. Each later zone lies count*s away, with count running 1, 1, 2, 3, 5,
// ... until it passes limit. For example, c=100, s=10, limit=160 and rightward give (100,0),
// (110,1), (110,1), (120,2), (130,3) and (150,5). The next zone, at 180, is past the limit.
std::vector<TimeZone> FibonacciTimeZoneColumns(int c, int s, int limit, bool rightward) {
    std::vector<TimeZone> zones{{c, 0}};
    // A zero or negative spacing would never leave c, so only zone 0 is returned.
    if (s <= 0) {
        return zones;
    }
    long long previous = 0;
    long long count = 1;
    while (true) {
        // long long keeps count*s from overflowing before x passes the int limit. Each x pushed
        // lies between c and limit, so the casts fit.
        const long long x = rightward ? c + count * s : c - count * s;
        if (rightward ? x > limit : x < limit) {
            break;
        }
        zones.push_back({static_cast<int>(x), static_cast<int>(count)});
        const long long next = previous + count;
        previous = count;
        count = next;
    }
    return zones;
}

void AddFibonacciTimeZones(ToolFigure& figure, const DrawingTool& tool, POINT a, POINT b, int p1Column,
                           int farY, const ToolScene& scene) {
    const LOGPEN& linePen = tool.Settings().linePen;
    const int h = scene.extent("Mg").cy;
    const int w9 = scene.extent("999").cx;
    long long top = a.y;
    long long bottom = b.y;
    // For the ruler, the zone lines stretch over the outermost level drawn. With A above B, the
    // top goes to the 261.8% retracement row a.y - 1.618*height. The bottom goes to the 261.8%
    // projection row a.y + 2.618*height, or else to D, or else to B. Both are mirrored when A is
    // below B.
    if (tool.GetType() == kToolFibRuler) {
        const double height = std::abs(static_cast<double>(b.y) - a.y);
        const long long near = static_cast<long long>(std::trunc(height * 1.618));
        const long long far = static_cast<long long>(std::trunc(height * 2.618));
        const bool retracements = tool.HasFlag(ToolFlag::kExtend);
        const long long beyondB = tool.HasFlag(ToolFlag::kProjections) ? a.y + (a.y < b.y ? far : -far)
                                  : tool.HasFlag(ToolFlag::kLevelsCD)  ? farY
                                                                       : b.y;
        if (a.y < b.y) {
            top = retracements ? a.y - near : a.y;
            bottom = beyondB;
        } else {
            bottom = retracements ? a.y + near : a.y;
            top = beyondB;
        }
    }
    // AddPixels with 0 only checks that the long long extent fits in an int; if it does not, no
    // zones are drawn.
    const std::optional<int> ya = AddPixels(top, 0);
    const std::optional<int> yb = AddPixels(bottom, 0);
    if (!ya || !yb) {
        return;
    }
    const bool labels = tool.HasFlag(ToolFlag::kLabels);
    // Numbers sit in a band 5 pixels outside A's row, on the side away from B.
    const int bandTop = a.y < b.y ? a.y - 5 - h : a.y + 5;
    const int spacing = scene.chart.GetBarSpacingValue();
    // When a bar is narrower than a digit, the crowded zones 1 to 3 are drawn unnumbered. Zone 0
    // keeps its number.
    const bool narrow = spacing < scene.extent("2").cx;
    for (const TimeZone& zone :
         FibonacciTimeZoneColumns(BarCentre(scene.chart, a.x), spacing, p1Column, a.x < b.x)) {
        figure.AddLine(POINT{zone.x, *ya}, POINT{zone.x, *yb}, linePen);
        if (!labels || (narrow && zone.count >= 1 && zone.count <= 3)) {
            continue;
        }
        const int left = zone.x - w9 / 2;
        figure.AddLabel(plat::StrFormat("%d", zone.count), RECT{left, bandTop, left + w9, bandTop + h},
                        kZoneFormat, tool.Settings().textColor);
    }
}

}  // namespace render

namespace render {

// The optional pair uses a fixed 76.4% whatever ratio set the ruler uses. The 127.2% and 161.8%
// levels come with flag kLevelsBC.
std::vector<FibonacciArcLevel> FibonacciArcLevels(const DrawingTool& tool) {
    std::vector<FibonacciArcLevel> levels{{0.382, "38.2%"}, {0.5, "50.0%"}, {0.618, "61.8%"}};
    if ((tool.Settings().flags & 0x400) != 0) {
        levels.push_back({0.236, "23.6%"});
        levels.push_back({0.764, "76.4%"});
    }
    if (tool.HasFlag(ToolFlag::kLevelsBC)) {
        levels.push_back({1.272, "127.2%"});
        levels.push_back({1.618, "161.8%"});
    }
    return levels;
}

std::optional<ToolFigure> FibonacciArcFigure(const DrawingTool& tool, std::span<const POINT> points,
                                             const ToolScene& scene) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    const DrawingToolSettings& settings = tool.Settings();
    ToolFigure figure;
    figure.screenPoints.assign(points.begin(), points.end());
    if (tool.IsSelected()) {
        for (const POINT& point : points) {
            figure.AddHandle(point, settings.linePen.lopnColor);
        }
    }
    figure.AddOutline(figure.screenPoints, settings.linePen);
    const POINT p0 = points[0];
    const POINT p1 = points[1];
    // Radii are fractions of the straight distance between the anchors.
    const double length = std::hypot(static_cast<double>(p1.x) - p0.x, static_cast<double>(p1.y) - p0.y);
    const bool upper = p0.y < p1.y;
    const SIZE sample = scene.extent("127.2%");
    // Labels run upward from the band's far edge where text turns.
    const int labelY = upper ? p1.y + 5 + sample.cx : p1.y - 5;
    std::vector<std::pair<int, const char*>> labels;
    for (const FibonacciArcLevel& level : FibonacciArcLevels(tool)) {
        // floor happens before the conversion, so a radius only rounds down. Levels whose radius
        // gives no pixel value are dropped from both the arcs and the labels.
        const std::optional<int> r = ToPixel(std::floor(length * level.ratio));
        if (!r) {
            continue;
        }
        const RECT box{p1.x - *r, p1.y - *r, p1.x + *r, p1.y + *r};
        const POINT right{p1.x + *r, p1.y};
        const POINT left{p1.x - *r, p1.y};
        // The end points are swapped by whether p0 is above p1, which picks the half of the circle
        // that is drawn.
        figure.AddHalfEllipse(box, upper ? right : left, upper ? left : right, settings.linePen);
        labels.push_back({*r, level.label});
    }
    if (!tool.HasFlag(ToolFlag::kLabels)) {
        return figure;
    }
    for (const auto& [r, label] : labels) {
        for (const int x : {p1.x - r, p1.x + r}) {
            // Each label is drawn at both ends of its arc at escapement 900, which is 90°. It is
            // shifted left by half the text height so the turned text centres on the end.
            figure.AddText(label, POINT{x - sample.cy / 2, labelY}, 900, settings.textColor);
        }
    }
    return figure;
}

}  // namespace render
