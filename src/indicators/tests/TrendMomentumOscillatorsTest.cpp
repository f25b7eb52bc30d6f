/*
 * Tests for five trend and momentum indicator classes (KST, fast stochastic, DMI, CCI and CMF),
 * each checked the same way. Parameter ids must reach the right settings fields. The factory
 * settings block must have an exact byte layout that survives a write and read. Corrupt bytes at
 * known offsets must be refused. Values and signal marks read through the cache must equal a
 * direct kernel call on the same bars with the same settings. Resuming a computation must equal
 * computing it fresh.
 */
#include <gtest/gtest.h>

#include <vector>

#include "indicators/Indicator_CCI.h"
#include "indicators/Indicator_CMF.h"
#include "indicators/Indicator_DMI.h"
#include "indicators/Indicator_FSTO.h"
#include "indicators/Indicator_KST.h"
#include "indicators/kernels/DirectionalMovement.h"
#include "indicators/kernels/MoneyFlow.h"
#include "indicators/kernels/RangeOscillators.h"
#include "indicators/kernels/RateOfChange.h"
#include "indicators/tests/IndicatorClassTestSupport.h"

namespace indicators::test {
namespace {

// Every class here is placed in this pane and slot, so the cache lookups and the kernel calls
// below refer to the same cell.
constexpr int kTrendMomentumPane = 3;
constexpr int kTrendMomentumSlot = 2;
// Bar count of each random walk; it also sizes every SignalColumns built for a direct kernel call.
constexpr int kTrendMomentumBars = 150;
// Passed to each kernel so the marks it writes carry the same pane and slot that KernelMarks
// filters on when compared with the cache's marks.
constexpr SignalCell kTrendMomentumCell{kTrendMomentumPane, kTrendMomentumSlot};

class TrendMomentumOscillatorsTest : public CachedIndicatorTest<kTrendMomentumPane, kTrendMomentumSlot> {};

// ---- Indicator_KST ----

TEST_F(TrendMomentumOscillatorsTest, KstParameterIds) {
    Indicator_KST kst;
    const Indicator_KST::Settings& s = kst.GetSettings();
    // Id 11, one past the trigger period at 10, is expected to land on the first period just as id
    // 0 does; ids 100 to 103 reach the threshold kinds and 104 the arrow flag.
    ExpectIntIds(kst, {{0, &s.rocPeriods[0]},
                       {11, &s.rocPeriods[0]},
                       {1, &s.rocPeriods[1]},
                       {3, &s.rocPeriods[3]},
                       {4, &s.averagePeriods[0]},
                       {7, &s.averagePeriods[3]},
                       {8, &s.averageType},
                       {9, &s.drawnType},
                       {10, &s.triggerPeriod},
                       {100, &s.thresholdKind[0]},
                       {103, &s.thresholdKind[3]},
                       {104, &s.arrowsShown}});
    ExpectThresholdIds(kst, s, true);
    ExpectPenIds(kst, {{0, &s.mainPen}, {2, &s.mainPen}, {1, &s.triggerPen}});
    ExpectOneArrowColor(kst);
}

TEST_F(TrendMomentumOscillatorsTest, KstBlockAndSettings) {
    // Fields in stored order, with ints taking 4 bytes and pens 16. Nine ints fill bytes 0 to 36,
    // the pen ends at 52, and the thresholds run to 152. Five ints end at 172, the colour at 176,
    // two ints at 184 and the last pen at 200.
    const std::string factory = BlockBuilder()
                                    .Ints({5, 20, 25, 30, 10, 10, 10, 15, 2})
                                    .Pen(RGB(0, 255, 0))
                                    .Thresholds({}, kYellowPens, {})
                                    .Ints({1, 1, 1, 1, 0})
                                    .Color(RGB(0, 255, 0))
                                    .Ints({9, 1})
                                    .Pen(RGB(255, 0, 0))
                                    .Take();
    ASSERT_EQ(factory.size(), 200u);
    Indicator_KST changed;
    // Each change moves a field off its factory value, so the round trip proves that field is both
    // written and read back.
    changed.IntParam(false, 2, 26);
    changed.IntParam(false, 7, 16);
    changed.IntParam(false, 8, 1);
    changed.IntParam(false, 9, 0);
    changed.IntParam(false, 10, 8);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 6);
    // Each case writes its value at the byte offset and expects the read to fail. Offset 8 is the
    // third int, a rate-of-change period; 28 and 32 are the eighth and ninth ints; 156 and 168 are
    // the second and fifth of the ints after the thresholds. The 52 is where the thresholds group
    // starts in this layout.
    ExpectCorruptBlocksRejected<Indicator_KST>(52, {{"rate-of-change period 0", 8, 0},
                                                    {"average period -2", 28, -2},
                                                    {"average type 3", 32, 3},
                                                    {"threshold kind 4", 156, 4},
                                                    {"arrows shown 2", 168, 2},
                                                    {"trigger period 0", 176, 0}});
}

TEST_F(TrendMomentumOscillatorsTest, KstValuesAreTheKernelsWithEachPeriodInPlace) {
    fixture.Fill(DailyWalk(kTrendMomentumBars));
    // Distinct periods in every slot, so a period read from the wrong slot would change the
    // values.
    const std::array<int, 4> rocPeriods{3, 6, 9, 12};
    const std::array<int, 4> averagePeriods{4, 5, 7, 8};
    for (int id = 0; id < 4; ++id) {
        SetInt(7, id, rocPeriods[static_cast<std::size_t>(id)]);
        SetInt(7, id + 4, averagePeriods[static_cast<std::size_t>(id)]);
    }
    // Id 10 is the trigger period, passed to the kernel below as 6.
    SetInt(7, 10, 6);
    // All three average types are run; each recompute must still match a fresh kernel call with
    // that type.
    for (int type : {0, 1, 2}) {
        SetInt(7, 8, type);
        Recompute(7);
        std::vector<IndicatorRows2> rows;
        SignalColumns signals(kTrendMomentumBars);
        std::array<std::vector<double>, 4> rocs;
        std::array<std::vector<double>, 4> averages;
        // The kernel fills the two-column rows and the signal marks, using the four rate-of-change
        // and four average vectors as its own working space.
        KST(KernelContext(), Bars(), rows, type, averagePeriods, rocPeriods, 6, kTrendMomentumCell, signals,
            rocs, averages);
        // Code 7 is the main line (column 0) and code 61 the trigger (column 1).
        EXPECT_EQ(Values(7), Column(rows, 0)) << type;
        EXPECT_EQ(Values(61), Column(rows, 1)) << type;
        EXPECT_EQ(Marks(SignalBit::kKst),
                  KernelMarks(signals, SignalBit::kKst, kTrendMomentumPane, kTrendMomentumSlot))
            << type;
    }
    // Code 12 belongs to another class in the cache; asked directly it is the trigger.
    const auto kst = CreateIndicator(7, kTrendMomentumPane, kTrendMomentumSlot, 0);
    // A fresh instance built by the factory still reads the chart's bars, and on it code 12 gives
    // the same value as code 61, the trigger.
    EXPECT_EQ(kst->GetValue(kChart, 12, 60), kst->GetValue(kChart, 61, 60));
    EXPECT_NE(kst->GetValue(kChart, 7, 60), kst->GetValue(kChart, 61, 60));
}

TEST_F(TrendMomentumOscillatorsTest, KstResumeEqualsFresh) {
    // KST alone in this file is compared within 1e-4; the other classes here pass no tolerance.
    ExpectResumeEqualsFresh(fixture, {7, 61}, kTrendMomentumPane, kTrendMomentumSlot, 1e-4);
}

// ---- Indicator_FSTO ----

TEST_F(TrendMomentumOscillatorsTest, FstoParameterIds) {
    Indicator_FSTO fsto;
    const Indicator_FSTO::Settings& s = fsto.GetSettings();
    // Ids 0, 100 and 103 all reach the period, so the threshold ids do not take over the int ids.
    ExpectIntIds(fsto, {{0, &s.period},
                        {100, &s.period},
                        {103, &s.period},
                        {1, &s.smoothing},
                        {2, &s.calcType},
                        {104, &s.arrowsShown}});
    ExpectThresholdIds(fsto, s, true);
    // Reads with no settings changed give the factory pens: red for %K, pink for %D. Id 5 falls
    // back to the %D pen, as id 1 does.
    EXPECT_EQ(fsto.LinePen(true, 0, LOGPEN{}).lopnColor, RGB(255, 0, 0));
    EXPECT_EQ(fsto.LinePen(true, 1, LOGPEN{}).lopnColor, RGB(255, 182, 193));
    EXPECT_EQ(fsto.LinePen(true, 5, LOGPEN{}).lopnColor, RGB(255, 182, 193));
    ExpectPenIds(fsto, {{0, &s.kPen}, {1, &s.dPen}, {5, &s.dPen}});
    ExpectOneArrowColor(fsto);
}

TEST_F(TrendMomentumOscillatorsTest, FstoBlockAndSettings) {
    // Two ints fill bytes 0 to 8 and two 16-byte pens reach 40, where the calculation type sits.
    // The thresholds run from 44 to 144, the arrow flag ends at 148 and the colour at 152.
    const std::string factory = BlockBuilder()
                                    .Ints({14, 3})
                                    .Pen(RGB(255, 0, 0))
                                    .Pen(RGB(255, 182, 193))
                                    .Int(0)
                                    .Thresholds({}, kYellowPens, {80.0, 20.0, 0.0, 0.0})
                                    .Int(0)
                                    .Color(RGB(255, 0, 0))
                                    .Take();
    ASSERT_EQ(factory.size(), 152u);
    Indicator_FSTO changed;
    changed.IntParam(false, 1, 5);
    changed.IntParam(false, 2, 1);
    changed.BoolParam(false, 100, true);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 1);
    // Offsets from the layout above: 0 period, 4 smoothing, 40 calculation type, 144 arrow flag;
    // 44 is the start of the thresholds group.
    ExpectCorruptBlocksRejected<Indicator_FSTO>(
        44,
        {{"period 0", 0, 0}, {"smoothing 0", 4, 0}, {"calculation 2", 40, 2}, {"arrows shown 5", 144, 5}});
}

