/*
 * Tests of the price ruler as the GDI renderer draws it on a recording canvas: the background
 * fill, grid lines at multiples of a fixed or automatic step, their clipping, the margin guides,
 * triangles and dotted middle line, and the pane backgrounds. DrawRuler makes a fresh renderer and
 * empties the record before drawing. RulingRows then picks out the rows of grid-coloured lines
 * only. OnMultiple checks a row against the chart's own price mapping, so the tests do not depend
 * on the exact scale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "platform/ShellColors.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/RulersTestSupport.h"

namespace render_test {
namespace {

using plat::RecordedCall;

class PriceRulerLayerTest : public RendererFixture {
protected:
    // Draws the static ruler of the chart alone.
    void DrawRuler(const CChart& chart) {
        auto renderer = MakeRenderer(m_canvas, chart);
        // Clearing after the renderer is made leaves only the calls of DrawPriceRuler in the
        // record.
        m_canvas.Clear();
        renderer->DrawPriceRuler();
    }

    std::vector<int> RulingRows(const CChart& chart) const {
        // Only grid-coloured lines count as ruling; the guides and the middle line use other
        // colours, so they are left out.
        return RowsOf(LinesOfColour(m_canvas, chart.GetPreferences().COLOR_CHART_GRID_LINES));
    }

    // Whether the row is where the chart puts a multiple of the step.
    static bool OnMultiple(CChart& chart, int row, double step) {
        // Maps the row to a price, rounds it to the nearest multiple and maps that back; the
        // 1-pixel tolerance absorbs integer rows. With step 2, a price of 97.9 rounds to 98, and
        // the row passes if PriceToY(98) is within one row of it.
        const double price = chart.YToPrice(0, row);
        const double multiple = std::round(price / step) * step;
        return std::abs(chart.PriceToY(multiple) - row) <= 1;
    }
};

TEST_F(PriceRulerLayerTest, WithoutBarsOnlyTheRulerIsFilled) {
    // With no bars there is nothing to scale, so the expectations demand exactly one fill in the
    // ruler colour and no lines at all.
    const auto chart = OpenChart(0);
    DrawRuler(*chart);
    const auto fills = m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect);
    ASSERT_EQ(fills.size(), 1U);
    EXPECT_EQ(fills[0].color, chart->GetPreferences().COLOR_RULER_BG);
    EXPECT_TRUE(m_canvas.LinesDrawn().empty());
}

TEST_F(PriceRulerLayerTest, FixedStepRulesEveryMultipleInsideTheRuler) {
    const auto chart = OpenChart(40);  // closes 100 to 139
    auto& prefs = chart->GetPreferences();
    // With the automatic scale off, the ruling value is read as a price step of 2 rather than as a
    // number of divisions.
    prefs.BOOL_CHART_H_SCALE_AUTO[CChart::kDailyMode] = false;
    prefs.VAL_CHART_VERT_RULING[CChart::kDailyMode] = 2.0;
    DrawRuler(*chart);

    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    const RECT area = chart->GetRect(kRegionPriceArea);
    const auto grid = LinesOfColour(m_canvas, prefs.COLOR_CHART_GRID_LINES);
    ASSERT_FALSE(grid.empty());
    for (const auto& line : grid) {
        // From 4 pixels inside the ruler to the price area's left edge.
        EXPECT_EQ(line.from.x, ruler.left + 4);
        EXPECT_EQ(line.to.x, area.left);
        EXPECT_EQ(line.pen.width, 1);
        EXPECT_TRUE(OnMultiple(*chart, line.from.y, 2.0)) << line.from.y;
    }
    // Every even price well inside the area has its line.
    const std::vector<int> rows = RulingRows(*chart);
    // 96 to 144 spans past the bars' lows of 99 and highs of 140; rows within 2 pixels of the
    // area's top or bottom are skipped, so only rows well inside are required.
    for (int price = 96; price <= 144; price += 2) {
        const int y = chart->PriceToY(price);
        if (y > area.top + 2 && y < area.bottom - 2) {
            EXPECT_NE(std::find(rows.begin(), rows.end(), y), rows.end()) << price;
        }
    }
    // The lines are clipped at 4 pixels inside the ruler.
    const auto lines = m_canvas.CallsOf(RecordedCall::Kind::Line);
    ASSERT_FALSE(lines.empty());
    // The clip in force at the last line call must end 4 pixels into the ruler, matching the
    // lines' start.
    ASSERT_TRUE(lines.back().state.clip.has_value());
    EXPECT_EQ(lines.back().state.clip->Bounds().right, ruler.left + 4);
}

TEST_F(PriceRulerLayerTest, AutomaticStepGivesAboutTheDivisionsOverTheRuler) {
    const auto chart = OpenChart(40);
    // In automatic mode the value is a division count; the row count may fall one short or run two
    // over, so 5 divisions allow 4 to 7 rows.
    for (const double divisions : {3.0, 5.0, 10.0}) {
        chart->GetPreferences().VAL_CHART_VERT_RULING[CChart::kDailyMode] = divisions;
        DrawRuler(*chart);
        const auto rows = RulingRows(*chart);
        EXPECT_GE(static_cast<double>(rows.size()), divisions - 1) << divisions;
        EXPECT_LE(static_cast<double>(rows.size()), divisions + 2) << divisions;
    }
}

TEST_F(PriceRulerLayerTest, NegativePricesAreRuledAsSparselyAsPositiveOnes) {
    // A spread quoted from -20 to +19: a remainder with the price's sign
    // would rule every other row below zero.
    const auto chart = OpenChart(0);
    std::vector<PriceRecord> bars;
    for (int day = 0; day < 40; ++day) {
        // Closes run from -20 to 19 with highs and lows one beyond, about 41 price units, so step
        // 2 gives roughly 20 rows, hence the bounds of 18 to 23.
        const double close = day - 20.0;
        bars.push_back(OhlcBar(day, close, close + 1, close - 1, close));
    }
    FillBars(*chart, bars);
    chart->GetPreferences().BOOL_CHART_H_SCALE_AUTO[CChart::kDailyMode] = false;
    chart->GetPreferences().VAL_CHART_VERT_RULING[CChart::kDailyMode] = 2.0;
    DrawRuler(*chart);
    const auto rows = RulingRows(*chart);
    EXPECT_GE(rows.size(), 18U);
    EXPECT_LE(rows.size(), 23U);
    for (const int row : rows) {
        EXPECT_TRUE(OnMultiple(*chart, row, 2.0)) << row;
    }
}

TEST_F(PriceRulerLayerTest, ZeroStepAndFlatSeries) {
    // A fixed step of 0 rules nothing.
    const auto chart = OpenChart(40);
    chart->GetPreferences().BOOL_CHART_H_SCALE_AUTO[CChart::kDailyMode] = false;
    // A step of 0 cannot be walked, so no grid rows are expected.
    chart->GetPreferences().VAL_CHART_VERT_RULING[CChart::kDailyMode] = 0.0;
    DrawRuler(*chart);
    EXPECT_TRUE(RulingRows(*chart).empty());

    // A series that never moves still has a scale: the ruling stays within
    // the price area.
    const auto flat = OpenChart(0, "GBPUSD");
    std::vector<PriceRecord> bars;
    for (int day = 0; day < 10; ++day) {
        // High, low and close all equal 1.5, so the price range is empty; rows are allowed up to 2
        // pixels beyond the area.
        bars.push_back(OhlcBar(day, 1.5, 1.5, 1.5, 1.5));
    }
    FillBars(*flat, bars);
    DrawRuler(*flat);
    const RECT area = flat->GetRect(kRegionPriceArea);
    for (const int row : RulingRows(*flat)) {
        EXPECT_GE(row, area.top - 2);
        EXPECT_LE(row, area.bottom + 2);
    }
}

TEST_F(PriceRulerLayerTest, MarginGuidesAndTheMiddleLine) {
    const auto chart = OpenChart(40);
    DrawRuler(*chart);
    const auto& prefs = chart->GetPreferences();
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    const RECT area = chart->GetRect(kRegionPriceArea);
    // The shade is the ruler background contrasted by 48; the middle line and the second triangle
    // are both drawn in it.
    const COLORREF shade = plat::ContrastColor(prefs.COLOR_RULER_BG, 48);

    // The dotted middle line down the ruler's right half.
    const RECT rightHalf = chart->GetRect(kRegionRulerRight);
    const auto shaded = LinesOfColour(m_canvas, shade);
    ASSERT_EQ(shaded.size(), 1U);
    EXPECT_EQ(shaded[0].from.x, rightHalf.left);
    // PS_STYLE_MASK strips the other pen bits so only the dot style is compared.
    EXPECT_EQ(shaded[0].pen.style & PS_STYLE_MASK, PS_DOT);

    // The guides at the margins, in the canvas's own pen, across the ruler.
    const int height = area.bottom - area.top;
    // The margins are 5 percent of the price area's height, measured from the ruler's top: a
    // height of 400 puts the guides at ruler.top + 20 and ruler.top + 380.
    const int top = ruler.top + static_cast<int>(height * 5.0 / 100);
    const int bottom = ruler.top + height - static_cast<int>(height * 5.0 / 100);
    // A default GdiState gives the pen the canvas starts with, which is the colour the guides are
    // expected in.
    const auto guides = LinesOfColour(m_canvas, plat::GdiState{}.pen.color);
    ASSERT_EQ(guides.size(), 2U);
    EXPECT_EQ(guides[0].from.y, top);
    EXPECT_EQ(guides[1].from.y, bottom);
    EXPECT_EQ(guides[0].from.x, ruler.left);
    EXPECT_EQ(guides[0].to.x, ruler.right);

    const auto triangles = m_canvas.CallsOf(RecordedCall::Kind::Polygon);
    ASSERT_EQ(triangles.size(), 2U);
    // The tip lies on the guide at the ruler's left edge, the base 4 pixels in and 4 above and
    // below, and the outline closes on its first point.
    EXPECT_TRUE(SamePoints(
        triangles[0].points,
        {{ruler.left, top}, {ruler.left + 4, top - 4}, {ruler.left + 4, top + 4}, {ruler.left, top}}));
    EXPECT_EQ(triangles[1].state.brush.color, shade);
}

TEST_F(PriceRulerLayerTest, PaneBackgroundsFillEveryPane) {
    const auto chart = OpenChart(40);
    AddIndicatorPane(*chart);
    AddIndicatorPane(*chart);
    auto renderer = MakeRenderer(m_canvas, *chart);
    m_canvas.Clear();
    renderer->DrawPaneBackgrounds();
    // The chart may start with panes of the default layout; each is filled.
    const int panes = chart->GetPaneCount();
    ASSERT_GE(panes, 2);
    const auto fills = m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect);
    // One fill per pane, in pane order, each covering that pane's top and bottom.
    ASSERT_EQ(fills.size(), static_cast<std::size_t>(panes));
    for (int i = 0; i < panes; ++i) {
        const IndicatorPane::Rect& r = chart->GetPane(i)->GetRect();
        EXPECT_EQ(fills[static_cast<std::size_t>(i)].rect.top, r.top);
        EXPECT_EQ(fills[static_cast<std::size_t>(i)].rect.bottom, r.bottom);
        EXPECT_EQ(fills[static_cast<std::size_t>(i)].color, chart->GetPreferences().COLOR_CHART_BACKGROUND);
    }
}

}  // namespace
}  // namespace render_test
