#include <gtest/gtest.h>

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
    const auto rows = render::LabelBoxRows(box, 16, 10, {29, 31}, 31);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].label, "BB");
    EXPECT_EQ(rows[0].rect.bottom, 400);
    EXPECT_EQ(rows[0].rect.top, 390);
    EXPECT_FALSE(rows[0].highlighted);
    EXPECT_EQ(rows[1].label, "MA");
    EXPECT_EQ(rows[1].rect.top, 380);
    EXPECT_TRUE(rows[1].highlighted);
    EXPECT_TRUE(render::LabelBoxRows(box, 385, 10, {29, 31}, -1).empty());
    EXPECT_TRUE(render::LabelBoxRows(box, 0, 10, {}, -1).empty());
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
    MakeRenderer(m_canvas, *chart)->DrawPsarHistLabels();
    EXPECT_EQ(m_canvas.TextsDrawn(), (std::vector<std::string>{"MA"}));
    const auto lines = m_canvas.LinesDrawn();
    ASSERT_EQ(lines.size(), 2U);
    const RECT box = chart->GetRect(kRegionOverlayLegend);
    EXPECT_EQ(lines[1].from.x, box.left);
    EXPECT_EQ(lines[1].to.y, box.bottom);
}

}  // namespace
}  // namespace render_test
