/*
 * Checks CChart's layout and hit testing against fixed pixel rectangles. Layout gets a client
 * rectangle, a font height and a price text width, and stores one rectangle per region and per
 * pane. The hit tests (RegionFromPoint, HitTestRegion, PaneFromPoint, the time-frame buttons,
 * indicator labels, legend rows, splitter) read those stored rectangles. So tests set preferences
 * and add panes first, then lay out, then probe points. Two tests also probe once before any pane
 * exists, to check the empty case.
 */
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "chart/CChart.h"
#include "chart/tests/ChartTestSupport.h"

// Found by argument-dependent lookup, beside RECT.
static bool operator==(const RECT& a, const RECT& b) {
    // Compares all four edges, so EXPECT_EQ can compare rectangles directly.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Lets gtest print a failing RECT as (left, top, right, bottom) rather than as raw bytes.
static std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace chart_test {
namespace {

// Default font height for Layout. The intraday test measures its legend rows in multiples of it.
constexpr int kTextHeight = 12;
// Passed to every Layout call in this file.
constexpr int kPriceTextWidth = 60;

class ChartGeometryTest : public ChartFixture {
protected:
    // Defaults to shown buttons, an 800 x 600 client and kTextHeight. Tests override only what
    // changes the rectangles they check.
    void LayOut(CChart& chart, bool showButtons = true, RECT client = {0, 0, 800, 600},
                int textHeight = kTextHeight) {
        chart.Layout(showButtons, client, plat::FontMetrics{.height = textHeight}, kPriceTextWidth);
    }
    // Height of the ruler font from the services' text metrics, not the height passed to Layout.
    // Indicator label rows are measured in it.
    int RulerTextHeight(const CChart& chart) {
        return m_services.TextMetrics().Metrics(chart.GetPreferences().FONT_RULER_FG).height;
    }
};

// No panes and no overlays shown. The splitter is empty, the legend has zero height at 564, the
// pane area equals the price area, and the time-zone strip equals the time axis.
TEST_F(ChartGeometryTest, ADailyChartWithoutPanesIsLaidOutRegionByRegion) {
    const auto chart = MakeChart();
    LayOut(*chart);

    // The price area ends at 735, leaving 65 pixels of ruler: 735 to 768 on the left, 768 to 800
    // on the right. The 23-pixel axis (564 to 587) splits into a 12-pixel upper row and an
    // 11-pixel lower row, with 11-pixel zoom squares at each end. The three 16-pixel header
    // buttons fill 752 to 800.
    const std::pair<int, RECT> expected[] = {
        {kRegionClient, {0, 0, 800, 600}},
        {kRegionHeader, {0, 0, 752, 16}},
        {kRegionCloseButton, {784, 0, 800, 16}},
        {kRegionHideButton, {752, 0, 768, 16}},
        {kRegionMaximizeButton, {768, 0, 784, 16}},
        {kRegionPriceArea, {0, 16, 735, 564}},
        {kRegionRulerLeft, {735, 16, 768, 564}},
        {kRegionTimeAxisUpper, {0, 564, 735, 576}},
        {kRegionSplitter, {0, 0, 0, 0}},
        {kRegionRulerRight, {768, 16, 800, 564}},
        {kRegionTimeAxisLower, {11, 576, 724, 587}},
        {kRegionPriceRuler, {735, 16, 800, 564}},
        {kRegionTimeAxis, {0, 564, 735, 587}},
        {kRegionButtonStrip, {0, 587, 800, 600}},
        {kRegionCorner, {735, 564, 800, 587}},
        {kRegionZoomIn, {0, 576, 11, 587}},
        {kRegionZoomOut, {724, 576, 735, 587}},
        {kRegionOverlayLegend, {735, 564, 800, 564}},
        {kRegionPaneArea, {0, 16, 735, 564}},
        {kRegionTimeZoneStrip, {0, 564, 735, 587}},
    };
    // Each failure message names its region, since all rectangles are checked in one test.
    for (const auto& [region, rect] : expected) {
        EXPECT_EQ(chart->GetRect(region), rect) << "region " << region;
    }
}

// Buttons are hidden here, so the axis reaches the client bottom and the button strip is empty.
TEST_F(ChartGeometryTest, IntradayModesTimeZonesPanesAndTheLegendMoveTheRegions) {
    const auto chart = MakeChart("ES", 0);
    chart->GetPreferences().BOOL_OVERLAY_SHOW_T_ZONE = true;
    chart->GetPreferences().BOOL_OVERLAY_SHOW_MA = true;
    chart->GetPreferences().BOOL_OVERLAY_SHOW_BB = true;
    chart->GetPreferences().BOOL_OVERLAY_SHOW_MAX = true;  // no row of its own
    chart->AddPane();
    chart->AddPane();
    LayOut(*chart, false);

    // The axis leaves a further text row for the intraday dates.
    EXPECT_EQ(chart->GetRect(kRegionTimeAxis), (RECT{0, 600 - 5 - 18 - 12, 735, 600}));
    EXPECT_EQ(chart->GetRect(kRegionButtonStrip), (RECT{0, 0, 0, 0}));
    // The strip sits on the axis top at 565, 17 + 5 pixels tall, so its top is 543.
    const RECT zones{0, 565 - 17 - 5, 735, 565};
    EXPECT_EQ(chart->GetRect(kRegionTimeZoneStrip), zones);
    // Panes of trunc(0.3 / 2 x 527) = 79 pixels stack up from the strip.
    EXPECT_EQ(chart->GetPane(0)->GetRect().bottom, zones.top);
    // Pane 0 is the lowest pane, directly on the strip. Pane 1 stacks on it.
    EXPECT_EQ(chart->GetPane(0)->GetRect().top, zones.top - 79);
    EXPECT_EQ(chart->GetPane(1)->GetRect().top, zones.top - 158);
    // The splitter spans the full 800-pixel width and sits 5 pixels above the top pane. The price
    // area ends at the splitter's top.
    EXPECT_EQ(chart->GetRect(kRegionSplitter), (RECT{0, zones.top - 158 - 5, 800, zones.top - 158}));
    EXPECT_EQ(chart->GetRect(kRegionPriceArea).bottom, zones.top - 163);
    EXPECT_EQ(chart->GetRect(kRegionPaneArea), (RECT{0, zones.top - 158, 735, zones.top}));
    // Two legend rows above the price area's bottom; the ruler ends there.
    const int legendTop = zones.top - 163 - 2 * kTextHeight;
    EXPECT_EQ(chart->GetRect(kRegionOverlayLegend), (RECT{735, legendTop, 800, zones.top - 163}));
    EXPECT_EQ(chart->GetRect(kRegionPriceRuler).bottom, legendTop);
    EXPECT_EQ(chart->GetRect(kRegionRulerLeft).bottom, legendTop);
    EXPECT_EQ(chart->GetRect(kRegionRulerRight).bottom, legendTop);
}

// Each pane gets half of the indicator fraction.
TEST_F(ChartGeometryTest, TwoPanesShareTheIndicatorFractionOfTheHeight) {
    const auto chart = MakeChart();
    chart->AddPane();
    chart->AddPane();
    // A price-and-panes height of 400 pixels: 16 to 416.
    LayOut(*chart, true, RECT{0, 0, 800, 416 + 5 + 18 + 13});
    // 0.3 / 2 x 400 = 60 pixels for each pane.
    EXPECT_EQ(chart->GetPane(0)->GetRect().bottom - chart->GetPane(0)->GetRect().top, 60);
    EXPECT_EQ(chart->GetPane(1)->GetRect().bottom - chart->GetPane(1)->GetRect().top, 60);
    EXPECT_EQ(chart->GetPane(0)->GetRect().bottom, 416);
}

// At a text height of 300, two legend rows need 600 pixels, which is more than the 548-pixel price
// area. The legend collapses to zero height at the price area's bottom.
TEST_F(ChartGeometryTest, ALegendTooTallForThePriceAreaHasNoHeight) {
    const auto chart = MakeChart();
    chart->GetPreferences().BOOL_OVERLAY_SHOW_MA = true;
    chart->GetPreferences().BOOL_OVERLAY_SHOW_BB = true;
    LayOut(*chart, true, RECT{0, 0, 800, 600}, 300);
    const RECT& legend = chart->GetRect(kRegionOverlayLegend);
    EXPECT_EQ(legend.top, legend.bottom);
    EXPECT_EQ(legend.bottom, chart->GetRect(kRegionPriceArea).bottom);
}

// Probes one point inside each region of a one-pane daily chart with an MA legend, and the
// time-zone strip of an intraday chart.
TEST_F(ChartGeometryTest, EveryRegionIsFoundAtAPointOfItsOwn) {
    const auto daily = MakeChart();
    daily->AddPane();
    daily->GetPreferences().BOOL_OVERLAY_SHOW_MA = true;
    LayOut(*daily);
    const auto intraday = MakeChart("ES", 0);
    intraday->GetPreferences().BOOL_OVERLAY_SHOW_T_ZONE = true;
    LayOut(*intraday);

    // The first region holding the point, and the region the point tests
    // positive for when that lies under an earlier one.
    struct Case {
        const CChart* chart;
        int x;
        int y;
        int region;
        // Zero means there is no second region to test. The region > 0 check below skips it, and
        // also skips the -1 of a point outside every region.
        int hit = 0;
    };
    const RECT& splitter = daily->GetRect(kRegionSplitter);
    const RECT& legend = daily->GetRect(kRegionOverlayLegend);
    const RECT& zones = intraday->GetRect(kRegionTimeZoneStrip);
    // x = 800 finds no region, though the client is 800 wide, so a rectangle's right edge lies
    // outside it.
    const Case cases[] = {
        {daily.get(), 10, 5, kRegionHeader},
        {daily.get(), 790, 5, kRegionCloseButton},
        {daily.get(), 760, 5, kRegionHideButton},
        {daily.get(), 775, 5, kRegionMaximizeButton},
        {daily.get(), 100, 100, kRegionPriceArea},
        {daily.get(), 100, 570, kRegionTimeAxisUpper},
        {daily.get(), 100, splitter.top + 2, kRegionSplitter},
        {daily.get(), 780, 100, kRegionRulerRight},
        {daily.get(), 100, 580, kRegionTimeAxisLower},
        {daily.get(), 100, 595, kRegionButtonStrip},
        {daily.get(), 750, 570, kRegionCorner},
        {daily.get(), 5, 580, kRegionTimeAxis, kRegionZoomIn},
        {daily.get(), 730, 580, kRegionTimeAxis, kRegionZoomOut},
        {daily.get(), 740, 100, kRegionRulerLeft, kRegionPriceRuler},
        {daily.get(), 790, legend.bottom - 1, kRegionOverlayLegend},
        {daily.get(), 100, 500, kRegionPaneArea},
        {intraday.get(), 100, zones.top + 1, kRegionTimeZoneStrip},
        {daily.get(), 800, 100, -1},
        {daily.get(), -1, 100, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.chart->RegionFromPoint(c.x, c.y), c.region) << c.x << "," << c.y;
        // A point yields its first region from RegionFromPoint, but also tests positive for the
        // later region it lies in.
        for (const int region : {c.region, c.hit}) {
            if (region > 0) {
                EXPECT_TRUE(c.chart->HitTestRegion(c.x, c.y, region)) << region;
            }
        }
    }
    // The upper axis row lies inside the whole time axis, so this point hits both.
    EXPECT_TRUE(daily->HitTestRegion(100, 570, kRegionTimeAxis));
    // Region ids 0 and 20 test false even at a point inside the price area.
    EXPECT_FALSE(daily->HitTestRegion(100, 100, 0));
    EXPECT_FALSE(daily->HitTestRegion(100, 100, 20));
    // Points in the price area belong to no pane.
    EXPECT_EQ(daily->PaneFromPoint(100, 500), 0);
    EXPECT_EQ(daily->PaneFromPoint(100, 100), -1);
}

// Buttons in the strip (587 to 600) are 45 pixels wide from x = 0, one per shown mode. Eight modes
// end the row at 360.
TEST_F(ChartGeometryTest, TimeFrameButtonsStandInModeOrderAndOnlyWhenShown) {
    const auto chart = MakeChart();
    LayOut(*chart);
    struct Case {
        int x;
        int mode;
    };
    for (const Case& c :
         {Case{0, 0}, Case{44, 0}, Case{45, 1}, Case{5 * 45, 5}, Case{7 * 45 + 44, 7}, Case{8 * 45, -1}}) {
        EXPECT_EQ(chart->HitTestTimeFrameButtons(c.x, 590), c.mode) << c.x;
    }
    EXPECT_EQ(chart->HitTestTimeFrameButtons(10, 100), -1);

    chart->SetCustomFrameShown(0, false);
    chart->SetCustomFrameShown(1, false);
    // With modes 0 and 1 hidden, the buttons are modes 2 to 7. The sixth, at 225 to 270, is mode
    // 7.
    EXPECT_EQ(chart->HitTestTimeFrameButtons(5 * 45 + 10, 590), 7);  // monthly is the sixth button
    EXPECT_EQ(chart->HitTestTimeFrameButtons(10, 590), 2);

    // Without the button strip, no point finds a time-frame button.
    LayOut(*chart, false);
    EXPECT_EQ(chart->HitTestTimeFrameButtons(10, 590), -1);
}

TEST_F(ChartGeometryTest, IndicatorLabelsStackUpTheRulerBesideTheirPane) {
    const auto chart = MakeChart();
    int none = 0;
    // With no pane there are no labels to hit.
    EXPECT_FALSE(chart->HitTestIndicatorLabel(740, 500, none, none));
    chart->AddPane();
    chart->GetPane(0)->AddIndicator();
    LayOut(*chart);
    // Label rows are ruler-text tall, so cases are placed in multiples of h.
    const int h = RulerTextHeight(*chart);
    const IndicatorPane::Rect pane = chart->GetPane(0)->GetRect();

    struct Case {
        int x;
        int y;
        bool hit;
        int entry;
    };
    // Rows start one h above the pane's bottom: entry 0 covers [bottom - 2h, bottom - h), and
    // entry 1 the row above. Ruler points outside the rows, down to the pane's top, still hit with
    // entry -1.
    const Case cases[] = {
        {740, pane.bottom - h - 1, true, 0}, {790, pane.bottom - 2 * h - 1, true, 1},
        {740, pane.bottom - 1, true, -1},  // the ruler beside the pane, below the rows
        {740, pane.top, true, -1},           {100, pane.bottom - h - 1, false, 0},  // inside the pane itself
        {740, pane.top - 1, false, 0},
    };
    for (const Case& c : cases) {
        // Preset to 99, so the checks below show both outputs were written.
        int entry = 99;
        int paneIndex = 99;
        EXPECT_EQ(chart->HitTestIndicatorLabel(c.x, c.y, entry, paneIndex), c.hit) << c.x << "," << c.y;
        if (c.hit) {
            EXPECT_EQ(entry, c.entry);
            EXPECT_EQ(paneIndex, 0);
        }
    }
}

TEST_F(ChartGeometryTest, LegendRowsNameTheirOverlaysFromTheBottomUp) {
    // On a weekly chart the daily pivot preference adds no legend row, so only MA and BB give
    // rows.
    const auto weekly = MakeChart("ES", CChart::kWeeklyMode);
    weekly->GetPreferences().BOOL_OVERLAY_SHOW_MA = true;
    weekly->GetPreferences().BOOL_OVERLAY_SHOW_BB = true;
    weekly->GetPreferences().BOOL_OVERLAY_SHOW_PVT_DAILY = true;  // no row on a weekly chart
    const int h = RulerTextHeight(*weekly);
    // Laid out with the ruler font height, so each legend row is exactly h tall.
    weekly->Layout(true, RECT{0, 0, 800, 600}, plat::FontMetrics{.height = h}, kPriceTextWidth);
    const RECT legend = weekly->GetRect(kRegionOverlayLegend);
    ASSERT_EQ(legend.bottom - legend.top, 2 * h);

    int code = 0;
    // The bottom row reports code 29 and the row above it 31. A point one pixel over the legend
    // hits nothing.
    EXPECT_TRUE(weekly->HitTestOverlayLegend(790, legend.bottom - 1, code));
    EXPECT_EQ(code, 29);
    EXPECT_TRUE(weekly->HitTestOverlayLegend(790, legend.top, code));
    EXPECT_EQ(code, 31);
    EXPECT_FALSE(weekly->HitTestOverlayLegend(790, legend.top - 1, code));
    // Right of the time-zone strip (the axis here): the time-zone legend.
    EXPECT_TRUE(weekly->HitTestOverlayLegend(790, 570, code));
    EXPECT_EQ(code, -2);
}

TEST_F(ChartGeometryTest, TheSplitterSetsTheIndicatorFraction) {
    const auto chart = MakeChart();
    // Without a pane the splitter cannot move.
    EXPECT_FALSE(chart->SetPaneSplitFromY(10, 300));
    chart->AddPane();
    LayOut(*chart);
    // total = 564 - 16 = 548 pixels from the header down to the axis; the
    // pointer lies 274 below the header's height.
    EXPECT_TRUE(chart->SetPaneSplitFromY(10, 16 + 274));
    // 274 of 548 pixels gives a fraction of 0.5.
    EXPECT_DOUBLE_EQ(chart->GetIndicatorFraction(), 0.5);
    // Rows above the header's bottom (15) or below the axis top (565) are rejected.
    EXPECT_FALSE(chart->SetPaneSplitFromY(10, 15));
    EXPECT_FALSE(chart->SetPaneSplitFromY(10, 16 + 549));
}

}  // namespace
}  // namespace chart_test
