/*
 * Checks the MovingAverage kernel's five kinds against hand-traced values, direct window formulas
 * and resumed runs. The kinds are passed as the integers 0 to 4 through the Average helper:
 * simple, weighted, exponential, adaptive and directional. Each call fills one output row per bar.
 * The simple kind leaves rows without a full window at 0, while the exponential and directional
 * kinds seed row 0 with the close. Other tests pin single-precision storage, periods below one,
 * empty input, and a second call on a longer series reproducing a fresh run.
 */
#include "indicators/kernels/MovingAverages.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "indicators/kernels/WindowScan.h"
#include "indicators/tests/KernelTestBars.h"

namespace indicators {
namespace {

using test::Bar;
using test::Closes;
using test::ExpectNear;

// Takes plain integers so tests can also pass out-of-range kinds and sources. The default source 3
// is the one ExponentialKindsStoreSinglePrecision checks against the trade close.
std::vector<double> Average(const std::vector<PriceRecord>& bars, int period, int type, int source = 3) {
    std::vector<double> out;
    MovingAverage(IndicatorCalc{}, bars, out, period, static_cast<MovingAverageType>(type),
                  static_cast<PriceSource>(source));
    return out;
}

TEST(MovingAverage, WorkedExamples) {
    const auto closes = Closes({10, 11, 12, 13, 14});
    // Simple at period 3: rows 3 and 4 are (11+12+13)/3 = 12 and (12+13+14)/3 = 13, and the first
    // two rows have no full window and stay 0.
    ExpectNear(Average(closes, 3, 0), {0, 0, 11.5, 12, 13});
    // Period 1 still leaves row 0 at 0.
    ExpectNear(Average(Closes({10, 11, 12}), 1, 0), {0, 11, 12});
    // Weighted at period 3, where the newest bar weighs 1 and the oldest 3: row 2 is (3·10 + 2·11
    // + 1·12)/6 = 64/6, and the partial row 1 is (3·10 + 2·11)/5 = 52/5.
    ExpectNear(Average(Closes({10, 11, 12, 13}), 3, 1), {10, 52.0 / 5, 64.0 / 6, 70.0 / 6});
    // Exponential at period 3, so a = 2/(3+1) = 0.5: row 0 is seeded with 10 and row 1 is 0.5·12 +
    // 0.5·10 = 11.
    ExpectNear(Average(Closes({10, 12}), 3, 2), {10, 11});
    // 0.5·11.1 + 0.5·10 = 10.55 is stored after rounding to float, so exact equality holds only
    // against the float value widened back to double.
    EXPECT_EQ(Average(Closes({10, 11.1}), 3, 2)[1], static_cast<double>(10.55f));
    // Types outside 0..4 are simple; sources outside 0..7 read the open.
    ExpectNear(Average(closes, 3, 7), {0, 0, 11.5, 12, 13});
    // Bar takes open, high, low, close in that order. At period 1, source 9 gives the second bar's
    // open, 20, and row 0 stays 0.
    const std::vector<PriceRecord> bars{Bar(10, 12, 9, 11), Bar(20, 22, 19, 21)};
    ExpectNear(Average(bars, 1, 0, 9), {0, 20});
}

// Rebuilds every window by hand from the typical price, which source 7 selects, and compares both
// kinds to within 1e-9.
TEST(MovingAverage, SimpleAndWeightedMatchTheirWindowFormulas) {
    const auto bars = test::Walk(40);
    for (int n : {2, 5, 9}) {
        const auto simple = Average(bars, n, 0, 7);
        const auto weighted = Average(bars, n, 1, 7);
        const IndicatorCalc calc;
        // The check starts at row n, so it covers every full window after the first.
        for (std::size_t i = n; i < bars.size(); ++i) {
            double sum = 0, weightedSum = 0;
            for (int k = 0; k < n; ++k) {
                const double p = calc.Price(bars, i - k, PriceSource::kTypical);
                sum += p;
                weightedSum += (k + 1) * p;  // the newest weighs 1, the oldest n
            }
            EXPECT_NEAR(simple[i], sum / n, 1e-9) << n << " " << i;
            // The weights 1 to n sum to n(n+1)/2, for example 15 for n = 5.
            EXPECT_NEAR(weighted[i], weightedSum / (n * (n + 1) / 2.0), 1e-9) << n << " " << i;
        }
    }
}

// The weighted average's full windows come from its own pass over blocks of
// n bars; their values are those of a SlidingSums pass with the same terms,
// bit for bit, whichever row a computation resumes at. The lengths leave the
// last block whole (a multiple of n) or cut short.
TEST(MovingAverage, WeightedFullWindowsAreTheSlidingSumsPassBitForBit) {
    const IndicatorCalc calc;
    for (std::size_t count : {120u, 127u}) {
        const auto bars = test::Walk(count, 11);
        for (std::size_t n : {1u, 2u, 3u, 7u, 20u, 40u, 64u}) {
            std::vector<double> expected(count);
            // Each term carries the price and the price times its index offset from cut. The
            // signed cast keeps a k below cut negative instead of wrapping.
            auto term = [&](std::size_t k, std::size_t cut) {
                const double p = calc.Price(bars, k, PriceSource::kClose);
                return std::array<double, 2>{p,
                                             static_cast<double>(static_cast<std::ptrdiff_t>(k - cut)) * p};
            };
            SlidingSums<2>(n, n - 1, count, term,
                           [&](std::size_t i, const std::array<double, 2>& sums, std::size_t cut) {
                               // With weight i + 1 − k for bar k, the weighted sum is (i + 1)·Σp −
                               // Σk·p, and shifting every index by cut leaves it unchanged. For n
                               // = 3, i = 4, cut = 0: (5·(p2+p3+p4) − (2p2+3p3+4p4))/6 = (3p2 +
                               // 2p3 + p4)/6.
                               expected[i] = (static_cast<double>(i + 1 - cut) * sums[0] - sums[1]) /
                                             (n * (n + 1) / 2.0);
                           });
            // first = 0 gives an empty head, so the second call is a fresh run. The other values
            // fall inside, on, or just past block boundaries for several n.
            for (std::size_t first : {0u, 1u, 5u, 19u, 20u, 21u, 39u, 45u, 119u}) {
                SCOPED_TRACE(testing::Message()
                             << "count " << count << " n " << n << " resumed at " << first);
                const std::vector<PriceRecord> head(bars.begin(),
                                                    bars.begin() + static_cast<std::ptrdiff_t>(first));
                std::vector<double> out;
                MovingAverage(calc, head, out, static_cast<int>(n), MovingAverageType::kWeighted,
                              PriceSource::kClose);
                // Passing out as the head's call left it is what exercises the resume the test
                // describes.
                MovingAverage(calc, bars, out, static_cast<int>(n), MovingAverageType::kWeighted,
                              PriceSource::kClose);
                ASSERT_EQ(out.size(), count);
                // Rows before n − 1 have no full window and are not compared.
                for (std::size_t i = n - 1; i < count; ++i) {
                    EXPECT_EQ(out[i], expected[i]) << "row " << i;
                }
            }
        }
    }
}

TEST(MovingAverage, ExponentialKindsStoreSinglePrecision) {
    const auto bars = test::Walk(30);
    const auto ema = Average(bars, 4, 2, 3);
    const auto directional = Average(bars, 4, 4, 0);
    // a = 2/(4 + 1) = 0.4.
    const double a = 2.0 / 5;
    // Both kinds seed row 0 with the close. The directional kind follows its own price even though
    // source 0 is passed.
    double e = bars[0].GetField(PriceField::kTradeClose);
    double d = e;
    EXPECT_EQ(ema[0], e);
    EXPECT_EQ(directional[0], d);
    for (std::size_t i = 1; i < bars.size(); ++i) {
        const double o = bars[i].GetField(PriceField::kTradeOpen),
                     h = bars[i].GetField(PriceField::kTradeHigh);
        const double l = bars[i].GetField(PriceField::kTradeLow),
                     c = bars[i].GetField(PriceField::kTradeClose);
        // Directional price: (high+close)/2 when the close is above the open, (low+close)/2 when
        // below, and the close on a doji.
        const double q = o < c ? (h + c) / 2 : o > c ? (l + c) / 2 : c;
        // Rounding to float at each step makes the next step start from the rounded value, so
        // EXPECT_EQ can be exact.
        e = static_cast<float>(c * a + (1 - a) * e);
        d = static_cast<float>(q * a + (1 - a) * d);
        EXPECT_EQ(ema[i], e) << i;
        EXPECT_EQ(directional[i], d) << i;
    }
}

TEST(MovingAverage, DirectionalPrice) {
    // q = 13 on a rising bar, 9 on a falling one, the close on a doji; a = 1 at period 1.
    const std::vector<PriceRecord> bars{Bar(1, 1, 1, 5), Bar(10, 14, 9, 12), Bar(12, 13, 8, 10),
                                        Bar(11, 12, 10, 11)};
    ExpectNear(Average(bars, 1, 4), {5, 13, 9, 11});
}

TEST(MovingAverage, AdaptiveClimbsFromZero) {
    const auto few = Closes({10, 20, 15});
    const auto slow = Average(few, 2, 3);
    // The adaptive kind starts from 0, not from the first price. Row 1 uses the slow constant
    // 0.0645² = 0.00416025, giving 20·0.00416025 + (1 − sc)·0.
    EXPECT_EQ(slow[0], 0);
    EXPECT_NEAR(slow[1], 20 * 0.00416025, 1e-12);

    // Efficiency ratio from bar n + 1: n = 2, closes 10 12 11 14: er(3) = |14 - 12| / (1 + 3) = 0.5.
    const auto bars = Closes({10, 12, 11, 14});
    const auto out = Average(bars, 2, 3);
    const double slowSc = 0.0645 * 0.0645;
    // Rows 1 and 2 still use the slow constant, since the efficiency ratio is only formed from row
    // n + 1 = 3.
    double expected = 12 * slowSc;
    expected = 11 * slowSc + (1 - slowSc) * expected;
    // At row 3 the constant is (er·0.6022 + 0.0645)², here with er = 0.5.
    const double sc = std::pow(0.5 * 0.6022 + 0.0645, 2);
    expected = 14 * sc + (1 - sc) * expected;
    EXPECT_NEAR(out[3], expected, 1e-12);

    // A flat window has no change to divide by: er = 0.
    const auto flat = Average(Closes({5, 5, 5, 5}), 2, 3);
    EXPECT_TRUE(std::isfinite(flat[3]));
}

// For every kind, zero and negative periods must match period 1 exactly. The finiteness check
// would catch a division by a zero window or weight sum.
TEST(MovingAverage, PeriodsBelowOneCountAsOne) {
    const auto closes = Closes({10, 11, 12});
    for (int type = 0; type <= 4; ++type) {
        for (int period : {0, -1, -5}) {
            const auto out = Average(closes, period, type);
            EXPECT_EQ(out, Average(closes, 1, type)) << type << " " << period;
            for (double v : out) {
                EXPECT_TRUE(std::isfinite(v));
            }
        }
    }
}

TEST(MovingAverage, ShortAndEmptySeries) {
    // A period longer than the series leaves every row at 0, still one row per bar.
    ExpectNear(Average(Closes({10, 11}), 5, 0), {0, 0});
    // out starts non-empty, so the test shows the kernel empties it for empty input rather than
    // leaving stale rows.
    std::vector<double> out{1, 2, 3};
    MovingAverage(IndicatorCalc{}, {}, out, 3, MovingAverageType::kExponential, PriceSource::kClose);
    EXPECT_TRUE(out.empty());
}

// Wraps the output so the resume harness can compare whole states with the defaulted ==.
struct AverageState {
    std::vector<double> out;
    bool operator==(const AverageState&) const = default;
};

TEST(MovingAverage, ResumeMatchesFullRecompute) {
    const auto bars = test::Walk(60);
    for (int type = 0; type <= 4; ++type) {
        for (std::size_t first : {1u, 2u, 7u, 30u}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " first " << first);
            test::ExpectResumeMatchesFull<AverageState>(
                bars, first, [type](Bars b, AverageState& s, Signals) {
                    MovingAverage(IndicatorCalc{}, b, s.out, 5, static_cast<MovingAverageType>(type),
                                  PriceSource::kTypical);
                });
        }
    }
}

}  // namespace
}  // namespace indicators
