#include <gtest/gtest.h>

#include <vector>

#include "indicators/Indicator_ROC.h"
#include "indicators/Indicator_RSI.h"
#include "indicators/Indicator_SRSI.h"
#include "indicators/Indicator_TRIX.h"
#include "indicators/Indicator_ULT.h"
#include "indicators/Indicator_WAD.h"
#include "indicators/kernels/RateOfChange.h"
#include "indicators/kernels/RelativeStrength.h"
#include "indicators/kernels/Trix.h"
#include "indicators/kernels/UltimateOscillator.h"
#include "indicators/tests/IndicatorClassTestSupport.h"

namespace indicators::test {
namespace {

// Kernel calls get this pane and slot through SignalCell, so their marks can be compared cell for
// cell with the indicator's.
constexpr int kOscillatorPane = 2;
constexpr int kOscillatorSlot = 1;
// SignalColumns for the direct kernel calls are sized to this count so they cover every bar of the
// walk.
constexpr int kOscillatorBars = 150;

// The shared fixture is parameterised with the pane and slot these indicators are created in.
class PaneOscillatorsTest : public CachedIndicatorTest<kOscillatorPane, kOscillatorSlot> {};

// ---- Indicator_RSI ----

TEST_F(PaneOscillatorsTest, RsiParameterIds) {
    Indicator_RSI rsi;
    const Indicator_RSI::Settings& s = rsi.GetSettings();
    // Ids 0 and 100 both reach the period, pen ids 0 and 1 both reach the single line pen, and id
    // 104 is the arrows switch.
    ExpectIntIds(rsi, {{0, &s.period}, {100, &s.period}, {1, &s.calcType}, {104, &s.arrowsShown}});
    ExpectThresholdIds(rsi, s, true);
    ExpectPenIds(rsi, {{0, &s.linePen}, {1, &s.linePen}});
    ExpectOneArrowColor(rsi);
}

TEST_F(PaneOscillatorsTest, RsiBlockAndSettings) {
    // Layout: two ints 0–7, a 16-byte pen 8–23, 100 bytes of threshold fields 24–123, the arrows
    // int at 124 and the color at 128. The pen and threshold sizes follow from the block totals of
    // the indicators in this file.
    const std::string factory = BlockBuilder()
                                    .Ints({14, 0})
                                    .Pen(RGB(255, 182, 193))
                                    .Thresholds({}, kYellowPens, {70.0, 30.0, 0.0, 0.0})
                                    .Int(0)
                                    .Color(RGB(255, 182, 193))
                                    .Take();
    ASSERT_EQ(factory.size(), 132u);
    Indicator_RSI changed;
    // The changes reach an int, a threshold value and the arrow color, so the round trip carries
    // non-default data in several regions.
    changed.IntParam(false, 0, 21);
    changed.IntParam(false, 1, 2);
    changed.IntParam(false, 104, 1);
    changed.DoubleParam(false, 103, 55.25);
    changed.ArrowColor(false, 0, RGB(1, 2, 3));
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 0);
    // The first argument matches the byte offset where the threshold fields begin. Each entry
    // gives a field, its offset and a bad value, for example averaging kind 3 at offset 4, one
    // past the kinds 0 to 2 used below.
    ExpectCorruptBlocksRejected<Indicator_RSI>(24, {{"period 0", 0, 0},
                                                    {"huge period", 0, 1 << 30},
                                                    {"averaging kind 3", 4, 3},
                                                    {"arrows shown 2", 124, 2}});
}

TEST_F(PaneOscillatorsTest, RsiValuesAndMarksAreTheKernels) {
    fixture.Fill(DailyWalk(kOscillatorBars));
    int marks = 0;
    // Each averaging kind is recomputed with period 9 and thresholds 60 and 40 (double ids 100 and
    // 101). It is then compared with the RSI kernel given the same inputs and a fresh
    // SignalColumns.
    for (int calcType : {0, 1, 2}) {
        SetInt(16, 0, 9);
        SetInt(16, 1, calcType);
        SetDouble(16, 100, 60.0);
        SetDouble(16, 101, 40.0);
        Recompute(16);

        std::vector<IndicatorRows5> rows;
        SignalColumns signals(kOscillatorBars);
        RSI(KernelContext(), Bars(), rows, 9, static_cast<RsiAveraging>(calcType), 60.0, 40.0,
            SignalCell{kOscillatorPane, kOscillatorSlot}, signals);
        // Column 0 of the kernel rows is the line cached under code 16.
        EXPECT_EQ(Values(16), Column(rows, 0)) << calcType;
        EXPECT_EQ(Marks(SignalBit::kRsi),
                  KernelMarks(signals, SignalBit::kRsi, kOscillatorPane, kOscillatorSlot))
            << calcType;
        marks += CountMarks(Marks(SignalBit::kRsi));
    }
    // Summing marks over all kinds guards against passing only because both sides produced no
    // marks.
    EXPECT_GT(marks, 0) << "the walk should cross the thresholds";
}

TEST_F(PaneOscillatorsTest, RsiOfRisingClosesIsOneNotAHundred) {
    std::vector<PriceRecord> bars;
    // Each close is one above the last, so every change is a gain with no loss. A last value of
    // 1.0 shows the line is a fraction, not a percentage.
    for (int day = 0; day < 30; ++day) {
        bars.push_back(DailyBar(day, 10.0 + day, 11.0 + day, 9.5 + day, 10.5 + day));
    }
    fixture.Fill(bars);
    EXPECT_DOUBLE_EQ(Values(16).back(), 1.0);
}

TEST_F(PaneOscillatorsTest, RsiResumeEqualsFresh) {
    // Resumed averages are seeded in single precision.
    ExpectResumeEqualsFresh(fixture, {16}, kOscillatorPane, kOscillatorSlot, 1e-6);
}

// ---- Indicator_SRSI ----

TEST_F(PaneOscillatorsTest, SrsiParameterIds) {
    Indicator_SRSI srsi;
    const Indicator_SRSI::Settings& s = srsi.GetSettings();
    // Id 1 is the RSI period and id 2 the averaging kind, one id later than in the plain RSI.
    ExpectIntIds(
        srsi, {{0, &s.period}, {100, &s.period}, {1, &s.rsiPeriod}, {2, &s.calcType}, {104, &s.arrowsShown}});
    ExpectThresholdIds(srsi, s, true);
    ExpectPenIds(srsi, {{0, &s.linePen}, {1, &s.linePen}});
    ExpectOneArrowColor(srsi);
}

TEST_F(PaneOscillatorsTest, SrsiBlockAndSettings) {
    const std::string factory = BlockBuilder()
                                    .Ints({14, 14, 0})
                                    .Pen(RGB(255, 182, 193))
                                    .Thresholds({}, kYellowPens, {70.0, 30.0, 0.0, 0.0})
                                    .Int(0)
                                    .Color(RGB(255, 182, 193))
                                    .Take();
    // The third int shifts everything after it by 4 against the RSI block: thresholds from 28,
    // arrows at 128, color at 132.
    ASSERT_EQ(factory.size(), 136u);
    Indicator_SRSI changed;
    changed.IntParam(false, 0, 21);
    changed.IntParam(false, 1, 8);
    changed.IntParam(false, 2, 1);
    changed.BoolParam(false, 102, true);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 1);
    // The averaging kind now sits at offset 8, and 7 is outside 0 to 2.
    ExpectCorruptBlocksRejected<Indicator_SRSI>(28, {{"period 0", 0, 0},
                                                     {"RSI period -1", 4, -1},
                                                     {"averaging kind 7", 8, 7},
                                                     {"arrows shown 9", 128, 9}});
}

