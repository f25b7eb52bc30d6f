/*
 * Tests four overlay indicators, Indicator_DON, Indicator_KLT, Indicator_ALLI and Indicator_ADV,
 * each through the same checks. These are parameter ids, workspace block layout and settings round
 * trip, cached values against their kernels, and resumed computation against a fresh one.
 * PriceChannelsTest wraps the engine fixture so a test writes parameters to a series type,
 * recomputes it with ResetIndicator, and reads the cached column back. That column is compared
 * with a kernel run on the same bars under KernelContext. ExpectPatchedBlocksRejected derives
 * corrupt blocks from a default instance's block and requires each to throw ArchiveError while
 * leaving the reading instance's block unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "indicators/Indicator_ADV.h"
#include "indicators/Indicator_ALLI.h"
#include "indicators/Indicator_DON.h"
#include "indicators/Indicator_KLT.h"
#include "indicators/kernels/AdvantageLines.h"
#include "indicators/kernels/Donchian.h"
#include "indicators/tests/IndicatorClassTestSupport.h"

namespace indicators::test {
namespace {

// Bars in the daily walk. Reading bar kChannelBars, one past the newest, must return -1.
constexpr int kChannelBars = 120;

class PriceChannelsTest : public ::testing::Test {
protected:
    // The write and read helpers make the same IndicatorInt call, and the bool selects direction:
    // false stores the value, true returns the current one.
    void SetInt(int type, int id, int value) {
        fixture.series.IndicatorInt(kChart, type, kOverlayPane, kOverlaySlot, false, id, value);
    }
    int GetInt(int type, int id) {
        return fixture.series.IndicatorInt(kChart, type, kOverlayPane, kOverlaySlot, true, id, 0);
    }
    void SetDouble(int type, int id, double value) {
        fixture.series.IndicatorDouble(kChart, type, kOverlayPane, kOverlaySlot, false, id, value);
    }
    // Parameter writes do not change cached values until this recompute, so every value test calls
    // it after its writes.
    void Recompute(int type) {
        fixture.series.ResetIndicator(kChart, type, kOverlayPane, kOverlaySlot, true);
    }
    double Value(int seriesCode, int bar) {
        return fixture.series.IndicatorValue(kChart, seriesCode, kOverlayPane, kOverlaySlot, bar);
    }
    std::vector<double> Values(int seriesCode) {
        return CachedValues(fixture, kChart, seriesCode, kOverlayPane, kOverlaySlot);
    }
    std::vector<PriceRecord> Bars() { return fixture.series.LockBars().Bars(); }

    EngineFixture fixture;
};

// ExcludeLastBar is set so the kernel runs see the same bars as the engine values they are
// compared with.
IndicatorCalc KernelContext() {
    IndicatorCalc calc;
    calc.ExcludeLastBar = true;
    return calc;
}

template <class Row>
std::vector<double> Column(const std::vector<Row>& rows, std::size_t column) {
    std::vector<double> values;
    for (const Row& row : rows) {
        values.push_back(row[column]);
    }
    return values;
}

// A sound block changed at one place.
struct CorruptBlock {
    std::string what;
    std::string block;
};

// Truncated blocks, foreign tags and each patched field (int32 or double at
// an offset after the start tag) are rejected and leave the indicator as it
// was.
template <class T>
void ExpectPatchedBlocksRejected(
    std::initializer_list<std::pair<const char*, std::pair<std::size_t, std::int32_t>>> ints,
    std::initializer_list<std::pair<const char*, std::pair<std::size_t, double>>> doubles = {}) {
    T sound;
    const std::string good = BlockOf(sound);
    // Field offsets in the patches count from the end of the sound block's start tag, whatever
    // that tag's length.
    const std::size_t start = StartTag(sound).size();
    std::vector<CorruptBlock> cases = {
        {"truncated", good.substr(0, good.size() - 1)},
        {"another class's tags", std::string("<XYZW>\0\0", 8) + good.substr(start)},
    };
    for (const auto& [what, patch] : ints) {
        std::string block = good;
        // Four bytes for an int32 patch, eight for a double patch, written in place at start +
        // offset.
        std::memcpy(&block[start + patch.first], &patch.second, sizeof patch.second);
        cases.push_back({what, block});
    }
    for (const auto& [what, patch] : doubles) {
        std::string block = good;
        std::memcpy(&block[start + patch.first], &patch.second, sizeof patch.second);
        cases.push_back({what, block});
    }
    for (const CorruptBlock& c : cases) {
        T indicator;
        // Id 0 is set to 9 first, so the instance differs from the block's source. Any field a
        // failed read applied would show in the compared bytes.
        indicator.IntParam(false, 0, 9);
        const std::string before = BlockOf(indicator);
        plat::ArchiveReader in(c.block);
        EXPECT_THROW(indicator.Serialize(in, 17), plat::ArchiveError) << c.what;
        EXPECT_EQ(BlockOf(indicator), before) << c.what;
    }
}

// ---- Indicator_DON ----

TEST_F(PriceChannelsTest, DonParameterIds) {
    Indicator_DON don;
    const Indicator_DON::Settings& s = don.GetSettings();
    // Ids 0, 1 and 7 all reach the single period field.
    ExpectIntIds(don, {{0, &s.period}, {1, &s.period}, {7, &s.period}});
    ExpectBoolIds(don, {{0, &s.shown}, {3, &s.shown}});
    EXPECT_EQ(don.LinePen(true, 0, LOGPEN{}).lopnColor, RGB(188, 143, 143));
    EXPECT_EQ(don.LinePen(true, 1, LOGPEN{}).lopnColor, RGB(138, 43, 226));
    ExpectPenIds(don, {{0, &s.upperPen}, {5, &s.upperPen}, {1, &s.lowerPen}});
    EXPECT_EQ(don.DoubleParam(false, 0, 4.0), -1.0);
    EXPECT_EQ(don.DoubleParam(true, 0, 0.0), -1.0);
    EXPECT_EQ(don.ArrowColor(false, 0, RGB(1, 2, 3)), 0u);
    EXPECT_EQ(don.ArrowColor(true, 0, 0), 0u);
}

TEST_F(PriceChannelsTest, DonBlockAndSettings) {
    // Body layout: period at offset 0, then two 16-byte pens at offsets 4 and 20, so offset 20 is
    // the lower pen's style.
    const std::string factory = BlockBuilder().Int(14).Pen(RGB(188, 143, 143)).Pen(RGB(138, 43, 226)).Take();
    Indicator_DON changed;
    changed.IntParam(false, 0, 22);
    changed.LinePen(false, 1, LOGPEN{PS_DASH, {1, 1}, RGB(1, 2, 3)});
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    // 7 bytes of start tag, a 36-byte body (4 + 2 × 16) and 8 bytes of end tag.
    EXPECT_EQ(BlockOf(changed).size(), 7u + 36u + 8u);
    changed.BoolParam(false, 0, true);
    changed.SaveSettings();
    EXPECT_TRUE(Indicator_DON().GetSettings().shown) << "shown is saved, not stored in the block";
    ExpectSettingsRoundTrip(changed, 0);
    // Both 0 and kMaxPeriod + 1 are rejected, bounding the period from both sides.
    ExpectPatchedBlocksRejected<Indicator_DON>({{"period 0", {0, 0}},
                                                {"period too long", {0, Indicator_Data::kMaxPeriod + 1}},
                                                {"pen style 99", {20, 99}}});
}

TEST_F(PriceChannelsTest, DonValuesAreTheKernels) {
    fixture.Fill(DailyWalk(kChannelBars));
    // The runs end with period 1 still set, which the bar checks below rely on.
    for (int period : {14, 5, 1}) {
        SetInt(30, 0, period);
        Recompute(30);
        std::vector<IndicatorRows2> rows;
        Donchian(KernelContext(), Bars(), rows, period);
        EXPECT_EQ(Values(30), Column(rows, 0)) << period;
        EXPECT_EQ(Values(108), Column(rows, 1)) << period;
    }
    // A one-bar period leaves every window empty.
    for (int bar : {0, 1, kChannelBars - 1}) {
        // With period 1, code 30 holds −1000000 and code 108 holds 1000000 at the first, second
        // and newest bars.
        EXPECT_EQ(Value(30, bar), -1000000.0) << bar;
        EXPECT_EQ(Value(108, bar), 1000000.0) << bar;
    }
    EXPECT_EQ(Value(30, kChannelBars), -1.0);
}

TEST_F(PriceChannelsTest, DonResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {30, 108}, kOverlayPane, kOverlaySlot);
}

// ---- Indicator_KLT ----

TEST_F(PriceChannelsTest, KltParameterIds) {
    Indicator_KLT klt;
    const Indicator_KLT::Settings& s = klt.GetSettings();
    // Id 9 falls back to period. Ids 1, 2 and 3 reach the ATR period, band source and average
    // type.
    ExpectIntIds(
        klt, {{0, &s.period}, {9, &s.period}, {1, &s.atrPeriod}, {2, &s.bandSource}, {3, &s.averageType}});
    ExpectDoubleIds(klt, {{0, &s.multiplier}, {4, &s.multiplier}});
    ExpectBoolIds(klt, {{0, &s.shown}, {2, &s.shown}});
    ExpectPenIds(klt, {{0, &s.upperPen}, {6, &s.upperPen}, {1, &s.middlePen}, {2, &s.lowerPen}});
    EXPECT_EQ(klt.ArrowColor(false, 0, RGB(1, 2, 3)), 0u);
}

TEST_F(PriceChannelsTest, KltBlockKeepsTheLastCopyOfRepeatedFields) {
    // Body layout: period at 0, a type copy at 4, three pens at 8, 24 and 40, ATR period at 56,
    // the double multiplier at 60, then three ints at 68, 72 and 76. That makes 80 bytes.
    const std::string factory = BlockBuilder()
                                    .Ints({20, 0})
                                    .Pen(RGB(0, 0, 255))
                                    .Pen(RGB(255, 0, 0))
                                    .Pen(RGB(0, 0, 255))
                                    .Int(14)
                                    .Take() +
                                [] {
                                    plat::ArchiveWriter out;
                                    out.WriteDouble(2.5);
                                    return out.Take();
                                }() +
                                BlockBuilder().Ints({0, 0, 0}).Take();
    Indicator_KLT changed;
    changed.IntParam(false, 0, 12);
    changed.IntParam(false, 1, 6);
    changed.IntParam(false, 2, 1);
    changed.IntParam(false, 3, 2);
    changed.DoubleParam(false, 0, 1.75);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    // 7 bytes of start tag, the 80-byte body and 8 bytes of end tag.
    EXPECT_EQ(BlockOf(changed).size(), 95u);

    // The copies at offsets 4 (type), 68 (source), 72 (type) and 76 (source):
    // the later ones win, an out-of-range earlier copy does not matter.
    std::string block = BlockOf(changed);
    const struct {
        std::size_t offset;
        std::int32_t value;
    } copies[] = {{7 + 4, 9}, {7 + 68, 0}, {7 + 72, 1}, {7 + 76, 1}};
    for (const auto& c : copies) {
        std::memcpy(&block[c.offset], &c.value, sizeof c.value);
    }
    Indicator_KLT read;
    plat::ArchiveReader in(block);
    // The read succeeds although offset 4 holds 9. The settings take type 1 and source 1 from
    // offsets 72 and 76.
    EXPECT_TRUE(read.Serialize(in, 17));
    EXPECT_EQ(read.GetSettings().averageType, 1);
    EXPECT_EQ(read.GetSettings().bandSource, 1);

    // Each rejected patch targets a field that is read: offset 56 is the ATR period, 72 and 76 the
    // last type and source copies, 24 the second pen's style and 60 the multiplier.
    ExpectPatchedBlocksRejected<Indicator_KLT>(
        {{"period 0", {0, 0}},
         {"ATR period -3", {56, -3}},
         {"last type 3", {72, 3}},
         {"last source 2", {76, 2}},
         {"pen style 99", {24, 99}}},
        {{"multiplier not finite", {60, std::numeric_limits<double>::quiet_NaN()}}});
}

TEST_F(PriceChannelsTest, KltSettingsAndTheMultiplierGuard) {
    Indicator_KLT changed;
    changed.IntParam(false, 3, 1);
    changed.DoubleParam(false, 0, 3.25);
    changed.BoolParam(false, 0, true);
    ExpectSettingsRoundTrip(changed, 1);

    // A saved multiplier of 0, −1 or NaN loads as the factory 2.5, while the saved period 31 still
    // loads, so only the multiplier is replaced.
    for (double stored : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        Indicator_KLT klt;
        klt.IntParam(false, 0, 31);
        klt.DoubleParam(false, 0, stored);
        klt.SaveSettings();
        const Indicator_KLT loaded;
        EXPECT_EQ(loaded.GetSettings().multiplier, 2.5) << stored;
        EXPECT_EQ(loaded.GetSettings().period, 31) << stored;
    }
    // Written directly, the value is used as it is.
    Indicator_KLT direct;
    direct.DoubleParam(false, 0, -1.0);
    EXPECT_EQ(direct.GetSettings().multiplier, -1.0);
}

TEST_F(PriceChannelsTest, KltValuesAreTheKernelsWithDistinctParameters) {
    fixture.Fill(DailyWalk(kChannelBars));
    struct Case {
        int period, atrPeriod, bandSource, type;
        double multiplier;
    };
    // The three parameter sets differ in every field, so a swapped argument in the engine's
    // Keltner call would break equality. The atr vector is passed for the kernel to fill.
    for (const Case& c : {Case{20, 14, 0, 0, 2.5}, Case{12, 6, 1, 2, 1.75}, Case{9, 17, 1, 1, 3.0}}) {
        SetInt(37, 0, c.period);
        SetInt(37, 1, c.atrPeriod);
        SetInt(37, 2, c.bandSource);
        SetInt(37, 3, c.type);
        SetDouble(37, 0, c.multiplier);
        Recompute(37);
        std::vector<IndicatorRows5> rows;
        std::vector<double> atr;
        Keltner(KernelContext(), Bars(), rows, c.multiplier, c.period, c.type, c.bandSource, c.atrPeriod,
                atr);
        EXPECT_EQ(Values(37), Column(rows, 0)) << c.period;
        EXPECT_EQ(Values(111), Column(rows, 1)) << c.period;
        EXPECT_EQ(Values(112), Column(rows, 2)) << c.period;
    }
    EXPECT_EQ(Value(43, 30), 0.0) << "43 has no indicator class";
    Indicator_KLT klt;
    // Code 30 belongs to another indicator's series, so Indicator_KLT returns -1 for it.
    EXPECT_EQ(klt.GetValue(kChart, 30, 30), -1.0);
}

TEST_F(PriceChannelsTest, KltResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {37, 111, 112}, kOverlayPane, kOverlaySlot);
}

// ---- Indicator_ALLI ----

TEST_F(PriceChannelsTest, AlliParameterIds) {
    Indicator_ALLI alli;
    const Indicator_ALLI::Settings& s = alli.GetSettings();
    // The factory lips offset is checked before ExpectIntIds overwrites it.
    EXPECT_EQ(s.lipsOffset, 2);
    ExpectIntIds(alli, {{0, &s.jawsPeriod},
                        {8, &s.jawsPeriod},
                        {1, &s.teethPeriod},
                        {2, &s.lipsPeriod},
                        {3, &s.jawsOffset},
                        {4, &s.teethOffset},
                        {5, &s.lipsOffset},
                        {6, &s.averageType},
                        {7, &s.priceSource}});
    ExpectBoolIds(alli, {{0, &s.shown}, {6, &s.shown}});
    ExpectPenIds(alli, {{0, &s.jawsPen}, {3, &s.jawsPen}, {1, &s.teethPen}, {2, &s.lipsPen}});
    EXPECT_EQ(alli.DoubleParam(false, 0, 4.0), -1.0);
    EXPECT_EQ(alli.ArrowColor(false, 0, RGB(1, 2, 3)), 0u);
}

TEST_F(PriceChannelsTest, AlliBlockAndSettings) {
    // The eight ints follow ids 0 to 7 at offsets 0 to 28. The three pens follow at 32, 48 and 64,
    // so 32 + 32 is the lips pen's style.
    const std::string factory = BlockBuilder()
                                    .Ints({13, 8, 5, 8, 5, 2, 2, 3})
                                    .Pen(RGB(0, 0, 255))
                                    .Pen(RGB(255, 0, 0))
                                    .Pen(RGB(0, 255, 0))
                                    .Take();
    Indicator_ALLI changed;
    changed.IntParam(false, 5, 3);
    // Source 7 is accepted here, while source 8 is among the rejected patches below.
    changed.IntParam(false, 7, 7);
    changed.IntParam(false, 2, 4);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    changed.BoolParam(false, 0, true);
    ExpectSettingsRoundTrip(changed, 1);
    ExpectPatchedBlocksRejected<Indicator_ALLI>({{"jaws period 0", {0, 0}},
                                                 {"lips period -1", {8, -1}},
                                                 {"teeth offset huge", {16, 1 << 30}},
                                                 {"type 5", {24, 5}},
                                                 {"source 8", {28, 8}},
                                                 {"lips pen style 99", {32 + 32, 99}}});
}

TEST_F(PriceChannelsTest, AlliValuesAreTheKernelsWithEachPeriodInPlace) {
    fixture.Fill(DailyWalk(kChannelBars));
    for (int alli : {0, 1}) {
        // The two sets differ in every period, type and source, so each period must land in its
        // own place to match the kernel.
        const int jaws = alli == 0 ? 13 : 17;
        const int teeth = alli == 0 ? 8 : 7;
        const int lips = alli == 0 ? 5 : 3;
        const int type = alli == 0 ? 2 : 1;
        const int source = alli == 0 ? 3 : 5;
        SetInt(36, 0, jaws);
        SetInt(36, 1, teeth);
        SetInt(36, 2, lips);
        SetInt(36, 6, type);
        SetInt(36, 7, source);
        SetInt(36, 3, 40);  // offsets only move the drawing
        Recompute(36);
        std::vector<IndicatorRows3> rows;
        std::vector<double> a, b, c;
        // Kernel columns 0, 1 and 2 map to codes 109, 110 and 36. The kernel receives no offsets,
        // yet still matches although jaws offset 40 was set.
        Alligator(KernelContext(), Bars(), rows, static_cast<MovingAverageType>(type),
                  static_cast<PriceSource>(source), jaws, teeth, lips, a, b, c);
        EXPECT_EQ(Values(109), Column(rows, 0)) << alli;
        EXPECT_EQ(Values(110), Column(rows, 1)) << alli;
        EXPECT_EQ(Values(36), Column(rows, 2)) << alli;
    }
    Indicator_ALLI other;
    // Code 111 is one of Indicator_KLT's series, so Indicator_ALLI returns -1 for it.
    EXPECT_EQ(other.GetValue(kChart, 111, 30), -1.0);
}

TEST_F(PriceChannelsTest, AlliResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {36, 109, 110}, kOverlayPane, kOverlaySlot);
}

// ---- Indicator_ADV ----

TEST_F(PriceChannelsTest, AdvParameterIds) {
    Indicator_ADV adv;
    const Indicator_ADV::Settings& s = adv.GetSettings();
    ExpectIntIds(adv, {{0, &s.period}, {5, &s.period}, {1, &s.period2}, {104, &s.arrowsShown}});
    // Id 2, the formula, starts at 0, and writing 3 returns -1 and reads back 3. It is checked
    // here because it has no Settings field for ExpectIntIds.
    EXPECT_EQ(adv.IntParam(true, 2, 0), 0);
    EXPECT_EQ(adv.IntParam(false, 2, 3), -1);
    EXPECT_EQ(adv.IntParam(true, 2, 0), 3);
    // Bool id 104 reaches shown, the same number that reaches arrowsShown as an int id.
    ExpectBoolIds(adv, {{0, &s.shown}, {104, &s.shown}});
    ExpectPenIds(adv, {{0, &s.line1Pen}, {4, &s.line1Pen}, {1, &s.line2Pen}, {2, &s.predictPen}});
    ExpectOneArrowColor(adv);
    EXPECT_EQ(adv.DoubleParam(false, 0, 4.0), -1.0);
}

TEST_F(PriceChannelsTest, AdvBlockAndSettings) {
    // Body layout: three pens at offsets 0, 16 and 32, period at 48, the arrow colour at 52, then
    // arrowsShown at 56 and period2 at 60.
    const std::string factory = BlockBuilder()
                                    .Pen(RGB(0, 0, 255))
                                    .Pen(RGB(248, 248, 255))
                                    .Pen(RGB(255, 255, 0))
                                    .Int(5)
                                    .Color(RGB(0, 0, 255))
                                    .Ints({1, 10})
                                    .Take();
    Indicator_ADV changed;
    changed.IntParam(false, 0, 4);
    changed.IntParam(false, 1, 9);
    changed.IntParam(false, 104, 0);
    changed.ArrowColor(false, 0, RGB(9, 8, 7));
    changed.IntParam(false, 2, 2);  // the formula is neither stored nor saved
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 1);
    // A fresh instance reads formula 0 even though formula 2 was set before saving.
    EXPECT_EQ(Indicator_ADV().IntParam(true, 2, 0), 0);
    ExpectPatchedBlocksRejected<Indicator_ADV>({{"period 0", {48, 0}},
                                                {"arrows shown 2", {56, 2}},
                                                {"period 2 too long", {60, Indicator_Data::kMaxPeriod + 1}},
                                                {"predict pen style 99", {32, 99}}});
}

TEST_F(PriceChannelsTest, AdvComputesFormulaZeroWhateverModeWasWritten) {
    fixture.Fill(DailyWalk(kChannelBars));
    SetInt(39, 0, 4);
    SetInt(39, 1, 9);
    SetInt(39, 2, 3);
    Recompute(39);
    std::vector<IndicatorRows2> rows;
    SignalColumns signals(kChannelBars);
    std::vector<double> m1, m2, m3;
    // The kernel gets formula 0, period 4 and period 2 9 and fills signals. The three vectors are
    // passed for it to fill.
    ADV(KernelContext(), Bars(), rows, 0, 4, 9, signals, m1, m2, m3);
    EXPECT_EQ(Values(39), Column(rows, 0));
    EXPECT_EQ(Values(114), Column(rows, 1));
    const std::vector<int> marks = CachedMarks(fixture, SignalBit::kAdv, kOverlayPane, kOverlaySlot);
    // The engine's cached kAdv marks must equal the kernel's. The next check requires at least one
    // nonzero mark, so this equality compares real crossings.
    EXPECT_EQ(marks, KernelMarks(signals, SignalBit::kAdv, kOverlayPane, kOverlaySlot));
    EXPECT_NE(std::count(marks.begin(), marks.end(), 0), static_cast<long>(marks.size()))
        << "no crossing marked";
    // After the recompute, the formula written as 3 reads back as 0.
    EXPECT_EQ(GetInt(39, 2), 0);

    // The swapped periods give other lines, so a swap in the call shows.
    std::vector<IndicatorRows2> swapped;
    SignalColumns unused(kChannelBars);
    std::vector<double> s1, s2, s3;
    ADV(KernelContext(), Bars(), swapped, 0, 9, 4, unused, s1, s2, s3);
    EXPECT_NE(Column(swapped, 0), Column(rows, 0));
}

TEST_F(PriceChannelsTest, AdvResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {39, 114}, kOverlayPane, kOverlaySlot);
}

}  // namespace
}  // namespace indicators::test