TEST_F(TrendMomentumOscillatorsTest, FstoValuesAndMarksAreTheKernels) {
    fixture.Fill(DailyWalk(kTrendMomentumBars));
    int marks = 0;
    // Both calculation types must match the kernel. The mark count is summed over them so that at
    // least one of the two runs has to produce marks.
    for (int calcType : {0, 1}) {
        SetInt(18, 0, 9);
        SetInt(18, 1, 4);
        SetInt(18, 2, calcType);
        // Ids 100 and 101 set the upper and lower levels, passed to the kernel below as 70 and 30.
        SetDouble(18, 100, 70.0);
        SetDouble(18, 101, 30.0);
        Recompute(18);
        std::vector<IndicatorRows2> rows;
        SignalColumns signals(kTrendMomentumBars);
        FastStochastic(KernelContext(), Bars(), rows, 9, 4, calcType, 70.0, 30.0, kTrendMomentumCell,
                       signals);
        EXPECT_EQ(Values(18), Column(rows, 0)) << calcType;
        EXPECT_EQ(Values(44), Column(rows, 1)) << calcType;
        EXPECT_EQ(Marks(SignalBit::kFsto),
                  KernelMarks(signals, SignalBit::kFsto, kTrendMomentumPane, kTrendMomentumSlot))
            << calcType;
        marks += CountMarks(Marks(SignalBit::kFsto));
    }
    // Guards against both kernel and cache producing no marks, which would make the equality
    // checks above trivially true.
    EXPECT_GT(marks, 0);
}

