/*
 * Tests the rate-of-change kernels: RateOfChange, SeriesAverage with averaging types 0, 1 and 2,
 * KST, and Momentum with its lagging average. Each test passes output vectors owned by a local
 * state struct to a kernel, then checks the results against values worked out by hand from the
 * same bars. The signal tests run a kernel through test::Run and derive the expected mark from
 * each pair of consecutive rows. The last test compares a run resumed from a shorter series with a
 * full recompute, using the defaulted operator== of the state structs.
 */
#include "indicators/kernels/RateOfChange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "indicators/tests/KernelTestBars.h"

namespace indicators {
namespace {

using test::Closes;

TEST(RateOfChange, PercentChangeOverThePeriod) {
    const auto bars = test::Walk(30);
    std::vector<double> roc;
    RateOfChange({}, bars, roc, 10);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // Bars before index 10 have no close a full period back, so they expect 0. At i = 10 the
        // value is (close10 - close0) / close0 * 100.
        const double expected = i < 10 ? 0.0
                                       : (bars[i].GetField(PriceField::kTradeClose) -
                                          bars[i - 10].GetField(PriceField::kTradeClose)) /
                                             bars[i - 10].GetField(PriceField::kTradeClose) * 100;
        EXPECT_NEAR(roc[i], expected, 1e-12) << i;
    }
    // A close of 0 a period back gives 0; a period of 0 counts as 1.
    roc.clear();
    // Traced with period 1: bar 0 has no earlier close and gives 0, bar 1 looks back to a close of
    // 0 and gives 0, and bar 2 gives (10 - 5) / 5 * 100 = 100.
    RateOfChange({}, Closes({0, 5, 10}), roc, 0);
    EXPECT_EQ(roc, (std::vector<double>{0, 0, 100}));
}

// Passes default PriceRecords of the input's length, so only the separate input series carries
// values.
std::vector<double> SeriesAverageOf(int period, int type, const std::vector<double>& input) {
    std::vector<double> out;
    SeriesAverage({}, std::vector<PriceRecord>(input.size()), period, type, input, out);
    return out;
}

TEST(RateOfChange, SeriesAverages) {
    // The expected values fit weights 3, 2, 1 from the oldest value in the window to the newest.
    // At index 3 that is (3*2 + 2*3 + 1*4) / 6 = 16/6. At index 1 only two values exist, so the
    // divisor is 3 + 2 = 5.
    const std::vector<double> weighted = SeriesAverageOf(3, 1, {1, 2, 3, 4});
    EXPECT_NEAR(weighted[1], 7.0 / 5, 1e-12);
    EXPECT_NEAR(weighted[2], 10.0 / 6, 1e-12);
    EXPECT_NEAR(weighted[3], 16.0 / 6, 1e-12);

    std::vector<double> input;
    for (int i = 0; i < 15; ++i) {
        input.push_back(i * i);
    }
    const std::vector<double> simple = SeriesAverageOf(10, 0, input);
    // Indices 0 to 10 stay 0 even though index 9 already has ten inputs. The first value is at
    // index 11, the mean of inputs 2 to 11 (4 to 121).
    for (std::size_t i = 0; i <= 10; ++i) {
        EXPECT_EQ(simple[i], 0.0);
    }
    EXPECT_NEAR(simple[11], (4 + 9 + 16 + 25 + 36 + 49 + 64 + 81 + 100 + 121) / 10.0, 1e-12);

    const std::vector<double> ema = SeriesAverageOf(3, 2, {10, 11.1});
    // The EMA of period 3 steps halfway here: 10 + 0.5 * 1.1 = 10.55. It is compared as a float,
    // so the result passes through single precision.
    EXPECT_EQ(ema[1], static_cast<double>(10.55f));
    EXPECT_EQ(SeriesAverageOf(0, 2, {10, 12}), SeriesAverageOf(1, 2, {10, 12}));
}

// Holds the KST rows along with the four intermediate rate-of-change and average series, so that a
// resume check compares all of them.
struct KstState {
    std::vector<IndicatorRows2> rows;
    std::array<std::vector<double>, 4> rocs, averages;
    bool operator==(const KstState&) const = default;
};

TEST(RateOfChange, KstWeightsTheFourAverages) {
    const auto bars = test::Walk(30);
    KstState s;
    // Weighted averages of period 1 are the rates of change themselves.
    KST({}, bars, s.rows, 1, {1, 1, 1, 1}, {1, 2, 3, 4}, 9, {0, 0}, {}, s.rocs, s.averages);
    auto close = [&](std::size_t i) { return bars[i].GetField(PriceField::kTradeClose); };
    // Starts at bar 4 because the longest rate of change looks back four closes. Each rate over k
    // bars is weighted by k, and the sum is divided by 1 + 2 + 3 + 4 = 10.
    for (std::size_t i = 4; i < bars.size(); ++i) {
        double kst = 0;
        for (int k = 1; k <= 4; ++k) {
            kst += k * (close(i) - close(i - k)) / close(i - k) * 100;
        }
        EXPECT_NEAR(s.rows[i][0], kst / 10, 1e-9) << i;
    }
}

TEST(RateOfChange, KstMarksCrossingsOnTheFarSideOfZero) {
    auto bars = test::Walk(150, 11);
    test::Run<KstState> run;
    run.Over(bars, [](Bars b, KstState& s, Signals sig) {
        KST({}, b, s.rows, 2, {3, 3, 3, 4}, {2, 4, 5, 6}, 3, {4, 2}, sig, s.rocs, s.averages);
    });
    int marks = 0;
    for (std::size_t i = 1; i < bars.size(); ++i) {
        const auto& p = run.state.rows[i - 1];
        const auto& r = run.state.rows[i];
        // A buy (1) needs column 1 to fall below column 0 while column 0 is below zero, after
        // being above it on the previous row. A sell (-1) is the mirror case above zero.
        const int expected = r[1] < r[0] && r[0] < 0 && p[1] > p[0]   ? 1
                             : r[1] > r[0] && r[0] > 0 && p[1] < p[0] ? -1
                                                                      : 0;
        // Pane 4, slot 2 is the cell passed to KST as {4, 2}.
        EXPECT_EQ(run.signals.GetSignal(i, SignalBit::kKst, 4, 2), expected) << i;
        marks += expected != 0;
    }
    // Ensures the walk actually crosses, so the loop above is not passing on marks that are all
    // zero.
    EXPECT_GT(marks, 0);
}

struct MomState {
    std::vector<IndicatorRows2> rows;
    bool operator==(const MomState&) const = default;
};

TEST(RateOfChange, MomentumAndItsLaggingAverage) {
    const auto bars = test::Walk(40);
    MomState s;
    Momentum({}, bars, s.rows, 14, 5, true, {0, 0}, {});
    auto close = [&](std::size_t i) { return bars[i].GetField(PriceField::kTradeClose); };
    // With a period of 14, bar 20 reaches back 13 bars, to close 7.
    EXPECT_EQ(s.rows[20][0], close(20) - close(7));
    EXPECT_EQ(s.rows[0], (IndicatorRows2{0, 0}));
    for (std::size_t i = 1; i < bars.size(); ++i) {
        // The mean of the momentum of up to four bars before, never bar i's own.
        const std::size_t first = i >= 4 ? i - 4 : 0;
        double sum = 0;
        for (std::size_t k = first; k < i; ++k) {
            sum += s.rows[k][0];
        }
        // At i = 2 this is the mean of rows 0 and 1. From i = 4 on, it is always the four rows
        // before bar i.
        EXPECT_NEAR(s.rows[i][1], sum / static_cast<double>(i - first), 1e-9) << i;
    }
    // An average period of 1 (nothing before to average) counts as 2: the previous momentum.
    MomState one;
    Momentum({}, bars, one.rows, 3, 1, true, {0, 0}, {});
    for (std::size_t i = 1; i < bars.size(); ++i) {
        EXPECT_NEAR(one.rows[i][1], one.rows[i - 1][0], 1e-9);
    }
}

TEST(RateOfChange, MomentumMarks) {
    // Closes falling then rising: the momentum crosses zero up on bar 4 and down on bar 7.
    const auto bars = Closes({10, 9, 8, 8, 9, 10, 10, 9});
    // When shown is true, marks follow column 1 against column 0. Otherwise they follow the
    // momentum crossing zero.
    for (bool shown : {false, true}) {
        test::Run<MomState> run;
        run.Over(bars, [shown](Bars b, MomState& s, Signals sig) {
            Momentum({}, b, s.rows, 2, 3, shown, {0, 1}, sig);
        });
        for (std::size_t i = 1; i < bars.size(); ++i) {
            const auto& p = run.state.rows[i - 1];
            const auto& r = run.state.rows[i];
            int expected = 0;
            if (shown) {
                expected = p[1] >= p[0] && r[1] < 0 && r[1] < r[0]   ? 1
                           : p[1] <= p[0] && r[1] > 0 && r[1] > r[0] ? -1
                                                                     : 0;
            } else {
                // A crossing counts from exactly zero. With period 2, bar 4 has momentum 9 - 8 = 1
                // after 8 - 8 = 0, and bar 7 has 9 - 10 = -1 after 10 - 10 = 0.
                expected = r[0] > 0 && p[0] <= 0 ? 1 : r[0] < 0 && p[0] >= 0 ? -1 : 0;
            }
            // Pane 0, slot 1 matches the cell {0, 1} passed to Momentum.
            EXPECT_EQ(run.signals.GetSignal(i, SignalBit::kMom, 0, 1), expected) << shown << " " << i;
        }
        if (!shown) {
            EXPECT_EQ(run.signals.GetSignal(4, SignalBit::kMom, 0, 1), 1);
            EXPECT_EQ(run.signals.GetSignal(7, SignalBit::kMom, 0, 1), -1);
        }
    }
}

TEST(RateOfChange, ResumeMatchesFullRecompute) {
    const auto bars = test::Walk(70, 9);
    // Resumes from several prefix lengths, from a single bar up to most of the series, for each
    // averaging type and for Momentum.
    for (std::size_t first : {1u, 2u, 5u, 12u, 50u}) {
        SCOPED_TRACE(first);
        for (int type = 0; type <= 2; ++type) {
            test::ExpectResumeMatchesFull<KstState>(bars, first, [type](Bars b, KstState& s, Signals sig) {
                KST({}, b, s.rows, type, {3, 3, 4, 5}, {2, 4, 5, 6}, 3, {4, 2}, sig, s.rocs, s.averages);
            });
        }
        const auto momentum = [](Bars b, MomState& s, Signals sig) {
            Momentum({}, b, s.rows, 4, 6, true, {0, 1}, sig);
        };
        test::ExpectResumeMatchesFull<MomState>(bars, first, momentum);
        test::ExpectShorterSeriesKeepsItsRows<MomState>(bars, first, momentum);
    }
}

}  // namespace
}  // namespace indicators
