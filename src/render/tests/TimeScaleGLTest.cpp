#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "workspace/KOVDoc.h"
#include "chart/BarBuilders.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "platform/ShellColors.h"
#include "platform/StrFormat.h"
#include "render/PeriodMarks.h"
#include "render/TimeScaleMarks.h"
#include "render/tests/GLRendererFixture.h"

namespace render_test {
namespace {

constexpr COLORREF kRulerText = RGB(250, 240, 20);

class TimeScaleGLTest : public GLRendererFixture {
protected:
    // Rising daily bars from 19 January 2009 with the grid of the price
    // ruler switched off, so the grid colour shows only separators.
    std::shared_ptr<CChart> OpenDaily(int count, int rulingKind, int ruling) {
        const auto chart = OpenBars(RisingBars(count));
        auto& prefs = chart->GetPreferences();
        const int mode = chart->GetTimeFrameMode();
        prefs.COLOR_RULER_BG = kRulerBackground;
        prefs.COLOR_RULER_FG = kRulerText;
        prefs.COLOR_CHART_GRID_LINES = kGrid;
        prefs.BOOL_CHART_H_SCALE_AUTO[mode] = false;
        prefs.VAL_CHART_VERT_RULING[mode] = 0.0;
        prefs.VAL_CHART_HORZ_RULING_MODE[mode] = rulingKind;
        prefs.VAL_CHART_HORZ_RULING[mode] = ruling;
        return chart;
    }

    // The bar slots' centres whose column shows a separator in the price
    // area's top rows (above the rising bars' highs there).
    std::vector<int> SeparatorBars(CChart& chart) const {
        const RECT area = chart.GetRect(kRegionPriceArea);
        std::vector<int> bars;
        for (int i = 0; i < chart.GetChartData()->GetBarCount(); ++i) {
            const int x = chart.TimeToX(chart.GetBarDate(i));
            if (x <= area.left || x >= area.right) {
                continue;
            }
            for (int dx = -1; dx <= 0; ++dx) {
                if (m_context.Pixel(x + dx, area.top + 2) == kGrid) {
                    bars.push_back(i);
                    break;
                }
            }
        }
        return bars;
    }

