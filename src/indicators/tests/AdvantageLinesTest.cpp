/*
 * Checks the ADV and Alligator kernels: the ADV crossing marks when the line ties the close, the
 * clearing of a mark when the last row is computed again, which of the three averages each ADV
 * type puts in its two columns, the Alligator's three unshifted averages, and that a pass resumed
 * at a later bar equals a full one. Each kernel runs through test::Run or
 * test::ExpectResumeMatchesFull over a state struct, and the struct's defaulted == lets the resume
 * checks compare the rows and every scratch column at once.
 */
#include "indicators/kernels/AdvantageLines.h"

#include <gtest/gtest.h>

#include <vector>

#include "indicators/kernels/MovingAverages.h"
#include "indicators/tests/KernelTestBars.h"

namespace indicators {
namespace {

// The rows together with the kernel's three average columns m1 to m3, so a resumed pass must also
// leave the scratch columns equal to those of a full pass.
struct AdvState {
    std::vector<IndicatorRows2> rows;
    std::vector<double> m1, m2, m3;
    bool operator==(const AdvState&) const = default;
};

// Close, high and low of a bar (the open is the close).
struct Chl {
    double close, high, low;
};

// Each Chl becomes one bar, with the close passed both as test::Bar's first argument and as its
// last.
std::vector<PriceRecord> BarsOf(std::initializer_list<Chl> list) {
    std::vector<PriceRecord> bars;
    for (const Chl& b : list) {
        bars.push_back(test::Bar(b.close, b.high, b.low, b.close));
    }
    return bars;
}

TEST(AdvantageLines, CrossingMarksAndTies) {
    // Type 0 with both periods 1: col0 = close, col1 = the high, or from row 2
    // the low when the previous line lies below the close.
    struct Case {
        const char* name;
        std::vector<PriceRecord> bars;
        int expected;  // mark of the last row
    };
    // Traced with the rule above for the first case: rows 2 and 3 tie at 10, and row 4's high of 9
    // falls below the close after a line that was last above, so it is marked 1. In the second
    // case the line goes below, then ties at the low of 10, then goes below again, so there is no
    // mark. In the third, rows 0 and 1 tie, then 4 < 5 gives 1. In the fourth, a line below (9)
    // turns to the low 12, which is above, giving -1.
    const Case cases[] = {
        {"tie after a line above", BarsOf({{0, 0, 0}, {10, 11, 0}, {10, 10, 0}, {10, 10, 0}, {10, 9, 0}}), 1},
        {"tie after a line below", BarsOf({{0, 0, 0}, {10, 9, 0}, {10, 0, 10}, {10, 9, 0}}), 0},
        {"ties back to row 0", BarsOf({{0, 0, 0}, {5, 5, 0}, {5, 4, 0}}), 1},
        {"plain sell", BarsOf({{0, 0, 0}, {10, 9, 0}, {10, 11, 12}}), -1},
    };
    for (const Case& c : cases) {
        test::Run<AdvState> run;
        run.Over(c.bars, [](Bars b, AdvState& s, Signals sig) {
            ADV({}, b, s.rows, 0, 1, 1, sig, s.m1, s.m2, s.m3);
        });
        EXPECT_EQ(run.signals.GetSignal(run.signals.size() - 1, SignalBit::kAdv, 10, 4), c.expected)
            << c.name;
        // Row 0 has no row before it and is never marked.
        EXPECT_EQ(run.signals.GetSignal(0, SignalBit::kAdv, 10, 4), 0) << c.name;
    }
}

// The same Run is computed a second time over changed bars, so a mark left over from the first
// pass at row 4 would make this test fail.
TEST(AdvantageLines, RecomputedLastRowLosesItsMark) {
    auto bars = BarsOf({{0, 0, 0}, {10, 11, 0}, {10, 10, 0}, {10, 10, 0}, {10, 9, 0}});
    test::Run<AdvState> run;
    auto compute = [](Bars b, AdvState& s, Signals sig) {
        ADV({}, b, s.rows, 0, 1, 1, sig, s.m1, s.m2, s.m3);
    };
    run.Over(bars, compute);
    ASSERT_EQ(run.signals.GetSignal(4, SignalBit::kAdv, 10, 4), 1);
    bars[4] = test::Bar(10, 12, 0, 10);  // the line stays above: no crossing
    run.Over(bars, compute);
    EXPECT_FALSE(run.signals.HasAny(4, SignalBit::kAdv));
}

// For each type the close column (column 1 for type 3, otherwise column 0) equals m1, and the line
// column equals m2 or, only from row 2, m3. Rows 0 and 1 always take m2.
TEST(AdvantageLines, LinesPerType) {
    const auto bars = test::Walk(30);
    const IndicatorCalc calc;
    auto average = [&](int period, MovingAverageType type, PriceSource source) {
        std::vector<double> out;
        MovingAverage(calc, bars, out, period, type, source);
        return out;
    };
    for (int type = 0; type <= 3; ++type) {
        AdvState s;
        ADV(calc, bars, s.rows, type, 3, 6, {}, s.m1, s.m2, s.m3);
        ASSERT_EQ(s.rows.size(), bars.size());
        const std::size_t closeColumn = type == 3 ? 1 : 0, lineColumn = 1 - closeColumn;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_EQ(s.rows[i][closeColumn], s.m1[i]);
            const double line = s.rows[i][lineColumn];
            EXPECT_TRUE(line == s.m2[i] || (i >= 2 && line == s.m3[i])) << type << " " << i;
        }
        EXPECT_EQ(s.rows[0][lineColumn], s.m2[0]);
        EXPECT_EQ(s.rows[1][lineColumn], s.m2[1]);
        if (type == 3) {
            EXPECT_EQ(s.m1, average(6, MovingAverageType::kSimple, PriceSource::kClose));
            EXPECT_EQ(s.m2, average(3, MovingAverageType::kExponential, PriceSource::kHigh));
        } else {
            EXPECT_EQ(s.m3, average(6, MovingAverageType::kSimple, PriceSource::kLow));
        }
    }
    // Type 0 with p2 = 10 on 9 bars: no average of highs or lows yet.
    AdvState s;
    ADV(calc, std::vector<PriceRecord>(bars.begin(), bars.begin() + 9), s.rows, 0, 5, 10, {}, s.m1, s.m2,
        s.m3);
    for (const IndicatorRows2& row : s.rows) {
        EXPECT_EQ(row[1], 0.0);
    }
    // A type without a formula gives zero rows.
    ADV(calc, bars, s.rows, 7, 5, 10, {}, s.m1, s.m2, s.m3);
    EXPECT_EQ(s.rows.back(), (IndicatorRows2{0, 0}));
}

struct AlligatorState {
    std::vector<IndicatorRows3> rows;
    std::vector<double> jaws, teeth, lips;
    bool operator==(const AlligatorState&) const = default;
};

// The teeth are recomputed on their own with MovingAverage (period 8, exponential, median), which
// checks both that the kernel passes the right period and that each row holds the averages of its
// own bar.
TEST(AdvantageLines, AlligatorHoldsTheThreeAveragesUnshifted) {
    const auto bars = test::Walk(25);
    AlligatorState s;
    Alligator({}, bars, s.rows, MovingAverageType::kExponential, PriceSource::kMedian, 13, 8, 5, s.jaws,
              s.teeth, s.lips);
    std::vector<double> teeth;
    MovingAverage({}, bars, teeth, 8, MovingAverageType::kExponential, PriceSource::kMedian);
    ASSERT_EQ(s.rows.size(), bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(s.rows[i], (IndicatorRows3{s.jaws[i], teeth[i], s.lips[i]}));
    }
}

// Resumes begin at several bars, from the second bar to one near the end, for each ADV type and
// for the Alligator.
TEST(AdvantageLines, ResumeMatchesFullRecompute) {
    const auto bars = test::Walk(50);
    for (std::size_t first : {1u, 2u, 4u, 12u, 40u}) {
        for (int type = 0; type <= 3; ++type) {
            SCOPED_TRACE(testing::Message() << "type " << type << " first " << first);
            test::ExpectResumeMatchesFull<AdvState>(bars, first, [type](Bars b, AdvState& s, Signals sig) {
                ADV({}, b, s.rows, type, 3, 5, sig, s.m1, s.m2, s.m3);
            });
        }
        test::ExpectResumeMatchesFull<AlligatorState>(bars, first, [](Bars b, AlligatorState& s, Signals) {
            Alligator({}, b, s.rows, MovingAverageType::kSimple, PriceSource::kClose, 13, 8, 5, s.jaws,
                      s.teeth, s.lips);
        });
    }
}

}  // namespace
}  // namespace indicators
