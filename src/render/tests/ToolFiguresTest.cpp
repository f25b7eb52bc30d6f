// The figures of the tool kinds from given screen points: levels, rays,
// labels and handles where both views draw them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Line.h"
#include "chart/tools/DrawingTool_MultiLine.h"
#include "chart/tools/DrawingTool_PitchFork.h"
#include "chart/tools/DrawingTool_Rectangle.h"
#include "chart/tools/FlagPlaceholder.h"
#include "chart/tools/tests/FakeToolChart.h"
#include "platform/StrFormat.h"
#include "render/DayCalculatorFigures.h"
#include "render/FanFigures.h"
#include "render/FibonacciFigures.h"
#include "render/LevelList.h"
#include "render/MeasureFigures.h"
#include "render/OneTwoThreeFigures.h"
#include "render/PitchforkFigures.h"
#include "render/ShapeFigures.h"
#include "render/ToolFigure.h"
#include "render/WaveFigures.h"
#include "render/WaveLabels.h"

namespace tools_test {
namespace {

using render::FigureItem;
using render::ToolFigure;

// A line as (x0, y0, x1, y1, pen style) for readable failures.
using LineRow = std::vector<int>;

// Flattens every Line item into a LineRow of its two end points and its pen style. The rows keep
// the figure's item order, so tests can compare whole sequences. Items of other kinds are skipped,
// and each Line item is read as having at least two points.
std::vector<LineRow> Lines(const ToolFigure& figure) {
    std::vector<LineRow> out;
    for (const FigureItem& item : figure.items) {
        if (item.kind == FigureItem::Kind::Line) {
            out.push_back({item.points[0].x, item.points[0].y, item.points[1].x, item.points[1].y,
                           static_cast<int>(item.pen.lopnStyle)});
        }
    }
    return out;
}

// The rows of the horizontal lines from x0 to x1 in a style.
std::vector<int> LevelRows(const ToolFigure& figure, int x0, int x1, int style) {
    std::vector<int> rows;
    for (const LineRow& l : Lines(figure)) {
        // A row counts only when its ends match x0 and x1 in that order, both ends share one row
        // and the style matches, so a line drawn from x1 to x0 is not counted. Duplicates stay: a
        // row drawn twice appears twice.
        if (l[0] == x0 && l[2] == x1 && l[1] == l[3] && l[4] == style) {
            rows.push_back(l[1]);
        }
    }
    return rows;
}

// Returns the first Label item whose text matches exactly, or nullptr. Text items are not
// searched. The pointer is into figure.items and lives only as long as that figure.
const FigureItem* FindLabel(const ToolFigure& figure, std::string_view text) {
    for (const FigureItem& item : figure.items) {
        if (item.kind == FigureItem::Kind::Label && item.text == text) {
            return &item;
        }
    }
    return nullptr;
}

// Gives label texts in item order with duplicates kept, so a test can check both which labels are
// drawn and the order they are drawn in.
std::vector<std::string> LabelTexts(const ToolFigure& figure) {
    std::vector<std::string> texts;
    for (const FigureItem& item : figure.items) {
        if (item.kind == FigureItem::Kind::Label) {
            texts.push_back(item.text);
        }
    }
    return texts;
}

// Halving uses integer division, so an 11-pixel label with its top at 195 has its centre on row
// 200. A label centred on a level row therefore starts 5 above it, as the "-100.0%" check at row
// 300 expects.
int VerticalCentre(const RECT& r) {
    return r.top + (r.bottom - r.top) / 2;
}

// Each test builds a tool through Tool and asks Figure for its line figure on the price pane;
// m_chart, m_time and MakeUnsnapped come from ToolTest. Throughout, the fake chart reads row y as
// price (1000 - y) / 10, so row 100 is 90.00, row 200 is 80.00 and row 300 is 70.00.
class ToolFiguresTest : public ToolTest {
protected:
    // Texts are 6 pixels a character and 11 high, as on the recording canvas.
    render::ToolScene Scene() {
        // The scene is built anew on each call from the fixture's fields. A test that sets m_money
        // or m_mode before calling Figure is therefore seen, while a test that switches scene.view
        // changes only its own copy. Prices get two decimals, every date reads "2/1/26" and every
        // bar span is 4, 2 and 1; the 700 reappears as the crosshair's clip bottom.
        return render::ToolScene{m_view,
                                 render::ToolView::Gdi,
                                 m_priceArea,
                                 RGB(0, 0, 0),
                                 [](double price) { return plat::StrFormat("%.2f", price); },
                                 [](std::string_view text) {
                                     // The width counts the text's bytes: "50.00%" measures 36 by
                                     // 11, and the digit "2" is 6 wide, which the time-zone test
                                     // sets against a 5-pixel spacing.
                                     return SIZE{static_cast<LONG>(6 * text.size()), 11};
                                 },
                                 700,
                                 [](const plat::OleDate&) { return std::string("2/1/26"); },
                                 m_money,
                                 m_mode,
                                 5,
                                 [](const plat::OleDate&, const plat::OleDate&) {
                                     return render::BarSpanCounts{4, 2, 1};
                                 }};
    }

    // The given flags replace whatever the new tool held, so a test sees only the flags it passes.
    std::unique_ptr<DrawingTool> Tool(int kind, std::uint32_t flags) {
        std::unique_ptr<DrawingTool> tool = MakeUnsnapped(kind);
        tool->Settings().flags = flags;
        return tool;
    }

    // Uses the price pane with m_priceArea. EXPECT_TRUE records a missing figure, and the test
    // then goes on with an empty one. Tests that expect no figure call ToolLineFigure themselves.
    ToolFigure Figure(const DrawingTool& tool, std::vector<POINT> points) {
        render::ToolScene scene = Scene();
        const std::optional<ToolFigure> figure =
            render::ToolLineFigure(tool, render::ToolPlace{false, m_priceArea, {}}, points, scene);
        EXPECT_TRUE(figure);
        return figure.value_or(ToolFigure{});
    }

