#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "platform/ShellColors.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/GLRendererFixture.h"
#include "render/tests/RulersTestSupport.h"

namespace render_test {
namespace {

class PriceRulerGLTest : public GLRendererFixture {
protected:
    // Three bars from 100 to 120 at the right, so the left of the price area
    // shows the grid alone.
    std::shared_ptr<CChart> OpenRange() {
        const auto chart = OpenBars({{100, 120, 100, 110}, {110, 120, 100, 105}, {105, 120, 100, 115}});
        auto& prefs = chart->GetPreferences();
        prefs.COLOR_RULER_BG = kRulerBackground;
        prefs.COLOR_CHART_GRID_LINES = kGrid;
        return chart;
    }

    // The rows of the grid colour in one column of the price area.
    std::vector<int> GridRowsAt(const CChart& chart, int x) const {
        const RECT area = chart.GetRect(kRegionPriceArea);
        std::vector<int> rows;
        for (int y = area.top; y < area.bottom; ++y) {
            if (m_context.Pixel(x, y) == kGrid) {
                rows.push_back(y);
            }
        }
        return rows;
    }
};

TEST_F(PriceRulerGLTest, WithoutBarsOnlyTheRulerIsFilled) {
    const auto chart = OpenChart(0);
    auto& prefs = chart->GetPreferences();
    prefs.COLOR_RULER_BG = kRulerBackground;
    prefs.COLOR_CHART_GRID_LINES = kGrid;
    m_context.ClearToBlack();
    ChartRendererGL renderer(m_context, kGLTile, *m_document, chart->GetChartId(), m_api, true);
    renderer.DrawPriceRuler();
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    EXPECT_EQ(CountOf(kRulerBackground, ruler), (ruler.right - ruler.left) * (ruler.bottom - ruler.top));
    EXPECT_EQ(CountOf(kGrid, kGLTile), 0);
}

TEST_F(PriceRulerGLTest, FixedStepRulesEachMultipleOnceAndBehindTheBars) {
    const auto chart = OpenRange();
    auto& prefs = chart->GetPreferences();
    const int mode = chart->GetTimeFrameMode();
    prefs.BOOL_CHART_H_SCALE_AUTO[mode] = false;
    prefs.VAL_CHART_VERT_RULING[mode] = 5.0;
    DrawTile(*chart);

    const RECT area = chart->GetRect(kRegionPriceArea);
    std::vector<int> expected;
    for (const double price : {100.0, 105.0, 110.0, 115.0, 120.0}) {
        const int y = chart->PriceToY(price);
        if (y >= area.top && y < area.bottom) {
            expected.push_back(y);
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(GridRowsAt(*chart, area.left + 3), expected);
    // The bars hide the grid where they cross it: the last bar's range line
    // spans 100 to 120.
    const int x = chart->TimeToX(chart->GetBarDate(2));
    EXPECT_NE(m_context.Pixel(x, chart->PriceToY(110.0)), kGrid);
    // The grid stops at the ruler, whose row carries the label of the step.
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    const int y110 = chart->PriceToY(110.0);
    EXPECT_EQ(CountOf(kGrid, RECT{ruler.left, y110, ruler.right, y110 + 1}), 0);
}

TEST_F(PriceRulerGLTest, ZeroFixedStepDrawsNoGrid) {
    const auto chart = OpenRange();
    const int mode = chart->GetTimeFrameMode();
    chart->GetPreferences().BOOL_CHART_H_SCALE_AUTO[mode] = false;
    chart->GetPreferences().VAL_CHART_VERT_RULING[mode] = 0.0;
    DrawTile(*chart);
    EXPECT_EQ(CountOf(kGrid, kGLTile), 0);
}

TEST_F(PriceRulerGLTest, MiddleLineAndMarginGuidesInTheShade) {
    const auto chart = OpenRange();
    auto& prefs = chart->GetPreferences();
    prefs.FLT_CHART_MARGINS[0] = 10.0F;
    prefs.FLT_CHART_MARGINS[1] = 20.0F;
    DrawTile(*chart);
    const COLORREF shade = plat::ContrastColor(kRulerBackground, 48);
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    const RECT area = chart->GetRect(kRegionPriceArea);
    const int h = area.bottom - area.top;
    const int top = ruler.top + h * 10 / 100;
    const int bottom = ruler.top + h - h * 20 / 100;
    const int middle = chart->GetRect(kRegionRulerRight).left;
    // Guides across the ruler, their triangles filled at its inner edge.
    EXPECT_EQ(m_context.Pixel(ruler.right - 3, top), shade);
    EXPECT_EQ(m_context.Pixel(ruler.right - 3, bottom), shade);
    EXPECT_EQ(m_context.Pixel(ruler.left + 3, top - 1), shade);
    EXPECT_EQ(m_context.Pixel(ruler.left + 3, bottom + 1), shade);
    // The dotted middle line: some rows in the shade, some not.
    // (A line on a pixel edge may fall on either side of it.)
    const int dotted = CountOf(shade, RECT{middle - 1, top + 2, middle + 1, bottom - 2});
    EXPECT_GT(dotted, 0);
    EXPECT_LT(dotted, bottom - top - 4);
}

// The OpenGL grid lies on the rows the GDI ruler rules.
struct RulingCase {
    const char* name;
    bool automatic;
    double ruling;
    bool logarithmic;
};

TEST_F(PriceRulerGLTest, GridRowsAgreeWithTheGdiRuler) {
    const RulingCase cases[] = {
        {"fixed 5", false, 5.0, false},    {"fixed 2", false, 2.0, false},
        {"fixed 0.5", false, 0.5, false},  {"auto 4", true, 4.0, false},
        {"auto 10", true, 10.0, false},    {"auto below 1", true, 0.3, false},
        {"log fixed 5", false, 5.0, true}, {"log auto 6", true, 6.0, true},
    };
    for (const RulingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chart = OpenRange();
        auto& prefs = chart->GetPreferences();
        const int mode = chart->GetTimeFrameMode();
        prefs.BOOL_CHART_H_SCALE_AUTO[mode] = c.automatic;
        prefs.VAL_CHART_VERT_RULING[mode] = c.ruling;
        prefs.BOOL_CHART_SCALE_LOG[mode] = c.logarithmic;
        DrawTile(*chart);
        const RECT area = chart->GetRect(kRegionPriceArea);
        const RECT ruler = chart->GetRect(kRegionPriceRuler);
        const std::vector<int> drawn = GridRowsAt(*chart, area.left + 3);

        auto gdi = MakeRenderer(m_canvas, *chart, kGLTile);
        m_canvas.Clear();
        gdi->DrawPriceRuler();
        // Both views lay the chart out alike from top to bottom; the ruler's
        // width follows each view's text measure.
        ASSERT_EQ(chart->GetRect(kRegionPriceArea).top, area.top);
        ASSERT_EQ(chart->GetRect(kRegionPriceArea).bottom, area.bottom);
        ASSERT_EQ(chart->GetRect(kRegionPriceRuler).bottom, ruler.bottom);
        std::vector<int> ruled;
        for (const int y : RowsOf(LinesOfColour(m_canvas, kGrid))) {
            if (y >= area.top && y < area.bottom) {
                ruled.push_back(y);
            }
        }
        EXPECT_FALSE(ruled.empty());
        EXPECT_EQ(drawn, ruled);
    }
}

}  // namespace
}  // namespace render_test