TEST_F(PaneOscillatorsTest, SrsiValuesAndMarksAreTheKernels) {
    fixture.Fill(DailyWalk(kOscillatorBars));
    // Distinct periods show the two are not swapped.
    SetInt(17, 0, 6);
    SetInt(17, 1, 11);
    // Kind 2 must match RsiAveraging::kWilder in the kernel call below.
    SetInt(17, 2, 2);
    SetDouble(17, 100, 80.0);
    SetDouble(17, 101, 20.0);
    Recompute(17);
    std::vector<double> values;
    std::vector<IndicatorRows5> rsiRows;
    SignalColumns signals(kOscillatorBars);
    // The kernel takes the stochastic period before the RSI period. The extra rsiRows output is
    // filled but not compared.
    StochasticRSI(KernelContext(), Bars(), values, 6, 11, RsiAveraging::kWilder, 80.0, 20.0,
                  SignalCell{kOscillatorPane, kOscillatorSlot}, signals, rsiRows);
    std::vector<double> swapped;
    std::vector<IndicatorRows5> swappedRsi;
    SignalColumns swappedSignals(kOscillatorBars);
    StochasticRSI(KernelContext(), Bars(), swapped, 11, 6, RsiAveraging::kWilder, 80.0, 20.0,
                  SignalCell{kOscillatorPane, kOscillatorSlot}, swappedSignals, swappedRsi);
    // Swapping the periods must change the values, otherwise the equality below could not tell the
    // two orders apart.
    ASSERT_NE(values, swapped);
    EXPECT_EQ(Values(17), values);
    EXPECT_EQ(Marks(SignalBit::kSrsi),
              KernelMarks(signals, SignalBit::kSrsi, kOscillatorPane, kOscillatorSlot));
    EXPECT_GT(CountMarks(Marks(SignalBit::kSrsi)), 0);
}

