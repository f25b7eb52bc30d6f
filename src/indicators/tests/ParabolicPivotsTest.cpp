/*
 * Checks the parabolic stop and the pivot-point overlay indicators against their kernels. For the
 * stop, the tests cover stop values and reversal marks matching ParabolicSAR with the class
 * parameters, and rounding to the symbol's price step in answers while rows stay raw. They also
 * cover how keeping and freeing resets treat the kernel state, parameter routing, and the block
 * read at versions 6, 14 and 17. For pivots, each group of seven codes must answer the levels in
 * force on each bar. An oracle derives these by rerunning the pivot kernels over every prefix of
 * the bars. Other tests check that groups are computed only when asked for, plus settings, block
 * version and corrupt block handling.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BrokerAndMarketCodes.h"
#include "indicators/Indicator_PSAR.h"
#include "indicators/Indicator_PVT.h"
#include "indicators/kernels/ParabolicSar.h"
#include "indicators/kernels/Pivots.h"
#include "indicators/tests/ChartSymbolBinding.h"
#include "indicators/tests/IndicatorClassTestSupport.h"
#include "platform/OleDate.h"

namespace indicators::test {
namespace {

constexpr int kParabolicPivotBars = 120;

// ---- Indicator_PSAR ----

class ParabolicStopTest : public CachedIndicatorTest<kOverlayPane, kOverlaySlot> {
protected:
    static constexpr int kType = Indicator_PSAR::kTypeCode;

    // Runs the kernel fresh over all fixture bars with a new state, matching what the class
    // computes from scratch.
    std::vector<double> KernelStops(int initial, int step, int limit, SignalColumns& signals) {
        std::vector<double> values;
        ParabolicSarState state;
        // The signal columns are sized to the bar count before the call, so the kernel has one
        // entry per bar to mark.
        signals = SignalColumns(static_cast<std::size_t>(fixture.series.GetBarCount()));
        ParabolicSAR(KernelContext(), Bars(), values, initial, step, limit, state, signals, false);
        return values;
    }
};

TEST_F(ParabolicStopTest, StopsAndArrowsAreTheKernelsWithTheClassParameters) {
    fixture.Fill(DailyWalk(kParabolicPivotBars));
    SignalColumns signals;
    // 20, 20 and 200 are the class's factory initial acceleration, step and limit.
    EXPECT_EQ(Values(kType), KernelStops(20, 20, 200, signals));
    EXPECT_EQ(Marks(SignalBit::kPsar), KernelMarks(signals, SignalBit::kPsar, kOverlayPane, kOverlaySlot));
    // More than one mark proves the marks comparison above is not two empty columns agreeing.
    EXPECT_GT(CountMarks(Marks(SignalBit::kPsar)), 1) << "the walk should turn the line a few times";

    // Distinct accelerations, so a swapped argument shows.
    SetInt(kType, 1, 15);
    SetInt(kType, 2, 35);
    SetInt(kType, 3, 90);
    Recompute(kType);
    SignalColumns swapped;
    ASSERT_NE(KernelStops(15, 35, 90, signals), KernelStops(35, 15, 90, swapped));
    const std::vector<double> expected = KernelStops(15, 35, 90, signals);
    EXPECT_EQ(Values(kType), expected);
    EXPECT_EQ(Marks(SignalBit::kPsar), KernelMarks(signals, SignalBit::kPsar, kOverlayPane, kOverlaySlot));
    // Bars without a stop hold kNoStop; the rounding test below passes these through unrounded.
    EXPECT_EQ(expected[0], kNoStop);
    EXPECT_EQ(expected[1], kNoStop);

    // Every series code answers the same stop.
    Indicator_PSAR direct;
    direct.IntParam(false, 1, 15);
    direct.IntParam(false, 2, 35);
    direct.IntParam(false, 3, 90);
    for (int code : {0, 7, 113}) {
        EXPECT_EQ(direct.GetValue(kChart, code, 40), expected[40]) << code;
    }
    // Bar 120 is one past the last, and -1 is before the first; both answer -1.
    EXPECT_EQ(fixture.series.IndicatorValue(kChart, kType, kOverlayPane, kOverlaySlot, kParabolicPivotBars),
              -1.0);
    EXPECT_EQ(fixture.series.IndicatorValue(kChart, kType, kOverlayPane, kOverlaySlot, -1), -1.0);
}

TEST_F(ParabolicStopTest, ResumedStopsEqualFreshOnes) {
    ExpectResumeEqualsFresh(fixture, {kType}, kOverlayPane, kOverlaySlot);
}

TEST_F(ParabolicStopTest, ValuesAreRoundedToTheSymbolsPriceStep) {
    fixture.Fill(DailyWalk(kParabolicPivotBars));
    Indicator_PSAR probe;
    // The probe is computed before any symbol binding, so its rows serve as the raw stops for
    // every case.
    probe.GetValue(kChart, kType, 0);
    const std::vector<double> raw = probe.Values();
    ASSERT_EQ(raw.size(), static_cast<std::size_t>(kParabolicPivotBars));

    const struct {
        const char* what;
        double pipSize;
        int market;
        double step;  // 0: unrounded
    } cases[] = {
        {"forex tenth of the pip", 0.0001, foundation::kMarketForex, 0.00001},
        {"a negative step is a fraction", -32, 0, 1.0 / 32},
        {"forex fraction", -8, foundation::kMarketForex, 1.0 / 80},
        {"quarter points", 0.25, 2, 0.25},
        {"no step", 0.0, 0, 0.0},
    };
    for (const auto& c : cases) {
        ChartSymbolBinding binding(fixture, PriceStepFacts(c.pipSize, c.market));
        // A fresh object per case, so no value computed under an earlier binding carries over.
        Indicator_PSAR psar;
        for (int bar = 0; bar < kParabolicPivotBars; ++bar) {
            const double stop = raw[static_cast<std::size_t>(bar)];
            const double value = psar.GetValue(kChart, kType, bar);
            // kNoStop entries and the no-step case must come back bit for bit.
            if (stop == kNoStop || c.step == 0.0) {
                EXPECT_EQ(value, stop) << c.what << " bar " << bar;
                continue;
            }
            // Rounds to the nearest step by adding 0.5 and truncating. For example, step 0.25 and
            // stop 10.13 give 10.13/0.25 = 40.52, trunc(41.02) = 41, and so 10.25.
            EXPECT_NEAR(value, c.step * std::trunc(stop / c.step + 0.5), 1e-9) << c.what << " bar " << bar;
            // The answer is never more than half a step away from the raw stop.
            EXPECT_LE(std::abs(value - stop), c.step / 2 + 1e-9) << c.what << " bar " << bar;
        }
        EXPECT_EQ(psar.Values(), raw) << "the rows keep the raw stops: " << c.what;
    }

    // Computed without a step, the stop is answered unrounded from the rows.
    ChartSymbolBinding binding(fixture, PriceStepFacts(0.25, 0));
    // With chartExists cleared, the probe answers from rows it computed before any step was bound,
    // even though a 0.25 step is bound now.
    fixture.chartExists = false;
    EXPECT_EQ(probe.GetValue(kChart, kType, 10), raw[10]);
}

TEST_F(ParabolicStopTest, FreeingResetReturnsTheStateToItsStart) {
    fixture.Fill(DailyWalk(kParabolicPivotBars));
    Indicator_PSAR psar;
    psar.GetValue(kChart, kType, 0);
    // The first GetValue must have moved the state off its start, or the checks below would prove
    // nothing.
    EXPECT_NE(psar.State(), ParabolicSarState{});
    psar.Reset(false, 0);
    // chartExists is cleared, so the checks after each reset see what the reset left rather than a
    // fresh computation.
    fixture.chartExists = false;
    psar.Calculate(kChart);
    EXPECT_NE(psar.State(), ParabolicSarState{}) << "a keeping reset keeps the state";
    psar.Reset(true, 0);
    psar.Calculate(kChart);
    EXPECT_EQ(psar.State(), ParabolicSarState{});
    EXPECT_TRUE(psar.Values().empty());
}

TEST_F(ParabolicStopTest, ParameterIds) {
    Indicator_PSAR psar;
    const Indicator_PSAR::Settings& s = psar.GetSettings();
    // Int ids 0 and 9 reach the style, and 104 the arrows-shown switch.
    ExpectIntIds(psar, {{0, &s.style},
                        {9, &s.style},
                        {1, &s.initialAcceleration},
                        {2, &s.accelerationStep},
                        {3, &s.accelerationLimit},
                        {104, &s.arrowsShown}});
    // The single bool field takes every id.
    ExpectBoolIds(psar, {{0, &s.shown}, {5, &s.shown}, {100, &s.shown}});
    // There are no double parameters or line pens: doubles answer -1, and pens answer a zero
    // colour for reads and writes alike.
    EXPECT_EQ(psar.DoubleParam(false, 0, 4.0), -1.0);
    EXPECT_EQ(psar.DoubleParam(true, 0, 0.0), -1.0);
    const LOGPEN written = psar.LinePen(false, 0, LOGPEN{PS_DOT, {2, 2}, RGB(1, 2, 3)});
    EXPECT_EQ(written.lopnColor, 0u);
    EXPECT_EQ(psar.LinePen(true, 0, LOGPEN{}).lopnColor, 0u);

    // Two colours: 100 the arrows, any other id the dots; a write answers 0.
    EXPECT_EQ(psar.ArrowColor(false, 100, RGB(1, 2, 3)), 0u);
    EXPECT_EQ(psar.ArrowColor(false, 7, RGB(4, 5, 6)), 0u);
    // The writes above stored their colours even though they answered 0.
    EXPECT_EQ(s.arrowColor, RGB(1, 2, 3));
    EXPECT_EQ(s.dotColor, RGB(4, 5, 6));
    EXPECT_EQ(psar.ArrowColor(true, 100, 0), RGB(1, 2, 3));
    EXPECT_EQ(psar.ArrowColor(true, 0, 0), RGB(4, 5, 6));
}

TEST_F(ParabolicStopTest, SettingsRoundTripAndUnsoundStoresAreIgnored) {
    Indicator_PSAR changed;
    changed.BoolParam(false, 0, true);
    changed.IntParam(false, 0, 1);
    changed.IntParam(false, 1, 10);
    changed.IntParam(false, 2, 30);
    changed.IntParam(false, 3, 250);
    changed.IntParam(false, 104, 1);
    changed.ArrowColor(false, 100, RGB(1, 2, 3));
    changed.ArrowColor(false, 0, RGB(4, 5, 6));
    // The saved settings become the defaults of later objects, which the next line and the round
    // trip rely on.
    changed.SaveSettings();
    EXPECT_TRUE(Indicator_PSAR().GetSettings().shown) << "shown is saved, though not in the block";
    ExpectSettingsRoundTrip(changed, 1);
}

std::string PsarFields(int style, int initial, int step, int limit, COLORREF dots) {
    // Style, the three accelerations and the dot colour, in block order.
    return BlockBuilder().Ints({style, initial, step, limit}).Color(dots).Take();
}

TEST_F(ParabolicStopTest, BlockLayoutVersionsAndCorruptBlocks) {
    // The arrow fields that follow: the red arrow colour, then arrows shown 0.
    const std::string arrows = BlockBuilder().Color(RGB(255, 0, 0)).Int(0).Take();
    Indicator_PSAR changed;
    changed.IntParam(false, 0, 2);
    changed.IntParam(false, 3, 180);
    changed.ArrowColor(false, 100, RGB(9, 9, 9));
    changed.IntParam(false, 104, 1);
    // Each tag carries two trailing zero bytes, making them 8 and 9 bytes long.
    const std::string startTag("<PSAR>\0\0", 8);
    const std::string endTag("</PSAR>\0\0", 9);
    Indicator_PSAR fresh;
    // A fresh object writes style 3, accelerations 20, 20 and 200, red dots, then the arrow
    // fields.
    EXPECT_EQ(BlockOf(fresh), startTag + PsarFields(3, 20, 20, 200, RGB(255, 0, 0)) + arrows + endTag);
    const std::string block = BlockOf(changed);
    Indicator_PSAR read;
    plat::ArchiveReader readIn(block);
    EXPECT_TRUE(read.Serialize(readIn, 17));
    EXPECT_TRUE(readIn.AtEnd());
    EXPECT_EQ(BlockOf(read), block);

    // Before version 7 no tags; through version 14 no arrow fields.
    Indicator_PSAR untagged;
    // Both tags are stripped, because a version 6 reader expects untagged fields.
    const std::string fields = block.substr(startTag.size(), block.size() - startTag.size() - endTag.size());
    plat::ArchiveReader untaggedIn(fields);
    // Version 6 stops after the dot colour, so the arrow bytes stay unread. The arrow colour keeps
    // its default red, as checked below.
    EXPECT_TRUE(untagged.Serialize(untaggedIn, 6));
    EXPECT_FALSE(untaggedIn.AtEnd()) << "a version 6 block ends before the arrow fields";
    EXPECT_EQ(untagged.GetSettings().accelerationLimit, 180);
    EXPECT_EQ(untagged.GetSettings().arrowColor, RGB(255, 0, 0));

    // The tags are present, but the arrow fields are absent, as in a version 14 block.
    const std::string v14 = std::string("<PSAR>\0\0", 8) + PsarFields(1, 30, 10, 150, RGB(7, 7, 7)) +
                            std::string("</PSAR>\0\0", 9);
    Indicator_PSAR old;
    // Arrow settings are changed first, so the version 14 read can be seen to keep them.
    old.ArrowColor(false, 100, RGB(1, 1, 1));
    old.IntParam(false, 104, 1);
    plat::ArchiveReader in(v14);
    EXPECT_TRUE(old.Serialize(in, 14));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(old.GetSettings().initialAcceleration, 30);
    EXPECT_EQ(old.GetSettings().dotColor, RGB(7, 7, 7));
    EXPECT_EQ(old.GetSettings().arrowColor, RGB(1, 1, 1)) << "version 14 has no arrow colour";
    EXPECT_EQ(old.GetSettings().arrowsShown, 1);

    const std::string good = BlockOf(changed);
    // Offset 8 skips the start tag, so offset 0 is the style.
    auto withInt = [&good](std::size_t offset, std::int32_t value) {
        std::string block = good;
        std::memcpy(&block[8 + offset], &value, sizeof value);
        return block;
    };
    const struct {
        const char* what;
        std::string block;
    } cases[] = {
        {"truncated", good.substr(0, good.size() - 1)},
        {"another class's tag", "<PSAX" + good.substr(5)},
        {"style 4", withInt(0, 4)},
        {"negative acceleration", withInt(4, -1)},
        {"acceleration above 1", withInt(12, 1001)},
        {"arrows shown 2", withInt(24, 2)},
    };
    for (const auto& c : cases) {
        Indicator_PSAR target;
        // Initial acceleration 33 sets the target apart from the defaults, so an unchanged block
        // after the throw is meaningful.
        target.IntParam(false, 1, 33);
        const std::string before = BlockOf(target);
        plat::ArchiveReader corrupt(c.block);
        EXPECT_THROW(target.Serialize(corrupt, 17), plat::ArchiveError) << c.what;
        EXPECT_EQ(BlockOf(target), before) << c.what;
    }
}

// ---- Indicator_PVT ----

class PivotPointsTest : public CachedIndicatorTest<kOverlayPane, kOverlaySlot> {
protected:
    static constexpr int kType = Indicator_PVT::kTypeCode;
    // Each group's codes are seven wide: 67 to 73 bar levels, 74 to 80 weekly, 81 to 87 monthly
    // and 88 to 94 daily.
    static constexpr int kBarCodes = 67;
    static constexpr int kWeeklyCodes = 74;
    static constexpr int kMonthlyCodes = 81;
    static constexpr int kDailyCodes = 88;

    // The seven levels a group's codes answer on a bar, in code order.
    std::vector<double> Levels(int firstCode, int bar) {
        std::vector<double> levels;
        // Reads through the fixture series at the overlay pane and slot, as a chart would ask.
        for (int code = firstCode; code < firstCode + 7; ++code) {
            levels.push_back(fixture.series.IndicatorValue(kChart, code, kOverlayPane, kOverlaySlot, bar));
        }
        return levels;
    }
};

// PP, S1, R1, S2, R2, S3, R3 of a kernel row: the order of a group's codes.
std::vector<double> CodeOrder(const IndicatorRows8& row) {
    return {row[PivotColumn::kPivot],
            row[PivotColumn::kFirstSupport],
            row[PivotColumn::kFirstResistance],
            row[PivotColumn::kSecondSupport],
            row[PivotColumn::kSecondResistance],
            row[PivotColumn::kThirdSupport],
            row[PivotColumn::kThirdResistance]};
}

// The levels in force on each bar, from the kernel's own contract: run fresh
// over the bars up to a bar, it writes the levels of the last complete
// period before that bar's period, and nothing while there are none.
template <class Kernel>
std::vector<IndicatorRows8> InForceOracle(const std::vector<PriceRecord>& bars, Kernel kernel) {
    std::vector<IndicatorRows8> inForce;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        std::vector<IndicatorRows8> rows;
        // Only the first i + 1 bars are given, so later bars cannot leak into bar i's answer.
        kernel(indicators::Bars(bars).first(i + 1), rows);
        // Stays all zero when no row has levels yet; the class answers those bars with seven
        // zeros.
        IndicatorRows8 levels{};
        for (const IndicatorRows8& row : rows) {
            // The last row holding any level is the one in force.
            if (row != IndicatorRows8{}) {
                levels = row;
            }
        }
        inForce.push_back(levels);
    }
    return inForce;
}

PriceRecord BarAt(plat::OleDate date, double high, double low, double close) {
    // The open is set to the midpoint, and the date is then overwritten, so the OleDate alone
    // places the bar.
    PriceRecord bar = DailyBar(0, (high + low) / 2, high, low, close);
    bar.SetDate(date.Raw());
    return bar;
}

TEST_F(PivotPointsTest, WeeklyLevelsAreInForceOverTheFollowingWeek) {
    // 2 Jan 2009 is a Friday: weeks start on the Sundays, days 2, 9 and 16.
    std::vector<PriceRecord> bars;
    for (int day = 0; day < 23; ++day) {
        if (day < 2) {
            bars.push_back(DailyBar(day, 50, 55, 45, 50));
        } else if (day < 9) {
            bars.push_back(DailyBar(day, 50, 60, 40, 50));
        } else if (day < 16) {
            // The week's high of 110 and low of 90 each come from a single day, so the levels use
            // the week's extremes rather than one bar.
            bars.push_back(DailyBar(day, 100, day == 11 ? 110 : 105, day == 13 ? 90 : 95, 100));
        } else {
            bars.push_back(DailyBar(day, 70, 75, 65, 70));
        }
    }
    fixture.Fill(bars);
    // The first full week (days 2 to 8) completes only at bar 9, so every level before that is 0.
    for (int bar = 0; bar < 9; ++bar) {
        EXPECT_EQ(Levels(kWeeklyCodes, bar), std::vector<double>(7, 0.0))
            << "no complete pair yet, bar " << bar;
    }
    for (int bar = 9; bar < 16; ++bar) {
        // From high 60, low 40 and close 50: PP 50, S1 2·50−60 = 40, R1 2·50−40 = 60, S2 50−20 =
        // 30, R2 50+20 = 70, S3 40−2·10 = 20, R3 60+2·10 = 80.
        EXPECT_EQ(Levels(kWeeklyCodes, bar), (std::vector<double>{50, 40, 60, 30, 70, 20, 80})) << bar;
    }
    // High 110, low 90, close 100 with the typical formula.
    for (int bar = 16; bar < 23; ++bar) {
        EXPECT_EQ(Levels(kWeeklyCodes, bar), (std::vector<double>{100, 90, 110, 80, 120, 70, 130})) << bar;
    }
    // Bar 23 is past the last bar.
    EXPECT_EQ(fixture.series.IndicatorValue(kChart, kWeeklyCodes, kOverlayPane, kOverlaySlot, 23), -1.0);
}

TEST_F(PivotPointsTest, CalendarGroupsHoldTheKernelsLevelsInForce) {
    fixture.Fill(DailyWalk(kParabolicPivotBars));
    // Pivot type 1 is the formula the oracles below run as kWithOpen.
    SetInt(kType, 0, 1);
    const std::vector<PriceRecord> bars = Bars();
    const IndicatorCalc calc = KernelContext();
    const auto weekly = InForceOracle(bars, [&calc](indicators::Bars b, std::vector<IndicatorRows8>& rows) {
        WeeklyPivots(calc, b, rows, PivotFormula::kWithOpen);
    });
    const auto monthly = InForceOracle(bars, [&calc](indicators::Bars b, std::vector<IndicatorRows8>& rows) {
        MonthlyPivots(calc, b, rows, PivotFormula::kWithOpen);
    });
    // Guards against an oracle that never finds levels, in which case the loop would compare zeros
    // with zeros.
    ASSERT_NE(weekly.back(), IndicatorRows8{});
    ASSERT_NE(monthly.back(), IndicatorRows8{});
    for (int bar = 0; bar < kParabolicPivotBars; ++bar) {
        const auto i = static_cast<std::size_t>(bar);
        EXPECT_EQ(Levels(kWeeklyCodes, bar), CodeOrder(weekly[i])) << bar;
        EXPECT_EQ(Levels(kMonthlyCodes, bar), CodeOrder(monthly[i])) << bar;
    }
}

TEST_F(PivotPointsTest, DailyLevelsFollowTheSymbolsDayChange) {
    // Hourly bars over six days.
    TRAPI::PriceSeries source;
    const std::vector<PriceRecord> walk = DailyWalk(6 * 24);
    // Dates start at 5 Jan 2009: hour / 24 picks the day and hour % 24 the hour.
    for (int hour = 0; hour < 6 * 24; ++hour) {
        const PriceRecord& w = walk[static_cast<std::size_t>(hour)];
        const PriceRecord bar =
            BarAt(plat::OleDate(2009, 1, 5 + hour / 24, hour % 24, 0), w.GetField(PriceField::kTradeHigh),
                  w.GetField(PriceField::kTradeLow), w.GetField(PriceField::kTradeClose));
        source[bar.GetDate()] = bar;
    }
    fixture.series.SetTimeFrame(60);
    ASSERT_TRUE(fixture.series.InsertBar(60, 60, source, "X", plat::OleDate(2000, 1, 1)));
    const std::vector<PriceRecord> bars = Bars();
    ASSERT_EQ(bars.size(), 6u * 24);

    IndicatorChart facts;
    // A day change of 1630 pairs with the 16:30 session end passed to the kernel below.
    facts.dayChange = 1630;
    ChartSymbolBinding binding(fixture, facts);
    const IndicatorCalc calc = KernelContext();
    const double sessionEnd = plat::OleDate(1900, 1, 1, 16, 30).Raw();
    const auto daily = InForceOracle(bars, [&](indicators::Bars b, std::vector<IndicatorRows8>& rows) {
        SessionPivots(calc, b, rows, PivotFormula::kTypical, sessionEnd);
    });
    const auto midnight = InForceOracle(bars, [&](indicators::Bars b, std::vector<IndicatorRows8>& rows) {
        SessionPivots(calc, b, rows, PivotFormula::kTypical, 0.0);
    });
    // The 16:30 split must differ from a midnight split, or the test could not tell which one the
    // class uses.
    ASSERT_NE(daily, midnight);
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        EXPECT_EQ(Levels(kDailyCodes, static_cast<int>(bar)), CodeOrder(daily[bar])) << bar;
    }
}

TEST_F(PivotPointsTest, BarLevelsAreTheKernelsAndOtherCodesAnswerMinusOne) {
    fixture.Fill(DailyWalk(kParabolicPivotBars));
    // Bar levels are compared with the kernel's row for the same bar, not with an in-force oracle.
    for (PivotFormula formula : {PivotFormula::kTypical, PivotFormula::kOpenAndRange}) {
        SetInt(kType, 0, static_cast<int>(formula));
        Recompute(kType);
        std::vector<IndicatorRows8> rows;
        BarPivots(KernelContext(), Bars(), rows, formula);
        for (int bar : {0, 1, 57, kParabolicPivotBars - 1}) {
            EXPECT_EQ(Levels(kBarCodes, bar), CodeOrder(rows[static_cast<std::size_t>(bar)])) << bar;
        }
    }
    Indicator_PVT pvt;
    // Codes just below 67 and just above 94, among others, answer -1.
    for (int code : {0, 33, 66, 95, 126}) {
        EXPECT_EQ(pvt.GetValue(kChart, code, 10), -1.0) << code;
    }
}

TEST_F(PivotPointsTest, EachGroupIsComputedOnItsOwn) {
    fixture.Fill(DailyWalk(kParabolicPivotBars));
    Indicator_PVT pvt;
    using G = Indicator_PVT::Group;
    // Code 90 lies in the daily group, so only that group is computed.
    pvt.GetValue(kChart, 90, 100);
    EXPECT_TRUE(pvt.IsGroupCalculated(G::kDailyGroup));
    for (G group : {G::kBarGroup, G::kWeeklyGroup, G::kMonthlyGroup}) {
        EXPECT_FALSE(pvt.IsGroupCalculated(group)) << group;
        EXPECT_TRUE(pvt.Rows(group).empty()) << group;
    }
    const std::vector<IndicatorRows8> daily = pvt.Rows(G::kDailyGroup);
    // Code 67 starts the bar group; computing it must leave the daily rows as they were.
    pvt.GetValue(kChart, 67, 100);
    EXPECT_TRUE(pvt.IsGroupCalculated(G::kBarGroup));
    EXPECT_FALSE(pvt.IsGroupCalculated(G::kWeeklyGroup));
    EXPECT_EQ(pvt.Rows(G::kDailyGroup), daily);

    // A keeping reset clears the calculated flags but keeps the rows.
    pvt.Reset(false, 0);
    for (G group : {G::kBarGroup, G::kDailyGroup}) {
        EXPECT_FALSE(pvt.IsGroupCalculated(group)) << group;
        EXPECT_EQ(pvt.Rows(group).size(), static_cast<std::size_t>(kParabolicPivotBars))
            << "a keeping reset keeps the rows";
    }
    pvt.Reset(true, 0);
    // Code 80 lies in the weekly group, so only that group is rebuilt after the freeing reset.
    pvt.GetValue(kChart, 80, 0);
    EXPECT_TRUE(pvt.Rows(G::kBarGroup).empty()) << "a freeing reset empties every group";
    EXPECT_EQ(pvt.Rows(G::kWeeklyGroup).size(), static_cast<std::size_t>(kParabolicPivotBars));
}

TEST_F(PivotPointsTest, ResumedLevelsEqualFreshOnes) {
    // Codes span all four groups: first, middle and last of the bar and monthly groups, and edges
    // of the weekly and daily groups.
    ExpectResumeEqualsFresh(fixture, {67, 70, 73, 74, 77, 81, 84, 87, 88, 94}, kOverlayPane, kOverlaySlot);
}

TEST_F(PivotPointsTest, ParameterIds) {
    Indicator_PVT pvt;
    const Indicator_PVT::Settings& s = pvt.GetSettings();
    using P = Indicator_PVT;
    // Bool ids 0 and 12 reach shown; ids 5 to 11 reach the seven levels in the order R2, R1, PP,
    // S1, S2, S3, R3.
    ExpectBoolIds(pvt, {{0, &s.shown},
                        {12, &s.shown},
                        {1, &s.dailyShown},
                        {2, &s.weeklyShown},
                        {3, &s.monthlyShown},
                        {4, &s.historyShown},
                        {5, &s.levelShown[P::kR2]},
                        {6, &s.levelShown[P::kR1]},
                        {7, &s.levelShown[P::kPivot]},
                        {8, &s.levelShown[P::kS1]},
                        {9, &s.levelShown[P::kS2]},
                        {10, &s.levelShown[P::kS3]},
                        {11, &s.levelShown[P::kR3]}});
    ExpectIntIds(pvt, {{0, &s.pivotType}, {1, &s.pivotType}, {104, &s.pivotType}});
    // Pen ids 0 to 6 follow the same level order as bool ids 5 to 11; id 7 falls back to R2.
    ExpectPenIds(pvt, {{0, &s.levelPens[P::kR2]},
                       {7, &s.levelPens[P::kR2]},
                       {1, &s.levelPens[P::kR1]},
                       {2, &s.levelPens[P::kPivot]},
                       {3, &s.levelPens[P::kS1]},
                       {4, &s.levelPens[P::kS2]},
                       {5, &s.levelPens[P::kS3]},
                       {6, &s.levelPens[P::kR3]}});
    // There are no double or arrow settings.
    EXPECT_EQ(pvt.DoubleParam(false, 0, 4.0), -1.0);
    EXPECT_EQ(pvt.DoubleParam(true, 0, 0.0), -1.0);
    EXPECT_EQ(pvt.ArrowColor(false, 0, RGB(1, 2, 3)), 0u);
    EXPECT_EQ(pvt.ArrowColor(true, 0, 0), 0u);
}

TEST_F(PivotPointsTest, SettingsRoundTrip) {
    Indicator_PVT changed;
    for (int id : {1, 2, 3, 4, 7, 11}) {
        // Ids 1 to 4 become true, while 7 (pivot) and 11 (R3) become false.
        changed.BoolParam(false, id, id < 5);
    }
    // shown is set too, so the load below can prove it is not saved.
    changed.BoolParam(false, 0, true);
    changed.IntParam(false, 0, 2);
    changed.LinePen(false, 6, LOGPEN{PS_DASH, {1, 1}, RGB(1, 2, 3)});
    ASSERT_TRUE(changed.SaveSettings());
    Indicator_PVT loaded;
    const Indicator_PVT::Settings& s = loaded.GetSettings();
    EXPECT_TRUE(s.dailyShown && s.weeklyShown && s.monthlyShown && s.historyShown);
    EXPECT_FALSE(s.levelShown[Indicator_PVT::kPivot]);
    EXPECT_FALSE(s.levelShown[Indicator_PVT::kR3]);
    EXPECT_TRUE(s.levelShown[Indicator_PVT::kS3]);
    EXPECT_FALSE(s.shown) << "shown has no key";
    EXPECT_EQ(BlockOf(loaded), BlockOf(changed));
}

TEST_F(PivotPointsTest, BlockLayoutVersionsAndCorruptBlocks) {
    BlockBuilder early;
    // The early fields are pivot type 0, a false flag and five true level flags, then five pens: 4
    // + 1 + 5 + 80 = 90 bytes.
    early.Int(0).Flag(false);
    for (int level = 0; level < 5; ++level) {
        early.Flag(true);
    }
    early.Pen(RGB(218, 165, 32)).Pen(RGB(255, 255, 0)).Pen(RGB(255, 0, 0)).Pen(RGB(255, 255, 0));
    early.Pen(RGB(218, 165, 32));
    const std::string first = early.Take();
    // The later fields are two flags and two chocolate pens, the S3 and R3 settings that blocks
    // through version 10 lack.
    const std::string later =
        BlockBuilder().Flag(true).Flag(true).Pen(RGB(210, 105, 30)).Pen(RGB(210, 105, 30)).Take();
    const std::string startTag("<PVT>\0\0", 7);
    const std::string endTag("</PVT>\0\0", 8);
    EXPECT_EQ(BlockOf(*std::make_unique<Indicator_PVT>()), startTag + first + later + endTag);

    Indicator_PVT changed;
    changed.IntParam(false, 0, 1);
    changed.BoolParam(false, 4, true);
    changed.BoolParam(false, 10, false);
    changed.LinePen(false, 6, LOGPEN{PS_DOT, {1, 1}, RGB(7, 8, 9)});
    const std::string block = BlockOf(changed);
    Indicator_PVT read;
    plat::ArchiveReader readIn(block);
    EXPECT_TRUE(read.Serialize(readIn, 17));
    EXPECT_TRUE(readIn.AtEnd());
    EXPECT_EQ(BlockOf(read), block);

    // Through version 10 the block ends before the S3 and R3 settings; before 7 it has no tags.
    const std::string v10 = startTag + BlockBuilder().Int(2).Flag(true).Take() + first.substr(5) + endTag;
    Indicator_PVT untagged;
    // Only the early fields, without tags, as a version 6 reader expects.
    const std::string untaggedFields = v10.substr(startTag.size(), first.size());
    plat::ArchiveReader untaggedIn(untaggedFields);
    EXPECT_TRUE(untagged.Serialize(untaggedIn, 6));
    EXPECT_TRUE(untaggedIn.AtEnd());
    EXPECT_EQ(untagged.GetSettings().pivotType, 2);
    Indicator_PVT old;
    // S3 hidden and the R3 pen are set first, so the version 10 read can be seen to keep them.
    old.BoolParam(false, 10, false);
    old.LinePen(false, 6, LOGPEN{PS_DOT, {1, 1}, RGB(7, 8, 9)});
    plat::ArchiveReader in(v10);
    EXPECT_TRUE(old.Serialize(in, 10));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(old.GetSettings().pivotType, 2);
    EXPECT_TRUE(old.GetSettings().historyShown);
    EXPECT_FALSE(old.GetSettings().levelShown[Indicator_PVT::kS3]);
    EXPECT_EQ(old.GetSettings().levelPens[Indicator_PVT::kR3].lopnColor, RGB(7, 8, 9));

    const std::string good = startTag + first + later + endTag;
    auto patched = [&good, &startTag](std::size_t offset, std::int32_t value) {
        std::string block = good;
        std::memcpy(&block[startTag.size() + offset], &value, sizeof value);
        return block;
    };
    std::string badFlag = good;
    // 4 + 1 + 2 skips the type, the first flag and two level flags, landing on the third level
    // flag.
    badFlag[startTag.size() + 4 + 1 + 2] = 2;
    const struct {
        const char* what;
        std::string block;
    } cases[] = {
        {"truncated", good.substr(0, good.size() - 1)},
        {"another class's tags", std::string("<PVX>\0\0", 7) + good.substr(7)},
        {"flag byte 2", badFlag},
        {"pen style 99", patched(10, 99)},
        {"later pen width -1", patched(90 + 2 + 16 + 4, -1)},
    };
    for (const auto& c : cases) {
        Indicator_PVT target;
        // Pivot type 1 sets the target apart from the defaults, so an unchanged block after the
        // throw is meaningful.
        target.IntParam(false, 0, 1);
        const std::string before = BlockOf(target);
        plat::ArchiveReader corrupt(c.block);
        EXPECT_THROW(target.Serialize(corrupt, 17), plat::ArchiveError) << c.what;
        EXPECT_EQ(BlockOf(target), before) << c.what;
    }
}

}  // namespace
}  // namespace indicators::test