TEST_F(TrendMomentumOscillatorsTest, FstoResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {18, 44}, kTrendMomentumPane, kTrendMomentumSlot);
}

// ---- Indicator_DMI ----

TEST_F(TrendMomentumOscillatorsTest, DmiParameterIds) {
    Indicator_DMI dmi;
    const Indicator_DMI::Settings& s = dmi.GetSettings();
    // Id 100 reaches the period among the ints, but a threshold level among the doubles, so each
    // id is resolved per parameter kind.
    ExpectIntIds(dmi, {{0, &s.period}, {100, &s.period}, {1, &s.adxPeriod}, {104, &s.arrowsShown}});
    const Thresholds& t = s.thresholds;
    ExpectDoubleIds(dmi, {{100, &t.levels[0]}, {7, &t.levels[0]}, {101, &t.levels[1]}, {103, &t.levels[3]}});
    ExpectBoolIds(dmi, {{0, &s.relativeScale},
                        {4, &s.relativeScale},
                        {104, &s.relativeScale},
                        {1, &s.trendStrength},
                        {2, &s.extremePoint},
                        {3, &s.turningPoint},
                        {100, &t.shown[0]},
                        {103, &t.shown[3]}});
    ExpectPenIds(dmi, {{0, &s.plusPen},
                       {3, &s.plusPen},
                       {1, &s.minusPen},
                       {2, &s.adxPen},
                       {100, &t.pens[0]},
                       {103, &t.pens[3]}});
    ExpectOneArrowColor(dmi);
}

