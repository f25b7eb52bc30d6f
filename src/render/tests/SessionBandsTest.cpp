/*
 * Tests the session-band helpers and the GDI time-zone layer. WalkSessionBands gets a range, a
 * step and a per-session membership predicate, and is checked for where bands open and close.
 * BandOverlap is run over a table of partner bands. SessionLabel and SessionPartners are checked
 * for fixed sessions, and the layer test expects the recording canvas to stay empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/ChartRendererGDI.h"
#include "render/SessionBands.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

using plat::RecordedCall;

TEST(SessionBandsTest, BandsCloseAtTheFirstSlotOutsideAndAtTheRightEdge) {
    // Session 0 holds x 20 .. 49, session 1 from x 70 on.
    const auto bands = render::WalkSessionBands(0, 95, 10, [](int session, int x) {
        return session == 0 ? x >= 20 && x < 50 : session == 1 && x >= 70;
    });
    ASSERT_EQ(bands[0].size(), 1U);
    EXPECT_EQ(bands[0][0].start, 20);
    EXPECT_EQ(bands[0][0].end, 50);
    ASSERT_EQ(bands[1].size(), 1U);
    EXPECT_EQ(bands[1][0].end, 95);
    // Session 2 is never inside, so it gets no band. A step of 0 gives no band even with a
    // predicate that is always true.
    EXPECT_TRUE(bands[2].empty());
    EXPECT_TRUE(render::WalkSessionBands(0, 95, 0, [](int, int) { return true; })[0].empty());
}

TEST(SessionBandsTest, OverlapIsThePlainIntersection) {
    struct Case {
        render::Band a;
        render::Band b;
        bool overlaps;
        render::Band shared;
    };
    // The shared band is the larger start and the smaller end. {10, 50} and {50, 80} only touch at
    // 50 and do not overlap, so band ends are exclusive.
    for (const Case& c : {Case{{10, 50}, {30, 80}, true, {30, 50}}, Case{{10, 50}, {0, 20}, true, {10, 20}},
                          // A partner band wider than A on both sides.
                          Case{{10, 50}, {0, 80}, true, {10, 50}}, Case{{10, 50}, {20, 30}, true, {20, 30}},
                          Case{{10, 50}, {50, 80}, false, {}}, Case{{10, 50}, {60, 80}, false, {}}}) {
        render::Band shared;
        EXPECT_EQ(render::BandOverlap(c.a, c.b, shared), c.overlaps) << c.b.start << " " << c.b.end;
        if (c.overlaps) {
            EXPECT_EQ(shared.start, c.shared.start);
            EXPECT_EQ(shared.end, c.shared.end);
        }
    }
}

TEST(SessionBandsTest, NarrowBandsShowTheShortName) {
    // Each character is 6 pixels wide, so "New York" (8 characters) needs 48. It fits a width of
    // 48, and at 47 the short name is used.
    const auto width = [](const std::string& text) { return static_cast<int>(text.size()) * 6; };
    EXPECT_EQ(render::SessionLabel(1, 48, width), "New York");
    EXPECT_EQ(render::SessionLabel(1, 47, width), "NYC");
    EXPECT_EQ(render::SessionPartners(0), (std::vector<int>{1, 3}));
    EXPECT_EQ(render::SessionPartners(3), (std::vector<int>{0, 2}));
}

class TimeZonesLayerTest : public RendererFixture {};

TEST_F(TimeZonesLayerTest, DailyChartsAndSwitchedOffZonesDrawNothing) {
    const auto chart = OpenChart(30);
    chart->GetPreferences().BOOL_OVERLAY_SHOW_T_ZONE = false;
    MakeRenderer(m_canvas, *chart)->DrawTimeZones();
    // A daily chart draws no zones, whether the zone setting is on or off.
    EXPECT_TRUE(m_canvas.Calls().empty());
    chart->GetPreferences().BOOL_OVERLAY_SHOW_T_ZONE = true;
    MakeRenderer(m_canvas, *chart)->DrawTimeZones();
    EXPECT_TRUE(m_canvas.Calls().empty());
}

}  // namespace
}  // namespace render_test
