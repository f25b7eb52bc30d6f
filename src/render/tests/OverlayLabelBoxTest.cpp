/*
 * Checks how the overlay label box stacks its tag rows and how the OpenGL view picks its tags,
 * then draws the label layer through the GDI renderer onto a recording canvas. LabelBoxRows turns
 * tag codes into rows from the box's bottom up, and OpenGlTagCodes supplies the tags that
 * OpenGlTagFitRows counts for room.
 */
#include <gtest/gtest.h>

#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/ChartRendererGDI.h"
#include "render/OverlayLabelBox.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

using plat::RecordedCall;

TEST(OverlayLabelBoxTest, RowsRiseFromTheBottomAndNeedRoom) {
    const RECT box{500, 380, 560, 400};
    // Row height 10 and two rows in a 20-pixel box: the first code, 29, takes the bottom row from
    // 390 to 400, and code 31, the highlighted one, takes the row above it.
    const auto rows = render::LabelBoxRows(box, 16, 10, {29, 31}, 31, 2);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].label, "BB");
    EXPECT_EQ(rows[0].rect.bottom, 400);
    EXPECT_EQ(rows[0].rect.top, 390);
    EXPECT_FALSE(rows[0].highlighted);
    EXPECT_EQ(rows[1].label, "MA");
    EXPECT_EQ(rows[1].rect.top, 380);
    EXPECT_TRUE(rows[1].highlighted);
    // Two rows would reach 380, above the limit of 385, so no row is given; with no codes and no
    // rows the list is empty too.
    EXPECT_TRUE(render::LabelBoxRows(box, 385, 10, {29, 31}, -1, 2).empty());
    EXPECT_TRUE(render::LabelBoxRows(box, 0, 10, {}, -1, 0).empty());
    // A row counted without a tag takes room too.
    EXPECT_TRUE(render::LabelBoxRows(box, 375, 10, {29, 31}, -1, 3).empty());
    // Three rows would reach 370, above 375; two reach 380 and fit.
    EXPECT_EQ(render::LabelBoxRows(box, 375, 10, {29, 31}, -1, 2).size(), 2U);
}

// The OpenGL view's tags leave the ATR stop out and count pivot points shown
// on a weekly or monthly chart for room, without a tag.
TEST(OverlayLabelBoxTest, OpenGlTagsAndTheirFitCount) {
    struct Case {
        std::vector<int> rows;
        bool pivots;
        int mode;
        std::vector<int> tags;
        int fit;
    };
    const Case cases[] = {
        {{29, 35, 42}, false, 5, {29, 35}, 2},
        {{29}, true, 6, {29}, 2},
        {{29, 33}, true, 5, {29, 33}, 2},
        {{42}, false, 7, {}, 0},
    };
    for (const Case& c : cases) {
        const std::vector<int> tags = render::OpenGlTagCodes(c.rows);
        EXPECT_EQ(tags, c.tags) << c.mode;
        // Mode 6 with pivots adds one room row to the single tag; mode 5 with pivots adds none.
        EXPECT_EQ(render::OpenGlTagFitRows(tags, c.pivots, c.mode), c.fit) << c.mode;
    }
}

class LabelBoxLayerTest : public RendererFixture {};

TEST_F(LabelBoxLayerTest, PivotRowOnlyUpToDailyChartsAndTheBorderLine) {
    const auto chart = OpenChart(10);
    auto& prefs = chart->GetPreferences();
    prefs.BOOL_OVERLAY_SHOW_PVT_DAILY = true;
    prefs.BOOL_OVERLAY_SHOW_MA = true;
    prefs.BOOL_CHART_SHOW_BOARDER = false;
    MakeRenderer(m_canvas, *chart)->DrawPsarHistLabels();
    EXPECT_EQ(m_canvas.TextsDrawn(), (std::vector<std::string>{"MA", "PVT"}));
    EXPECT_EQ(m_canvas.LinesDrawn().size(), 2U);

    chart->SetTimeFrame(6);
    prefs.BOOL_CHART_SHOW_BOARDER = true;
    m_canvas.Clear();
    // At time frame 6 the pivot row is left out although the daily pivot preference stays on.
    MakeRenderer(m_canvas, *chart)->DrawPsarHistLabels();
    EXPECT_EQ(m_canvas.TextsDrawn(), (std::vector<std::string>{"MA"}));
    const auto lines = m_canvas.LinesDrawn();
    ASSERT_EQ(lines.size(), 2U);
    const RECT box = chart->GetRect(kRegionOverlayLegend);
    // With the border on, the second line runs from the legend box's left edge to its bottom.
    EXPECT_EQ(lines[1].from.x, box.left);
    EXPECT_EQ(lines[1].to.y, box.bottom);
}

}  // namespace
}  // namespace render_test