    // Text or tick pixels in the strip's upper or lower half right of x,
    // within one bar slot.
    int InkAt(CChart& chart, int x, bool upper) const {
        const RECT strip = chart.GetRect(kRegionTimeAxis);
        const int mid = strip.top + (strip.bottom - strip.top) / 2;
        const RECT r = upper ? RECT{x - 1, strip.top, x + 12, mid} : RECT{x - 1, mid, x + 12, strip.bottom};
        return CountOf(kRulerText, r);
    }
};

TEST_F(TimeScaleGLTest, WithoutBarsOnlyTheStripIsFilled) {
    const auto chart = OpenChart(0);
    chart->GetPreferences().COLOR_RULER_BG = kRulerBackground;
    m_context.ClearToBlack();
    ChartRendererGL renderer(m_context, kGLTile, *m_document, chart->GetChartId(), m_api, true);
    renderer.DrawTimeScale(-1);
    const RECT strip = chart->GetRect(kRegionTimeAxis);
    const int area = (strip.right - strip.left) * (strip.bottom - strip.top);
    EXPECT_EQ(CountOf(kRulerBackground, strip), area);
    EXPECT_EQ(CountOf(kRulerBackground, kGLTile), area);
}

TEST_F(TimeScaleGLTest, PeriodicRulingSeparatesEveryTenthBarAndLabelsTheMonth) {
    const auto chart = OpenDaily(40, 0, 10);
    DrawTile(*chart);
    // Counted from the last bar (39), which only primes the count, and
    // going on across the change of month.
    EXPECT_EQ(SeparatorBars(*chart), (std::vector<int>{21, 31}));
    // The separator's tick and day label in the upper half; the month's
    // first bar (2 March, bar 30) has its tick and "Mar 2009" below.
    EXPECT_GT(InkAt(*chart, chart->TimeToX(chart->GetBarDate(31)), true), 4);
    EXPECT_EQ(InkAt(*chart, chart->TimeToX(chart->GetBarDate(29)), true), 0);
    EXPECT_GT(InkAt(*chart, chart->TimeToX(chart->GetBarDate(30)), false), 4);
    EXPECT_EQ(InkAt(*chart, chart->TimeToX(chart->GetBarDate(25)), false), 0);
}

TEST_F(TimeScaleGLTest, LabelsShowWithTheLastBarScrolledOutOfView) {
    const auto chart = OpenDaily(40, 0, 10);
    DrawTile(*chart);
    // The last bar's slot ends right of the view; the list is compiled there.
    chart->SetScrollX(chart->GetScrollX() + 100);
    chart->InvalidateGLList_VertRuling();
    DrawTile(*chart);
    ASSERT_GT(chart->TimeToX(chart->GetBarDate(39)), kGLTile.right);
    const std::vector<int> bars = SeparatorBars(*chart);
    ASSERT_NE(std::find(bars.begin(), bars.end(), 21), bars.end());
    EXPECT_GT(InkAt(*chart, chart->TimeToX(chart->GetBarDate(21)), true), 4);
}

TEST_F(TimeScaleGLTest, ASingleBarOnlyPrimesTheWalk) {
    const auto chart = OpenDaily(1, 0, 1);
    DrawTile(*chart);
    EXPECT_EQ(CountOf(kGrid, kGLTile), 0);
    EXPECT_EQ(CountOf(kRulerText, chart->GetRect(kRegionTimeAxis)), 0);
}

TEST_F(TimeScaleGLTest, SeparatorsStayOnTheirBarsAfterANewBarAScrollAndAReplayStep) {
    const auto chart = OpenDaily(40, 4, 1);  // monthly, on the first
    DrawTile(*chart);
    ASSERT_EQ(SeparatorBars(*chart), std::vector<int>{30});

    SetBars(*chart, RisingBars(41));
    DrawTile(*chart);
    EXPECT_EQ(SeparatorBars(*chart), std::vector<int>{30}) << "a new bar";

    chart->SetScrollX(chart->GetScrollX() + 30);
    DrawTile(*chart);
    EXPECT_EQ(SeparatorBars(*chart), std::vector<int>{30}) << "scrolled";

    // Replay up to bar 29: the walk starts there, before March, and the
    // list of the later bars is not replayed.
    m_document->OnPlayCommand(KOVDoc::kPlayStop);
    m_document->SetPlayDate(chart->GetBarDate(29));
    chart->SetScrollX(0);
    DrawTile(*chart);
    EXPECT_EQ(SeparatorBars(*chart), std::vector<int>{});
}

TEST_F(TimeScaleGLTest, RightMarginMarkerAndDividerInTheShade) {
    const auto chart = OpenDaily(40, 0, 10);
    chart->GetPreferences().FLT_CHART_MARGINS[2] = 20.0F;
    DrawTile(*chart);
    const COLORREF shade = plat::ContrastColor(kRulerBackground, 48);
    const RECT strip = chart->GetRect(kRegionTimeAxis);
    const RECT area = chart->GetRect(kRegionPriceArea);
    const int width = area.right - area.left;
    const int xm = strip.left + width - width * 20 / 100;
    // The filled triangle under the strip's top edge.
    EXPECT_EQ(m_context.Pixel(xm, strip.top + 3), shade);
    const RECT lower = chart->GetRect(kRegionTimeAxisLower);
    EXPECT_GT(CountOf(shade, RECT{lower.left, lower.top - 1, lower.right, lower.top + 1}), 4);
}

// The GDI view draws its scroll buttons in the two squares at the strip's
// ends; this view leaves them as they were.
TEST_F(TimeScaleGLTest, TheCursorLayerLeavesTheScrollSquaresUndrawn) {
    const auto chart = OpenDaily(40, 0, 10);
    chart->GetPreferences().BOOL_CHART_SHOW_BOARDER = true;
    m_context.ClearToBlack();
    ChartRendererGL renderer(m_context, kGLTile, *m_document, chart->GetChartId(), m_api, true);
    const RECT area = chart->GetRect(kRegionPriceArea);
    renderer.DrawCursorDateLabel((area.left + area.right) / 2, area.top + 20);
    for (const ChartRegion region : {kRegionZoomIn, kRegionZoomOut}) {
        RECT square = chart->GetRect(region);
        square.top += 1;  // below the border line along the strip's top
        ASSERT_GT(square.right, square.left);
        EXPECT_EQ(CountOf(RGB(0, 0, 0), square), (square.right - square.left) * (square.bottom - square.top))
            << region;
    }
}

// Where both views label the same thing, they label it alike: the day of a
// daily or weekly bar and the month with its year.
TEST(PeriodLabelsTest, DailyAndWeeklyLabelsAgreeWithTheGdiTimeScale) {
    struct Case {
        int mode;
        plat::OleDate date;
    };
    const Case cases[] = {{CChart::kDailyMode, plat::OleDate(2009, 3, 2)},
                          {CChart::kDailyMode, plat::OleDate(2009, 12, 31)},
                          {CChart::kWeeklyMode, plat::OleDate(2010, 1, 8)},
                          {CChart::kWeeklyMode, plat::OleDate(2009, 6, 19)}};
    for (const Case& c : cases) {
        const auto builder = CreateBarBuilder(0, c.date, c.mode, 0, 10);
        ASSERT_NE(builder, nullptr);
        const int day = c.date.GetYear() * 10000 + c.date.GetMonth() * 100 + c.date.GetDay();
        EXPECT_EQ(builder->FormatTimeLabel(c.date), plat::StrFormat("%d", day % 100));
        EXPECT_EQ(builder->FormatDateLabel(c.date), render::MonthMarkLabel(day / 100));
    }
}

// The walk on its own: which bars start a period and change the label.
TEST(PeriodMarksTest, OvernightSessionsShiftEveryDateByADay) {
    // Friday 27 February to Tuesday 3 March 2009, one bar a weekday.
    const std::vector<plat::OleDate> dates{plat::OleDate(2009, 2, 26), plat::OleDate(2009, 2, 27),
                                           plat::OleDate(2009, 3, 2), plat::OleDate(2009, 3, 3)};
    const auto dateAt = [&dates](int i) { return dates[static_cast<std::size_t>(i)]; };
    const auto make = [](int start, const plat::OleDate& newest) {
        return CreateBarBuilder(start, newest, CChart::kDailyMode, 4, 1);
    };
    const auto plain = render::CollectPeriodMarks(3, dateAt, make, false);
    ASSERT_EQ(plain.size(), 1U);
    EXPECT_EQ(plain[0].bar, 2);
    EXPECT_TRUE(plain[0].start && plain[0].change);
    EXPECT_EQ(plain[0].longLabel, render::MonthMarkLabel(200903));
    // A day later, Friday's bar already falls on 28 February and Monday's
    // on 3 March: the month still turns at Monday's bar, labelled the 3rd.
    const auto overnight = render::CollectPeriodMarks(3, dateAt, make, true);
    ASSERT_EQ(overnight.size(), 1U);
    EXPECT_EQ(overnight[0].bar, 2);
    EXPECT_EQ(overnight[0].shortLabel, "3");
    EXPECT_TRUE(render::CollectPeriodMarks(0, dateAt, make, false).empty());
}

}  // namespace
}  // namespace render_test
