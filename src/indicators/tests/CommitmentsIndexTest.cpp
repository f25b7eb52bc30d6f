#include "indicators/kernels/CommitmentsIndex.h"

#include <gtest/gtest.h>

#include <vector>

#include "indicators/tests/IndicatorEngineTestSupport.h"

namespace indicators {
namespace {

constexpr SignalCell kIndexCell{3, 2};

// Daily bars from day 0 (2 Jan 2009) on, one a day.
std::vector<PriceRecord> Days(int count) {
    std::vector<PriceRecord> bars;
    for (int day = 0; day < count; ++day) {
        bars.push_back(test::DailyBar(day, 10, 11, 9, 10));
    }
    return bars;
}

GDate Day(int day) {
    GDate date;
    date.SetYMD(2009, 1, 2 + day);
    return date;
}

// A report on the day whose futures-only commercial net is net and whose
// combined net is ten times net.
DataRecCOT Report(int day, int net) {
    DataRecCOT report;
    report.date = Day(day).ToYYYYMMDD();
    report.futures.commercialLong = 1000 + net;
    report.futures.commercialShort = 1000;
    report.futuresAndOptions.commercialLong = 10 * net;
    return report;
}

CotReports Weekly() {
    CotReports reports;
    for (int k = 0; k < 7; ++k) {
        reports[Day(3 + 7 * k)] = Report(3 + 7 * k, 100 * (k + 1));  // days 3, 10, ... 45: 100 to 700
    }
    return reports;
}

std::vector<IndicatorRows2> Index(const std::vector<PriceRecord>& bars, const CotReports& reports,
                                  bool options, int period1, int period2, SignalColumns* signals = nullptr) {
    std::vector<IndicatorRows2> rows;
    CommitmentsIndex(bars, rows, reports, options, period1, period2, kIndexCell,
                     signals != nullptr ? Signals(*signals) : Signals{});
    return rows;
}

TEST(CommitmentsIndexTest, LineOneAveragesTheReportsOfTheWindowsCalendarDays) {
    const std::vector<PriceRecord> bars = Days(60);
    const std::vector<IndicatorRows2> rows = Index(bars, Weekly(), false, 28, 14);
    ASSERT_EQ(rows.size(), 60u);
    const struct {
        int bar;
        double line1;
    } cases[] = {
        {0, 100},              // up to period 1: the first report on or after bar 0's day
        {28, 100}, {29, 250},  // days 2 to 29: reports of days 3 to 24
        {40, 450},             // days 13 to 40: reports of days 17, 24, 31 and 38
        {59, 650},             // days 32 to 59: reports of days 38 and 45
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rows[static_cast<std::size_t>(c.bar)][0], c.line1) << c.bar;
    }
    // Line 2: bar 0's line 1 up to period 2, then the mean of the last 14 of line 1.
    EXPECT_EQ(rows[14][1], 100.0);
    EXPECT_EQ(rows[15][1], 100.0);
    EXPECT_FLOAT_EQ(static_cast<float>(rows[30][1]), (12 * 100.0f + 250 + 250) / 14);

    // The combined report's counts with options.
    EXPECT_EQ(Index(bars, Weekly(), true, 28, 14)[40][0], 4500.0);
}

TEST(CommitmentsIndexTest, EmptyWindowsMissingReportsAndPeriodsBelowOne) {
    const std::vector<PriceRecord> bars = Days(60);
    // A two-day window after the last report holds none.
    EXPECT_EQ(Index(bars, Weekly(), false, 2, 1)[50][0], 0.0);
    // Reports only before the first bar: the opening value is 0.
    CotReports early;
    early[Day(-10)] = Report(-10, 55);
    for (const IndicatorRows2& row : Index(bars, early, false, 5, 3)) {
        EXPECT_EQ(row, (IndicatorRows2{0.0, 0.0}));
    }
    SignalColumns signals(bars.size());
    for (const IndicatorRows2& row : Index(bars, CotReports{}, false, 28, 14, &signals)) {
        EXPECT_EQ(row, (IndicatorRows2{0.0, 0.0}));
    }
    for (std::size_t row = 0; row < signals.size(); ++row) {
        EXPECT_EQ(signals.GetSignal(row, SignalBit::kCot, kIndexCell.pane, kIndexCell.slot), 0);
    }
    EXPECT_EQ(Index(bars, Weekly(), false, 0, -4), Index(bars, Weekly(), false, 1, 1));
    EXPECT_TRUE(Index({}, Weekly(), false, 28, 14).empty());
}

TEST(CommitmentsIndexTest, CrossingsMarkBuyAndSellAndClearTheRest) {
    // Daily reports: with period 1 line 1 is each day's net, line 2 the mean of two days.
    const int nets[] = {10, 10, 10, 10, 10, 20, 30, 30, 5, 5};
    CotReports reports;
    for (int day = 0; day < 10; ++day) {
        reports[Day(day)] = Report(day, nets[day]);
    }
    const std::vector<PriceRecord> bars = Days(10);
    SignalColumns signals(bars.size());
    signals.Column(kIndexCell.pane, kIndexCell.slot)[9].buy = SignalBit::kCot | SignalBit::kRsi;
    Index(bars, reports, false, 1, 2, &signals);
    std::vector<int> marks;
    for (std::size_t row = 0; row < signals.size(); ++row) {
        marks.push_back(signals.GetSignal(row, SignalBit::kCot, kIndexCell.pane, kIndexCell.slot));
    }
    std::vector<int> expected(10, 0);
    expected[5] = signals.GetSignal(5, SignalBit::kCot, kIndexCell.pane, kIndexCell.slot);
    expected[8] = signals.GetSignal(8, SignalBit::kCot, kIndexCell.pane, kIndexCell.slot);
    EXPECT_EQ(marks, expected);
    // Line 1 rises above line 2 on bar 5: a sell; it falls below on bar 8: a buy.
    EXPECT_NE(signals.At(5, kIndexCell.pane, kIndexCell.slot).sell & SignalBit::kCot, 0u);
    EXPECT_NE(signals.At(8, kIndexCell.pane, kIndexCell.slot).buy & SignalBit::kCot, 0u);
    EXPECT_EQ(signals.At(9, kIndexCell.pane, kIndexCell.slot).buy, SignalBit::kRsi)
        << "only the kind's own bit is cleared";
}

}  // namespace
}  // namespace indicators