    FakeToolChart m_view{m_chart};
    // Rows -400 to 600 and columns 0 to 800. The crosshair's vertical line starts at row -400, its
    // price label ends 4 inside column 800, and its time label ends 4 above row 600.
    const RECT m_priceArea{0, -400, 800, 600};
    // Empty unless a dollar-calculator test assigns it before calling Figure, since Scene copies
    // it on each call.
    std::optional<render::ToolMoney> m_money;
    int m_mode = 5;
};

// --- Box tools.

TEST_F(ToolFiguresTest, APercentRulerPutsItsLevelAtItsPercentOfTheBoxFromTheUpperEdge) {
    struct Case {
        int y0;
        int y1;
        double percent;
        int level;
        const char* text;
    };
    // The level lies the given percent of the box below its upper edge, while its text gives the
    // share measured from the first anchor. For y0 300, y1 100 and 25%, the level is 100 + 0.25 ×
    // 200 = 150, and the text is (300 - 150) / 200 = 75.00%. With 33.333% of 100 the level lands
    // on row 133.
    for (const Case& c : {Case{100, 300, 50.0, 200, "50.00%"}, Case{300, 100, 50.0, 200, "50.00%"},
                          Case{300, 100, 25.0, 150, "75.00%"}, Case{100, 200, 33.333, 133, "33.33%"}}) {
        auto tool = Tool(kToolPercentRuler, ToolFlag::kLabels);
        static_cast<DrawingTool_Rectangle&>(*tool).SetLevelPercent(c.percent);
        // The box runs from column 100 to 300, so the level's handle sits on its middle column,
        // 200.
        const ToolFigure figure = Figure(*tool, {{100, c.y0}, {300, c.y1}});
        EXPECT_EQ(LevelRows(figure, 100, 300, PS_DOT), (std::vector<int>{c.level}))
            << c.y0 << " " << c.percent;
        // The level handle is the ninth point and is marked unselected.
        ASSERT_EQ(figure.screenPoints.size(), 9U);
        EXPECT_EQ(figure.screenPoints[8].x, 200);
        EXPECT_EQ(figure.screenPoints[8].y, c.level);
        const FigureItem* level = FindLabel(figure, c.text);
        ASSERT_NE(level, nullptr) << c.text;
        EXPECT_EQ(VerticalCentre(level->rect), c.level);
        // Percentages beyond the second anchor, prices beyond the first.
        EXPECT_EQ(level->rect.left, 310);
        const FigureItem* zero = FindLabel(figure, "0%");
        ASSERT_NE(zero, nullptr);
        EXPECT_EQ(VerticalCentre(zero->rect), c.y0);
        ASSERT_NE(FindLabel(figure, "100%"), nullptr);
        // The level's price label: row 200 gives (1000 - 200) / 10 = 80.00. It ends at column 90,
        // ten left of the first anchor at 100, while the percent labels start at 310, ten right of
        // column 300.
        const FigureItem* price = FindLabel(figure, plat::StrFormat("%.2f", (1000 - c.level) / 10.0));
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->rect.right, 90);
    }
}

TEST_F(ToolFiguresTest, BoxKindsShowTheirHandlesEdgesAndSidesAsTheirKindAsks) {
    struct Case {
        int kind;
        std::size_t handleMarks;
        std::size_t lines;
    };
    // Rectangle: 8 marks, edges and sides; circle: 4 marks, no lines (an
    // ellipse); zoom: none, its frame an outline; channel: 8 and edges.
    for (const Case& c : {Case{kToolRectangle, 8, 4}, Case{kToolCircle, 4, 0}, Case{kToolZoom, 0, 0},
                          Case{kToolHorizontalChannel, 8, 2}}) {
        auto tool = Tool(c.kind, 0);
        tool->SetSelected(true);
        // The anchors run from (300, 300) back to (100, 100), so the handle positions must come
        // from the box and not from the drag direction: points 1 and 3 land on the middle column
        // and row, 200. Marks count both filled squares and outlined boxes, since the two views
        // draw handles differently.
        const ToolFigure figure = Figure(*tool, {{300, 300}, {100, 100}});
        std::size_t marks = 0;
        for (const FigureItem& item : figure.items) {
            marks += item.kind == FigureItem::Kind::FillRect || item.kind == FigureItem::Kind::Box ? 1 : 0;
        }
        EXPECT_EQ(marks, c.handleMarks) << c.kind;
        EXPECT_EQ(Lines(figure).size(), c.lines) << c.kind;
        ASSERT_EQ(figure.screenPoints.size(), 8U);
        EXPECT_EQ(figure.screenPoints[1].x, 200);
        EXPECT_EQ(figure.screenPoints[3].y, 200);
    }
}

TEST_F(ToolFiguresTest, EachViewMarksACirclesSideHandlesByItsOwnRule) {
    auto tool = Tool(kToolCircle, 0);
    tool->SetSelected(true);
    tool->Settings().linePen = LOGPEN{PS_DASH, {2, 2}, RGB(255, 255, 0)};
    render::ToolScene scene = Scene();
    const std::vector<POINT> points{{300, 300}, {100, 100}};
    const render::ToolPlace place{false, m_priceArea, {}};
    // The GDI view outlines each square in a plain solid pen of the line
    // pen's width over a hollow brush; the OpenGL view fills it.
    const auto gdi = render::ToolLineFigure(*tool, place, points, scene);
    scene.view = render::ToolView::OpenGL;
    const auto gl = render::ToolLineFigure(*tool, place, points, scene);
    ASSERT_TRUE(gdi && gl);
    std::vector<RECT> outlined;
    for (const FigureItem& item : gdi->items) {
        if (item.kind == FigureItem::Kind::Box) {
            EXPECT_TRUE(item.plainPen);
            EXPECT_FALSE(item.fill);
            EXPECT_EQ(item.pen.lopnStyle, static_cast<UINT>(PS_SOLID));
            EXPECT_EQ(item.pen.lopnWidth.x, 2);
            EXPECT_EQ(item.pen.lopnColor, RGB(255, 255, 0));
            outlined.push_back(item.rect);
        }
        // The GDI view must not also fill any square.
        EXPECT_NE(item.kind, FigureItem::Kind::FillRect);
    }
    // The first square's top-left is (198, 298), beside (200, 300), the middle of the box edge on
    // the first anchor's row. Either view draws four side squares.
    ASSERT_EQ(outlined.size(), 4U);
    EXPECT_EQ(outlined[0].left, 198);
    EXPECT_EQ(outlined[0].top, 298);
    std::size_t filled = 0;
    for (const FigureItem& item : gl->items) {
        filled += item.kind == FigureItem::Kind::FillRect ? 1 : 0;
    }
    EXPECT_EQ(filled, 4U);
}

TEST_F(ToolFiguresTest, AChannelDrawnRightToLeftPutsItsPricesLeftOfItsSecondAnchor) {
    auto tool = Tool(kToolHorizontalChannel, ToolFlag::kLabels);
    // Rows 100 and 200 read 90.00 and 80.00. Both labels end at column 90, ten left of the second
    // anchor at column 100, because the drawing runs from right to left.
    const ToolFigure figure = Figure(*tool, {{300, 100}, {100, 200}});
    // The upper anchor's label first.
    EXPECT_EQ(LabelTexts(figure), (std::vector<std::string>{"90.00", "80.00"}));
    for (const std::string& text : LabelTexts(figure)) {
        EXPECT_EQ(FindLabel(figure, text)->rect.right, 90);
    }
}

TEST_F(ToolFiguresTest, InAnIndicatorPaneTheChannelShowsItsAnchorsStoredValues) {
    auto tool = Tool(kToolPercentRuler, ToolFlag::kLabels);
    // Drags on rows 300 and 100 set the anchors' stored values, 70 and 90 under the price mapping;
    // the pane later shows these values and not prices read from its own rows.
    tool->OnDrag(-1, 100, 300, m_time, true);
    tool->OnDrag(-1, 300, 100, m_time, true);
    render::ToolScene scene = Scene();
    const render::ToolPlace pane{true, RECT{0, 0, 800, 400}, {}};
    // On the pane's own rows, which the price pane would read as 75 and 95.
    const std::vector<POINT> points{{100, 250}, {300, 50}};
    const auto figure = render::ToolLineFigure(*tool, pane, points, scene);
    ASSERT_TRUE(figure);
    // The edges' values (70 and 90) with two decimals, and the level's value
    // between them rather than a price of the price pane.
    const std::vector<std::string> texts = LabelTexts(*figure);
    for (const char* text : {"70.00", "90.00", "80.00"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    }
}

TEST_F(ToolFiguresTest, ACircleInOneColumnDrawsNoEllipseAndNoFill) {
    auto tool = Tool(kToolCircle, 0);
    // Both anchors share column 100, so the box has no width. Neither the line figure nor the
    // background has an ellipse or a fill to draw.
    const ToolFigure figure = Figure(*tool, {{100, 100}, {100, 300}});
    for (const FigureItem& item : figure.items) {
        EXPECT_NE(item.kind, FigureItem::Kind::Ellipse);
    }
    render::ToolScene scene = Scene();
    const std::vector<POINT> points{{100, 100}, {100, 300}};
    EXPECT_FALSE(render::ToolBackgroundFigure(*tool, render::ToolPlace{}, points, scene));
}

TEST_F(ToolFiguresTest, TheFibonacciRulerFillSpansBarCentres) {
    auto tool = Tool(kToolFibRuler, 0);
    render::ToolScene scene = Scene();
    // The anchors at columns 103 and 297 sit off bar centres. The ruler's fill moves them to the
    // centres at 100 and 300.
    const std::vector<POINT> points{{103, 100}, {297, 300}};
    const auto figure = render::ToolBackgroundFigure(*tool, render::ToolPlace{}, points, scene);
    ASSERT_TRUE(figure);
    ASSERT_EQ(figure->items.size(), 1U);
    EXPECT_EQ(figure->items[0].rect.left, 100);
    EXPECT_EQ(figure->items[0].rect.right, 300);
    // A rectangle keeps its anchors where they are.
    auto rectangle = Tool(kToolRectangle, 0);
    const auto box = render::ToolBackgroundFigure(*rectangle, render::ToolPlace{}, points, scene);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->items[0].rect.left, 103);
}

TEST_F(ToolFiguresTest, AFlagWithoutAPictureShowsThePlaceholderInsideItsDashedOutlineAndAFlatOneNothing) {
    auto flag = Tool(kToolFlag, 0);
    // The test needs LoadPicture to report success before drawing; the figure then shows the
    // placeholder picture.
    ASSERT_TRUE(static_cast<DrawingTool_Rectangle&>(*flag).LoadPicture());
    // Anchor 1 left of and above anchor 0: the placeholder still sits in the
    // box's top-left corner.
    const ToolFigure figure = Figure(*flag, {{200, 150}, {100, 100}});
    ASSERT_EQ(figure.items.size(), 2U);
    EXPECT_EQ(figure.items[0].kind, FigureItem::Kind::Picture);
    EXPECT_EQ(figure.items[0].picture, FlagPlaceholderPicture());
    // The placeholder keeps its own size at the box's top-left (100, 100) and is not stretched to
    // the 100 by 50 box.
    const RECT own{100, 100, 100 + kFlagPlaceholderWidth, 100 + kFlagPlaceholderHeight};
    EXPECT_TRUE(EqualRect(&figure.items[0].rect, &own));
    EXPECT_EQ(figure.items[1].kind, FigureItem::Kind::Outline);
    EXPECT_EQ(figure.items[1].pen.lopnStyle, static_cast<UINT>(PS_DASH));
    // The outline is closed and runs clockwise from the top-left back to its start: five points
    // for four sides.
    const std::vector<POINT> outline{{100, 100}, {200, 100}, {200, 150}, {100, 150}, {100, 100}};
    ASSERT_EQ(figure.items[1].points.size(), outline.size());
    for (std::size_t i = 0; i < outline.size(); ++i) {
        EXPECT_EQ(figure.items[1].points[i].x, outline[i].x) << i;
        EXPECT_EQ(figure.items[1].points[i].y, outline[i].y) << i;
    }
    // A box smaller than the placeholder does not shrink it.
    const ToolFigure small = Figure(*flag, {{10, 10}, {20, 15}});
    EXPECT_EQ(small.items[0].rect.right, 10 + kFlagPlaceholderWidth);
    EXPECT_EQ(small.items[0].rect.bottom, 10 + kFlagPlaceholderHeight);

    render::ToolScene scene = Scene();
    // Both anchors lie on row 100, so the box has no height and the GDI view draws nothing at all.
    const std::vector<POINT> flat{{100, 100}, {200, 100}};
    EXPECT_FALSE(render::ToolLineFigure(*flag, render::ToolPlace{}, flat, scene));
    // The OpenGL view draws it in the background pass only.
    scene.view = render::ToolView::OpenGL;
    const std::vector<POINT> box{{100, 100}, {200, 150}};
    EXPECT_FALSE(render::ToolLineFigure(*flag, render::ToolPlace{}, box, scene));
    // It shows no placeholder there: only the dashed outline of the box.
    const auto gl = render::ToolBackgroundFigure(*flag, render::ToolPlace{}, box, scene);
    ASSERT_TRUE(gl);
    ASSERT_EQ(gl->items.size(), 1U);
    EXPECT_EQ(gl->items[0].kind, FigureItem::Kind::Outline);
    EXPECT_EQ(gl->items[0].pen.lopnStyle, static_cast<UINT>(PS_DASH));
}

// --- Fibonacci ruler and time zones.

TEST_F(ToolFiguresTest, AnUpwardRulerDrawsItsLevelsBetweenBAndA) {
    auto tool = Tool(kToolFibRuler, ToolFlag::kLabels);
    const ToolFigure figure = Figure(*tool, {{100, 300}, {300, 100}});
    // B is at row 100 (price 90) and A at row 300 (price 70). The ratios 0.382, 0.5 and 0.618 of
    // the 200 rows between them give 176.4, 200 and 223.6, drawn on whole rows 176, 200 and 223.
    EXPECT_EQ(LevelRows(figure, 100, 300, PS_DASH), (std::vector<int>{176, 200, 223}));
    // The box's edges, then the ruler's own solid edges over them.
    EXPECT_EQ(LevelRows(figure, 100, 300, PS_SOLID), (std::vector<int>{300, 100, 300}));
    for (const char* text : {"-38.2%", "-50.0%", "-61.8%", "-100.0%"}) {
        const FigureItem* label = FindLabel(figure, text);
        ASSERT_NE(label, nullptr) << text;
        EXPECT_EQ(label->rect.left, 310) << text;
        EXPECT_EQ(label->format, static_cast<UINT>(DT_RIGHT | DT_VCENTER | DT_SINGLELINE));
    }
    EXPECT_EQ(FindLabel(figure, "-100.0%")->rect.top, 300 - 5);
    // Prices of B, the levels and A beside A.
    for (const char* text : {"90.00", "82.36", "80.00", "77.64", "70.00"}) {
        // The level prices follow the same ratios over the 20 price units: 90 - 0.382 × 20 = 82.36
        // and 90 - 0.618 × 20 = 77.64.
        const FigureItem* label = FindLabel(figure, text);
        ASSERT_NE(label, nullptr) << text;
        EXPECT_EQ(label->rect.right, 90) << text;
    }
    // The prediction point C is the ninth screen point.
    ASSERT_EQ(figure.screenPoints.size(), 9U);
    // C sits on the box's middle column and the 50% row.
    EXPECT_EQ(figure.screenPoints[8].x, 200);
    EXPECT_EQ(figure.screenPoints[8].y, 200);
}

TEST_F(ToolFiguresTest, ProjectionsWithDivisionLieBeyondBAndAreDottedOnAnUpwardRuler) {
    auto tool = Tool(kToolFibRuler, ToolFlag::kLabels | ToolFlag::kProjections | ToolFlag::kDivision);
    const ToolFigure figure = Figure(*tool, {{100, 300}, {300, 100}});
    // On an upward ruler every projection lies above B's row 100. The 200% level is at 300 - 2 ×
    // 200 = -100, and the 261.8% level at 300 - 2.618 × 200 = -223.6, drawn on row -223.
    EXPECT_EQ(LevelRows(figure, 100, 300, PS_DOT), (std::vector<int>{39, -23, -100, -223}));
    const FigureItem* projection = FindLabel(figure, "130.9%");
    ASSERT_NE(projection, nullptr);
    // priceB - 0.309 x (priceA - priceB) = 90 - 0.309 x 20.
    EXPECT_NE(FindLabel(figure, plat::StrFormat("%.2f", 90 - 0.309 * -20)), nullptr);
    EXPECT_EQ(FindLabel(figure, "-76.4%"), nullptr) << "the alternative pair is off";

    // Drawn downward the outer levels are dashed.
    const ToolFigure down = Figure(*tool, {{100, 100}, {300, 300}});
    EXPECT_TRUE(LevelRows(down, 100, 300, PS_DOT).empty());
    EXPECT_EQ(LevelRows(down, 100, 300, PS_DASH).size(), 7U);
}

TEST_F(ToolFiguresTest, PredictionsPlaceCAndDByThePercentage) {
    struct Case {
        double percent;
        int c;
        int d;
        const char* cText;
        const char* dText;
    };
    // C lies the percentage of the 200 rows past B's row 100, and D a further 200 rows back up
    // from C. For 30%, C = 100 + 0.3 × 200 = 160 and D = 160 - 200 = -40, labelled 30.0% and 200 -
    // 30 = 170.0%.
    for (const Case& k : {Case{50.0, 200, 0, "50.0%", "150.0%"}, Case{30.0, 160, -40, "30.0%", "170.0%"}}) {
        auto tool = Tool(kToolFibRuler, ToolFlag::kLabels | ToolFlag::kLevelsCD);
        static_cast<DrawingTool_Rectangle&>(*tool).SetLevelPercent(k.percent);
        const ToolFigure figure = Figure(*tool, {{100, 300}, {300, 100}});
        EXPECT_EQ(LevelRows(figure, 100, 300, PS_DOT), (std::vector<int>{k.c, k.d}));
        const FigureItem* cLabel = FindLabel(figure, k.cText);
        const FigureItem* dLabel = FindLabel(figure, k.dText);
        ASSERT_NE(cLabel, nullptr);
        ASSERT_NE(dLabel, nullptr);
        EXPECT_EQ(VerticalCentre(cLabel->rect), k.c);
        EXPECT_EQ(VerticalCentre(dLabel->rect), k.d);
        // Each tag is filled before its text is drawn over it.
        std::size_t tags = 0;
        for (const FigureItem& item : figure.items) {
            tags += item.kind == FigureItem::Kind::FillPolygon ? 1 : 0;
        }
        EXPECT_EQ(tags, 4U);
        EXPECT_NE(FindLabel(figure, "C"), nullptr);
        EXPECT_NE(FindLabel(figure, "D"), nullptr);
    }
}

TEST_F(ToolFiguresTest, TimeZonesFollowTheFibonacciCountsUpToTheSecondAnchor) {
    // With spacing 5, a Fibonacci count n gives column 400 + 5n. The counts 0, 1, 1, 2, 3, 5 and 8
    // give 400 to 440; the next count, 13, would land on 465, past B's column 441.
    m_chart->spacing = 5;
    auto tool = Tool(kToolFibTimeZone, ToolFlag::kLabels);
    const ToolFigure figure = Figure(*tool, {{400, 300}, {441, 100}});
    std::vector<int> columns;
    for (const LineRow& l : Lines(figure)) {
        if (l[0] == l[2]) {
            columns.push_back(l[0]);
        }
    }
    EXPECT_EQ(columns, (std::vector<int>{400, 405, 405, 410, 415, 425, 440}));
    // The digit "2" is 6 wide, wider than the spacing: no 1, 1, 2 and 3.
    EXPECT_EQ(LabelTexts(figure), (std::vector<std::string>{"0", "5", "8"}));
    // Leftward from A's bar.
    EXPECT_EQ(render::FibonacciTimeZoneColumns(400, 5, 359, false).back().x, 360);
}

TEST_F(ToolFiguresTest, TheRulersTimeZonesWalkToTheSecondAnchorAsPlacedNotToItsBarCentre) {
    // B lies at column 298, two pixels left of its bar's centre at 300; the
    // zone of count 8 at 100 + 8 x 25 = 300 lies beyond it.
    m_chart->spacing = 25;
    auto tool = Tool(kToolFibRuler, ToolFlag::kTimeZones);
    const ToolFigure figure = Figure(*tool, {{100, 300}, {298, 100}});
    std::vector<int> columns;
    for (const LineRow& l : Lines(figure)) {
        if (l[0] == l[2]) {
            columns.push_back(l[0]);
        }
    }
    // The expected columns are 100 + 25n for n = 0, 1, 1, 2, 3 and 5, ending at 225.
    EXPECT_EQ(columns, (std::vector<int>{100, 125, 125, 150, 175, 225}));
}

TEST_F(ToolFiguresTest, EachViewDrawsTheRulersLetterBoxesByItsOwnRule) {
    auto tool = Tool(kToolFibRuler, ToolFlag::kLabels);
    render::ToolScene scene = Scene();
    const render::ToolPlace place{false, m_priceArea, {}};
    const std::vector<POINT> points{{100, 300}, {300, 100}};
    struct Case {
        render::ToolView view;
        FigureItem::Kind box;
    };
    // The GDI view frames them with the ruler's pen; the OpenGL view fills
    // them in the chart's background colour only.
    for (const Case& c : {Case{render::ToolView::Gdi, FigureItem::Kind::Box},
                          Case{render::ToolView::OpenGL, FigureItem::Kind::FillRect}}) {
        scene.view = c.view;
        const auto figure = render::ToolLineFigure(*tool, place, points, scene);
        ASSERT_TRUE(figure);
        for (const char* letter : {"A", "B"}) {
            const auto label = std::find_if(
                figure->items.begin(), figure->items.end(),
                [&](const FigureItem& i) { return i.kind == FigureItem::Kind::Label && i.text == letter; });
            ASSERT_NE(label, figure->items.end()) << letter;
            // Each letter's box must be the item just before its label, so the box is painted
            // first and the letter drawn over it. The box shares the label's rect and is filled
            // with the scene's black.
            ASSERT_NE(label, figure->items.begin());
            const FigureItem& box = *(label - 1);
            EXPECT_EQ(box.kind, c.box) << letter;
            EXPECT_EQ(box.fill, std::optional<COLORREF>(RGB(0, 0, 0))) << letter;
            EXPECT_TRUE(EqualRect(&box.rect, &label->rect)) << letter;
        }
    }
}

// --- Fans.

TEST_F(ToolFiguresTest, AGannFanReachesItsFarEdgesAtFixedProportions) {
    auto tool = Tool(kToolGannFan, 0);
    // The fan spans 160 columns and 80 rows from (100, 100). Each ray ends on the bottom row at
    // 100 + 160/n or on the right column at 100 + 80/n, cut to whole pixels. Dashed: n = 8 and 3
    // give 120 and 153 on the bottom row, and 110 and 126 on the right column; dotted: n = 4 and 2
    // give 140 and 180, and 120 and 140; n = 1 is the dashed diagonal to (260, 180).
    const ToolFigure figure = Figure(*tool, {{100, 100}, {260, 180}});
    std::vector<std::vector<int>> dashed;
    std::vector<std::vector<int>> dotted;
    for (const LineRow& l : Lines(figure)) {
        // Every ray starts at the first anchor.
        EXPECT_EQ(l[0], 100);
        EXPECT_EQ(l[1], 100);
        if (l[4] == PS_DASH) {
            dashed.push_back({l[2], l[3]});
        } else if (l[4] == PS_DOT) {
            dotted.push_back({l[2], l[3]});
        }
    }
    EXPECT_EQ(dashed,
              (std::vector<std::vector<int>>{{120, 180}, {153, 180}, {260, 180}, {260, 126}, {260, 110}}));
    EXPECT_EQ(dotted, (std::vector<std::vector<int>>{{140, 180}, {180, 180}, {260, 140}, {260, 120}}));
}

TEST_F(ToolFiguresTest, ANarrowGannFanKeepsOnlyTheLabelsClearOfTheirNeighbours) {
    auto tool = Tool(kToolGannFan, ToolFlag::kLabels);
    const ToolFigure wide = Figure(*tool, {{100, 100}, {500, 500}});
    EXPECT_EQ(LabelTexts(wide).size(), 9U);
    // Only "1x1" and the side's "1x2", which stands clear of the row below.
    const ToolFigure narrow = Figure(*tool, {{100, 100}, {104, 104}});
    EXPECT_EQ(LabelTexts(narrow), (std::vector<std::string>{"1x1", "1x2"}));
    // Opening up and left: the "1x8" row label ends on its ray's end.
    const ToolFigure mirrored = Figure(*tool, {{500, 500}, {100, 100}});
    const FigureItem* eighth = FindLabel(mirrored, "1x8");
    ASSERT_NE(eighth, nullptr);
    EXPECT_EQ(eighth->rect.right, 450);
    EXPECT_EQ(eighth->rect.bottom, 95);
}

TEST_F(ToolFiguresTest, TrendFanLabelsStand15PixelsBeyondEachRay) {
    // The ray from (100, 100) to (200, 150) is about 111.8 long. Fifteen more along it adds 15 ×
    // 100 / 111.8 ≈ 13.4 and 15 × 50 / 111.8 ≈ 6.7, giving (213, 156). Straight rays simply gain
    // 15: 215, 85 and 315.
    EXPECT_EQ(render::TrendFanLabelCentre({100, 100}, {200, 150}).x, 213);
    EXPECT_EQ(render::TrendFanLabelCentre({100, 100}, {200, 150}).y, 156);
    EXPECT_EQ(render::TrendFanLabelCentre({100, 200}, {200, 200}).x, 215);
    EXPECT_EQ(render::TrendFanLabelCentre({100, 200}, {200, 200}).y, 200);
    EXPECT_EQ(render::TrendFanLabelCentre({100, 200}, {100, 100}).y, 85);
    EXPECT_EQ(render::TrendFanLabelCentre({100, 200}, {100, 300}).y, 315);

    auto tool = Tool(kToolTrendFan, ToolFlag::kLabels);
    // option1 = 3 with four anchors gives three rays, labelled (i) to (iii).
    tool->Settings().option1 = 3;
    const ToolFigure figure = Figure(*tool, {{100, 100}, {200, 150}, {200, 50}, {50, 100}});
    EXPECT_EQ(LabelTexts(figure), (std::vector<std::string>{"(i)", "(ii)", "(iii)"}));
    EXPECT_EQ(Lines(figure).size(), 3U);
    // Handles on every anchor, unselected.
    std::size_t marks = 0;
    for (const FigureItem& item : figure.items) {
        marks += item.kind == FigureItem::Kind::FillRect ? 1 : 0;
    }
    EXPECT_EQ(marks, 4U);
}

// --- Crosshair.

TEST_F(ToolFiguresTest, ACrosshairLeavesGapsForItsLabelsAndExtendsToTheDateAxis) {
    auto tool = Tool(kToolCrosshair, ToolFlag::kLabels | ToolFlag::kExtend | ToolFlag::kVerticalLine |
                                         ToolFlag::kHorizontalLine);
    // After the drag to (300, 200), the figure is taken at that point: row 200 reads 80.00.
    tool->OnDrag(-1, 300, 200, m_time, true);
    const ToolFigure figure = Figure(*tool, {{300, 200}});
    ASSERT_TRUE(figure.clip);
    // The clip reaches row 700, the scene's value, past the price area's bottom at 600, so the
    // vertical line can run across the date axis.
    EXPECT_EQ(figure.clip->bottom, 700);
    const FigureItem* price = FindLabel(figure, "80.00");
    const FigureItem* time = FindLabel(figure, "2/1/26");
    ASSERT_NE(price, nullptr);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(price->rect.right, 800 - 4);
    EXPECT_EQ(time->rect.bottom, 600 - 4);
    // The label "80.00" is 30 wide and ends at 796, so it spans 766 to 796: the horizontal line
    // stops at 765 and resumes at 796. The time label is 11 high and ends at 596, so it spans 585
    // to 596: the vertical line stops at 584 and resumes at 596, running down to the clip at 700.
    EXPECT_EQ(Lines(figure), (std::vector<LineRow>{{300, -400, 300, 584, PS_SOLID},
                                                   {300, 596, 300, 700, PS_SOLID},
                                                   {0, 200, 765, 200, PS_SOLID},
                                                   {796, 200, 800, 200, PS_SOLID}}));
    // Below the price area: the vertical line alone.
    const ToolFigure below = Figure(*tool, {{300, 650}});
    // Row 650 lies below the price area's bottom at 600, so no price label is drawn and two
    // vertical pieces remain.
    EXPECT_EQ(Lines(below).size(), 2U);
    EXPECT_EQ(FindLabel(below, "80.00"), nullptr);
}

// --- Lines, darts, arcs and arrows.

TEST_F(ToolFiguresTest, ALineCarriesItsParallelsAlongItsNormal) {
    auto tool = Tool(kToolLine, 0);
    auto& line = static_cast<DrawingTool_Line&>(*tool);
    // With this stored list and option1 = 1, one parallel is drawn on each side. The parallels are
    // offset by (8, 17) and (-8, -17), square to the line's direction (200, -100).
    line.WriteXml("<TOOL_LINE_EXT>20,6,9,12,15,18,21,24</TOOL_LINE_EXT>");
    line.Settings().option1 = 1;
    const ToolFigure figure = Figure(*tool, {{100, 200}, {300, 100}});
    EXPECT_EQ(Lines(figure),
              (std::vector<LineRow>{{108, 217, 308, 117, PS_SOLID}, {92, 183, 292, 83, PS_SOLID}}));
    // A count beyond the eight offsets draws the line alone.
    line.Settings().option1 = 9;
    EXPECT_TRUE(Lines(Figure(*tool, {{100, 200}, {300, 100}})).empty());
}

TEST_F(ToolFiguresTest, DartTrianglesMarkItsTailMiddleAndHead) {
    // With three points there is one triangle at the tail (100, 100), one at the middle point
    // (150, 150) and one at the head (200, 120). The tail and head triangles reach 10 pixels off
    // their point; the middle one has its apex 5 below its point and its base 3 above.
    const auto triangles = render::DartTriangles(std::vector<POINT>{{100, 100}, {150, 150}, {200, 120}});
    const auto rows = [](const std::vector<POINT>& t) {
        std::vector<int> out;
        for (const POINT& p : t) {
            out.push_back(p.x);
            out.push_back(p.y);
        }
        return out;
    };
    ASSERT_EQ(triangles.size(), 3U);
    EXPECT_EQ(rows(triangles[0]), (std::vector<int>{100, 100, 100, 90, 90, 90}));
    EXPECT_EQ(rows(triangles[1]), (std::vector<int>{150, 155, 145, 147, 155, 147}));
    EXPECT_EQ(rows(triangles[2]), (std::vector<int>{200, 120, 200, 110, 210, 110}));
    // Still being placed: the tail alone.
    EXPECT_EQ(render::DartTriangles(std::vector<POINT>{{100, 100}, {150, 150}}).size(), 1U);
}

TEST_F(ToolFiguresTest, AnArcBendsTowardItsFirstAnchorBetweenItsControlPoints) {
    // The controls sit at the quarter and three-quarter columns of 100 to 300: 100 + 0.25 × 200 =
    // 150 and 100 + 0.75 × 200 = 250. Both lie on row 150, the second anchor's row.
    const std::vector<POINT> controls = render::ArcControlPoints({100, 50}, {300, 150}, 0.75, 0.25);
    EXPECT_EQ(controls[0].x, 150);
    EXPECT_EQ(controls[0].y, 150);
    EXPECT_EQ(controls[1].x, 250);
    // Exchanging the x of the anchors keeps the controls from the left end.
    EXPECT_EQ(render::ArcControlPoints({300, 50}, {100, 150}, 0.75, 0.25)[0].x, 150);
    // At t = 0.5 the cubic gives (150 + 3 × 50 + 3 × 50 + 150) / 8 = 75, the row expected at the
    // middle sample. The first and last samples are the curve's own ends.
    const std::vector<POINT> curve = render::FlattenBezier({100, 150}, {150, 50}, {250, 50}, {300, 150});
    EXPECT_EQ(curve.front().y, 150);
    EXPECT_EQ(curve.back().x, 300);
    EXPECT_EQ(curve[curve.size() / 2].y, 75);

    auto arc = Tool(kToolArc, 0);
    const ToolFigure figure = Figure(*arc, {{100, 50}, {300, 150}});
    // Points 8 and 9 are the two controls, 150 and 250 as above.
    ASSERT_EQ(figure.screenPoints.size(), 10U);
    EXPECT_EQ(figure.screenPoints[8].x, 150);
    EXPECT_EQ(figure.screenPoints[9].x, 250);
}

TEST_F(ToolFiguresTest, ArrowHeadsStand15PixelsBack21DegreesEitherSide) {
    // The head's tip is the first point, and its barbs lie 15 back toward the second point at 21
    // degrees either side. 15 × cos 21° ≈ 14.0 and 15 × sin 21° ≈ 5.4 give (114, 105) and row 95.
    const std::vector<POINT> head = render::ArrowHead({100, 100}, {200, 100});
    EXPECT_EQ(head[1].x, 114);
    EXPECT_EQ(head[1].y, 105);
    EXPECT_EQ(head[2].y, 95);
    auto arrow = Tool(kToolArrow, 0);
    // option1 = 2 over three points yields four filled heads.
    arrow->Settings().option1 = 2;
    std::size_t heads = 0;
    for (const FigureItem& item : Figure(*arrow, {{100, 100}, {200, 100}, {300, 200}}).items) {
        heads += item.kind == FigureItem::Kind::FillPolygon ? 1 : 0;
    }
    EXPECT_EQ(heads, 4U);
}

TEST_F(ToolFiguresTest, FibonacciArcRadiiAreTheLevelsOfTheAnchorsDistance) {
    auto tool = Tool(kToolFibArc, ToolFlag::kLabels | 0x400 | ToolFlag::kLevelsBC);
    // The anchors lie 50 apart (30 across, 40 down). Each radius is that distance times a level,
    // cut to a pixel: 0.382 × 50 = 19.1 gives 19, and 1.618 × 50 = 80.9 gives 80.
    const ToolFigure figure = Figure(*tool, {{100, 100}, {130, 140}});
    std::vector<int> radii;
    for (const FigureItem& item : figure.items) {
        if (item.kind == FigureItem::Kind::HalfEllipse) {
            radii.push_back((item.rect.right - item.rect.left) / 2);
            // The first anchor is above: upper halves, right to left.
            EXPECT_GT(item.points[0].x, item.points[1].x);
        }
    }
    EXPECT_EQ(radii, (std::vector<int>{19, 25, 30, 11, 38, 63, 80}));
    std::size_t texts = 0;
    for (const FigureItem& item : figure.items) {
        if (item.kind == FigureItem::Kind::Text) {
            ++texts;
            // Fourteen texts, two per arc, all at escapement 900, which is 90 degrees in LOGFONT's
            // tenths.
            EXPECT_EQ(item.escapement, 900);
        }
    }
    EXPECT_EQ(texts, 14U);
}

// --- Trend channel and wedge.

TEST_F(ToolFiguresTest, ChannelsAndWedgesShowTheirGuideWhilePlacedAndTheirSidesAfter) {
    auto channel = Tool(kToolTrendChannel, 0);
    // With two anchors, only the dotted guide between them is drawn. With all four, the channel's
    // two solid sides join anchors 0 and 3 and anchors 1 and 2.
    EXPECT_EQ(Lines(Figure(*channel, {{100, 100}, {200, 100}})),
              (std::vector<LineRow>{{100, 100, 200, 100, PS_DOT}}));
    EXPECT_EQ(Lines(Figure(*channel, {{100, 100}, {200, 100}, {200, 200}, {100, 200}})),
              (std::vector<LineRow>{{100, 100, 100, 200, PS_SOLID}, {200, 100, 200, 200, PS_SOLID}}));
    render::ToolScene scene = Scene();
    const std::vector<POINT> two{{100, 100}, {200, 100}};
    EXPECT_FALSE(render::ToolBackgroundFigure(*channel, render::ToolPlace{}, two, scene));
    const std::vector<POINT> four{{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    const auto area = render::ToolBackgroundFigure(*channel, render::ToolPlace{}, four, scene);
    ASSERT_TRUE(area);
    // The background fill is the finished channel's four-cornered area; two anchors give none.
    EXPECT_EQ(area->items[0].points.size(), 4U);

    auto wedge = Tool(kToolWedge, 0);
    // Three wedge anchors become a single item with three points, the third anchor (200, 150) as
    // its middle point.
    const ToolFigure sides = Figure(*wedge, {{100, 100}, {100, 200}, {200, 150}});
    ASSERT_EQ(sides.items.size(), 1U);
    EXPECT_EQ(sides.items[0].points.size(), 3U);
    EXPECT_EQ(sides.items[0].points[1].x, 200);
}

// --- Waves and the 1-2-3 pattern.

TEST_F(ToolFiguresTest, ElliottLabelsRunOneToFiveThenABC) {
    std::vector<std::string> seconds;
    for (int i = 1; i <= 9; ++i) {
        // Under style 1, segment i's second label runs through waves 1 to 5, then A to C, and is
        // empty for the ninth segment.
        seconds.push_back(render::ElliottSegmentLabels(1, i).second);
    }
    EXPECT_EQ(seconds,
              (std::vector<std::string>{"(1)", "(2)", "(3)", "(4)", "(5)", "(A)", "(B)", "(C)", ""}));
    EXPECT_EQ(render::ElliottSegmentLabels(2, 6), (std::pair<std::string, std::string>{"v", "A"}));
    EXPECT_EQ(render::ElliottSegmentLabels(12, 7), (std::pair<std::string, std::string>{"A", "B"}));
    // Style 12 with segment 3 gives no labels at all.
    EXPECT_EQ(render::ElliottSegmentLabels(12, 3), (std::pair<std::string, std::string>{"", ""}));
}

TEST_F(ToolFiguresTest, WaveLabelsStandAboveHighsAndBelowLows) {
    auto tool = Tool(kToolMultiLine, ToolFlag::kLabels);
    // Low, high, low: the high's label above it, twice in one place.
    const ToolFigure figure = Figure(*tool, {{100, 300}, {200, 100}, {300, 300}});
    std::vector<std::vector<int>> boxes;
    for (const FigureItem& item : figure.items) {
        if (item.kind == FigureItem::Kind::Label) {
            boxes.push_back({item.rect.top, item.rect.bottom});
        }
    }
    EXPECT_EQ(boxes, (std::vector<std::vector<int>>{{309, 320}, {80, 91}, {80, 91}, {309, 320}}));
    // A flat segment puts its first end below and its second above.
    EXPECT_EQ(render::SegmentSides({0, 100}, {10, 100}),
              (std::pair<int, int>{render::kBelow, render::kAbove}));
}

TEST_F(ToolFiguresTest, OneTwoThreeUserLevelsIncludeAValueWithoutACommaAfterIt) {
    for (const char* list : {"20.3,40,50,", "20.3,40,50"}) {
        // The last value counts whether or not a comma follows it.
        EXPECT_EQ(render::ParseLevelList(list).size(), 3U) << list;
    }
    // The empty entry between the commas is skipped, leaving 20.3 and 40.
    EXPECT_EQ(render::ParseLevelList("20.3,,40,").size(), 2U);
    EXPECT_TRUE(render::ParseLevelList("").empty());
    // Each level keeps its text as written.
    EXPECT_EQ(render::ParseLevelList("50")[0].text, "50");
}

TEST_F(ToolFiguresTest, TheBCRetracementReadsNotApplicableWhenAAndBShareAPrice) {
    // (120 - 110) / (120 - 100) = 0.5 gives 50.0%. With A and B both at 100 the divisor would be
    // zero, so the text reads n/a.
    EXPECT_EQ(render::RetracementText(100.0, 120.0, 110.0), "50.0%");
    EXPECT_EQ(render::RetracementText(100.0, 100.0, 110.0), "n/a");
}

TEST_F(ToolFiguresTest, OneTwoThreeCDLevelsRunFromCTowardD) {
    auto tool = Tool(kToolOneTwoThree, ToolFlag::kLabels | ToolFlag::kLevelsCD | 0x8000000);
    tool->Settings().option4 = 2;
    // The points are A (100, 300), B (200, 100) and C (300, 200), so the leg B - A is (100, -200).
    const ToolFigure figure = Figure(*tool, {{100, 300}, {200, 100}, {300, 200}});
    // Ticks 14 wide at C + r x (B - A): 23.6% lies at (323, 153).
    const std::vector<LineRow> lines = Lines(figure);
    // 23.6% gives C + 0.236 × (100, -200) = (323.6, 152.8), drawn as a tick at (323, 153) running
    // 14 wide from 316 to 330.
    EXPECT_NE(std::find(lines.begin(), lines.end(), LineRow{316, 153, 330, 153, PS_SOLID}), lines.end());
    // D = C + (B - A), and the dotted line from C to it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), LineRow{300, 200, 400, 0, PS_DOT}), lines.end());
    EXPECT_NE(FindLabel(figure, "100.0%"), nullptr);
}

TEST_F(ToolFiguresTest, OneTwoThreeGuideEndsWhereItsLevelsSayAndHandlesOnlyABC) {
    // A (100, 300), B (200, 100), C (300, 200): the leg is (100, -200).
    struct Case {
        const char* what;
        std::uint32_t sets;  // Fibonacci C-D (0x8000000), projections (0x10000000)
        const char* projections;
        const char* levels;
        LineRow guide;
    };
    // Each guide ends at C + r × (100, -200). r = 2 gives (500, -200); r = 2.618 gives (561.8,
    // -323.6), drawn at (561, -323); r = 1.5 gives (450, -100); and r = 1 gives (400, 0).
    const Case cases[] = {
        // The Fibonacci projections reach 200: a user level beyond 2 stays short of it.
        {"fibonacci projections, user levels", 0x10000000, "", "261.8,", {300, 200, 500, -200, PS_DOT}},
        {"user projections, user levels", 0, "150,", "261.8,", {300, 200, 561, -323, PS_DOT}},
        {"user projections, fibonacci levels", 0x8000000, "150,", "", {300, 200, 450, -100, PS_DOT}},
        {"no projections, fibonacci levels", 0x8000000 | 0x10000000, nullptr, "", {300, 200, 400, 0, PS_DOT}},
    };
    for (const Case& c : cases) {
        std::uint32_t flags = ToolFlag::kLevelsCD | c.sets;
        if (c.projections) {
            flags |= ToolFlag::kProjections;
        }
        auto tool = Tool(kToolOneTwoThree, flags);
        auto* pattern = dynamic_cast<DrawingTool_MultiLine*>(tool.get());
        ASSERT_NE(pattern, nullptr);
        // A null projections entry stores an empty list and leaves kProjections off.
        pattern->SetUserLevels(3, c.projections ? c.projections : "");
        pattern->SetUserLevels(2, c.levels);
        const ToolFigure figure = Figure(*tool, {{100, 300}, {200, 100}, {300, 200}, {400, 250}});
        const std::vector<LineRow> lines = Lines(figure);
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_EQ(lines.back(), c.guide) << c.what;
        // A fourth point is passed, but only A, B and C come back as handles.
        EXPECT_EQ(figure.screenPoints, (std::vector<POINT>{{100, 300}, {200, 100}, {300, 200}})) << c.what;
    }
}

// --- Measuring tools.

TEST_F(ToolFiguresTest, TheDollarValueShowsReturnOnMarginPipsOrMoneyForTheQuantity) {
    render::ToolMoney money;
    // snap passes prices through, a distance of 2.5 becomes money of 250, and pips are money
    // divided by 10.
    money.snap = [](double price) { return price; };
    money.distanceToMoney = [](double distance) { return distance * 100.0; };
    money.moneyToPips = [](double value) { return value / 10.0; };
    money.dayMargin = 0.0;
    auto tool = Tool(kToolDollarCalculator, ToolFlag::kLabels | 0x400000);
    // No margin: no return to show, rather than money with a percent sign.
    EXPECT_EQ(render::DollarValueText(*tool, money, 2.5), "n/a");
    money.dayMargin = 1000.0;
    // Return on margin: 250 / 1000 = 25.00%.
    EXPECT_EQ(render::DollarValueText(*tool, money, 2.5), "25.00% - ROM");
    tool->Settings().flags = ToolFlag::kLabels | 0x1000000;
    // With 0x1000000 the value is shown in pips: 250 / 10 = 25.
    EXPECT_EQ(render::DollarValueText(*tool, money, 2.5), "25");
    tool->Settings().flags = ToolFlag::kLabels;
    tool->Settings().option1 = 3;
    // A quantity of 3 gives 3 × 250 = 750, with the quantity in brackets.
    EXPECT_EQ(render::DollarValueText(*tool, money, 2.5), "$ 750.00 (3)");
}

TEST_F(ToolFiguresTest, TheDollarCalculatorMarksABuyFromALowFirstPointOnForex) {
    render::ToolMoney money;
    money.snap = [](double price) { return std::round(price); };
    money.distanceToMoney = [](double distance) { return distance; };
    money.moneyToPips = [](double value) { return value; };
    money.saysBuyOrSell = true;
    // saysBuyOrSell adds the side to the first price label; snap rounds prices to whole units.
    m_money = money;
    auto tool = Tool(kToolDollarCalculator, ToolFlag::kLabels);
    tool->OnDrag(-1, 100, 300, m_time, true);
    tool->OnDrag(-1, 200, 103, m_time, true);
    const ToolFigure figure = Figure(*tool, {{100, 300}, {200, 103}});
    // 89.7 snaps to 90, on row 100.
    EXPECT_EQ(figure.screenPoints[1].y, 100);
    // The first point, at 70, is below the second, at 90, so the trade is a buy; the distance of
    // 20 at one money unit each gives $ 20.00.
    EXPECT_EQ(LabelTexts(figure), (std::vector<std::string>{"70.00 Buy", "90.00", "$ 20.00"}));
}

TEST_F(ToolFiguresTest, TheDollarCalculatorEndsAtTypedPricesAndLabelsThemOnWholePips) {
    render::ToolMoney money;
    money.snap = [](double price) { return std::round(price); };
    money.distanceToMoney = [](double distance) { return distance; };
    money.moneyToPips = [](double value) { return value; };
    m_money = money;
    auto tool = Tool(kToolDollarCalculator, ToolFlag::kLabels);
    tool->OnDrag(-1, 100, 300, m_time, true);
    tool->OnDrag(-1, 200, 100, m_time, true);
    auto* line = dynamic_cast<DrawingTool_Line*>(tool.get());
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->TypePointPrice(1, 70.25, m_time));
    ASSERT_TRUE(line->TypePointPrice(2, 89.5, m_time));
    // The typed prices 70.25 and 89.5 map to rows 1000 - 702.5 = 297.5 and 1000 - 895 = 105, drawn
    // at 297 and 105. std::round takes them to 70 and 90 for the labels.
    const ToolFigure typed = Figure(*tool, {{100, 300}, {200, 100}});
    // The ends at the typed prices' own rows, not those of 70 and 90.
    EXPECT_EQ(typed.screenPoints, (std::vector<POINT>{{100, 297}, {200, 105}}));
    EXPECT_EQ(LabelTexts(typed), (std::vector<std::string>{"70.00", "90.00", "$ 20.00"}));
}

TEST_F(ToolFiguresTest, ARiskRewardToolOfFewerThanFourPointsDrawsNothing) {
    auto tool = Tool(kToolRiskReward, ToolFlag::kLabels);
    render::ToolScene scene = Scene();
    const std::vector<POINT> three{{100, 100}, {100, 200}, {200, 150}};
    // With three points there is no figure.
    EXPECT_FALSE(render::ToolLineFigure(*tool, render::ToolPlace{}, three, scene));
}

TEST_F(ToolFiguresTest, TheDayCalculatorWritesItsSpanAndGuardsAFrameOfNoMinutes) {
    struct Case {
        double days;
        int mode;
        int minutes;
        const char* text;
    };
    // 2.5 hours at 5-minute bars is 150 / 5 = 30 periods. 25 hours at 60-minute bars writes 01:00
    // but counts 25 periods. 59.99999 minutes comes out as 01:00 and 60 periods. A frame of zero
    // minutes writes n/a for the count.
    for (const Case& c :
         {Case{3.0, 5, 0, "3 Actual Days"}, Case{0.0, 5, 0, "0 Actual Days"},
          Case{2.5 / 24, 2, 5, "02:30 (30 Periods)"}, Case{25.0 / 24, 4, 60, "01:00 (25 Periods)"},
          Case{0.0, 2, 5, "00:00 (0 Periods)"}, Case{1.0 / 24, 2, 0, "01:00 (n/a Periods)"},
          Case{59.99999 / 1440, 2, 1, "01:00 (60 Periods)"}}) {
        EXPECT_EQ(render::DaySpanText(c.days, c.mode, c.minutes), c.text) << c.days;
    }
    // Mode 6 writes all three counts. Mode 7, with zero second and third counts, writes only "4
    // Months". Mode 5 leaves out the first count and the zero one, keeping a leading space.
    EXPECT_EQ(render::DayCountText({4, 2, 1}, 6), "4 Weeks 2 Higher 1 Lower");
    EXPECT_EQ(render::DayCountText({4, 0, 0}, 7), "4 Months");
    EXPECT_EQ(render::DayCountText({4, 0, 3}, 5), " 3 Lower");

    auto tool = Tool(kToolDayCalculator, ToolFlag::kLabels);
    // Right to left gives the texts of left to right: bars 30 and 33.
    const ToolFigure figure = Figure(*tool, {{430, 200}, {400, 300}});
    // The fixture's mode 5 and bar spans {4, 2, 1} give " 2 Higher 1 Lower" whichever way the
    // anchors run.
    EXPECT_EQ(LabelTexts(figure), (std::vector<std::string>{" 2 Higher 1 Lower", "3 Actual Days"}));
    ASSERT_EQ(figure.screenPoints.size(), 2U);
    // The second handle lies on row 200, the first anchor's row, not on the second anchor's row
    // 300.
    EXPECT_EQ(figure.screenPoints[1].y, 200);
}

// --- Pitchfork.

TEST_F(ToolFiguresTest, PitchforkMarkersUseEveryUserLevelAndTheAngleIsNotWrittenIntoTheTool) {
    auto tool = Tool(kToolPitchFork, ToolFlag::kLabels | 0x20000000);
    auto& fork = static_cast<DrawingTool_PitchFork&>(*tool);
    fork.SetUserLevels("20.3,40,50");
    std::vector<std::string> labels;
    // Every entry of the user list becomes a level, written with two decimals and a percent sign,
    // 20.3 included.
    for (const render::PitchforkLevel& level : render::PitchforkLevels(fork)) {
        labels.push_back(level.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"20.30%", "40.00%", "50.00%"}));

    // A horizontal median to the right: markers from the base's middle on.
    const std::vector<POINT> points{{100, 200}, {200, 100}, {200, 300}, {400, 200}, {400, 100}, {400, 300},
                                    {150, 150}, {150, 250}, {200, 120}, {400, 120}, {200, 280}, {400, 280}};
    const LOGFONT before = tool->Settings().font;
    const ToolFigure figure = Figure(*tool, points);
    std::vector<int> columns;
    for (const FigureItem& item : figure.items) {
        if (item.kind == FigureItem::Kind::Text) {
            // Each marker's text stands 8 columns right of its marker, and every one is turned to
            // escapement 2700.
            columns.push_back(item.points[0].x - 8);
            EXPECT_EQ(item.escapement, 2700);
        }
    }
    EXPECT_EQ(columns, (std::vector<int>{220, 240, 250}));
    // Drawing must leave the tool's own font escapement as it was.
    EXPECT_EQ(tool->Settings().font.lfEscapement, before.lfEscapement);
    EXPECT_EQ(render::PitchforkLabelAngle(0.0, 400, 100), 900);
    EXPECT_EQ(render::PitchforkLabelAngle(0.0, 100, 100), 0);
}

TEST_F(ToolFiguresTest, EachViewKeepsItsOwnPitchforkHandles) {
    auto tool = Tool(kToolPitchFork, 0x20000000);
    tool->SetSelected(true);
    const std::vector<POINT> points{{100, 200}, {200, 100}, {200, 300}, {400, 200}, {400, 100}, {400, 300},
                                    {150, 150}, {150, 250}, {200, 120}, {400, 120}, {200, 280}, {400, 280}};
    render::ToolScene scene = Scene();
    const render::ToolPlace place{false, m_priceArea, {}};
    const auto count = [](const ToolFigure& figure, FigureItem::Kind kind) {
        std::size_t n = 0;
        for (const FigureItem& item : figure.items) {
            n += item.kind == kind ? 1 : 0;
        }
        return n;
    };
    // The two figures share the tool, points and place; only the view differs.
    const auto gdi = render::ToolLineFigure(*tool, place, points, scene);
    scene.view = render::ToolView::OpenGL;
    const auto gl = render::ToolLineFigure(*tool, place, points, scene);
    ASSERT_TRUE(gdi && gl);
    // The GDI view: dotted lines from the pivot to the tine starts, and the
    // marker points 6 and 7 marked with the other handles.
    ASSERT_FALSE(gdi->items.empty());
    EXPECT_EQ(count(*gdi, FigureItem::Kind::Outline), 1U);
    EXPECT_EQ(count(*gl, FigureItem::Kind::Outline), 0U);
    // Both mark points 0 to 5, 6 and 7; the nine Fibonacci markers need the
    // Fibonacci choice, which is clear here, and the user list is empty.
    EXPECT_EQ(count(*gdi, FigureItem::Kind::FillRect), 8U);
    EXPECT_EQ(count(*gl, FigureItem::Kind::FillRect), 8U);
}

TEST_F(ToolFiguresTest, EachViewDrawsThePitchforksNumberedExtensionsInItsOwnPen) {
    const std::vector<POINT> points{{100, 200}, {200, 100}, {200, 300}, {400, 200}, {400, 100}, {400, 300},
                                    {150, 150}, {150, 250}, {200, 120}, {400, 120}, {200, 280}, {400, 280}};
    const render::ToolPlace place{false, m_priceArea, {}};
    const LOGPEN line{PS_SOLID, {1, 1}, RGB(255, 255, 0)};
    const LOGPEN sliding{PS_DASH, {2, 2}, RGB(180, 0, 0)};
    struct Case {
        render::ToolView view;
        std::uint32_t slidingFlags;
        const LOGPEN& pen;
    };
    // The OpenGL view keeps the sliding extensions' pen for them once one
    // of those is drawn; the GDI view puts the line pen back.
    const Case cases[] = {
        {render::ToolView::Gdi, 0x80, line},       {render::ToolView::Gdi, 0, line},
        {render::ToolView::OpenGL, 0x80, sliding}, {render::ToolView::OpenGL, 0x40000, sliding},
        {render::ToolView::OpenGL, 0, line},
    };
    for (const Case& c : cases) {
        auto tool = Tool(kToolPitchFork, c.slidingFlags);
        tool->Settings().linePen = line;
        // The fill pen serves as the sliding extensions' pen. Extension mask 1 turns on one
        // numbered extension, and its outline must be the figure's last item.
        tool->Settings().fillPen = sliding;
        static_cast<DrawingTool_PitchFork&>(*tool).SetExtensionMask(1);
        render::ToolScene scene = Scene();
        scene.view = c.view;
        const auto figure = render::ToolLineFigure(*tool, place, points, scene);
        ASSERT_TRUE(figure);
        ASSERT_FALSE(figure->items.empty());
        // The pen is read from the last item, so the extension has to be drawn after everything
        // else.
        const FigureItem& extension = figure->items.back();
        ASSERT_EQ(extension.kind, FigureItem::Kind::Outline);
        EXPECT_EQ(extension.pen.lopnStyle, c.pen.lopnStyle)
            << static_cast<int>(c.view) << " " << c.slidingFlags;
        EXPECT_EQ(extension.pen.lopnColor, c.pen.lopnColor)
            << static_cast<int>(c.view) << " " << c.slidingFlags;
    }
}

TEST_F(ToolFiguresTest, APitchforkOfFourToElevenPointsDrawsOnlyItsGuide) {
    auto tool = Tool(kToolPitchFork, 0);
    // Five points fall in the four-to-eleven range: the figure has only the dotted guide outline
    // and three handles.
    const ToolFigure figure = Figure(*tool, {{100, 200}, {200, 100}, {200, 300}, {400, 200}, {400, 100}});
    ASSERT_EQ(figure.items.size(), 1U);
    EXPECT_EQ(figure.items[0].kind, FigureItem::Kind::Outline);
    EXPECT_EQ(figure.items[0].pen.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(figure.screenPoints.size(), 3U);
}

TEST(WaveLabelsTest, EveryNumberingStyleLabelsItsPoints) {
    struct Case {
        int style;
        int k;
        const char* text;
    };
    // Styles 0 to 9 write k as digits, lower or upper Roman numerals, or lower or upper letters,
    // each plain or in brackets. In style 8, 27 wraps to A, and in style 9, 26 gives Z. Style 12,
    // style -1 and 4000 in Roman numerals give nothing.
    for (const Case& c :
         {Case{0, 3, "3"}, Case{1, 2, "(2)"}, Case{2, 3, "iii"}, Case{3, 4, "(iv)"}, Case{4, 14, "XIV"},
          Case{5, 9, "(IX)"}, Case{6, 2, "b"}, Case{7, 1, "(a)"}, Case{8, 27, "A"}, Case{9, 26, "(Z)"},
          Case{12, 1, ""}, Case{-1, 1, ""}, Case{4, 4000, ""}}) {
        EXPECT_EQ(render::WaveLabelText(c.style, c.k), c.text) << c.style << " " << c.k;
    }
}

}  // namespace
}  // namespace tools_test
