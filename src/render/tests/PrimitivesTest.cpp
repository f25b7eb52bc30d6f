/*
 * Tests of ChartRendererGDI's drawing primitives and helpers against a recording canvas: colour
 * darkening, bar line widths, rounding to a tick, clipped level lines, arc marks, point labels,
 * label tag geometry, threshold lines and tool outlines. SetUp opens a 10-bar chart, makes its
 * renderer and empties the record, so each test sees only its own calls. SamePoints compares two
 * point lists element by element, order included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/tools/DrawingTool.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

using plat::RecordedCall;

class PrimitivesTest : public RendererFixture {
protected:
    void SetUp() override {
        m_chart = OpenChart(10);
        // A fatal failure in SetUp keeps the test body from running with a null chart.
        ASSERT_TRUE(m_chart);
        m_renderer = MakeRenderer(m_canvas, *m_chart);
        m_canvas.Clear();
    }

    static bool SamePoints(const std::vector<POINT>& a, const std::vector<POINT>& b) {
        // The size check comes first, so the loop never reads past the shorter list.
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].x != b[i].x || a[i].y != b[i].y) {
                return false;
            }
        }
        return true;
    }

    std::shared_ptr<CChart> m_chart;
    std::unique_ptr<ChartRendererGDI> m_renderer;
};

TEST(DarkenColorTest, ClampsThePercent) {
    // 50 percent halves each channel; at 150 percent every channel clamps to 0, giving black.
    EXPECT_EQ(ChartRendererGDI::DarkenColor(RGB(200, 100, 50), 50), RGB(100, 50, 25));
    // 0 darkens by 1 percent: 198, 99, 49.5 -> 49.
    EXPECT_EQ(ChartRendererGDI::DarkenColor(RGB(200, 100, 50), 0), RGB(198, 99, 49));
    EXPECT_EQ(ChartRendererGDI::DarkenColor(RGB(200, 100, 50), 150), RGB(0, 0, 0));
    // 255 less 10 percent is 229.5, which truncates to 229.
    EXPECT_EQ(ChartRendererGDI::DarkenColor(RGB(0, 255, 0), 10), RGB(0, 229, 0));
}

TEST_F(PrimitivesTest, BarLineWidthFollowsTheSpacing) {
    struct Case {
        int spacing;
        int width;
    };
    // The cases sit on both sides of each width change: 5 gives 1, 6 to 11 give 2, 12 to 17 give
    // 3, 18 to 70 give 4, and 71 jumps to 15.
    for (const Case c : {Case{5, 1}, Case{6, 2}, Case{11, 2}, Case{12, 3}, Case{17, 3}, Case{18, 4},
                         Case{70, 4}, Case{71, 15}}) {
        m_chart->GetPreferences().VAL_CHART_TIC_WIDTHS[CChart::kDailyMode] = c.spacing;
        EXPECT_EQ(m_renderer->GetBarLineWidth(), c.width) << c.spacing;
    }
}

TEST_F(PrimitivesTest, RoundToTick) {
    struct Case {
        double price;
        double tick;
        double expected;
    };
    // With 2 decimals, a coarse tick takes the multiple at or below, as the expectations show:
    // 1.23456 by 0.25 gives 1.00, not the nearer 1.25, and -1.26 gives -1.50.
    m_chart->SetPriceDecimals(2);
    for (const Case c : {Case{1.2351, 0.01, 1.24}, Case{1.23456, 0.01, 1.23}, Case{1.23456, 0.25, 1.00},
                         Case{1.26, 0.25, 1.25}, Case{103.0, 5.0, 100.0},
                         // A tick finer than the last decimal rounds to the decimal.
                         Case{1.2351, 0.001, 1.24}, Case{1.2351, 0.0, 1.24},
                         // Negative prices go to the tick below, where the ruler's
                         // walk found them just above a multiple.
                         Case{-1.24, 0.25, -1.25}, Case{-1.26, 0.25, -1.50}, Case{-1.2351, 0.01, -1.24},
                         Case{-0.004, 0.01, 0.0},
                         // A tick whose binary form lies just below it.
                         Case{0.58, 0.29, 0.58}}) {
        EXPECT_NEAR(m_renderer->RoundToTick(c.price, c.tick), c.expected, 1e-9)
            << c.price << " by " << c.tick;
    }
    // Far beyond int there is no overflow.
    EXPECT_NEAR(m_renderer->RoundToTick(1e15, 0.01), 1e15, 1.0);
    EXPECT_TRUE(std::isnan(m_renderer->RoundToTick(std::numeric_limits<double>::quiet_NaN(), 0.01)));
    // A NaN price stays NaN and an infinite tick leaves the price as it is.
    EXPECT_EQ(m_renderer->RoundToTick(1.23456, std::numeric_limits<double>::infinity()), 1.23456);

    // With negative decimals, the price comes back unchanged even with a usable tick.
    m_chart->SetPriceDecimals(-1);
    EXPECT_EQ(m_renderer->RoundToTick(1.23456, 0.25), 1.23456);
}

TEST_F(PrimitivesTest, LevelLineStaysInThePriceArea) {
    const RECT price = m_chart->GetRect(kRegionPriceArea);
    // Lines one pixel above the top or below the bottom lie outside the area and draw nothing.
    m_renderer->DrawPriceAreaLevelLine(10, price.top - 1, 100, price.top - 1);
    m_renderer->DrawPriceAreaLevelLine(10, price.bottom + 1, 100, price.bottom + 1);
    EXPECT_TRUE(m_canvas.LinesDrawn().empty());

    const int y = (price.top + price.bottom) / 2;
    // The x ends are clipped to the area's edges and the direction is kept: the reversed line
    // still runs right to left, and the bottom row itself counts as inside.
    m_renderer->DrawPriceAreaLevelLine(price.left - 50, y, price.right + 50, y);
    m_renderer->DrawPriceAreaLevelLine(price.right + 50, price.top, price.left - 50, price.top);
    m_renderer->DrawPriceAreaLevelLine(20, price.bottom, 60, price.bottom);
    const auto lines = m_canvas.LinesDrawn();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].from.x, price.left);
    EXPECT_EQ(lines[0].to.x, price.right);
    EXPECT_EQ(lines[0].from.y, y);
    EXPECT_EQ(lines[1].from.x, price.right);
    EXPECT_EQ(lines[1].to.x, price.left);
    EXPECT_EQ(lines[2].from.x, 20);
    EXPECT_EQ(lines[2].to.x, 60);
}

TEST_F(PrimitivesTest, ArcMarksAreHalfCirclesCounterClockwise) {
    // Each bit draws one half circle of radius 7 around the point: 1 the upper, 4 the lower, 2 the
    // left, 8 the right, so the three calls make four arcs.
    m_renderer->DrawArcMarks(100, 50, 1);
    m_renderer->DrawArcMarks(100, 50, 4);
    m_renderer->DrawArcMarks(100, 50, 2 | 8);
    const auto arcs = m_canvas.CallsOf(RecordedCall::Kind::Arc);
    ASSERT_EQ(arcs.size(), 4u);
    for (const RecordedCall& arc : arcs) {
        EXPECT_EQ(arc.rect.left, 93);
        EXPECT_EQ(arc.rect.top, 43);
        EXPECT_EQ(arc.rect.right, 107);
        EXPECT_EQ(arc.rect.bottom, 57);
    }
    // Upper: right to left; lower: left to right; left: top to bottom;
    // right: bottom to top.
    EXPECT_TRUE(SamePoints(arcs[0].points, {{107, 50}, {93, 50}}));
    EXPECT_TRUE(SamePoints(arcs[1].points, {{93, 50}, {107, 50}}));
    EXPECT_TRUE(SamePoints(arcs[2].points, {{100, 43}, {100, 57}}));
    EXPECT_TRUE(SamePoints(arcs[3].points, {{100, 57}, {100, 43}}));
}

TEST_F(PrimitivesTest, PointLabelsSitAboveOrBelow) {
    const SIZE size = m_canvas.GetTextExtent("B");
    // Flag 1 puts the text above, ending 9 pixels above the point, and 4 below, starting 9 pixels
    // below it; 0 draws no text.
    m_renderer->DrawPointLabel(100, 50, "B", 1);
    m_renderer->DrawPointLabel(100, 50, "B", 4);
    m_renderer->DrawPointLabel(100, 50, "B", 0);
    const auto texts = m_canvas.CallsOf(RecordedCall::Kind::DrawText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rect.bottom, 41);
    EXPECT_EQ(texts[0].rect.top, 41 - size.cy);
    EXPECT_EQ(texts[0].rect.left, 100 - size.cx / 2);
    EXPECT_EQ(texts[0].rect.right, 100 - size.cx / 2 + size.cx);
    EXPECT_EQ(texts[1].rect.top, 59);
    EXPECT_EQ(texts[1].rect.bottom, 59 + size.cy);
    EXPECT_EQ(texts[0].flags, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

TEST_F(PrimitivesTest, LabelTagBoxAndOutline) {
    const int wt = m_canvas.GetTextExtent("61.8%").cx;
    struct Case {
        int x1;
        int x2;
        bool atFirst;
        int kind;
        int left;
        int right;
        int tipX;
        bool tipAfterBottomLeft;  // TL, TR, BR, BL, tip; else TL, TR, tip, BR, BL
    };
    // The box keeps its top and bottom and sits 10 pixels outside one end, chosen by atFirst: with
    // 100 and 300, atFirst false puts it at 310 and true ends it at 90. The kind and the direction
    // choose the tip's x and where it enters the outline.
    const Case cases[] = {
        {100, 300, false, 0, 310, 310 + wt, 300, true},  {100, 300, true, 0, 90 - wt, 90, 300, true},
        {100, 300, false, 1, 310, 310 + wt, 100, false}, {100, 300, true, 3, 90 - wt, 90, 100, false},
        {300, 100, true, 0, 310, 310 + wt, 100, false},  {300, 100, false, 2, 90 - wt, 90, 100, false},
        {300, 100, true, 1, 310, 310 + wt, 300, true},   {300, 100, false, 1, 90 - wt, 90, 300, true},
    };
    for (const Case& c : cases) {
        RECT box{0, 40, 0, 52};
        // The outline starts with a point of its own, to show that the call replaces it rather
        // than appending to it.
        std::vector<POINT> outline{{1, 1}};
        m_renderer->BuildLabelTag(c.x1, 7, c.x2, 9, box, outline, "61.8%", c.atFirst, c.kind);
        EXPECT_EQ(box.left, c.left) << c.x1 << ">" << c.x2 << " " << c.atFirst << " " << c.kind;
        EXPECT_EQ(box.right, c.right);
        EXPECT_EQ(box.top, 40);
        const POINT tl{box.left, 40};
        const POINT tr{box.right, 40};
        const POINT br{box.right, 52};
        const POINT bl{box.left, 52};
        // The tip's y of 46 is midway between the box's top of 40 and bottom of 52.
        const POINT tip{c.tipX, 46};
        const std::vector<POINT> expected = c.tipAfterBottomLeft
                                                ? std::vector<POINT>{tl, tr, br, bl, tip, tl}
                                                : std::vector<POINT>{tl, tr, tip, br, bl, tl};
        EXPECT_TRUE(SamePoints(outline, expected))
            << c.x1 << ">" << c.x2 << " " << c.atFirst << " " << c.kind;
    }
    // Building the tag only computes geometry; nothing is drawn.
    EXPECT_TRUE(m_canvas.Calls().empty());
}

TEST_F(PrimitivesTest, ThresholdLineIsInterruptedByItsLabel) {
    // The pen's width of 2 is carried in the POINT's x.
    const LOGPEN pen{PS_DOT, POINT{2, 0}, RGB(200, 0, 0)};
    m_renderer->DrawThresholdLine(10, 400, 120, "80", pen);

    plat::RecordingCanvas measure;
    measure.SelectFont(m_chart->GetPreferences().FONT_RULER_FG);
    // The label gets a leading space and is measured in the ruler font on a separate canvas, then
    // placed 4 pixels left of the line's end and centred on its row.
    const SIZE size = measure.GetTextExtent(" 80");
    const int textX = 400 - size.cx - 4;

    const auto texts = m_canvas.CallsOf(RecordedCall::Kind::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, " 80");
    EXPECT_EQ(texts[0].points.at(0).x, textX);
    EXPECT_EQ(texts[0].points.at(0).y, 120 - size.cy / 2);
    EXPECT_EQ(texts[0].state.textColor, RGB(200, 0, 0));
    EXPECT_EQ(texts[0].state.bkMode, TRANSPARENT);

    const auto lines = m_canvas.LinesDrawn();
    ASSERT_EQ(lines.size(), 2u);
    // The line is split around the text, leaving a gap exactly as wide as the label.
    EXPECT_TRUE(SamePoints({lines[0].from, lines[0].to}, {{10, 120}, {textX, 120}}));
    EXPECT_TRUE(SamePoints({lines[1].from, lines[1].to}, {{textX + size.cx, 120}, {400, 120}}));
    // The dotted pen is expected as a geometric pen, keeping its width and colour.
    EXPECT_EQ(lines[0].pen.style, PS_GEOMETRIC | PS_DOT);
    EXPECT_EQ(lines[0].pen.width, 2);
    EXPECT_EQ(lines[0].pen.color, RGB(200, 0, 0));
    // The pen, font and colours do not outlive the call.
    EXPECT_EQ(m_canvas.State().pen, plat::GdiState{}.pen);
    EXPECT_EQ(m_canvas.State().textColor, plat::GdiState{}.textColor);
}

TEST_F(PrimitivesTest, ToolOutlines) {
    // On a white background the zoom rectangle is expected in black, while it keeps the tool's pen
    // width of 3.
    m_chart->GetPreferences().COLOR_CHART_BACKGROUND = RGB(255, 255, 255);
    const auto tool = CreateDrawingTool(23, *m_chart);
    ASSERT_TRUE(tool);
    tool->Settings().linePen = LOGPEN{PS_SOLID, POINT{3, 0}, RGB(0, 0, 200)};
    const std::vector<POINT> points{{50, 60}, {150, 20}};

    m_renderer->DrawZoomRectangle(points, *tool);
    auto lines = m_canvas.LinesDrawn();
    ASSERT_EQ(lines.size(), 4u);
    // The four sides run from the first point horizontally, then around through the other corners
    // back to the start.
    EXPECT_TRUE(SamePoints({lines[0].from, lines[0].to, lines[1].to, lines[2].to, lines[3].to},
                           {{50, 60}, {150, 60}, {150, 20}, {50, 20}, {50, 60}}));
    EXPECT_EQ(lines[0].pen.color, RGB(0, 0, 0));
    EXPECT_EQ(lines[0].pen.width, 3);

    m_canvas.Clear();
    m_renderer->DrawRectangleSides(points, *tool);
    lines = m_canvas.LinesDrawn();
    ASSERT_EQ(lines.size(), 2u);
    // Only the two vertical sides are drawn, each from the lower point to the upper.
    EXPECT_TRUE(SamePoints({lines[0].from, lines[0].to, lines[1].from, lines[1].to},
                           {{50, 60}, {50, 20}, {150, 20}, {150, 60}}));
    EXPECT_EQ(lines[0].pen.style & PS_GEOMETRIC, PS_GEOMETRIC);

    m_canvas.Clear();
    tool->SetSelected(true);
    // Four of the seven screen points are off the origin and four handles are expected, each
    // reaching 2 pixels around its point: (10, 11) gives left 8 and bottom 13.
    tool->ScreenPoints() = {{0, 0}, {10, 11}, {0, 0}, {30, 31}, {40, 41}, {0, 0}, {60, 61}};
    m_renderer->DrawCircleTool(points, *tool);
    const auto ellipses = m_canvas.CallsOf(RecordedCall::Kind::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    // The circle uses a null brush, so its inside is not painted.
    EXPECT_EQ(ellipses[0].state.brush.style, static_cast<UINT>(BS_NULL));
    const auto handles = m_canvas.CallsOf(RecordedCall::Kind::Rectangle);
    ASSERT_EQ(handles.size(), 4u);
    EXPECT_EQ(handles[0].rect.left, 8);
    EXPECT_EQ(handles[0].rect.bottom, 13);
    EXPECT_EQ(handles[3].rect.left, 58);
    // The handles are filled with the brush the canvas had before.
    EXPECT_EQ(handles[0].state.brush, plat::GdiState{}.brush);

    // Fewer than two points draw nothing.
    m_canvas.Clear();
    // Both calls are given fewer than two points, and nothing may be recorded.
    m_renderer->DrawCircleTool({{1, 1}}, *tool);
    m_renderer->DrawZoomRectangle({}, *tool);
    EXPECT_TRUE(m_canvas.Calls().empty());
}

}  // namespace
}  // namespace render_test
