/*
 * Builds the drawing of a 1-2-3 pattern tool as one ToolFigure: the first three screen points get
 * handles, an outline, arc marks and labels, and once C exists, level ticks with price or percent
 * texts are added on the legs. The C-D leg is the A-B move repeated from C, the A-B and B-C legs
 * run along their own moves. LevelPainter holds the figure, tool and scene and appends each tick
 * and its texts, and OneTwoThreeFigure picks, per leg, Fibonacci ratios, user lists or projections
 * by the tool's flag bits. RetracementText gives the B-C leg's percent text from the anchor
 * prices.
 */
#include "render/OneTwoThreeFigures.h"

#include <cmath>
#include <string>
#include <utility>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_MultiLine.h"
#include "platform/StrFormat.h"
#include "render/LevelList.h"
#include "render/WaveFigures.h"
#include "render/WaveLabels.h"

namespace render {
namespace {

// Bits tested with the tool's HasFlag: Fibonacci levels per leg, the projections beyond D,
// reversal of each leg's Fibonacci levels, and the retracement text for B-C.
constexpr std::uint32_t kFibonacciAB = 0x2000000;
constexpr std::uint32_t kFibonacciBC = 0x4000000;
constexpr std::uint32_t kFibonacciCD = 0x8000000;
constexpr std::uint32_t kFibonacciProjections = 0x10000000;
constexpr std::uint32_t kReverseAB = 0x2000;
constexpr std::uint32_t kReverseBC = 0x1000;
constexpr std::uint32_t kReverseCD = 0x800;
constexpr std::uint32_t kRetracement = 0x4000;

// kRatios and kRatioTexts pair by index, so the two arrays must keep the same length and order.
constexpr double kRatios[] = {0.236, 0.382, 0.5, 0.618, 0.764};
constexpr const char* kRatioTexts[] = {"23.6%", "38.2%", "50.0%", "61.8%", "76.4%"};

// The point r of the way along d from `from`, each coordinate truncated toward zero; sign -1 walks
// backwards. Example: from (100, 50), d (40, -30), r 0.5 gives (120, 35).
POINT Along(POINT from, POINT d, double r, int sign = 1) {
    return POINT{from.x + sign * static_cast<int>(std::trunc(r * d.x)),
                 from.y + sign * static_cast<int>(std::trunc(r * d.y))};
}

// The drawing of the levels: ticks with the solid pen and their texts by
// the leg's label mode (1 price, 2 percent, 3 both).
class LevelPainter {
public:
    // m_h is the height of "3" in the scene's font, used to centre texts on a tick; m_pen is the
    // line pen forced to solid.
    LevelPainter(ToolFigure& figure, const DrawingTool& tool, const ToolScene& scene)
        : m_figure(figure),
          m_tool(tool),
          m_scene(scene),
          m_h(scene.extent("3").cy),
          m_pen(StyledPen(tool.Settings().linePen, PS_SOLID)) {}

    // A 14-pixel horizontal tick centred on `at`, then its texts.
    void Level(POINT at, const std::string& percent, int mode) {
        m_figure.AddLine(POINT{at.x - 7, at.y}, POINT{at.x + 7, at.y}, m_pen);
        // items.back() is the tick just added.
        m_figure.items.back().plainPen = true;
        Texts(at, percent, mode);
    }

    // Percent text starts 8 pixels right of the tick and price text ends 8 pixels left of it, both
    // top-aligned half a text height above at.y; a mode outside 1 to 3 adds no text.
    void Texts(POINT at, const std::string& percent, int mode) {
        if (!m_tool.HasFlag(ToolFlag::kLabels)) {
            return;
        }
        const int top = at.y - m_h / 2;
        const COLORREF color = m_tool.Settings().textColor;
        if (mode == 2 || mode == 3) {
            const SIZE size = m_scene.extent(percent);
            m_figure.AddLabel(percent, RECT{at.x + 8, top, at.x + 8 + size.cx, top + size.cy}, 0, color);
        }
        if (mode == 1 || mode == 3) {
            // The price is read back from the tick's pixel, so it shows the level's price, not a
            // stored one.
            std::string price = m_scene.priceText(m_scene.chart.YToPrice(at.x, at.y));
            const SIZE size = m_scene.extent(price);
            m_figure.AddLabel(std::move(price), RECT{at.x - 8 - size.cx, top, at.x - 8, top + size.cy}, 0,
                              color);
        }
    }