TEST_F(PaneOscillatorsTest, SrsiResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {17}, kOscillatorPane, kOscillatorSlot, 1e-6);
}

// ---- Indicator_TRIX ----

TEST_F(PaneOscillatorsTest, TrixParameterIds) {
    Indicator_TRIX trix;
    const Indicator_TRIX::Settings& s = trix.GetSettings();
    // TRIX also exposes the threshold kinds as int ids 100 to 103, and both 0 and 7 reach the
    // period.
    ExpectIntIds(trix, {{0, &s.period},
                        {7, &s.period},
                        {1, &s.signalPeriod},
                        {2, &s.style},
                        {104, &s.arrowsShown},
                        {100, &s.thresholdKind[0]},
                        {103, &s.thresholdKind[3]}});
    ExpectThresholdIds(trix, s, true);
    // Pen ids 0 and 2 are the main line, id 1 the signal line.
    ExpectPenIds(trix, {{0, &s.linePen}, {2, &s.linePen}, {1, &s.signalPen}});
    ExpectOneArrowColor(trix);
}

TEST_F(PaneOscillatorsTest, TrixBlockAndSettings) {
    // The fields add up to 168 bytes.
    const std::string factory = BlockBuilder()
                                    .Ints({15, 9})
                                    .Pen(RGB(205, 133, 63))
                                    .Pen(RGB(221, 160, 221))
                                    .Int(0)
                                    .Thresholds({}, kYellowPens, {})
                                    .Int(0)
                                    .Color(RGB(205, 133, 63))
                                    .Ints({1, 1, 1, 1})
                                    .Take();
    // Offsets: ints 0–7, pens 8–39, style 40, thresholds 44–143, arrows 144, color 148, then four
    // threshold kinds 152–167, so kind index 2 is at 160.
    ASSERT_EQ(factory.size(), 168u);
    Indicator_TRIX changed;
    changed.IntParam(false, 1, 4);
    changed.IntParam(false, 2, 1);
    changed.IntParam(false, 102, 0);
    // A dashed pen on id 1 puts non-default data into the signal pen.
    changed.LinePen(false, 1, LOGPEN{PS_DASH, {1, 1}, RGB(9, 9, 9)});
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 2);
    ExpectCorruptBlocksRejected<Indicator_TRIX>(44, {{"signal period 0", 4, 0},
                                                     {"style 2", 40, 2},
                                                     {"arrows shown -1", 144, -1},
                                                     {"threshold kind 2", 160, 2}});
}

