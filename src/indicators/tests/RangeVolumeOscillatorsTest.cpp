/*
 * Tests the MFI, OBV, PRCR and PRCB indicator classes through a cached test fixture. Parameter ids
 * are checked for the settings field each one reaches. Serialized blocks are checked for their
 * layout, their round trip and the rejection of corrupt data. Values and marks the class computes
 * must equal those of its kernel called directly with the same bars and arguments.
 * CachedIndicatorTest supplies the fixture, SetInt/SetDouble/Recompute keyed by indicator number
 * (9, 13, 14 and 23 here), and Values/Marks readers for its pane and slot. Each indicator's group
 * ends with a check that resuming equals a fresh computation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "indicators/Indicator_MFI.h"
#include "indicators/Indicator_OBV.h"
#include "indicators/Indicator_PRCB.h"
#include "indicators/Indicator_PRCR.h"
#include "indicators/kernels/Donchian.h"
#include "indicators/kernels/MoneyFlow.h"
#include "indicators/kernels/RangeOscillators.h"
#include "indicators/tests/IndicatorClassTestSupport.h"

namespace indicators::test {
namespace {

constexpr int kRangeVolumePane = 2;
constexpr int kRangeVolumeSlot = 1;
constexpr int kRangeVolumeBars = 150;
// The kernels under direct test write to this same pane and slot. This lets KernelMarks compare
// their marks with the class's marks.
constexpr SignalCell kRangeVolumeCell{kRangeVolumePane, kRangeVolumeSlot};

class RangeVolumeOscillatorsTest : public CachedIndicatorTest<kRangeVolumePane, kRangeVolumeSlot> {};

// ---- Indicator_MFI ----

TEST_F(RangeVolumeOscillatorsTest, MfiParameterIds) {
    Indicator_MFI mfi;
    const Indicator_MFI::Settings& s = mfi.GetSettings();
    // No threshold kinds: 100 to 103 reach the period.
    ExpectIntIds(mfi, {{0, &s.period}, {100, &s.period}, {103, &s.period}, {104, &s.arrowsShown}});
    ExpectThresholdIds(mfi, s, true);
    ExpectPenIds(mfi, {{0, &s.mainPen}, {1, &s.mainPen}});
    ExpectOneArrowColor(mfi);
}

TEST_F(RangeVolumeOscillatorsTest, MfiBlockAndSettings) {
    const std::string factory = BlockBuilder()
                                    .Int(14)
                                    .Pen(RGB(34, 139, 34))
                                    .Thresholds({}, kYellowPens, {75.0, 25.0, 0.0, 0.0})
                                    .Int(0)
                                    .Color(RGB(34, 139, 34))
                                    .Take();
    // The factory-default body is 128 bytes.
    ASSERT_EQ(factory.size(), 128u);
    Indicator_MFI changed;
    // One parameter of each kind is changed, so a round trip that dropped any of them would show.
    changed.IntParam(false, 0, 21);
    changed.IntParam(false, 104, 1);
    changed.DoubleParam(false, 102, 55.25);
    changed.ArrowColor(false, 0, RGB(1, 2, 3));
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 0);
    // Each patch writes a bad value at a byte offset of the block, and the indicator is expected
    // to reject it.
    ExpectCorruptBlocksRejected<Indicator_MFI>(20, {{"period 0", 0, 0},
                                                    {"huge period", 0, 1 << 30},
                                                    {"arrows shown 2", 120, 2},
                                                    {"pen width -1", 8, -1}});
}

TEST_F(RangeVolumeOscillatorsTest, MfiValuesAndMarksAreTheKernels) {
    fixture.Fill(WalkWithVolume(kRangeVolumeBars));
    SetInt(9, 0, 9);
    SetDouble(9, 100, 60.0);
    SetDouble(9, 101, 40.0);
    Recompute(9);

    std::vector<IndicatorRows3> rows;
    SignalColumns signals(kRangeVolumeBars);
    // Period and thresholds are the same as those set on indicator 9 above.
    MoneyFlowIndex(KernelContext(), Bars(), rows, 9, 60.0, 40.0, kRangeVolumeCell, signals);
    EXPECT_EQ(Values(9), Column(rows, 0));
    const std::vector<int> marks = Marks(SignalBit::kMfi);
    EXPECT_EQ(marks, KernelMarks(signals, SignalBit::kMfi, kRangeVolumePane, kRangeVolumeSlot));
    EXPECT_GT(CountMarks(marks), 0) << "the walk should cross the thresholds";

    // The thresholds reach the kernel in their own order.
    std::vector<IndicatorRows3> swappedRows;
    SignalColumns swapped(kRangeVolumeBars);
    // Swapping the thresholds changes the marks. The class must therefore pass 60 then 40 in that
    // order, not reorder them.
    MoneyFlowIndex(KernelContext(), Bars(), swappedRows, 9, 40.0, 60.0, kRangeVolumeCell, swapped);
    EXPECT_NE(marks, KernelMarks(swapped, SignalBit::kMfi, kRangeVolumePane, kRangeVolumeSlot));

    // Every series code gives the index (a second object marks the same cell, so last).
    const auto mfi = CreateIndicator(9, kRangeVolumePane, kRangeVolumeSlot, 0);
    mfi->IntParam(false, 0, 9);
    for (int code : {1, 2, 7}) {
        // Series codes 1, 2 and 7 all return the last index value.
        EXPECT_EQ(mfi->GetValue(kChart, code, kRangeVolumeBars - 1), rows.back()[0])
            << "series code " << code;
    }
}

// Each bar's typical price is one above the last, so there is no negative money flow and the index
// reads 100.
TEST_F(RangeVolumeOscillatorsTest, MfiOfTypicalPricesThatNeverFallIsAHundred) {
    std::vector<PriceRecord> bars;
    for (int day = 0; day < 30; ++day) {
        bars.push_back(DailyBar(day, 10.0 + day, 11.0 + day, 9.5 + day, 10.5 + day));
    }
    fixture.Fill(bars);
    SetInt(9, 0, 5);
    Recompute(9);
    EXPECT_DOUBLE_EQ(Values(9).back(), 100.0);
}

TEST_F(RangeVolumeOscillatorsTest, MfiResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {9}, kRangeVolumePane, kRangeVolumeSlot);
}

// ---- Indicator_OBV ----

TEST_F(RangeVolumeOscillatorsTest, ObvParameterIds) {
    Indicator_OBV obv;
    const Indicator_OBV::Settings& s = obv.GetSettings();
    // OBV has no period, so ids 0 and 104 fall back to the first threshold kind.
    ExpectIntIds(obv, {{0, &s.thresholdKind[0]},
                       {100, &s.thresholdKind[0]},
                       {101, &s.thresholdKind[1]},
                       {102, &s.thresholdKind[2]},
                       {103, &s.thresholdKind[3]},
                       {104, &s.thresholdKind[0]}});
    ExpectThresholdIds(obv, s, true);
    ExpectPenIds(obv, {{0, &s.mainPen}, {1, &s.mainPen}});

    // No arrows: nothing is stored and every id answers 0.
    const std::string before = BlockOf(obv);
    // Both setting and reading an arrow colour answer 0.
    for (int id : {0, 1, 104}) {
        EXPECT_EQ(obv.ArrowColor(false, id, RGB(4, 5, 6)), 0u) << id;
        EXPECT_EQ(obv.ArrowColor(true, id, 0), 0u) << id;
    }
    EXPECT_EQ(BlockOf(obv), before);
}

TEST_F(RangeVolumeOscillatorsTest, ObvBlockAndSettings) {
    const std::string factory =
        BlockBuilder().Pen(RGB(220, 20, 60)).Thresholds({}, kYellowPens, {}).Ints({1, 1, 1, 1}).Take();
    ASSERT_EQ(factory.size(), 132u);
    Indicator_OBV changed;
    changed.IntParam(false, 102, 0);
    changed.DoubleParam(false, 101, 5000.0);
    changed.LinePen(false, 0, LOGPEN{PS_DOT, {1, 1}, RGB(5, 5, 5)});
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 101);
    ExpectCorruptBlocksRejected<Indicator_OBV>(
        16, {{"threshold kind 2", 116, 2}, {"threshold kind -1", 128, -1}, {"pen width -1", 4, -1}});
}

TEST_F(RangeVolumeOscillatorsTest, ObvReadsTheVolumeOfItsTimeFrame) {
    fixture.Fill(WalkWithVolume(kRangeVolumeBars));
    const struct {
        int timeFrameCode;
        bool daily;
    } cases[] = {{60, false}, {1439, false}, {0, true}, {-1, true}, {-2, true}};
    for (const auto& c : cases) {
        const auto obv = CreateIndicator(13, kRangeVolumePane, kRangeVolumeSlot, c.timeFrameCode);
        std::vector<double> values;
        OnBalanceVolume(KernelContext(), Bars(), values, c.daily);
        std::vector<double> other;
        OnBalanceVolume(KernelContext(), Bars(), other, !c.daily);
        // The two modes must differ on this walk. Otherwise matching one of them would not prove
        // which mode the class picked.
        ASSERT_NE(values, other);
        for (int bar = 0; bar < kRangeVolumeBars; ++bar) {
            EXPECT_EQ(obv->GetValue(kChart, 13, bar), values[static_cast<std::size_t>(bar)])
                << c.timeFrameCode << " bar " << bar;
        }
    }
}

TEST_F(RangeVolumeOscillatorsTest, ObvValuesThroughTheCache) {
    fixture.Fill(WalkWithVolume(kRangeVolumeBars));
    std::vector<double> values;
    OnBalanceVolume(KernelContext(), Bars(), values, true);
    EXPECT_EQ(Values(13), values);
    const auto obv = CreateIndicator(13, kRangeVolumePane, kRangeVolumeSlot, 0);
    for (int code : {1, 2, 7}) {
        EXPECT_EQ(obv->GetValue(kChart, code, kRangeVolumeBars - 1), values.back()) << "series code " << code;
    }
}

TEST_F(RangeVolumeOscillatorsTest, ObvOfOneBarIsItsOwnVolume) {
    std::vector<PriceRecord> bars = {DailyBar(0, 10.0, 11.0, 9.0, 10.5)};
    bars[0].SetVolume(700);
    fixture.Fill(bars);
    // With a single bar there is nothing to compare against, so the value is that bar's volume.
    EXPECT_EQ(Values(13), std::vector<double>{700.0});
}

TEST_F(RangeVolumeOscillatorsTest, ObvResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {13}, kRangeVolumePane, kRangeVolumeSlot);
}

// ---- Indicator_PRCR ----

TEST_F(RangeVolumeOscillatorsTest, PrcrParameterIds) {
    Indicator_PRCR prcr;
    const Indicator_PRCR::Settings& s = prcr.GetSettings();
    // No threshold kinds: 100 to 103 reach the period.
    ExpectIntIds(
        prcr, {{0, &s.period}, {100, &s.period}, {103, &s.period}, {1, &s.calcType}, {104, &s.arrowsShown}});
    ExpectThresholdIds(prcr, s, true);
    ExpectPenIds(prcr, {{0, &s.mainPen}, {1, &s.mainPen}});
    ExpectOneArrowColor(prcr);
}

TEST_F(RangeVolumeOscillatorsTest, PrcrBlockAndSettings) {
    const std::string factory = BlockBuilder()
                                    .Int(28)
                                    .Pen(RGB(152, 251, 152))
                                    .Int(0)
                                    .Thresholds({}, kYellowPens, {80.0, 20.0, 0.0, 0.0})
                                    .Int(0)
                                    .Color(RGB(152, 251, 152))
                                    .Take();
    ASSERT_EQ(factory.size(), 132u);
    Indicator_PRCR changed;
    changed.IntParam(false, 0, 21);
    changed.IntParam(false, 1, 1);
    changed.IntParam(false, 104, 1);
    changed.DoubleParam(false, 102, 55.25);
    changed.ArrowColor(false, 0, RGB(1, 2, 3));
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 1);
    ExpectCorruptBlocksRejected<Indicator_PRCR>(24, {{"period 0", 0, 0},
                                                     {"huge period", 0, 1 << 30},
                                                     {"calculation 2", 20, 2},
                                                     {"arrows shown 2", 124, 2}});
}

TEST_F(RangeVolumeOscillatorsTest, PrcrValuesAndMarksAreTheKernels) {
    fixture.Fill(WalkWithVolume(kRangeVolumeBars));
    int marks = 0;
    for (int calcType : {0, 1}) {
        SetInt(14, 0, 9);
        SetInt(14, 1, calcType);
        SetDouble(14, 100, 70.0);
        SetDouble(14, 101, 35.0);
        Recompute(14);

        std::vector<IndicatorRows5> rows;
        SignalColumns signals(kRangeVolumeBars);
        // Same period, calculation and thresholds as set on indicator 14.
        WilliamsR(KernelContext(), Bars(), rows, 9, calcType, 70.0, 35.0, kRangeVolumeCell, signals);
        EXPECT_EQ(Values(14), Column(rows, 0)) << calcType;
        EXPECT_EQ(Marks(SignalBit::kPrcr),
                  KernelMarks(signals, SignalBit::kPrcr, kRangeVolumePane, kRangeVolumeSlot))
            << calcType;
        // Marks are counted over both calculations, so at least one run must cross a threshold.
        marks += CountMarks(Marks(SignalBit::kPrcr));

        std::vector<IndicatorRows5> swappedRows;
        SignalColumns swapped(kRangeVolumeBars);
        WilliamsR(KernelContext(), Bars(), swappedRows, 9, calcType, 35.0, 70.0, kRangeVolumeCell, swapped);
        EXPECT_NE(Marks(SignalBit::kPrcr),
                  KernelMarks(swapped, SignalBit::kPrcr, kRangeVolumePane, kRangeVolumeSlot))
            << calcType;
    }
    EXPECT_GT(marks, 0) << "the walk should cross the thresholds";
}

TEST_F(RangeVolumeOscillatorsTest, PrcrAtThePeriodHighAndLow) {
    const struct {
        bool rising;
        int calcType;
        double expected;
    } cases[] = {{true, 0, 0.0}, {false, 0, -100.0}, {true, 1, -100.0}, {false, 1, 0.0}};
    for (const auto& c : cases) {
        std::vector<PriceRecord> bars;
        for (int day = 0; day < 30; ++day) {
            const double base = c.rising ? 10.0 + day : 60.0 - day;
            // Each bar closes at its own extreme: the period high when rising, the low when falling.
            bars.push_back(DailyBar(day, base, base + 1.0, base - 1.0, c.rising ? base + 1.0 : base - 1.0));
        }
        fixture.Fill(bars);
        SetInt(14, 0, 5);
        SetInt(14, 1, c.calcType);
        Recompute(14);
        EXPECT_DOUBLE_EQ(Values(14).back(), c.expected) << c.rising << " " << c.calcType;
    }
}

TEST_F(RangeVolumeOscillatorsTest, PrcrResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {14}, kRangeVolumePane, kRangeVolumeSlot);
}

// ---- Indicator_PRCB ----

TEST_F(RangeVolumeOscillatorsTest, PrcbParameterIds) {
    Indicator_PRCB prcb;
    const Indicator_PRCB::Settings& s = prcb.GetSettings();
    // Ids 0 to 4 reach five separate fields. Id 5 falls back to the period, and 100 to 103 reach
    // the threshold kinds.
    ExpectIntIds(prcb, {{0, &s.period},
                        {5, &s.period},
                        {1, &s.bandType},
                        {2, &s.component},
                        {3, &s.deviation},
                        {4, &s.style},
                        {100, &s.thresholdKind[0]},
                        {103, &s.thresholdKind[3]},
                        {104, &s.arrowsShown}});
    ExpectThresholdIds(prcb, s, true);
    // Pen ids 0 and 2 both reach the up pen, and id 1 reaches the down pen.
    ExpectPenIds(prcb, {{0, &s.upPen}, {2, &s.upPen}, {1, &s.downPen}});
    ExpectOneArrowColor(prcb);
}

TEST_F(RangeVolumeOscillatorsTest, PrcbBlockAndSettings) {
    // Six ints, a colour and two pens make 60 bytes, with no thresholds in the block.
    const std::string factory = BlockBuilder()
                                    .Ints({20, 0, 3, 200, 0, 0})
                                    .Color(RGB(0, 0, 255))
                                    .Pen(RGB(0, 255, 0))
                                    .Pen(RGB(0, 0, 255))
                                    .Take();
    ASSERT_EQ(factory.size(), 60u);
    Indicator_PRCB changed;
    changed.IntParam(false, 0, 12);
    changed.IntParam(false, 1, 2);
    changed.IntParam(false, 3, 150);
    changed.IntParam(false, 4, 1);
    changed.IntParam(false, 101, 0);
    changed.DoubleParam(false, 100, 0.25);
    changed.LinePen(false, 1, LOGPEN{PS_DOT, {1, 1}, RGB(5, 5, 5)});
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    EXPECT_EQ(BlockOf(changed).size(), 77u);

    // The thresholds live in the settings store alone: a block read keeps the present ones.
    changed.SaveSettings();
    Indicator_PRCB reader;
    EXPECT_EQ(reader.GetSettings().thresholdKind[1], 0);
    EXPECT_EQ(reader.GetSettings().thresholds.levels[0], 0.25);
    // Defaults and a new level 2 are set before the read. After it, the period comes from the
    // block while levels and kinds stay as they were before the read.
    reader.SetDefaults();
    reader.DoubleParam(false, 102, 0.75);
    const std::string block = BlockOf(changed);
    plat::ArchiveReader in(block);
    EXPECT_TRUE(reader.Serialize(in, 17));
    EXPECT_EQ(reader.GetSettings().period, 12);
    EXPECT_EQ(reader.GetSettings().thresholds.levels[2], 0.75);
    EXPECT_EQ(reader.GetSettings().thresholds.levels[0], 0.0);
    EXPECT_EQ(reader.GetSettings().thresholdKind[1], 1);
    ExpectSettingsRoundTrip(changed, 2);

    // Corrupt blocks are rejected and leave the indicator as it was.
    const std::string good = BlockOf(changed);
    // Patch offsets count from the end of the start tag.
    const std::size_t start = StartTag(changed).size();
    std::vector<std::pair<std::string, std::string>> cases = {
        {"truncated", good.substr(0, good.size() - 1)},
        {"another class's tags", std::string("<XYZW>\0\0", 8) + good.substr(start)},
    };
    const BlockPatch patches[] = {{"period 0", 0, 0},           {"band type 3", 4, 3},
                                  {"component 4", 8, 4},        {"deviation -1", 12, -1},
                                  {"arrows shown 2", 20, 2},    {"up pen style 99", 28, 99},
                                  {"down pen width -1", 48, -1}};
    for (const BlockPatch& patch : patches) {
        std::string bad = good;
        // The value's raw bytes overwrite the block at that offset.
        std::memcpy(&bad[start + patch.offset], &patch.value, sizeof patch.value);
        cases.emplace_back(patch.what, bad);
    }
    for (const auto& [what, bad] : cases) {
        Indicator_PRCB indicator;
        // A non-default period makes it visible if a failed read reset or half-applied the
        // settings.
        indicator.IntParam(false, 0, 33);
        const std::string before = BlockOf(indicator);
        plat::ArchiveReader badIn(bad);
        EXPECT_THROW(indicator.Serialize(badIn, 17), plat::ArchiveError) << what;
        EXPECT_EQ(BlockOf(indicator), before) << what;
    }
}

TEST_F(RangeVolumeOscillatorsTest, PrcbValuesAndMarksAreTheKernels) {
    fixture.Fill(WalkWithVolume(kRangeVolumeBars));
    SetInt(23, 0, 11);
    SetInt(23, 1, 1);
    SetInt(23, 2, 1);
    SetInt(23, 3, 150);
    Recompute(23);

    std::vector<double> values;
    std::vector<IndicatorRows3> bands;
    SignalColumns signals(kRangeVolumeBars);
    // Arguments match the settings above: period 11, band type 1, component 1, deviation 150.
    PercentB(KernelContext(), Bars(), values, 11, 1, 1, 150, kRangeVolumeCell, signals, bands);
    EXPECT_EQ(Values(23), values);
    EXPECT_EQ(Marks(SignalBit::kPrcb),
              KernelMarks(signals, SignalBit::kPrcb, kRangeVolumePane, kRangeVolumeSlot));
    EXPECT_GT(CountMarks(Marks(SignalBit::kPrcb)), 0) << "the walk should cross the lower band";

    // Each parameter reaches its own argument.
    const struct {
        int type;
        int component;
        int deviation;
    } others[] = {{0, 1, 150}, {1, 3, 150}, {1, 1, 200}};
    for (const auto& o : others) {
        std::vector<double> other;
        std::vector<IndicatorRows3> otherBands;
        SignalColumns otherSignals(kRangeVolumeBars);
        PercentB(KernelContext(), Bars(), other, 11, o.type, o.component, o.deviation, kRangeVolumeCell,
                 otherSignals, otherBands);
        EXPECT_NE(Values(23), other) << o.type << " " << o.component << " " << o.deviation;
    }
}

TEST_F(RangeVolumeOscillatorsTest, PrcbResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {23}, kRangeVolumePane, kRangeVolumeSlot);
}

}  // namespace
}  // namespace indicators::test