    // A user list's levels along d from `from`; the one furthest along.
    std::optional<std::pair<double, POINT>> UserLevels(const std::string& list, POINT from, POINT d,
                                                       int mode) {
        // Stays empty for an empty list; only a strictly larger ratio replaces the kept one, so
        // the first of equal levels wins.
        std::optional<std::pair<double, POINT>> furthest;
        for (const ListedLevel& level : ParseLevelList(list)) {
            // A listed 161.8 becomes ratio 1.618.
            const double ratio = level.value / 100.0;
            const POINT at = Along(from, d, ratio);
            Level(at, level.text + "%", mode);
            if (!furthest || furthest->first < ratio) {
                furthest = std::pair{ratio, at};
            }
        }
        return furthest;
    }

    // Reversed levels are measured back from the leg's end, so the 23.6% tick lies 23.6% of d
    // before `end` instead of after `start`.
    void FibonacciLevels(POINT start, POINT end, POINT d, bool reverse, int mode) {
        for (std::size_t i = 0; i < std::size(kRatios); ++i) {
            Level(reverse ? Along(end, d, kRatios[i], -1) : Along(start, d, kRatios[i]), kRatioTexts[i],
                  mode);
        }
    }

private:
    ToolFigure& m_figure;
    const DrawingTool& m_tool;
    const ToolScene& m_scene;
    int m_h;
    LOGPEN m_pen;
};

}  // namespace

// Example: A 100, B 200, C 175 puts C at 75% of A-B, giving "25.0%". Equal A and B would divide by
// zero, hence "n/a".
std::string RetracementText(double priceA, double priceB, double priceC) {
    if (priceA == priceB) {
        return "n/a";
    }
    return plat::StrFormat("%3.1f%%", 100.0 - (priceC - priceA) / (priceB - priceA) * 100.0);
}

// Nothing for fewer than two points or for a tool that is not a DrawingTool_MultiLine.
std::optional<ToolFigure> OneTwoThreeFigure(const DrawingTool& tool, std::span<const POINT> points,
                                            const ToolScene& scene) {
    const auto* pattern = dynamic_cast<const DrawingTool_MultiLine*>(&tool);
    if (points.size() < 2 || !pattern) {
        return std::nullopt;
    }
    const DrawingToolSettings& settings = tool.Settings();
    const LOGPEN solid = StyledPen(settings.linePen, PS_SOLID);
    const LOGPEN dotted = StyledPen(settings.linePen, PS_DOT);
    const std::size_t m = std::min<std::size_t>(points.size(), 3);
    ToolFigure figure;
    // Points beyond C are neither handles nor drawn.
    figure.screenPoints.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(m));
    if (tool.IsSelected()) {
        for (std::size_t i = 0; i < m; ++i) {
            figure.AddHandle(points[i], settings.linePen.lopnColor);
        }
    }
    if (WaveLinesShown(tool)) {
        figure.AddOutline(std::vector<POINT>(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(m)),
                          solid);
        figure.items.back().plainPen = true;
    }
    const POINT a = points[0];
    const POINT b = points[1];
    // When B is higher on screen than A, A and C are marked below and B above, otherwise the other
    // way round, so the marks alternate.
    const int sideA = b.y < a.y ? kBelow : kAbove;
    const int sideB = b.y < a.y ? kAbove : kBelow;
    const int sides[3] = {sideA, sideB, sideA};
    for (std::size_t i = 0; i < m; ++i) {
        if (tool.HasFlag(ToolFlag::kArcs)) {
            AddArcMark(figure, points[i], sides[i], solid);
        }
        if (tool.HasFlag(ToolFlag::kLabels)) {
            AddPointLabel(figure, points[i], WaveLabelText(settings.option1, static_cast<int>(i + 1)),
                          sides[i], scene, settings.textColor);
        }
    }
    // With only A and B, no leg has levels yet.
    if (points.size() < 3) {
        return figure;
    }
    const POINT c = points[2];
    LevelPainter levels(figure, tool, scene);
    // Each leg reads its label mode from its own option.
    const int modeAB = settings.option2;
    const int modeBC = settings.option3;
    const int modeCD = settings.option4;