TEST_F(PaneOscillatorsTest, TrixValuesAndMarksFollowTheStyle) {
    fixture.Fill(DailyWalk(kOscillatorBars));
    std::vector<int> histogramMarks;
    // Both styles run with period 5 and signal period 3. Code 20 holds kernel column 0 and code 57
    // column 1.
    for (int style : {0, 1}) {
        SetInt(20, 0, 5);
        SetInt(20, 1, 3);
        SetInt(20, 2, style);
        Recompute(20);
        std::vector<IndicatorRows5> rows;
        SignalColumns signals(kOscillatorBars);
        TRIX(KernelContext(), Bars(), rows, 5, 3, style, SignalCell{kOscillatorPane, kOscillatorSlot},
             signals);
        EXPECT_EQ(Values(20), Column(rows, 0)) << style;
        EXPECT_EQ(Values(57), Column(rows, 1)) << style;
        EXPECT_EQ(Marks(SignalBit::kTrix),
                  KernelMarks(signals, SignalBit::kTrix, kOscillatorPane, kOscillatorSlot))
            << style;
        if (style == 0) {
            histogramMarks = Marks(SignalBit::kTrix);
        } else {
            // Style 1 must give strictly more marks than style 0 on the same walk, so the style
            // reaches the mark logic.
            EXPECT_GT(CountMarks(Marks(SignalBit::kTrix)), CountMarks(histogramMarks));
        }
    }
    // At row 40 the signal line differs from the TRIX line, so the two cached series are not the
    // same column twice.
    EXPECT_NE(fixture.series.IndicatorValue(kChart, 57, kOscillatorPane, kOscillatorSlot, 40),
              Values(20)[40]);
}

TEST_F(PaneOscillatorsTest, TrixResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {20, 57}, kOscillatorPane, kOscillatorSlot, 1e-4);
}

// ---- Indicator_ULT ----

TEST_F(PaneOscillatorsTest, UltParameterIds) {
    Indicator_ULT ult;
    const Indicator_ULT::Settings& s = ult.GetSettings();
    ExpectIntIds(
        ult, {{0, &s.period1}, {100, &s.period1}, {1, &s.period2}, {2, &s.period3}, {104, &s.arrowsShown}});
    ExpectThresholdIds(ult, s, true);
    ExpectPenIds(ult, {{0, &s.linePen}, {1, &s.linePen}});
    ExpectOneArrowColor(ult);
}

TEST_F(PaneOscillatorsTest, UltBlockAndSettings) {
    const std::string factory = BlockBuilder()
                                    .Ints({7, 14, 28})
                                    .Pen(RGB(240, 255, 240))
                                    .Thresholds({}, kYellowPens, {70.0, 30.0, 0.0, 0.0})
                                    .Int(0)
                                    .Color(RGB(240, 255, 240))
                                    .Take();
    // Same shape as the stochastic RSI: three periods, thresholds from 28, arrows at 128, color at
    // 132.
    ASSERT_EQ(factory.size(), 136u);
    Indicator_ULT changed;
    changed.IntParam(false, 2, 30);
    changed.IntParam(false, 104, 1);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 2);
    // Period 3 is the int at offset 8; 20000 must count as out of range.
    ExpectCorruptBlocksRejected<Indicator_ULT>(
        28, {{"period 1 is 0", 0, 0}, {"period 3 huge", 8, 20000}, {"arrows shown 3", 128, 3}});
}

TEST_F(PaneOscillatorsTest, UltValuesAreTheKernelsInAnyPeriodOrder) {
    fixture.Fill(DailyWalk(kOscillatorBars));
    std::vector<double> values;
    std::vector<double> trueRanges;
    SignalColumns signals(kOscillatorBars);
    // The kernel runs once with periods 7, 14 and 28. Both orders set below must reproduce these
    // values and marks, so which id holds which period does not change the result.
    UltimateOscillator(KernelContext(), Bars(), values, 7, 14, 28, 60.0, 40.0,
                       SignalCell{kOscillatorPane, kOscillatorSlot}, signals, trueRanges);
    // The thresholds are set once before the loop and hold for both recomputations.
    SetDouble(21, 100, 60.0);
    SetDouble(21, 101, 40.0);
    for (const auto& periods : {std::array{7, 14, 28}, std::array{28, 7, 14}}) {
        for (int id = 0; id < 3; ++id) {
            SetInt(21, id, periods[static_cast<std::size_t>(id)]);
        }
        Recompute(21);
        EXPECT_EQ(Values(21), values);
        EXPECT_EQ(Marks(SignalBit::kUlt),
                  KernelMarks(signals, SignalBit::kUlt, kOscillatorPane, kOscillatorSlot));
    }
    EXPECT_GT(CountMarks(Marks(SignalBit::kUlt)), 0);
}

