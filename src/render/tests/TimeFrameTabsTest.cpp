/*
 * Tests the time-frame tab strip. CustomTabLabel gives a custom frame's text, LayoutTimeFrameTabs
 * places present tabs in 45-pixel slots without gaps, and TabOutline gives the tab's slanted
 * outline. The GDI layer is checked to draw tabs in the slots the chart's hit test reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/ChartRendererGDI.h"
#include "render/TimeFrameTabs.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

using plat::RecordedCall;

// Five custom frames, with a shown flag for each and minutes defaulting to 1, 5, 15, 30 and 60.
render::CustomTabs Custom(std::array<bool, 5> shown, std::array<int, 5> minutes = {1, 5, 15, 30, 60}) {
    render::CustomTabs custom;
    custom.shown = shown;
    custom.minutes = minutes;
    return custom;
}

TEST(TimeFrameTabsTest, CustomLabels) {
    struct Case {
        int minutes;
        bool selected;
        const char* label;
    };
    // Unselected frames over 60 minutes read hours:minutes: 61 → "1:01", 90 → "1:30", 1440 →
    // "24:00". Selected frames read plain minutes.
    for (const Case c : {Case{60, false, "60"}, Case{61, false, "1:01"}, Case{1440, false, "24:00"},
                         Case{90, false, "1:30"}, Case{90, true, "90"}, Case{120, true, "120"}}) {
        EXPECT_EQ(render::CustomTabLabel(c.minutes, c.selected), c.label) << c.minutes;
    }
}

TEST(TimeFrameTabsTest, PresentTabsTakeSlotsWithoutGaps) {
    // With no custom frame shown, three fixed tabs start at 10, Day first. The third is at 10 +
    // 2·45 = 100, and its outline ends 53 further right, at 153.
    const auto none = render::LayoutTimeFrameTabs(10, Custom({false, false, false, false, false}));
    ASSERT_EQ(none.size(), 3U);
    EXPECT_EQ(none[0].label, "Day");
    EXPECT_EQ(none[0].left, 10);
    EXPECT_EQ(render::TabOutline(none[2].left, 0, 13)[3].x, 10 + 90 + 53);

    // Shown frames 1, 3 and 4 take slots 0 to 2 at 0, 45 and 90, and Day follows in slot 3.
    const auto some = render::LayoutTimeFrameTabs(0, Custom({false, true, false, true, true}));
    ASSERT_EQ(some.size(), 6U);
    EXPECT_EQ(some[0].mode, 1);
    EXPECT_EQ(some[1].mode, 3);
    EXPECT_EQ(some[2].mode, 4);
    EXPECT_EQ(some[2].left, 90);
    EXPECT_EQ(some[3].label, "Day");
    // The sides slant 6 pixels: 45 to 51 on the left and 92 to 98 on the right, so the outline is
    // 53 wide.
    const auto outline = render::TabOutline(45, 100, 113);
    EXPECT_EQ(outline[0].x, 45);
    EXPECT_EQ(outline[1].x, 51);
    EXPECT_EQ(outline[1].y, 113);
    EXPECT_EQ(outline[2].x, 92);
    EXPECT_EQ(outline[3].x, 98);
}

class TimeFrameTabsLayerTest : public RendererFixture {};

TEST_F(TimeFrameTabsLayerTest, TabsSitInTheSlotsTheHitTestFinds) {
    const auto chart = OpenChart(10);
    // Frame 1 is hidden and frame 2 is set to 90 minutes and selected. That leaves four custom
    // tabs and three fixed ones.
    chart->SetCustomFrameShown(1, false);
    chart->SetCustomFrameMinutes(2, 90);
    chart->SetTimeFrame(2);
    const auto renderer = MakeRenderer(m_canvas, *chart);
    renderer->DrawTimeFrameTabs();
    const RECT strip = chart->GetRect(kRegionButtonStrip);
    const auto polygons = m_canvas.CallsOf(RecordedCall::Kind::Polygon);
    // Seven present tabs right to left, then the selected one again.
    ASSERT_EQ(polygons.size(), 8U);
    for (int i = 0; i < 7; ++i) {
        const int left = polygons[static_cast<std::size_t>(i)].points[0].x;
        // Tabs are drawn right to left, so the i-th polygon is in slot 6 − i.
        EXPECT_EQ(left, strip.left + (6 - i) * 45);
        // Both ends of a 45-pixel slot hit the same tab.
        EXPECT_EQ(chart->HitTestTimeFrameButtons(left + 44, strip.top + 1),
                  chart->HitTestTimeFrameButtons(left, strip.top + 1));
    }
    // The selected 90-minute tab is the second slot and reads 90.
    EXPECT_EQ(polygons.back().points[0].x, strip.left + 45);
    EXPECT_EQ(chart->HitTestTimeFrameButtons(strip.left + 45, strip.top + 1), 2);
    const auto texts = m_canvas.TextsDrawn();
    // The sixth text is slot 1's first, unselected label. The selected redraw reads plain minutes.
    EXPECT_EQ(texts[5], "1:30");
    EXPECT_EQ(texts.back(), "90");

    m_canvas.Clear();
    // A renderer built with false as its last argument draws no tabs.
    MakeRenderer(m_canvas, *chart, kTile, false)->DrawTimeFrameTabs();
    EXPECT_TRUE(m_canvas.Calls().empty());
}

}  // namespace
}  // namespace render_test