TEST_F(TrendMomentumOscillatorsTest, DmiBlockAndSettings) {
    // Two ints fill bytes 0 to 8 and three pens reach 56. Four one-byte flags fill 56 to 60, the
    // thresholds run to 160, the arrow flag ends at 164 and the colour at 168.
    const std::string factory = BlockBuilder()
                                    .Ints({14, 28})
                                    .Pen(RGB(144, 238, 144))
                                    .Pen(RGB(255, 182, 193))
                                    .Pen(RGB(173, 216, 230))
                                    .Flag(true)
                                    .Flag(true)
                                    .Flag(false)
                                    .Flag(false)
                                    .Thresholds({}, kYellowPens, {25.0, 0.0, 0.0, 0.0})
                                    .Int(0)
                                    .Color(RGB(173, 216, 230))
                                    .Take();
    ASSERT_EQ(factory.size(), 168u);
    Indicator_DMI changed;
    changed.BoolParam(false, 0, false);
    changed.BoolParam(false, 2, true);
    changed.BoolParam(false, 3, true);
    changed.IntParam(false, 1, 10);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 1);
    // The fourth flag byte, at 59 in the block, is set to 2; reading a flag byte of 2 is expected
    // to throw.
    std::string badFlag = StartTag(changed) + factory + EndTag(changed);
    badFlag[StartTag(changed).size() + 59] = 2;  // turningPoint
    Indicator_DMI dmi;
    plat::ArchiveReader in(badFlag);
    EXPECT_THROW(dmi.Serialize(in, 17), plat::ArchiveError);
    // Offset 4 is the ADX period, set to 1 << 20; 160 is the arrow flag; 60 is where the
    // thresholds group starts.
    ExpectCorruptBlocksRejected<Indicator_DMI>(
        60, {{"period 0", 0, 0}, {"ADX period huge", 4, 1 << 20}, {"arrows shown 2", 160, 2}});
}