TEST_F(PaneOscillatorsTest, UltResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {21}, kOscillatorPane, kOscillatorSlot);
}

// ---- Indicator_ROC ----

TEST_F(PaneOscillatorsTest, RocParameterIds) {
    Indicator_ROC roc;
    const Indicator_ROC::Settings& s = roc.GetSettings();
    // Id 104, which the other oscillators use for arrows, is a third alias of the period here.
    // That is why the last test skips code 15 for the arrows check.
    ExpectIntIds(roc, {{0, &s.period},
                       {104, &s.period},
                       {1, &s.period},
                       {100, &s.thresholdKind[0]},
                       {101, &s.thresholdKind[1]},
                       {103, &s.thresholdKind[3]}});
    ExpectThresholdIds(roc, s, true);
    ExpectPenIds(roc, {{0, &s.linePen}, {1, &s.linePen}});
    // No arrows: nothing is stored.
    EXPECT_EQ(roc.ArrowColor(false, 0, RGB(1, 2, 3)), 0u);
    // Querying with true also reports 0.
    EXPECT_EQ(roc.ArrowColor(true, 0, 0), 0u);
}

TEST_F(PaneOscillatorsTest, RocBlockAndSettings) {
    // Layout: period 0–3, pen 4–19, thresholds 20–119, four threshold kinds 120–135. There is no
    // arrows int or color.
    const std::string factory =
        BlockBuilder().Int(10).Pen(RGB(255, 69, 0)).Thresholds({}, kYellowPens, {}).Ints({1, 1, 1, 1}).Take();
    ASSERT_EQ(factory.size(), 136u);
    Indicator_ROC changed;
    changed.IntParam(false, 0, 12);
    changed.IntParam(false, 101, 0);
    changed.DoubleParam(false, 0, 2.5);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 0);
    ExpectCorruptBlocksRejected<Indicator_ROC>(
        20, {{"period 0", 0, 0}, {"threshold kind 5", 120, 5}, {"threshold kind -1", 132, -1}});
}

TEST_F(PaneOscillatorsTest, RocValuesAreTheKernels) {
    fixture.Fill(DailyWalk(kOscillatorBars));
    SetInt(15, 0, 7);
    Recompute(15);
    std::vector<double> values;
    RateOfChange(KernelContext(), Bars(), values, 7);
    const std::vector<double> cached = Values(15);
    EXPECT_EQ(cached, values);
    // With period 7, rows 0 to 6 stay 0 and row 7 is the first nonzero value.
    for (int bar = 0; bar < 7; ++bar) {
        EXPECT_EQ(cached[static_cast<std::size_t>(bar)], 0.0) << bar;
    }
    EXPECT_NE(cached[7], 0.0);
}

TEST_F(PaneOscillatorsTest, RocResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {15}, kOscillatorPane, kOscillatorSlot);
}

// ---- Indicator_WAD ----

TEST_F(PaneOscillatorsTest, WadParameterIds) {
    Indicator_WAD wad;
    const Indicator_WAD::Settings& s = wad.GetSettings();
    ExpectIntIds(wad, {{0, &s.period},
                       {1, &s.period},
                       {104, &s.arrowsShown},
                       {100, &s.thresholdKind[0]},
                       {103, &s.thresholdKind[3]}});
    // Bool ids 0 and 7 both reach averageShown, and the threshold kinds are int ids 100 to 103.
    ExpectThresholdIds(wad, s, false);
    ExpectBoolIds(wad, {{0, &s.averageShown}, {7, &s.averageShown}});
    ExpectPenIds(wad, {{0, &s.linePen}, {2, &s.linePen}, {1, &s.averagePen}});
    ExpectOneArrowColor(wad);
}