    // D is C moved by the A-B move, so the C-D leg repeats A-B from C.
    if (pattern->HasFlag40()) {
        const POINT d{b.x - a.x, b.y - a.y};
        const POINT end{c.x + d.x, c.y + d.y};
        POINT far = end;
        // How far the dotted guide reaches: a user level's ratio (1.618 for
        // 161.8%), but 200 after the Fibonacci projections and 100 after the
        // Fibonacci levels, so that no user level after them moves its end.
        double top = 0.0;
        // Moves the guide's end only for a level further than any so far; an empty list changes
        // nothing.
        const auto reach = [&](const std::optional<std::pair<double, POINT>>& furthest) {
            if (furthest && top < furthest->first) {
                top = furthest->first;
                far = furthest->second;
            }
        };
        if (pattern->HasFlag100()) {
            if (tool.HasFlag(kFibonacciProjections)) {
                // Projections draw their own dotted line from C to twice the move and ticks at
                // three ratios along d.
                const POINT twice = Along(c, d, 2.0);
                figure.AddLine(c, twice, dotted);
                figure.items.back().plainPen = true;
                levels.Level(Along(c, d, 1.272), "130.9%", modeCD);
                levels.Level(Along(c, d, 1.618), "161.8%", modeCD);
                levels.Level(twice, "200.0%", modeCD);
                top = 200.0;
                far = twice;
            } else {
                reach(levels.UserLevels(pattern->GetUserLevelsCD2(), c, d, modeCD));
            }
        }
        // Fibonacci C-D levels set top to 100 but leave far, so after projections the guide still
        // reaches twice the move, and otherwise it ends at D.
        if (tool.HasFlag(kFibonacciCD)) {
            levels.FibonacciLevels(c, end, d, tool.HasFlag(kReverseCD), modeCD);
            levels.Level(end, "100.0%", modeCD);
            top = 100.0;
        } else {
            reach(levels.UserLevels(pattern->GetUserLevelsCD(), c, d, modeCD));
        }
        // Example: a CD2 list of 161.8 sets top 1.618 and far 1.618 of d past C; a CD list of 50
        // then leaves both, and the guide runs from C to that far point.
        if (top > 0.0) {
            figure.AddLine(c, far, dotted);
            figure.items.back().plainPen = true;
        }
    }
    // The A-B leg's user levels start at A; which level lies furthest is not needed here.
    if (pattern->HasFlag80()) {
        const POINT d{b.x - a.x, b.y - a.y};
        if (tool.HasFlag(kFibonacciAB)) {
            levels.FibonacciLevels(a, b, d, tool.HasFlag(kReverseAB), modeAB);
        } else {
            levels.UserLevels(pattern->GetUserLevelsAB(), a, d, modeAB);
        }
    }
    // For B-C the retracement text wins over Fibonacci levels; it uses the tool's anchor prices,
    // not screen points, and adds only text at C, no tick, and nothing with fewer than three
    // anchors.
    if (pattern->HasFlag20()) {
        const POINT d{c.x - b.x, c.y - b.y};
        if (tool.HasFlag(kRetracement)) {
            const std::vector<DrawingToolPoint>& anchors = tool.Points();
            if (anchors.size() >= 3) {
                levels.Texts(c, RetracementText(anchors[0].price, anchors[1].price, anchors[2].price),
                             modeBC);
            }
        } else if (tool.HasFlag(kFibonacciBC)) {
            levels.FibonacciLevels(b, c, d, tool.HasFlag(kReverseBC), modeBC);
        } else {
            levels.UserLevels(pattern->GetUserLevelsBC(), b, d, modeBC);
        }
    }
    return figure;
}

}  // namespace render
