/*
 * Tests the historic volatility, Gator and power-weighted average kernels against sums worked out
 * here from the closes. Volatility is checked as an annualised sample deviation and on degenerate
 * closes. Gator is checked as distances between the alligator lines, read at their shifts, and the
 * power average over a set of periods and powers. The last test requires the three, run together,
 * to resume and to shorten consistently with a full computation.
 */
#include "indicators/kernels/HistoricVolatility.h"

#include <gtest/gtest.h>

#include <cmath>

#include "indicators/tests/KernelTestBars.h"

namespace indicators {
namespace {

using test::CloseOf;
using test::Closes;
using test::Walk;

TEST(HistoricVolatilityTest, SampleDeviationOfLogReturnsAnnualised) {
    const auto bars = Walk(20);
    std::vector<IndicatorRows2> rows;
    HistoricVolatility(IndicatorCalc{}, bars, rows, 14);
    // The first 14 rows have no full window of returns, so their volatility is zero.
    for (std::size_t i = 0; i < 14; ++i) {
        EXPECT_EQ(rows[i][0], 0.0) << i;
    }
    EXPECT_EQ(rows[0][1], 1.0);
    for (std::size_t i = 14; i < bars.size(); ++i) {
        double sum = 0;
        for (std::size_t j = i - 13; j <= i; ++j) {
            sum += std::log(CloseOf(bars[j]) / CloseOf(bars[j - 1]));
        }
        double squares = 0;
        for (std::size_t j = i - 13; j <= i; ++j) {
            squares += std::pow(std::log(CloseOf(bars[j]) / CloseOf(bars[j - 1])) - sum / 14, 2);
        }
        // The sample deviation divides by 13, one less than the 14 returns, and is then scaled by
        // the square root of 262.
        EXPECT_NEAR(rows[i][0], std::sqrt(squares / 13) * std::sqrt(262.0), 1e-12) << i;
    }
}

TEST(HistoricVolatilityTest, DegenerateInputsGiveZero) {
    std::vector<IndicatorRows2> rows;
    HistoricVolatility(IndicatorCalc{}, Closes({5, 5, 5, 5, 5}), rows, 3);
    EXPECT_EQ(rows[4][0], 0.0) << "constant closes";
    rows.clear();
    HistoricVolatility(IndicatorCalc{}, Walk(5), rows, 1);
    EXPECT_EQ(rows[4][0], 0.0) << "period 1 has no sample variance";
    rows.clear();
    // Closes 0, 2, -1, 3 give a return of log(2 / 1) on bar 1 and none on bar 2, where the sign
    // flips.
    HistoricVolatility(IndicatorCalc{}, Closes({0, 2, -1, 3}), rows, 2);
    EXPECT_DOUBLE_EQ(rows[1][1], std::log(2.0)) << "a previous close of 0 counts as 1";
    EXPECT_EQ(rows[2][1], 0.0) << "no logarithm of a sign change";
    EXPECT_TRUE(std::isfinite(rows[3][0]));
}

TEST(GatorTest, DistancesOfTheShiftedLines) {
    const auto bars = Walk(30);
    std::vector<IndicatorRows2> rows;
    std::vector<IndicatorRows3> alligator;
    std::vector<double> jaws, teeth, lips;
    // Jaw, teeth and lips use periods 13, 8 and 5, shifted by 8, 5 and 3 bars.
    Gator(IndicatorCalc{}, bars, rows, MovingAverageType::kExponential, PriceSource::kClose, 13, 8, 5, 8, 5,
          3, alligator, jaws, teeth, lips);
    // At bar 20 each line is read where its shift points: jaw 20 - 8 = 12, teeth 15, lips 17. The
    // lower bar is the negated teeth-to-lips distance.
    EXPECT_EQ(rows[20][0], std::fabs(alligator[12][0] - alligator[15][1]));
    EXPECT_EQ(rows[20][1], -std::fabs(alligator[15][1] - alligator[17][2]));
    // At bar 2 the shifts would reach before bar 0, and row 2 of both lines is used instead.
    EXPECT_EQ(rows[2][0], std::fabs(alligator[2][0] - alligator[2][1]));
    for (const auto& row : rows) {
        EXPECT_GE(row[0], 0.0);
        EXPECT_LE(row[1], 0.0);
    }
}

TEST(PowerWeightedAverageTest, WeightsGrowAsAPowerOfThePosition) {
    const auto bars = Closes({1, 2, 3, 4});
    struct Case {
        int period;
        double power;
        double at2, at3;
    };
    // The weight is the position in the window raised to the power, oldest at 1. Period 3 with
    // power 1 weights closes 1, 2, 3 by 1, 2, 3, which gives 14 / 6 at bar 2; power 0 gives a
    // plain mean.
    const Case cases[] = {
        {3, 1.0, (1 + 4 + 9) / 6.0, (2 + 6 + 12) / 6.0},
        {3, 0.0, 2.0, 3.0},
        {2, 0.5, (2 + std::sqrt(2.0) * 3) / (1 + std::sqrt(2.0)),
         (3 + std::sqrt(2.0) * 4) / (1 + std::sqrt(2.0))},
        {0, 0.5, 0.0, 0.0},  // a window of no bars
        {-3, 1.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        std::vector<double> values;
        PowerWeightedAverage(IndicatorCalc{}, bars, values, c.period, c.power);
        EXPECT_DOUBLE_EQ(values[2], c.at2) << c.period << " " << c.power;
        EXPECT_DOUBLE_EQ(values[3], c.at3) << c.period << " " << c.power;
    }
}

struct VolatilityState {
    std::vector<IndicatorRows2> hvol, gator;
    std::vector<IndicatorRows3> alligator;
    std::vector<double> jaws, teeth, lips, power;
    bool operator==(const VolatilityState&) const = default;
};

// Also shows the forming bar's power average following its changed close.
TEST(HistoricVolatilityTest, ResumeMatchesFullComputation) {
    const auto compute = [](Bars b, VolatilityState& s, Signals) {
        HistoricVolatility(IndicatorCalc{}, b, s.hvol, 14);
        Gator(IndicatorCalc{}, b, s.gator, MovingAverageType::kExponential, PriceSource::kClose, 13, 8, 5, 8,
              5, 3, s.alligator, s.jaws, s.teeth, s.lips);
        PowerWeightedAverage(IndicatorCalc{}, b, s.power, 20, 0.5);
    };
    // The split at bar 27 comes after both the 20-bar power window and the 14-bar volatility
    // window have filled.
    test::ExpectResumeMatchesFull<VolatilityState>(Walk(50), 27, compute);
    test::ExpectShorterSeriesKeepsItsRows<VolatilityState>(Walk(50), 27, compute);
}

}  // namespace
}  // namespace indicators