TEST_F(TrendMomentumOscillatorsTest, DmiValuesAndMarksAreTheKernels) {
    fixture.Fill(DailyWalk(kTrendMomentumBars));
    const struct {
        bool trend;
        bool turning;
        bool extreme;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    for (const auto& c : cases) {
        SetInt(4, 0, 7);
        SetInt(4, 1, 12);
        // Bool ids are 1 trend strength, 2 extreme point and 3 turning point, while the kernel
        // takes them as trend, turning, extreme; both orders must agree.
        SetBool(4, 1, c.trend);
        SetBool(4, 2, c.extreme);
        SetBool(4, 3, c.turning);
        SetDouble(4, 100, 20.0);
        Recompute(4);
        std::vector<IndicatorRows10> rows;
        SignalColumns signals(kTrendMomentumBars);
        DMI(KernelContext(), Bars(), rows, 7, 12, c.trend, c.turning, c.extreme, 20.0, kTrendMomentumCell,
            signals);
        // The four codes 4, 53, 51 and 52 are the DX, ADX, +DI and -DI columns of the ten-column
        // rows.
        EXPECT_EQ(Values(4), Column(rows, DmiColumn::kDx));
        EXPECT_EQ(Values(53), Column(rows, DmiColumn::kAdx));
        EXPECT_EQ(Values(51), Column(rows, DmiColumn::kPlusDi));
        EXPECT_EQ(Values(52), Column(rows, DmiColumn::kMinusDi));
        EXPECT_EQ(Marks(SignalBit::kDmi),
                  KernelMarks(signals, SignalBit::kDmi, kTrendMomentumPane, kTrendMomentumSlot));
    }
    const auto dmi = CreateIndicator(4, kTrendMomentumPane, kTrendMomentumSlot, 0);
    // Code 54 gets -1 from this class.
    EXPECT_EQ(dmi->GetValue(kChart, 54, 60), -1.0);
    const double adx = dmi->GetValue(kChart, 53, 60);
    // With factory settings, the ADX at bar 60 is expected to lie strictly between 0 and 1.
    EXPECT_GT(adx, 0.0);
    EXPECT_LT(adx, 1.0);
}

TEST_F(TrendMomentumOscillatorsTest, DmiResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {4, 51, 52, 53}, kTrendMomentumPane, kTrendMomentumSlot);
}

// ---- Indicator_CCI ----

TEST_F(TrendMomentumOscillatorsTest, CciParameterIds) {
    Indicator_CCI cci;
    const Indicator_CCI::Settings& s = cci.GetSettings();
    // Unlike the other classes, CCI starts with arrows shown and its first two threshold lines on,
    // matching the 100 and -100 levels in the block below.
    EXPECT_EQ(s.arrowsShown, 1);
    EXPECT_TRUE(s.thresholds.shown[0] && s.thresholds.shown[1]);
    ExpectIntIds(cci, {{0, &s.period},
                       {5, &s.period},
                       {1, &s.cciType},
                       {104, &s.arrowsShown},
                       {100, &s.thresholdKind[0]},
                       {103, &s.thresholdKind[3]}});
    ExpectThresholdIds(cci, s, false);
    ExpectBoolIds(cci, {{0, &s.displayAs}, {7, &s.displayAs}});
    ExpectPenIds(cci, {{0, &s.mainPen}, {1, &s.mainPen}});

    // Three colours by id; writes answer 0; other ids store nothing.
    const struct {
        int id;
        const COLORREF* color;
    } colors[] = {{0, &s.wcciUpColor}, {1, &s.wcciDownColor}, {100, &s.arrowColor}};
    // The value is raised before each id, so every colour stored differs from the one before. A
    // write returns 0 and stores the colour; a read returns what was stored.
    COLORREF value = RGB(10, 20, 30);
    for (const auto& c : colors) {
        ++value;
        EXPECT_EQ(cci.ArrowColor(false, c.id, value), 0u) << c.id;
        EXPECT_EQ(*c.color, value) << c.id;
        EXPECT_EQ(cci.ArrowColor(true, c.id, 0), value) << c.id;
    }
    const Indicator_CCI::Settings before = s;
    // Id 2 names no colour: the write stores nothing, the read gives 0, and all three colours keep
    // their values.
    EXPECT_EQ(cci.ArrowColor(false, 2, RGB(1, 1, 1)), 0u);
    EXPECT_EQ(cci.ArrowColor(true, 2, 0), 0u);
    EXPECT_EQ(s.wcciUpColor, before.wcciUpColor);
    EXPECT_EQ(s.wcciDownColor, before.wcciDownColor);
    EXPECT_EQ(s.arrowColor, before.arrowColor);
}

