/*
 * Checks the Bollinger kernel on hand-worked closes, row by row as upper, middle and lower band.
 * Cases cover the deviation given in hundredths, the three middle types, the price choice and
 * periods below one, then the band width and resumed computation. The local helpers run
 * BollingerBands or BandWidth into fresh vectors, so each case reads a single row.
 */
#include "indicators/kernels/Bollinger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "indicators/tests/KernelTestBars.h"

namespace indicators {
namespace {

using test::Closes;

// The defaults read the close (price 3) and put the bands two deviations out, since the deviation
// argument counts hundredths.
std::vector<IndicatorRows3> Bands(const std::vector<PriceRecord>& bars, int period, int type, int price = 3,
                                  int deviation = 200) {
    std::vector<IndicatorRows3> rows;
    BollingerBands({}, bars, rows, period, type, price, deviation);
    return rows;
}

void ExpectRow(const IndicatorRows3& actual, double upper, double middle, double lower) {
    EXPECT_NEAR(actual[0], upper, 1e-9);
    EXPECT_NEAR(actual[1], middle, 1e-9);
    EXPECT_NEAR(actual[2], lower, 1e-9);
}

TEST(Bollinger, SimpleBandsWorkedExample) {
    // Rows 0 and 1 come out as their own close with zero width. Row 2 matches the mean of 11 and
    // 12 with deviation 0.5, so its bands sit 1 away. From row 3 the deviation is the population
    // one over three closes: for 11, 12 and 13 the squares 1, 0 and 1 over 3.
    const auto rows = Bands(Closes({10, 11, 12, 13, 14}), 3, 0);
    ExpectRow(rows[0], 10, 10, 10);
    ExpectRow(rows[1], 11, 11, 11);
    ExpectRow(rows[2], 12.5, 11.5, 10.5);
    const double sd = std::sqrt(2.0 / 3);
    ExpectRow(rows[3], 12 + 2 * sd, 12, 12 - 2 * sd);
    ExpectRow(rows[4], 13 + 2 * sd, 13, 13 - 2 * sd);  // running mean over the last 3 bars
    // 150 gives 1.5 deviations.
    ExpectRow(Bands(Closes({10, 11, 12, 13}), 3, 0, 3, 150)[3], 12 + 1.5 * sd, 12, 12 - 1.5 * sd);
}

TEST(Bollinger, WeightedAndExponentialMiddles) {
    const auto closes = Closes({10, 11, 12, 13});
    // Weights 1, 2 and 3 on closes 11, 12 and 13 give 11 + 24 + 39 = 74 over a weight sum of 6.
    const auto weighted = Bands(closes, 3, 1);
    EXPECT_NEAR(weighted[3][1], 74.0 / 6, 1e-9);  // the newest bar weighs 3
    EXPECT_EQ(weighted[0][1], 0.0);               // an empty window

    const std::vector<PriceRecord> bars{test::Bar(10, 14, 8, 12), test::Bar(12, 13, 11, 12.5)};
    // With period 3 the exponential step weighs the new price by 2 / (3 + 1) = 0.5. Row 1's
    // expected middle is rounded through float to match the kernel's precision.
    const auto ema = Bands(bars, 3, 2);
    ExpectRow(ema[0], 11, 11, 11);  // the mean price of bar 0 whatever the price parameter
    EXPECT_EQ(ema[1][1], static_cast<double>(static_cast<float>(12.5 * 0.5 + 0.5 * 11)));
}

TEST(Bollinger, PriceParameterAndPeriodBelowOne) {
    const std::vector<PriceRecord> bars{test::Bar(1, 5, 0, 3), test::Bar(2, 6, 1, 4)};
    const double expected[] = {2, 6, 1, 4, 2};  // open, high, low, close, open
    // With period 1 the middle is just the chosen price of bar 1, and price 4 reads the open as
    // price 0 does.
    for (int price = 0; price <= 4; ++price) {
        EXPECT_EQ(Bands(bars, 1, 0, price)[1][1], expected[price]) << price;
    }
    // Periods of 0 and below act as period 1 for both the simple and the weighted middle.
    EXPECT_EQ(Bands(bars, 0, 0), Bands(bars, 1, 0));
    EXPECT_EQ(Bands(bars, -3, 1), Bands(bars, 1, 1));
}

TEST(Bollinger, BandWidth) {
    std::vector<double> out;
    std::vector<IndicatorRows3> bands;
    BandWidth({}, Closes({10, 11, 12, 13}), out, 3, 0, 3, 200, bands);
    // The width is upper minus lower over the middle: two deviations each side give 4 sd, over a
    // middle of 12.
    EXPECT_NEAR(out[3], 4 * std::sqrt(2.0 / 3) / 12, 1e-12);
    EXPECT_EQ(out[0], 0.0);

    out.clear();
    bands.clear();
    // Equal closes leave zero deviation, so every row's width is 0.
    BandWidth({}, Closes({7, 7, 7, 7, 7}), out, 3, 0, 3, 200, bands);
    EXPECT_EQ(out, std::vector<double>(5, 0.0));

    // The weighted middle of row 0 is 0: the width is 0, not a division by zero.
    out.clear();
    bands.clear();
    BandWidth({}, Closes({7, 8}), out, 3, 1, 3, 200, bands);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_TRUE(std::isfinite(out[1]));
}

// The defaulted equality lets the resume helpers compare rows and widths in one step.
struct BandState {
    std::vector<IndicatorRows3> rows;
    std::vector<double> width;
    bool operator==(const BandState&) const = default;
};

TEST(Bollinger, ResumeMatchesFullRecompute) {
    const auto bars = test::Walk(40);
    for (std::size_t first : {1u, 2u, 5u, 6u, 25u}) {
        for (int type = 0; type <= 2; ++type) {
            SCOPED_TRACE(testing::Message() << "type " << type << " first " << first);
            const auto compute = [type](Bars b, BandState& s, Signals) {
                BandWidth({}, b, s.width, 5, type, 3, 200, s.rows);
            };
            test::ExpectResumeMatchesFull<BandState>(bars, first, compute);
            test::ExpectShorterSeriesKeepsItsRows<BandState>(bars, first, compute);
        }
    }
}

}  // namespace
}  // namespace indicators
