/*
 * Tests the pivot kernels against hand-computed levels. BarPivots writes a row for every bar from
 * the bar before it, while WeeklyPivots, MonthlyPivots and SessionPivots write a row at the last
 * bar of a period once a later period has begun, and leave rows inside the forming period at zero.
 * Each test builds dated bars with At or SetDate, runs one kernel into IndicatorRows8 rows, and
 * checks the pivot column or whole rows under the kTypical, kWithOpen or kOpenAndRange formula.
 * The rows vector is reused across calls, so later runs are checked against what earlier runs
 * wrote.
 */
#include "indicators/kernels/Pivots.h"

#include <gtest/gtest.h>

#include "indicators/tests/KernelTestBars.h"
#include "platform/OleDate.h"

namespace indicators {
namespace {

using test::Bar;

// An open of 0 means the close is used as the open, so At(15, 0, 0, 150, 140, 145) opens at 145.
// Day, hour and minute become the bar's OLE date within one fixed month.
PriceRecord At(int day, int hour, int minute, double high, double low, double close, double open = 0) {
    PriceRecord bar = Bar(open == 0 ? close : open, high, low, close);
    bar.SetDate(plat::OleDate(2024, 1, day, hour, minute, 0).Raw());  // 2024-01-01 is a Monday
    return bar;
}

TEST(PivotsTest, BarLevelsAndFormulas) {
    std::vector<IndicatorRows8> rows;
    BarPivots(IndicatorCalc{}, std::vector{Bar(95, 110, 90, 100)}, rows, PivotFormula::kTypical);
    // Typical pivot of high 110, low 90 and close 100 is 100. The expected values are 2P−L = 110,
    // 2P−H = 90, P ± range = 120/80, H + 2(P−L) = 130 and L − 2(H−P) = 70, and the eighth column
    // is 0.
    EXPECT_EQ(rows[0], (IndicatorRows8{70, 130, 90, 110, 100, 80, 120, 0}));

    const std::vector<PriceRecord> bars = {Bar(9, 12, 8, 11), Bar(10, 20, 0, 15)};
    rows.clear();
    // With kWithOpen the pivot averages the previous bar's high, low and close with the current
    // bar's open. Bar 1 gives (12 + 8 + 11 + 10) / 4, and bar 0 falls back to its own values and
    // its own open 9.
    BarPivots(IndicatorCalc{}, bars, rows, PivotFormula::kWithOpen);
    EXPECT_DOUBLE_EQ(rows[0][PivotColumn::kPivot], (12 + 8 + 11 + 9) / 4.0)
        << "bar 0 is its own previous bar";
    EXPECT_DOUBLE_EQ(rows[1][PivotColumn::kPivot], (12 + 8 + 11 + 10) / 4.0);
    rows.clear();
    BarPivots(IndicatorCalc{}, bars, rows, PivotFormula::kOpenAndRange);
    // Under kOpenAndRange bar 1's pivot is 10, the same as that bar's open.
    EXPECT_DOUBLE_EQ(rows[1][PivotColumn::kPivot], 10.0);
    EXPECT_DOUBLE_EQ(rows[1][PivotColumn::kSecondResistance], 10.0 + 20) << "levels use the bar's own range";
}

TEST(PivotsTest, WeeklyRowAtTheLastBarOfTheLastCompleteWeek) {
    // Week 1: Mon 1 .. Fri 5, week 2: Mon 8 .. Wed 10, forming week 3 from Mon 15.
    std::vector<PriceRecord> bars;
    for (int day : {1, 2, 3, 4, 5}) {
        // Week 1 has highs 101..105, lows 89..85 and closes 95. Week 2 has highs 128..130, low 110
        // and open 112.
        bars.push_back(At(day, 0, 0, 100 + day, 90 - day, 95));
    }
    for (int day : {8, 9, 10}) {
        bars.push_back(At(day, 0, 0, 120 + day, 110, 115, 112));
    }
    std::vector<IndicatorRows8> rows;
    WeeklyPivots(IndicatorCalc{}, bars, rows, PivotFormula::kTypical);
    for (const auto& row : rows) {
        EXPECT_EQ(row[PivotColumn::kPivot], 0.0) << "one period start: nothing written";
    }
    bars.push_back(At(15, 0, 0, 150, 140, 145));
    // The bar on day 15 starts a third week, which completes week 2, so row 7 (week 2's last bar)
    // is written. Its pivot averages week 1's high 105, low 85 and close 95 with the open 112, and
    // its first resistance subtracts 110 from twice that pivot.
    WeeklyPivots(IndicatorCalc{}, bars, rows, PivotFormula::kWithOpen);
    EXPECT_DOUBLE_EQ(rows[7][PivotColumn::kPivot], (105 + 85 + 95 + 112) / 4.0) << "week 1 from bar 0";
    EXPECT_DOUBLE_EQ(rows[7][PivotColumn::kFirstResistance], 2 * (105 + 85 + 95 + 112) / 4.0 - 110);
    bars.push_back(At(16, 0, 0, 150, 140, 145));
    const IndicatorRows8 written = rows[7];
    // Rows persist from the previous call, so a rerun with one more bar in the forming week must
    // leave row 7 byte-for-byte unchanged.
    WeeklyPivots(IndicatorCalc{}, bars, rows, PivotFormula::kWithOpen);
    EXPECT_EQ(rows[7], written);
    EXPECT_EQ(rows[9][PivotColumn::kPivot], 0.0) << "a bar inside the forming week writes nothing new";
}

TEST(PivotsTest, MonthlyStartWhereTheDayFallsBack) {
    std::vector<PriceRecord> bars;
    for (auto [month, day] : {std::pair{1, 30}, {2, 2}, {2, 27}, {3, 1}}) {
        PriceRecord bar = Bar(10, 10 + month, 5, 8);
        bar.SetDate(plat::OleDate(2024, month, day, 0, 0, 0).Raw());
        bars.push_back(bar);
    }
    std::vector<IndicatorRows8> rows;
    MonthlyPivots(IndicatorCalc{}, bars, rows, PivotFormula::kTypical);
    // Row 2, the last February bar, gets the typical pivot of high 12, low 5 and close 8, which
    // are the February bars' values, once the March bar follows.
    EXPECT_DOUBLE_EQ(rows[2][PivotColumn::kPivot], (12 + 5 + 8) / 3.0);
}

TEST(PivotsTest, SessionsEndAtTheSessionTime) {
    // A date at the OLE zero day carries only the time of day, here 16:15, as the session end.
    const double end = plat::OleDate(1899, 12, 30, 16, 15, 0).Raw();
    std::vector<PriceRecord> bars = {At(1, 16, 10, 10, 8, 9), At(1, 16, 15, 11, 9, 10),
                                     At(1, 16, 20, 20, 18, 19), At(2, 16, 15, 21, 17, 20),
                                     At(2, 16, 20, 30, 28, 29)};
    std::vector<IndicatorRows8> rows;
    SessionPivots(IndicatorCalc{}, bars, rows, PivotFormula::kTypical, end);
    EXPECT_DOUBLE_EQ(rows[3][PivotColumn::kPivot], (21 + 17 + 20) / 3.0) << "the 16:15 bar ends its session";
    EXPECT_EQ(rows[1][PivotColumn::kPivot], 0.0);

    // The last bar of each day at 16:15 and the next day's first at 09:35:
    // no bar lies after the end, so no session starts.
    rows.clear();
    const std::vector<PriceRecord> days = {At(1, 9, 35, 1, 1, 1), At(1, 16, 15, 1, 1, 1),
                                           At(2, 9, 35, 1, 1, 1), At(2, 16, 15, 1, 1, 1)};
    SessionPivots(IndicatorCalc{}, days, rows, PivotFormula::kTypical, end);
    for (const auto& row : rows) {
        EXPECT_EQ(row, IndicatorRows8{});
    }
}

}  // namespace
}  // namespace indicators