TEST_F(TrendMomentumOscillatorsTest, CciBlockAndSettings) {
    // The int fills bytes 0 to 4, the pen 4 to 20 and the CCI type 20 to 24. The thresholds run to
    // 124, five ints to 144 and the colour to 148. The display flag sits at 148, followed by two
    // colours that end at 157.
    const std::string factory =
        BlockBuilder()
            .Int(20)
            .Pen(RGB(208, 32, 144))
            .Int(0)
            .Thresholds({true, true, false, false}, kYellowPens, {100.0, -100.0, 0.0, 0.0})
            .Ints({1, 1, 1, 1, 1})
            .Color(RGB(208, 32, 144))
            .Flag(true)
            .Color(RGB(144, 238, 144))
            .Color(RGB(178, 34, 34))
            .Take();
    ASSERT_EQ(factory.size(), 157u);
    Indicator_CCI changed;
    changed.IntParam(false, 1, 1);
    changed.BoolParam(false, 0, false);
    changed.ArrowColor(false, 1, RGB(3, 2, 1));
    changed.IntParam(false, 104, 0);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 0);
    std::string badFlag = StartTag(changed) + factory + EndTag(changed);
    // A display flag byte of 3 is expected to be refused, as the 2 is for DMI above.
    badFlag[StartTag(changed).size() + 148] = 3;  // displayAs
    Indicator_CCI cci;
    plat::ArchiveReader in(badFlag);
    EXPECT_THROW(cci.Serialize(in, 17), plat::ArchiveError);
    ExpectCorruptBlocksRejected<Indicator_CCI>(24, {{"period 0", 0, 0},
                                                    {"CCI type 2", 20, 2},
                                                    {"threshold kind 2", 124, 2},
                                                    {"arrows shown 2", 140, 2}});
}

TEST_F(TrendMomentumOscillatorsTest, CciValuesAndMarksFollowTheType) {
    fixture.Fill(DailyWalk(kTrendMomentumBars));
    std::vector<std::vector<int>> marksByType;
    for (int type : {0, 1}) {
        SetInt(2, 0, 9);
        SetInt(2, 1, type);
        SetDouble(2, 100, 80.0);
        // Asymmetric levels, 80 and -60, so swapped upper and lower levels would change the marks.
        SetDouble(2, 101, -60.0);
        Recompute(2);
        std::vector<IndicatorRows4> rows;
        SignalColumns signals(kTrendMomentumBars);
        CCI(KernelContext(), Bars(), rows, 9, type, 80.0, -60.0, kTrendMomentumCell, signals);
        EXPECT_EQ(Values(2), Column(rows, 0)) << type;
        EXPECT_EQ(Marks(SignalBit::kCci),
                  KernelMarks(signals, SignalBit::kCci, kTrendMomentumPane, kTrendMomentumSlot))
            << type;
        EXPECT_GT(CountMarks(Marks(SignalBit::kCci)), 0) << type;
        marksByType.push_back(Marks(SignalBit::kCci));
    }
    // The two CCI types must give different marks, so the type really reaches the signal logic.
    EXPECT_NE(marksByType[0], marksByType[1]);
}

TEST_F(TrendMomentumOscillatorsTest, CciResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {2}, kTrendMomentumPane, kTrendMomentumSlot);
}

// ---- Indicator_CMF ----

TEST_F(TrendMomentumOscillatorsTest, CmfParameterIds) {
    Indicator_CMF cmf;
    const Indicator_CMF::Settings& s = cmf.GetSettings();
    ExpectIntIds(cmf, {{0, &s.period},
                       {2, &s.period},
                       {1, &s.style},
                       {104, &s.arrowsShown},
                       {100, &s.thresholdKind[0]},
                       {103, &s.thresholdKind[3]}});
    ExpectThresholdIds(cmf, s, true);
    ExpectPenIds(cmf, {{0, &s.positivePen}, {2, &s.positivePen}, {1, &s.negativePen}});
    ExpectOneArrowColor(cmf);
}

