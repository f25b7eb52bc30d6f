/*
 * Checks four volatility indicators drawn in pane 3, slot 2 (ATR, HVOL, BW and GTR) against the
 * same set of expectations. For each one, the tests check that parameter ids reach the right
 * fields and that the stored field block has the expected bytes and round-trips. They also check
 * that corrupt blocks are refused and that computed values equal the kernel functions run with the
 * same parameters. Value tests fill the shared fixture with a 120-bar daily walk, set int
 * parameters through SetInt, call Recompute and compare Values with the kernel's output on Bars().
 * Resume tests hand the fixture to ExpectResumeEqualsFresh with the type codes to compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "indicators/Indicator_ATR.h"
#include "indicators/Indicator_BW.h"
#include "indicators/Indicator_GTR.h"
#include "indicators/Indicator_HVOL.h"
#include "indicators/kernels/AverageTrueRange.h"
#include "indicators/kernels/Bollinger.h"
#include "indicators/kernels/HistoricVolatility.h"
#include "indicators/tests/IndicatorClassTestSupport.h"

namespace indicators::test {
namespace {

// Every CreateIndicator and ExpectResumeEqualsFresh call below passes this pane and the slot that
// follows, matching the fixture's template arguments.
constexpr int kVolatilityPane = 3;
constexpr int kVolatilitySlot = 2;
// 120 bars leave the 7, 9 and 11-bar windows used below filled well before the last bar, so the
// final values compared are real values.
constexpr int kVolatilityBars = 120;

class PaneVolatilityTest : public CachedIndicatorTest<kVolatilityPane, kVolatilitySlot> {};

// None of the four has arrows: a write stores nothing and every id answers 0.
void ExpectNoArrowColor(Indicator_Data& indicator) {
    // Captured before the calls, so that the closing comparison proves the writes left no trace in
    // the stored settings.
    const std::string before = BlockOf(indicator);
    // Covers low line ids and the 100 range that threshold ids use elsewhere; none of them reaches
    // a colour.
    for (int id : {0, 1, 100, 104}) {
        // A false first argument writes and a true one reads; both answer 0.
        EXPECT_EQ(indicator.ArrowColor(false, id, RGB(4, 5, 6)), 0u) << id;
        EXPECT_EQ(indicator.ArrowColor(true, id, 0), 0u) << id;
    }
    EXPECT_EQ(BlockOf(indicator), before);
}

// ---- Indicator_ATR ----

TEST_F(PaneVolatilityTest, AtrParameterIds) {
    Indicator_ATR atr;
    const Indicator_ATR::Settings& s = atr.GetSettings();
    // Id 104 has no field of its own and reads the period, whose factory value is 5.
    EXPECT_EQ(atr.IntParam(true, 104, 0), 5);
    EXPECT_EQ(s.calcType, 1);
    // Ids 7 and 104 have no field and fall back to the period; ids 100 to 103 select the four
    // threshold kinds.
    ExpectIntIds(atr, {{0, &s.period},
                       {104, &s.period},
                       {7, &s.period},
                       {1, &s.calcType},
                       {100, &s.thresholdKind[0]},
                       {101, &s.thresholdKind[1]},
                       {102, &s.thresholdKind[2]},
                       {103, &s.thresholdKind[3]}});
    ExpectThresholdIds(atr, s, true);
    // Both line ids reach the one main pen.
    ExpectPenIds(atr, {{0, &s.mainPen}, {1, &s.mainPen}});
    ExpectNoArrowColor(atr);
}

TEST_F(PaneVolatilityTest, AtrBlockAndSettings) {
    // Factory fields in block order: period 5, calc type 1, the firebrick pen, thresholds with
    // yellow pens, then the four threshold kinds at 1.
    const std::string factory = BlockBuilder()
                                    .Ints({5, 1})
                                    .Pen(RGB(178, 34, 34))
                                    .Thresholds({}, kYellowPens, {})
                                    .Ints({1, 1, 1, 1})
                                    .Take();
    // 140 bytes are 8 for the two ints, 16 for the pen, 100 for the thresholds and 16 for the four
    // kinds. A field added or dropped shows here first.
    ASSERT_EQ(factory.size(), 140u);
    Indicator_ATR changed;
    // One field of each region changes (period, calc type, a threshold kind and a threshold
    // level), so the round trip covers the whole block.
    changed.IntParam(false, 0, 9);
    changed.IntParam(false, 1, 0);
    changed.IntParam(false, 103, 0);
    changed.DoubleParam(false, 102, 1.25);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 0);
    // Offsets count from the first field byte: 0 is the period, 4 the calc type and 8 the pen. 124
    // (140 minus 16) is the first of the trailing threshold kinds. A period of 1 << 30 is refused
    // as well as 0.
    ExpectCorruptBlocksRejected<Indicator_ATR>(24, {{"period 0", 0, 0},
                                                    {"huge period", 0, 1 << 30},
                                                    {"calc type 2", 4, 2},
                                                    {"threshold kind 2", 124, 2},
                                                    {"pen width -1", 8, -1}});
}

TEST_F(PaneVolatilityTest, AtrValuesAreTheKernelsForEachCalcType) {
    fixture.Fill(DailyWalk(kVolatilityBars));
    // For each calc type, the kernel is also run with the other type, and the assertion below
    // proves the two differ on this walk, so a dropped calcType would show.
    for (int calcType : {0, 1}) {
        // Type code 0 is the ATR, as the CreateIndicator call below also uses. Period 7 differs
        // from the factory 5.
        SetInt(0, 0, 7);
        SetInt(0, 1, calcType);
        Recompute(0);
        std::vector<double> values;
        ATR(KernelContext(), Bars(), values, 7, calcType);
        std::vector<double> other;
        ATR(KernelContext(), Bars(), other, 7, 1 - calcType);
        ASSERT_NE(values, other);
        EXPECT_EQ(Values(0), values) << calcType;
    }
    // Every series code gives the one line.
    const auto atr = CreateIndicator(0, kVolatilityPane, kVolatilitySlot, 0);
    std::vector<double> values;
    ATR(KernelContext(), Bars(), values, 5, 1);
    for (int code : {0, 1, 60}) {
        EXPECT_EQ(atr->GetValue(kChart, code, kVolatilityBars - 1), values.back()) << code;
    }
    // Index 120 is one past the last bar, and -1 is before the first; both answer -1.
    EXPECT_EQ(atr->GetValue(kChart, 0, kVolatilityBars), -1.0);
    EXPECT_EQ(atr->GetValue(kChart, 0, -1), -1.0);
}

TEST_F(PaneVolatilityTest, AtrResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {0}, kVolatilityPane, kVolatilitySlot);
}

// ---- Indicator_HVOL ----

TEST_F(PaneVolatilityTest, HvolParameterIds) {
    Indicator_HVOL hvol;
    const Indicator_HVOL::Settings& s = hvol.GetSettings();
    EXPECT_FALSE(s.relativeScale);
    // One int field: every id reaches the period.
    ExpectIntIds(hvol, {{0, &s.period}, {1, &s.period}, {100, &s.period}, {104, &s.period}});
    // Double ids reach the threshold levels; id 7 has no level and falls back to the first.
    ExpectDoubleIds(hvol, {{100, &s.thresholds.levels[0]},
                           {7, &s.thresholds.levels[0]},
                           {101, &s.thresholds.levels[1]},
                           {103, &s.thresholds.levels[3]}});
    // Bool ids 0 and 104 reach the relative-scale flag, and threshold ids reach their shown flags.
    ExpectBoolIds(hvol, {{100, &s.thresholds.shown[0]},
                         {102, &s.thresholds.shown[2]},
                         {0, &s.relativeScale},
                         {104, &s.relativeScale}});
    // Pen id 0 is the line, and ids 100 to 103 are the threshold pens.
    ExpectPenIds(hvol, {{0, &s.mainPen}, {100, &s.thresholds.pens[0]}, {103, &s.thresholds.pens[3]}});
    ExpectNoArrowColor(hvol);
}

TEST_F(PaneVolatilityTest, HvolBlockAndSettings) {
    // Period 14, the goldenrod pen and the relative-scale flag off, then thresholds. Unlike ATR,
    // no threshold kinds follow.
    const std::string factory =
        BlockBuilder().Int(14).Pen(RGB(218, 165, 32)).Flag(false).Thresholds({}, kYellowPens, {}).Take();
    // 4 for the period, 16 for the pen, 1 for the flag and 100 for the thresholds make 121.
    ASSERT_EQ(factory.size(), 121u);
    Indicator_HVOL changed;
    changed.IntParam(false, 0, 20);
    changed.BoolParam(false, 0, true);
    changed.DoubleParam(false, 100, 0.25);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 3);
    // Offset 4 lies just after the period, at the start of the pen.
    ExpectCorruptBlocksRejected<Indicator_HVOL>(21, {{"period 0", 0, 0}, {"pen style 99", 4, 99}});

    // The relative-scale flag byte is checked like the others.
    Indicator_HVOL sound;
    std::string block = BlockOf(sound);
    // Byte 20 of the fields is the flag (4 period bytes plus 16 pen bytes); 3 is neither 0 nor 1.
    block[StartTag(sound).size() + 20] = 3;
    plat::ArchiveReader in(block);
    EXPECT_THROW(sound.Serialize(in, 17), plat::ArchiveError);
}

TEST_F(PaneVolatilityTest, HvolFactoryResetKeepsTheRelativeScale) {
    Indicator_HVOL hvol;
    // The flag is turned on first so the check after SetDefaults can tell a kept value from the
    // default false.
    hvol.BoolParam(false, 0, true);
    hvol.IntParam(false, 0, 30);
    hvol.SetDefaults();
    EXPECT_EQ(hvol.GetSettings().period, 14);
    EXPECT_TRUE(hvol.GetSettings().relativeScale);
}

TEST_F(PaneVolatilityTest, HvolValuesAreTheKernels) {
    fixture.Fill(DailyWalk(kVolatilityBars));
    // Type code 6 is the HVOL. Every int id reaches its single int field, so id 5 sets the period
    // to 9.
    SetInt(6, 5, 9);
    Recompute(6);
    std::vector<IndicatorRows2> rows;
    HistoricVolatility(KernelContext(), Bars(), rows, 9);
    EXPECT_EQ(Values(6), Column(rows, 0));
    // With period 9, index 8 is the last bar still without a full window.
    EXPECT_EQ(Values(6)[8], 0.0) << "no full window yet";
    EXPECT_GT(Values(6)[9], 0.0);
    const auto hvol = CreateIndicator(6, kVolatilityPane, kVolatilitySlot, 0);
    // A created object starts from the factory period 14, so it is set to 9 to match the kernel
    // run.
    hvol->IntParam(false, 0, 9);
    // Code 6 is the indicator's own; codes 0 and 44 show that any code answers the same line.
    for (int code : {6, 0, 44}) {
        EXPECT_EQ(hvol->GetValue(kChart, code, kVolatilityBars - 1), rows.back()[0]) << code;
    }
}

TEST_F(PaneVolatilityTest, HvolResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {6}, kVolatilityPane, kVolatilitySlot);
}

// ---- Indicator_BW ----

TEST_F(PaneVolatilityTest, BwParameterIds) {
    Indicator_BW bw;
    const Indicator_BW::Settings& s = bw.GetSettings();
    // Id 4 has no field and falls back to the period; ids 1 to 3 are band type, component and
    // deviation.
    ExpectIntIds(bw, {{0, &s.period},
                      {104, &s.period},
                      {4, &s.period},
                      {1, &s.bandType},
                      {2, &s.component},
                      {3, &s.deviation},
                      {100, &s.thresholdKind[0]},
                      {103, &s.thresholdKind[3]}});
    ExpectThresholdIds(bw, s, true);
    // The one main pen takes both line ids.
    ExpectPenIds(bw, {{0, &s.mainPen}, {1, &s.mainPen}});
    ExpectNoArrowColor(bw);
}

TEST_F(PaneVolatilityTest, BwBlockHoldsNoThresholds) {
    // Period 20, band type 0, component 3, deviation 200 and the green pen: 16 plus 16 bytes, with
    // no threshold region.
    const std::string factory = BlockBuilder().Ints({20, 0, 3, 200}).Pen(RGB(0, 255, 0)).Take();
    ASSERT_EQ(factory.size(), 32u);
    Indicator_BW changed;
    changed.IntParam(false, 0, 12);
    changed.IntParam(false, 1, 2);
    changed.IntParam(false, 3, 150);
    // Threshold changes are made too, to show below that they stay out of the block.
    changed.DoubleParam(false, 101, 0.05);
    changed.BoolParam(false, 101, true);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 2);

    // The changed thresholds do not travel with the block: a fresh object
    // keeps the user's defaults, here the factory ones.
    const std::string block = BlockOf(changed);
    Indicator_BW factoryDefaults;
    // Saving the factory settings as the user's defaults makes the fresh object below start from
    // known thresholds.
    factoryDefaults.SetDefaults();
    factoryDefaults.SaveSettings();
    Indicator_BW read;
    plat::ArchiveReader in(block);
    // The period comes from the block, while the thresholds stay those of the saved defaults.
    read.Serialize(in, 17);
    EXPECT_EQ(read.GetSettings().period, 12);
    EXPECT_EQ(read.GetSettings().thresholds.levels[1], 0.0);
    EXPECT_FALSE(read.GetSettings().thresholds.shown[1]);
    // An object that has thresholds keeps them through a block read.
    read.DoubleParam(false, 102, 0.5);
    plat::ArchiveReader again(block);
    read.Serialize(again, 17);
    EXPECT_EQ(read.GetSettings().thresholds.levels[2], 0.5);
}

TEST_F(PaneVolatilityTest, BwCorruptBlocksLeaveItUnchanged) {
    const struct {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    } cases[] = {{"period 0", 0, 0},       {"band type 3", 4, 3},           {"component 4", 8, 4},
                 {"deviation -1", 12, -1}, {"deviation huge", 12, 1 << 30}, {"pen style 99", 16, 99}};
    Indicator_BW sound;
    const std::string good = BlockOf(sound);
    const std::size_t start = StartTag(sound).size();
    std::vector<std::pair<std::string, std::string>> blocks = {
        {"truncated", good.substr(0, good.size() - 1)},
        {"end tag", good.substr(0, start + 32) + std::string("</BX>\0\0", 7)}};
    for (const auto& c : cases) {
        std::string block = good;
        // Each case overwrites one four-byte int in place, so the block keeps its length and tags.
        std::memcpy(&block[start + c.offset], &c.value, sizeof c.value);
        blocks.emplace_back(c.what, block);
    }
    for (const auto& [what, block] : blocks) {
        Indicator_BW bw;
        // Period 33 makes the target differ from the defaults, so a read that fell back to
        // defaults on failure would also show.
        bw.IntParam(false, 0, 33);
        const std::string before = BlockOf(bw);
        plat::ArchiveReader in(block);
        EXPECT_THROW(bw.Serialize(in, 17), plat::ArchiveError) << what;
        // A failed read leaves the settings exactly as they were.
        EXPECT_EQ(BlockOf(bw), before) << what;
    }
}

TEST_F(PaneVolatilityTest, BwValuesAreTheKernelsWithEachParameterInPlace) {
    fixture.Fill(DailyWalk(kVolatilityBars));
    // Type code 24 is the BW. Ids 0 to 3 get distinct values, so a parameter passed to the wrong
    // kernel argument changes the output.
    SetInt(24, 0, 11);
    SetInt(24, 1, 1);
    SetInt(24, 2, 2);
    SetInt(24, 3, 150);
    Recompute(24);
    std::vector<double> values;
    std::vector<IndicatorRows3> bands;
    BandWidth(KernelContext(), Bars(), values, 11, 1, 2, 150, bands);
    EXPECT_EQ(Values(24), values);
    // Another type or component gives other values, so a swap would show.
    for (const auto& [type, component] : {std::pair{2, 1}, std::pair{1, 3}}) {
        std::vector<double> other;
        std::vector<IndicatorRows3> otherBands;
        BandWidth(KernelContext(), Bars(), other, 11, type, component, 150, otherBands);
        EXPECT_NE(other, values);
    }
}

TEST_F(PaneVolatilityTest, BwResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {24}, kVolatilityPane, kVolatilitySlot);
}

// ---- Indicator_GTR ----

TEST_F(PaneVolatilityTest, GtrParameterIds) {
    Indicator_GTR gtr;
    const Indicator_GTR::Settings& s = gtr.GetSettings();
    // The factory lips offset is checked on its own because the block below depends on it.
    EXPECT_EQ(s.lipsOffset, 3) << "the pane gator's lips shift differs from the alligator's";
    // Id 8 has no field and falls back to the jaws period. Ids 1 to 7 are the other periods, the
    // three offsets, the average type and the price source, in that order.
    ExpectIntIds(gtr, {{0, &s.jawsPeriod},
                       {104, &s.jawsPeriod},
                       {8, &s.jawsPeriod},
                       {1, &s.teethPeriod},
                       {2, &s.lipsPeriod},
                       {3, &s.jawsOffset},
                       {4, &s.teethOffset},
                       {5, &s.lipsOffset},
                       {6, &s.averageType},
                       {7, &s.priceSource},
                       {100, &s.thresholdKind[0]},
                       {103, &s.thresholdKind[3]}});
    ExpectThresholdIds(gtr, s, true);
    // Pen id 1 is the down pen; ids 0 and 2 reach the up pen.
    ExpectPenIds(gtr, {{0, &s.upPen}, {2, &s.upPen}, {1, &s.downPen}});
    ExpectNoArrowColor(gtr);
}

TEST_F(PaneVolatilityTest, GtrBlockAndSettings) {
    // Periods 13, 8, 5, offsets 8, 5, 3, average type 2 and price source 3, then the up and down
    // pens, thresholds and the four kinds.
    const std::string factory = BlockBuilder()
                                    .Ints({13, 8, 5, 8, 5, 3, 2, 3})
                                    .Pen(RGB(0, 255, 0))
                                    .Pen(RGB(255, 0, 0))
                                    .Thresholds({}, kYellowPens, {})
                                    .Ints({1, 1, 1, 1})
                                    .Take();
    // 32 bytes of ints, 32 of pens, 100 of thresholds and 16 of kinds make 180.
    ASSERT_EQ(factory.size(), 180u);
    Indicator_GTR changed;
    changed.IntParam(false, 5, 1);
    changed.IntParam(false, 7, 5);
    changed.IntParam(false, 101, 0);
    changed.LinePen(false, 1, LOGPEN{PS_DASH, {1, 1}, RGB(1, 2, 3)});
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 2);
    // Offsets: 0 jaws period, 8 lips period, 16 teeth offset, 24 average type, 28 price source,
    // and 164 (180 minus 16) the first threshold kind.
    ExpectCorruptBlocksRejected<Indicator_GTR>(64, {{"jaws period 0", 0, 0},
                                                    {"lips period -1", 8, -1},
                                                    {"teeth offset huge", 16, 1 << 30},
                                                    {"type 5", 24, 5},
                                                    {"source 8", 28, 8},
                                                    {"threshold kind 2", 164, 2}});
}

TEST_F(PaneVolatilityTest, GtrValuesAreTheKernelsWithEachParameterInPlace) {
    fixture.Fill(DailyWalk(kVolatilityBars));
    const int ids[] = {0, 1, 2, 3, 4, 5, 6, 7};
    // All eight values are distinct from each other and from the factory ones, so any swap or
    // dropped id changes the kernel comparison.
    const int values[] = {17, 9, 4, 6, 2, 1, 1, 5};
    for (std::size_t k = 0; k < std::size(ids); ++k) {
        SetInt(5, ids[k], values[k]);
    }
    Recompute(5);
    std::vector<IndicatorRows2> rows;
    std::vector<IndicatorRows3> lines;
    std::vector<double> jaws, teeth, lips;
    Gator(KernelContext(), Bars(), rows, MovingAverageType::kWeighted, PriceSource::kMedian, 17, 9, 4, 6, 2,
          1, lines, jaws, teeth, lips);
    const std::vector<double> up = Values(5);
    // Code 60 reads the downward column, and the indicator's own code 5 reads the upward one.
    const std::vector<double> down = Values(60);
    EXPECT_EQ(up, Column(rows, 0));
    EXPECT_EQ(down, Column(rows, 1));
    // The up column is never negative and the down column never positive.
    EXPECT_TRUE(std::all_of(up.begin(), up.end(), [](double v) { return v >= 0; }));
    EXPECT_TRUE(std::all_of(down.begin(), down.end(), [](double v) { return v <= 0; }));

    // Swapped offsets or periods give other rows, so a swap in the call shows.
    std::vector<IndicatorRows2> swapped;
    std::vector<IndicatorRows3> swappedLines;
    std::vector<double> a, b, c;
    // Only the jaws and teeth offsets (6 and 2) trade places compared with the call above.
    Gator(KernelContext(), Bars(), swapped, MovingAverageType::kWeighted, PriceSource::kMedian, 17, 9, 4, 2,
          6, 1, swappedLines, a, b, c);
    EXPECT_NE(Column(swapped, 0), up);

    // Any code other than 5 gives the downward line.
    const auto gtr = CreateIndicator(5, kVolatilityPane, kVolatilitySlot, 0);
    EXPECT_LE(gtr->GetValue(kChart, 1, kVolatilityBars - 1), 0.0);
    EXPECT_EQ(gtr->GetValue(kChart, 1, kVolatilityBars - 1), gtr->GetValue(kChart, 60, kVolatilityBars - 1));
}

TEST_F(PaneVolatilityTest, GtrResumeEqualsFresh) {
    // Both the upward (5) and downward (60) codes are resumed, since either column could diverge
    // on its own.
    ExpectResumeEqualsFresh(fixture, {5, 60}, kVolatilityPane, kVolatilitySlot);
}

}  // namespace
}  // namespace indicators::test