TEST_F(PaneOscillatorsTest, WadBlockAndSettings) {
    // Layout: period 0–3, line pen 4–19, average pen 20–35, one-byte averageShown at 36,
    // thresholds 37–136, kinds 137–152, arrows 153, color 157.
    const std::string factory = BlockBuilder()
                                    .Int(28)
                                    .Pen(RGB(0, 255, 255))
                                    .Pen(RGB(127, 255, 212))
                                    .Flag(true)
                                    .Thresholds({}, kYellowPens, {})
                                    .Ints({1, 1, 1, 1})
                                    .Int(0)
                                    .Color(RGB(0, 255, 255))
                                    .Take();
    ASSERT_EQ(factory.size(), 161u);
    Indicator_WAD changed;
    changed.IntParam(false, 0, 14);
    changed.BoolParam(false, 0, false);
    changed.IntParam(false, 104, 1);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 0);
    std::string badFlag = StartTag(changed) + factory + EndTag(changed);
    // A bool byte of 7 must make Serialize throw plat::ArchiveError rather than be read as true.
    badFlag[StartTag(changed).size() + 36] = 7;  // averageShown
    Indicator_WAD wad;
    plat::ArchiveReader in(badFlag);
    EXPECT_THROW(wad.Serialize(in, 17), plat::ArchiveError);
    // These offsets are not multiples of 4 because the one-byte flag comes before them.
    ExpectCorruptBlocksRejected<Indicator_WAD>(
        37, {{"period 0", 0, 0}, {"threshold kind 2", 137, 2}, {"arrows shown 2", 153, 2}});
}

TEST_F(PaneOscillatorsTest, WadValuesAndMarksAreTheKernels) {
    fixture.Fill(DailyWalk(kOscillatorBars));
    // Code 1 is the A/D line (kernel column 0) and code 55 its average (column 1). The average is
    // compared with SameValues rather than ==.
    SetInt(1, 0, 9);
    Recompute(1);
    std::vector<IndicatorRows2> rows;
    SignalColumns signals(kOscillatorBars);
    WilliamsAD(KernelContext(), Bars(), rows, 9, SignalCell{kOscillatorPane, kOscillatorSlot}, signals);
    EXPECT_EQ(Values(1), Column(rows, 0));
    EXPECT_TRUE(SameValues(Values(55), Column(rows, 1)));
    // The two columns must differ so the average is not a copy of the line.
    EXPECT_NE(Column(rows, 0), Column(rows, 1));
    EXPECT_EQ(Marks(SignalBit::kWad),
              KernelMarks(signals, SignalBit::kWad, kOscillatorPane, kOscillatorSlot));
    EXPECT_GT(CountMarks(Marks(SignalBit::kWad)), 0);
}

TEST_F(PaneOscillatorsTest, WadResumeEqualsFresh) {
    // Both the line and its average must resume to the fresh values.
    ExpectResumeEqualsFresh(fixture, {1, 55}, kOscillatorPane, kOscillatorSlot);
}

// Only the slow stochastic and the CCI start with arrows or threshold lines.
TEST_F(PaneOscillatorsTest, NewPaneOscillatorsShowNoThresholdsOrArrows) {
    // The codes are the six indicators above. A freshly created one must report bool ids 100 to
    // 103 off and the arrows int 104 at 0.
    for (int code : {1, 15, 16, 17, 20, 21}) {
        const auto indicator = CreateIndicator(code, kOscillatorPane, kOscillatorSlot, 0);
        ASSERT_NE(indicator, nullptr) << code;
        for (int id = 100; id <= 103; ++id) {
            EXPECT_FALSE(indicator->BoolParam(true, id, false)) << code << " " << id;
        }
        // ROC is skipped because its id 104 is the period, not an arrows switch.
        if (code != 15) {
            EXPECT_EQ(indicator->IntParam(true, 104, 0), 0) << code;
        }
    }
}

}  // namespace
}  // namespace indicators::test