TEST_F(TrendMomentumOscillatorsTest, CmfBlockAndSettings) {
    // The two pens fill bytes 0 to 32 and the style int reaches 36. The thresholds run to 136, the
    // arrow flag ends at 140 and the colour at 144. Four threshold kinds finish at 160.
    const std::string factory = BlockBuilder()
                                    .Pen(RGB(34, 139, 34))
                                    .Pen(RGB(178, 34, 34))
                                    .Int(0)
                                    .Thresholds({}, kYellowPens, {})
                                    .Int(0)
                                    .Color(RGB(34, 139, 34))
                                    .Ints({1, 1, 1, 1})
                                    .Take();
    ASSERT_EQ(factory.size(), 160u);
    Indicator_CMF changed;
    changed.IntParam(false, 1, 1);
    changed.IntParam(false, 101, 0);
    changed.LinePen(false, 1, LOGPEN{PS_DOT, {1, 1}, RGB(5, 5, 5)});
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 0);
    // Offset 20 is the width inside the second pen, which starts at 16 after its 4-byte style.
    ExpectCorruptBlocksRejected<Indicator_CMF>(
        36, {{"arrows shown 2", 136, 2}, {"threshold kind 3", 144, 3}, {"negative pen width -1", 20, -1}});

    // The block carries no period: reading one keeps the present period.
    Indicator_CMF reader;
    // A period of 33 is set before the read, so it can only survive if the block leaves it alone;
    // the style comes from the block as 1.
    reader.IntParam(false, 0, 33);
    const std::string block = BlockOf(changed);
    plat::ArchiveReader in(block);
    reader.Serialize(in, 17);
    EXPECT_EQ(reader.GetSettings().period, 33);
    EXPECT_EQ(reader.GetSettings().style, 1);
}

TEST_F(TrendMomentumOscillatorsTest, CmfReadsTheVolumeOfItsTimeFrame) {
    fixture.Fill(WalkWithVolume(kTrendMomentumBars));
    const struct {
        int timeFrameCode;
        bool daily;
    } cases[] = {{60, false}, {0, true}, {-1, true}, {-2, true}};
    for (const auto& c : cases) {
        // Built through the factory with the case's time-frame code, then given a period of 8 to
        // match the kernel calls.
        const auto cmf = CreateIndicator(3, kTrendMomentumPane, kTrendMomentumSlot, c.timeFrameCode);
        cmf->IntParam(false, 0, 8);
        std::vector<double> values;
        std::vector<double> flows;
        SignalColumns signals(kTrendMomentumBars);
        // The kernel is run with both volume choices. Asserting that the results differ ensures
        // the walk's volume actually tells the two apart before each bar is compared.
        ChaikinMoneyFlow(KernelContext(), Bars(), values, 8, kTrendMomentumCell, c.daily, signals, flows);
        std::vector<double> other;
        std::vector<double> otherFlows;
        SignalColumns otherSignals(kTrendMomentumBars);
        ChaikinMoneyFlow(KernelContext(), Bars(), other, 8, kTrendMomentumCell, !c.daily, otherSignals,
                         otherFlows);
        ASSERT_NE(values, other);
        for (int bar = 0; bar < kTrendMomentumBars; ++bar) {
            EXPECT_EQ(cmf->GetValue(kChart, 3, bar), values[static_cast<std::size_t>(bar)])
                << c.timeFrameCode << " bar " << bar;
        }
    }
}

TEST_F(TrendMomentumOscillatorsTest, CmfValuesAndMarksThroughTheCache) {
    fixture.Fill(WalkWithVolume(kTrendMomentumBars));
    SetInt(3, 0, 6);
    Recompute(3);
    std::vector<double> values;
    std::vector<double> flows;
    SignalColumns signals(kTrendMomentumBars);
    // The class held by the cache is expected to use the daily volume, hence true here.
    ChaikinMoneyFlow(KernelContext(), Bars(), values, 6, kTrendMomentumCell, true, signals, flows);
    EXPECT_EQ(Values(3), values);
    EXPECT_EQ(Marks(SignalBit::kCmf),
              KernelMarks(signals, SignalBit::kCmf, kTrendMomentumPane, kTrendMomentumSlot));
    // A positive mark count keeps the equality above from passing on two empty mark sets.
    EXPECT_GT(CountMarks(Marks(SignalBit::kCmf)), 0);
}

TEST_F(TrendMomentumOscillatorsTest, CmfResumeEqualsFresh) {
    // Code 3 is the only series this class gives in the resume check.
    ExpectResumeEqualsFresh(fixture, {3}, kTrendMomentumPane, kTrendMomentumSlot);
}

}  // namespace
}  // namespace indicators::test
