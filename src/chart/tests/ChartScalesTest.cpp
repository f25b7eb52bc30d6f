/*
 * Checks how a daily chart of ten bars maps prices to rows and trading days to columns, and how
 * scrolling, zooming and the bar spacing move them. Each test makes a chart through the fixture
 * and fills and lays it out with FillTen. It then reads the visible price range, the bar positions
 * or the changes between closes. Tests that convert or scroll prices first call Range, which
 * computes the range and marks it cached. Columns are counted from the price area's right edge in
 * slots one bar spacing wide, 5 pixels unless a test sets another.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "chart/CChart.h"
#include "chart/tests/ChartTestSupport.h"
#include "foundation/Setting.h"
#include "marketdata/DrawnData.h"

namespace chart_test {
namespace {

// The price area of an 800 x 600 daily chart: x 0 to 735, y 16 to 564; its
// margins (5 %, 5 %, 15 %) put the range between y 43 and 537.
constexpr int kRight = 735;
// A TradingDay index, so the ten bars run from day 10 to day 19.
constexpr int kFirstDay = 10;
constexpr int kBars = 10;

class ChartScalesTest : public ChartFixture {
protected:
    // Ten bars from day 10 whose lows run 100 to 109 and highs 101 to 110.
    std::shared_ptr<TRAPI::DrawnData> FillTen(CChart& chart) {
        std::vector<PriceRecord> bars;
        for (int i = 0; i < kBars; ++i) {
            // Open equals the low and the close is half a point above it, so only lows and highs
            // set the range.
            bars.push_back(DailyBar(kFirstDay + i, 100.0 + i, 101.0 + i, 100.0 + i, 100.5 + i));
        }
        auto series = Fill(chart, bars);
        // Laying out after the fill gives the price area the constants above describe.
        chart.Layout(true, RECT{0, 0, 800, 600}, plat::FontMetrics{.height = 12}, 60);
        return series;
    }

    // Starts each output at zero and passes force through, so a test can read all three values in
    // one binding.
    static std::tuple<double, double, double> Range(CChart& chart, bool force = false) {
        double top = 0.0;
        double bottom = 0.0;
        double scale = 0.0;
        chart.GetVisiblePriceRange(top, bottom, scale, force);
        return {top, bottom, scale};
    }
};

TEST_F(ChartScalesTest, TheVisibleRangeSpansTheBarsInThePriceArea) {
    const auto chart = MakeChart();
    FillTen(*chart);
    const auto [top, bottom, scale] = Range(*chart);
    EXPECT_EQ(top, 110.0);
    EXPECT_EQ(bottom, 100.0);
    // 494 pixels between rows 43 and 537 over the 10 points from 100 to 110 gives 49.4 pixels per
    // point.
    EXPECT_DOUBLE_EQ(scale, (537.0 - 43.0) / 10.0);
    EXPECT_TRUE(chart->IsPriceRangeCached());

    // Scrolled so that only the last three bars stand in the area: their
    // slots end 14 pixels right of its left edge.
    chart->SetScrollX(-(kRight - 14));
    // The first call cached the range, so it is dropped here to make the next call walk the
    // scrolled bars.
    chart->InvalidatePriceRange();
    const auto [lastTop, lastBottom, lastScale] = Range(*chart);
    EXPECT_EQ(lastTop, 110.0);
    EXPECT_EQ(lastBottom, 107.0);
    // Cast to void only so the unused binding raises no warning.
    static_cast<void>(lastScale);
}

TEST_F(ChartScalesTest, WithoutBarsTheRangeKeepsItsValues) {
    const auto chart = MakeChart();
    double top = 1.0;
    double bottom = 2.0;
    double scale = 3.0;
    // With no bars, even a forced computation writes none of the outputs, yet the range still
    // counts as cached.
    chart->GetVisiblePriceRange(top, bottom, scale, true);
    EXPECT_EQ(top, 1.0);
    EXPECT_EQ(bottom, 2.0);
    EXPECT_EQ(scale, 3.0);
    EXPECT_TRUE(chart->IsPriceRangeCached());
}

TEST_F(ChartScalesTest, PricesAndRowsConvertBothWaysWithinAPixel) {
    for (const bool log : {false, true}) {
        const auto chart = MakeChart();
        chart->GetPreferences().BOOL_CHART_SCALE_LOG[CChart::kDailyMode] = log;
        FillTen(*chart);
        // The range is computed first; both conversions below are checked against it.
        Range(*chart);
        EXPECT_EQ(chart->PriceToY(110.0), 43) << log;
        EXPECT_EQ(chart->PriceToY(100.0), 537) << log;
        for (const double price : {100.0, 101.3, 104.75, 109.99, 110.0, 120.0}) {
            const int y = chart->PriceToY(price);
            // The price height of one row at this point, which on the log scale differs from row
            // to row.
            const double pixel = std::abs(chart->YToPrice(0, y) - chart->YToPrice(0, y + 1));
            // The 0.0001 slack covers rounding when the price lands exactly one row's height away,
            // as 120 above the top may.
            EXPECT_NEAR(chart->YToPrice(0, y), price, pixel * 1.0001) << price << " log " << log;
        }
        for (const int y : {43, 100, 290, 537}) {
            // Rows back from prices land within one pixel at both ends and in between.
            EXPECT_NEAR(chart->PriceToY(chart->YToPrice(0, y)), y, 1) << y << " log " << log;
        }
    }
}

TEST_F(ChartScalesTest, PricesFarOffTheScaleStayOnDistantPixels) {
    const auto chart = MakeChart();
    chart->GetPreferences().BOOL_CHART_SCALE_LOG[CChart::kDailyMode] = true;
    FillTen(*chart);
    Range(*chart);
    EXPECT_GT(chart->PriceToY(0.0), 537);  // log2(0) is minus infinity
    // A NaN price gives row 0 and not a row near either end.
    EXPECT_EQ(chart->PriceToY(std::nan("")), 0);
    EXPECT_LT(chart->PriceToY(1e300), 43);
}

TEST_F(ChartScalesTest, BarsSitInSlotsFromTheRightEdgeAndDatesBeyondAreExtrapolated) {
    const auto chart = MakeChart();
    FillTen(*chart);
    struct Case {
        int day;
        int x;
    };
    // With spacing 5 a bar k slots before the last sits at 735 - 5k - 2, its slot's middle: day 10
    // is 9 slots back at 688, day 8 is 11 back at 678 and day 21 two ahead at 743.
    const Case cases[] = {
        {kFirstDay + 9, kRight - 2},  // the middle of the last slot, 730 to 735
        {kFirstDay + 8, kRight - 5 - 2},      {kFirstDay, kRight - 9 * 5 - 2},
        {kFirstDay - 2, kRight - 11 * 5 - 2},  // two periods before the first bar
        {kFirstDay + 11, kRight + 2 * 5 - 2},  // two after the last
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chart->TimeToX(TradingDay(c.day)), c.x) << c.day;
        EXPECT_EQ(chart->XToBar(c.x).Raw(), TradingDay(c.day).Raw()) << c.day;
        // Every column of the slot names the bar.
        EXPECT_EQ(chart->XToBar(c.x - 2).Raw(), TradingDay(c.day).Raw()) << c.day;
        EXPECT_EQ(chart->XToBar(c.x + 2).Raw(), TradingDay(c.day).Raw()) << c.day;
    }
    EXPECT_EQ(chart->GetBarDate(0).Raw(), TradingDay(kFirstDay).Raw());

    // A scroll of -1 bars to the right moves every slot 5 pixels right, to a scroll of +5.
    chart->ScrollBarsRight(-1);
    EXPECT_EQ(chart->TimeToX(TradingDay(kFirstDay + 9)), kRight + 5 - 2);
    chart->ScrollBarsLeft(20);
    // From +5 the scroll falls by 20, to -15.
    EXPECT_EQ(chart->GetScrollX(), -15);
}

TEST_F(ChartScalesTest, AZeroBarSpacingIsLaidOutOnePixelPerBar) {
    const auto chart = MakeChart();
    FillTen(*chart);
    // Set after the layout, so the chart reads the spacing again on each conversion.
    chart->GetPreferences().VAL_CHART_TIC_WIDTHS[CChart::kDailyMode] = 0;
    // With zero spacing the last bar sits on the edge column 735 itself, one column per bar.
    EXPECT_EQ(chart->TimeToX(TradingDay(kFirstDay + 9)), kRight);
    EXPECT_EQ(chart->TimeToX(TradingDay(kFirstDay + 8)), kRight - 1);
    EXPECT_EQ(chart->XToBar(kRight - 1).Raw(), TradingDay(kFirstDay + 8).Raw());
    chart->InvalidatePriceRange();
    const auto [top, bottom, scale] = Range(*chart);
    // The walk stops at the area's right edge, where the last bar's
    // one-pixel slot is centred.
    EXPECT_EQ(top, 109.0);
    EXPECT_EQ(bottom, 100.0);
    // The lows and highs of bars 0 to 8 span 100 to 109, so 494 pixels cover 9 points.
    EXPECT_DOUBLE_EQ(scale, 494.0 / 9.0);
}

TEST_F(ChartScalesTest, ScrollingToATimePutsItsBarAtTheRightMargin) {
    const auto chart = MakeChart();
    FillTen(*chart);
    // Turned off first so the check at the end shows that ScrollToTime turns it back on.
    chart->GetPreferences().BOOL_CHART_SCALE_AUTO = false;
    // The last bar, the first bar and a day twenty periods past the bars all get the same column.
    for (const int day : {kFirstDay + 9, kFirstDay, kFirstDay + 30}) {
        chart->ScrollToTime(TradingDay(day));
        // trunc(735 x 15 / 100) = 110 pixels left of the right edge.
        EXPECT_EQ(chart->TimeToX(TradingDay(day)), kRight - 110) << day;
    }
    EXPECT_TRUE(chart->GetPreferences().BOOL_CHART_SCALE_AUTO);
}

TEST_F(ChartScalesTest, ThePriceRangeScrollsByPixelsOfItsScale) {
    const auto chart = MakeChart();
    FillTen(*chart);
    Range(*chart);             // scale 49.4 pixels per point
    chart->ScrollPriceUp(-1);  // 49 pixels
    double top = 0.0;
    chart->GetPriceTop(top);
    // Up(-1) raises the top by 49 pixels' worth of price, 49 / 49.4 points, about 0.992.
    EXPECT_NEAR(top, 110.0 + 49 / 49.4, 1e-6);
    chart->ScrollPriceDown(494);
    chart->GetPriceTop(top);
    double bottom = 0.0;
    chart->GetPriceBottom(bottom);
    // 494 pixels at 49.4 per point lower both ends by exactly 10 points, so the scale stays 49.4.
    EXPECT_NEAR(top, 110.0 + 49 / 49.4 - 10.0, 1e-5);
    EXPECT_NEAR(bottom, 100.0 + 49 / 49.4 - 10.0, 1e-5);
}

TEST_F(ChartScalesTest, ZoomingThePricesMovesBothEndsByPixelsOfTheScale) {
    const auto chart = MakeChart();
    FillTen(*chart);
    Range(*chart);
    chart->WidenPriceRange(-1);
    double top = 0.0;
    double bottom = 0.0;
    double scale = 0.0;
    chart->GetPriceTop(top);
    chart->GetPriceBottom(bottom);
    chart->GetPriceScale(scale);
    // Widening by -1 moves each end out by one pixel's worth, 1 / 49.4 points.
    EXPECT_NEAR(top, 110.0 + 1 / 49.4, 1e-9);
    EXPECT_NEAR(bottom, 100.0 - 1 / 49.4, 1e-9);
    // The 494 pixels now span 10 + 2 / 49.4 points.
    EXPECT_NEAR(scale, 494.0 / (10.0 + 2 / 49.4), 1e-9);
    chart->NarrowPriceRange(1000);  // past the middle: the divisor falls back to 1
    chart->GetPriceScale(scale);
    EXPECT_EQ(scale, 494.0);
}

TEST_F(ChartScalesTest, ChangingTheBarSpacingKeepsTheLastBarInPlace) {
    struct Case {
        int spacing;
        int delta;
        int expected;
        int scroll;
    };
    // Each case holds the spacing, the change, the spacing that results and the scroll that
    // follows: 5 + 3 gives 8, 68 + 5 stops at 70, and 1 - 1 stays at 1.
    const Case cases[] = {
        {5, 3, 8, 3}, {5, -2, 3, -2}, {70, 1, 70, 0}, {1, -1, 1, 0}, {68, 5, 70, 2},
    };
    for (const Case& c : cases) {
        const auto chart = MakeChart();
        FillTen(*chart);
        chart->GetPreferences().VAL_CHART_TIC_WIDTHS[CChart::kDailyMode] = c.spacing;
        const int lastX = chart->TimeToX(TradingDay(kFirstDay + 9));
        chart->ChangeBarSpacing(c.delta);
        EXPECT_EQ(chart->GetBarSpacingValue(), c.expected) << c.spacing << " " << c.delta;
        // The scroll moves by the change actually made: 3 for 5 to 8, 2 for 68 to 70 and 0 where
        // the spacing did not move.
        EXPECT_EQ(chart->GetScrollX(), c.scroll) << c.spacing << " " << c.delta;
        // The last bar's slot keeps its left edge.
        EXPECT_EQ(chart->TimeToX(TradingDay(kFirstDay + 9)) + c.expected / 2 - c.expected,
                  lastX + c.spacing / 2 - c.spacing);
    }
}

// The saved spacing of the chart's mode, held to the range the preferences
// keep; where none is saved every mode, the ninth too, takes the factory's 5.
TEST_F(ChartScalesTest, ResettingTheSpacingTakesTheUsersSavedValue) {
    struct Case {
        int mode;
        std::optional<std::int32_t> saved;  // nullopt: nothing saved
        int expected;
    };
    // The cases that save nothing come before any case that writes the setting; a saved 0 is
    // raised to 1 and 20000 is cut to the maximum.
    const Case cases[] = {
        {CChart::kDailyMode, std::nullopt, 5},
        {CChart::kNinthMode, std::nullopt, 5},
        {CChart::kDailyMode, 9, 9},
        {CChart::kNinthMode, 12, 12},
        {CChart::kDailyMode, 0, 1},
        {CChart::kDailyMode, 20000, chart::ChartPreferences::kMaxBarSpacing},
    };
    for (const Case& c : cases) {
        if (c.saved) {
            // Every mode is saved as 5 except the case's mode, which takes the case's value.
            chart::ChartPreferences::PerMode<std::int32_t> spacings{};
            spacings.fill(5);
            spacings[static_cast<std::size_t>(c.mode)] = *c.saved;
            ASSERT_TRUE((foundation::Setting<chart::ChartPreferences::PerMode<std::int32_t>>(
                             "VAL_CHART_TIC_WIDTHS", {})
                             .Write(spacings)));
        }
        const auto chart = MakeChart(kSymbol, c.mode);
        // Spacing 30 and scroll-to-end off first, so the reset visibly changes both.
        chart->SetBarSpacing(30);
        chart->SetScrollToEnd(false);
        chart->ResetBarSpacing();
        EXPECT_EQ(chart->GetBarSpacingValue(), c.expected) << c.mode << " " << c.saved.value_or(-1);
        EXPECT_TRUE(chart->IsScrollToEnd());
        // The reset also drops the cached price range.
        EXPECT_FALSE(chart->IsPriceRangeCached());
    }
}

TEST_F(ChartScalesTest, ChangesCompareACloseWithThePreviousClose) {
    const auto chart = MakeChart();
    EXPECT_EQ(chart->GetLastNetChange(), 0.0);
    EXPECT_EQ(chart->GetLastPercentChange(), 0.0);
    // Closes 100, 110 and 99 over three days.
    Fill(*chart, {DailyBar(0, 90.0, 101.0, 89.0, 100.0), DailyBar(1, 100.0, 111.0, 99.0, 110.0),
                  DailyBar(2, 110.0, 111.0, 99.0, 99.0)});
    chart->Layout(true, RECT{0, 0, 800, 600}, plat::FontMetrics{.height = 12}, 60);

    EXPECT_DOUBLE_EQ(chart->GetLastNetChange(), -11.0);
    // The last close, 99, less the previous close, 110, is -11, which is -10 % of 110.
    EXPECT_DOUBLE_EQ(chart->GetLastPercentChange(), -10.0);  // of the previous close, 110
    const int second = chart->TimeToX(TradingDay(1));
    // The second bar's close 110 against the first's 100 gives +10, also +10 %.
    EXPECT_DOUBLE_EQ(chart->GetNetChangeAtX(second), 10.0);
    EXPECT_DOUBLE_EQ(chart->GetPercentChangeAtX(second), 10.0);
    EXPECT_EQ(chart->GetNetChangeAtX(chart->TimeToX(TradingDay(0))), 0.0);  // no bar before the first
    // Right of the bars: the last bar.
    EXPECT_DOUBLE_EQ(chart->GetNetChangeAtX(kRight + 100), -11.0);
}

TEST_F(ChartScalesTest, SessionHoursOfTheFourCentres) {
    struct Case {
        int hour;
        bool tokyo;
        bool sydney;
        bool newYork;
        bool london;
    };
    // Each case is an hour with the expected answer of the four checks in order: the first holds
    // from 23 through 7, the second from 21 through 5, the third from 12 through 20 and the fourth
    // from 7 through 15.
    const Case cases[] = {
        {0, true, true, false, false},   {5, true, true, false, false},   {6, true, false, false, false},
        {7, true, false, false, true},   {8, false, false, false, true},  {12, false, false, true, true},
        {15, false, false, true, true},  {16, false, false, true, false}, {20, false, false, true, false},
        {21, false, true, false, false}, {23, true, true, false, false},
    };
    for (const Case& c : cases) {
        // Half past each hour, so every sample falls inside its hour and not on a boundary.
        const plat::OleDate date(2024, 3, 4, c.hour, 30, 0);
        EXPECT_EQ(CChart::InSessionHours1(date), c.tokyo) << c.hour;
        EXPECT_EQ(CChart::InSessionHours2(date), c.sydney) << c.hour;
        EXPECT_EQ(CChart::InSessionHours3(date), c.newYork) << c.hour;
        EXPECT_EQ(CChart::InSessionHours4(date), c.london) << c.hour;
    }
    const plat::OleDate invalid(0.0, plat::OleStatus::Invalid);
    // An invalid date is outside the hours and not read as hour zero.
    EXPECT_FALSE(CChart::InSessionHours1(invalid));
    EXPECT_FALSE(CChart::InSessionHours2(invalid));
}

}  // namespace
}  // namespace chart_test
