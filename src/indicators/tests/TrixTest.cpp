/*
 * Checks the TRIX, percentage volume oscillator and rainbow kernels against hand-written
 * recurrences. Each step of a recurrence is rounded to float through F, so the results can be
 * compared with exact equality. Small series come from the shared Walk and Closes helpers and from
 * the local VolumeBars, and signal marks are read back from SignalColumns at kTrixCell. The last
 * test runs all three kernels on one state and checks that resuming part way gives the same rows
 * as a full run.
 */
#include "indicators/kernels/Trix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "indicators/tests/KernelTestBars.h"

namespace indicators {
namespace {

using test::Closes;
using test::Walk;

constexpr SignalCell kTrixCell{0, 3};

// Rounds to single precision after every recurrence step, which lets the expectations use
// EXPECT_EQ rather than a tolerance.
float F(double v) {
    return static_cast<float>(v);
}

TEST(TrixTest, TripleAverageInSinglePrecision) {
    const auto bars = Walk(20);
    std::vector<IndicatorRows5> rows;
    TRIX(IndicatorCalc{}, bars, rows, 15, 9, 1, kTrixCell, {});
    // The smoothing factor is 2 / (15 + 1); at is 2 / (9 + 1) taken through float, so the
    // trigger's factor carries the same rounding as the kernel's.
    const double a = 0.125;
    const double at = 0.20000000298023224;
    // All three averages start at the first close, so row 0 has no change and its TRIX is 0.
    double a1 = bars[0].GetField(PriceField::kTradeClose);
    double a2 = a1;
    double a3 = a1;
    double trigger = 0.0;
    for (std::size_t i = 1; i < bars.size(); ++i) {
        a1 = F(a * bars[i].GetField(PriceField::kTradeClose) + (1 - a) * a1);
        a2 = F(a * a1 + (1 - a) * a2);
        const double previous = a3;
        a3 = F(a * a2 + (1 - a) * a3);
        // TRIX is the one-bar percent change of the triple average; for example, a3 going from 100
        // to 100.5 gives 0.5 / 100.5 * 100 = 0.4975.
        const double trix = (a3 - previous) / a3 * 100;
        trigger = F(at * trix + (1 - at) * trigger);
        // Column 4 holds the triple average, and columns 0 and 1 hold the TRIX and its trigger.
        EXPECT_EQ(rows[i][4], a3) << i;
        EXPECT_EQ(rows[i][0], trix) << i;
        EXPECT_EQ(rows[i][1], trigger) << i;
    }
    EXPECT_EQ(rows[0][0], 0.0);
}

TEST(TrixTest, ZeroAverageGivesZero) {
    std::vector<IndicatorRows5> rows;
    // All-zero closes make the triple average 0, the divisor of the TRIX, and every row must still
    // read 0.
    TRIX(IndicatorCalc{}, Closes({0, 0, 0}), rows, 15, 9, 0, kTrixCell, {});
    for (const auto& row : rows) {
        EXPECT_EQ(row[0], 0.0);
    }
}

// A rising TRIX above 0 crossing its trigger: every mode but 0 marks a buy.
TEST(TrixTest, ArrowModeZeroMarksOnlyOnTheFarSideOfZero) {
    const auto bars = Closes({10, 10, 10, 10, 10, 11, 13});
    // Mode is the sixth argument; the same bars must give mark 1 in mode 1 and no mark in mode 0.
    for (auto [mode, mark] : {std::pair{1, 1}, std::pair{0, 0}}) {
        std::vector<IndicatorRows5> rows;
        SignalColumns signals(bars.size());
        TRIX(IndicatorCalc{}, bars, rows, 3, 3, mode, kTrixCell, signals);
        EXPECT_GT(rows[5][0], 0.0);
        EXPECT_EQ(signals.GetSignal(5, SignalBit::kTrix, kTrixCell.pane, kTrixCell.slot), mark) << mode;
    }
}

// Flat bars at price 1 whose intraday volume is twice the daily one, so the daily flag's choice
// shows in the results.
std::vector<PriceRecord> VolumeBars(std::initializer_list<std::int64_t> volumes) {
    std::vector<PriceRecord> bars;
    for (std::int64_t v : volumes) {
        bars.push_back(test::Bar(1, 1, 1, 1));
        bars.back().SetVolume(v);
        bars.back().SetIntradayVolume(2 * v);
    }
    return bars;
}

TEST(PercentageVolumeOscillatorTest, AveragesOfEachBarsOwnVolume) {
    // 5'000'000'000 lies beyond the 32-bit range, and the final 0 pulls the fast average down
    // without making it 0.
    const auto bars = VolumeBars({100, 300, 200, 5'000'000'000, 0});
    for (bool daily : {true, false}) {
        std::vector<IndicatorRows2> rows;
        std::vector<double> fast;
        std::vector<double> slow;
        PercentageVolumeOscillator(IndicatorCalc{}, bars, rows, 3, 7, 3, kTrixCell, daily, {}, fast, slow);
        // Periods 3, 7 and 3 give factors 2/4 = 0.5 and 2/8 = 0.25; both averages start at 0 and
        // take volume from bar 1 on, which leaves row 0 at 0.
        double f = 0;
        double s = 0;
        double signal = 0;
        for (std::size_t i = 1; i < bars.size(); ++i) {
            const double v = static_cast<double>(daily ? bars[i].GetVolume() : bars[i].GetIntradayVolume());
            f = F(0.5 * v + 0.5 * f);
            s = F(0.25 * v + 0.75 * s);
            const double oscillator = (f - s) / f * 100;
            signal = F(0.5 * oscillator + 0.5 * signal);
            EXPECT_EQ(fast[i], f) << i;
            EXPECT_EQ(rows[i][0], oscillator) << i;
            EXPECT_EQ(rows[i][1], signal) << i;
        }
        EXPECT_EQ(fast[0], 0.0);
    }
    std::vector<IndicatorRows2> rows;
    std::vector<double> fast;
    std::vector<double> slow;
    PercentageVolumeOscillator(IndicatorCalc{}, VolumeBars({0, 0}), rows, 12, 26, 9, kTrixCell, true, {},
                               fast, slow);
    EXPECT_EQ(rows[1][0], 0.0) << "no volume: 0, not a division by 0";
}

TEST(RainbowTest, PeriodProgressions) {
    const auto bars = Closes({10, 20});
    struct Case {
        int base, step;
        bool additive;
        double periods[8];
    };
    // Additive cases add step per line (5, 15, 25, ...), and multiplicative ones multiply by it
    // (5, 10, 20, ...); a base of 0 with a negative step gives every line period 1.
    const Case cases[] = {
        {5, 10, true, {5, 15, 25, 35, 45, 55, 65, 75}},
        {5, 2, false, {5, 10, 20, 40, 80, 160, 320, 640}},
        {0, -3, true, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<IndicatorRows8> rows;
        Rainbow(IndicatorCalc{}, bars, rows, c.base, c.step, c.additive);
        for (std::size_t k = 0; k < 8; ++k) {
            // Row 0 is the first close on every line; row 1 moves 10 toward the close of 20 by 2 /
            // (period + 1), so period 5 gives 13.333.
            EXPECT_EQ(rows[0][k], 10.0);
            EXPECT_DOUBLE_EQ(rows[1][k], 10 + 10 * 2 / (c.periods[k] + 1)) << c.base << " line " << k;
        }
    }
}

struct TrixState {
    std::vector<IndicatorRows5> trix;
    std::vector<IndicatorRows2> pvo;
    std::vector<double> fast, slow;
    std::vector<IndicatorRows8> ribbon;
    bool operator==(const TrixState&) const = default;
};

TEST(TrixFamilyTest, ResumeMatchesFullComputation) {
    std::vector<PriceRecord> bars = Walk(50);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // Volumes spread between 1000 and 1499, so the oscillator moves from bar to bar.
        bars[i].SetVolume(static_cast<std::int64_t>(1000 + (i * 7919) % 500));
    }
    // Resumes at bar 30. The oscillator marks slot 2 and TRIX marks slot 3 of pane 0, so the two
    // write to separate cells of the shared signals.
    test::ExpectResumeMatchesFull<TrixState>(bars, 30, [](Bars b, TrixState& s, Signals sig) {
        TRIX(IndicatorCalc{}, b, s.trix, 15, 9, 1, kTrixCell, sig);
        PercentageVolumeOscillator(IndicatorCalc{}, b, s.pvo, 12, 26, 9, SignalCell{0, 2}, true, sig, s.fast,
                                   s.slow);
        Rainbow(IndicatorCalc{}, b, s.ribbon, 5, 10, true);
    });
}

}  // namespace
}  // namespace indicators
