/*
 * Tests three indicator classes (zig-zag, red-light-green-light and ribbon) against their kernels
 * and their stored blocks. For each class, one test pins which ids each parameter accessor answers
 * to. Another builds the expected factory block field by field, then checks its size, round trips
 * and the rejection of patched blocks. Others fill the fixture with a daily walk and compare the
 * engine's cached values, points, states and marks with a direct kernel call on the same bars. A
 * last one checks that a resumed computation equals a fresh one. Bytes and
 * ExpectPatchedBlocksRejected are shared by the three block tests.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "foundation/BrokerAndMarketCodes.h"
#include "indicators/Indicator_RBN.h"
#include "indicators/Indicator_RLGL.h"
#include "indicators/Indicator_ZZ.h"
#include "indicators/kernels/ParabolicSar.h"
#include "indicators/kernels/RedLightGreenLight.h"
#include "indicators/kernels/Trix.h"
#include "indicators/tests/ChartSymbolBinding.h"
#include "indicators/tests/IndicatorClassTestSupport.h"

namespace indicators::test {
namespace {

// Length of every daily walk used here, so valid bar indexes are 0 to 119 and index 120 is the
// first one past the end.
constexpr int kZigZagLightsBars = 120;

// Each test reaches its indicator through the overlay pane and slot this fixture is parametrised
// with.
class ZigZagLightsRibbonTest : public CachedIndicatorTest<kOverlayPane, kOverlaySlot> {};

// Each case patches the bytes at an offset of a sound block's fields; every
// such block, a truncated one and one with another class's tags are
// rejected and leave the indicator as it was.
struct BytePatch {
    // Label printed with a failing expectation.
    const char* what;
    // Counted from the first field byte, just after the start tag, not from the block's first
    // byte.
    std::size_t offset;
    // Replaces exactly this many bytes of the sound block, so the block keeps its length.
    std::string bytes;
};

// Copies the object's raw bytes in host order, e.g. 8 bytes for a double and 4 for std::int32_t,
// so a patch writes a field exactly as the writer would.
template <class T>
std::string Bytes(const T& value) {
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

template <class T>
void ExpectPatchedBlocksRejected(std::initializer_list<BytePatch> patches) {
    // A default-constructed indicator yields the factory block, which every patch starts from.
    T sound;
    const std::string good = BlockOf(sound);
    // Patch offsets are added to this so they index fields and not tag bytes.
    const std::size_t start = StartTag(sound).size();
    std::vector<std::pair<std::string, std::string>> blocks = {
        {"truncated", good.substr(0, good.size() - 1)},
        {"another class's tags", std::string("<XYZW>\0\0", 8) + good.substr(start)},
    };
    // Each patch lands at start + offset; e.g. offset 25 on a 6-byte start tag overwrites bytes 31
    // onward.
    for (const BytePatch& patch : patches) {
        std::string block = good;
        block.replace(start + patch.offset, patch.bytes.size(), patch.bytes);
        blocks.emplace_back(patch.what, block);
    }
    for (const auto& [what, block] : blocks) {
        // The target is first moved off the factory state, so a rejected read that had already
        // copied some factory fields would change its block and be caught by the comparison below.
        T indicator;
        indicator.IntParam(false, 0, 3);
        const std::string before = BlockOf(indicator);
        plat::ArchiveReader in(block);
        // Every rejected block must throw plat::ArchiveError at file version 17 rather than return
        // false.
        EXPECT_THROW(indicator.Serialize(in, 17), plat::ArchiveError) << what;
        EXPECT_EQ(BlockOf(indicator), before) << what;
    }
}

// ---- Indicator_ZZ ----

TEST_F(ZigZagLightsRibbonTest, ZzParameterIds) {
    Indicator_ZZ zz;
    const Indicator_ZZ::Settings& s = zz.GetSettings();
    // Ids 0 and 7 both reach the shown flag; the helper checks each pair.
    ExpectBoolIds(zz, {{0, &s.shown},
                       {7, &s.shown},
                       {1, &s.textShown},
                       {2, &s.retraceShown},
                       {3, &s.altRetraceShown},
                       {4, &s.percentShown},
                       {5, &s.targetShown}});
    // Id 104 reaches the arrow setting, and ids 0 and 3 both reach the alternative line count.
    ExpectIntIds(zz, {{104, &s.arrowsShown}, {0, &s.altLineCount}, {3, &s.altLineCount}});
    ExpectPenIds(zz, {{0, &s.linePen}, {3, &s.linePen}, {1, &s.retracePen}, {2, &s.altRetracePen}});

    // A double write answers 0, not -1.
    const struct {
        int id;
        const double* field;
    } doubles[] = {{0, &s.change}, {5, &s.change}, {1, &s.upperBound}, {2, &s.lowerBound}};
    // Each id writes 6.5 + id (6.5, 11.5, 7.5, 8.5), so a value landing in the wrong field shows
    // up.
    for (const auto& c : doubles) {
        EXPECT_EQ(zz.DoubleParam(false, c.id, 6.5 + c.id), 0.0) << c.id;
        EXPECT_EQ(*c.field, 6.5 + c.id) << c.id;
        EXPECT_EQ(zz.DoubleParam(true, c.id, 0.0), 6.5 + c.id) << c.id;
    }

    // Arrow colour 100, label colour 0; a write answers 0, other ids store nothing.
    EXPECT_EQ(zz.ArrowColor(false, 100, RGB(1, 2, 3)), 0u);
    EXPECT_EQ(zz.ArrowColor(false, 0, RGB(4, 5, 6)), 0u);
    EXPECT_EQ(zz.ArrowColor(true, 100, 0), RGB(1, 2, 3));
    EXPECT_EQ(zz.ArrowColor(true, 0, 0), RGB(4, 5, 6));
    EXPECT_EQ(s.arrowColor, RGB(1, 2, 3));
    EXPECT_EQ(s.fontColor, RGB(4, 5, 6));
    // Id 1 is neither a stored colour nor an answer: the later read of it also gives 0.
    EXPECT_EQ(zz.ArrowColor(false, 1, RGB(7, 7, 7)), 0u);
    EXPECT_EQ(zz.ArrowColor(true, 1, 0), 0u);

    // A read returns the current font whatever is passed in; the factory font is height 70, Arial.
    const LOGFONT factory = zz.Font(true, LOGFONT{});
    EXPECT_EQ(factory.lfHeight, 70);
    EXPECT_STREQ(factory.lfFaceName, "Arial");
    LOGFONT bold = factory;
    bold.lfWeight = 700;
    // A write answers a zeroed font, yet the later read shows the weight was stored.
    EXPECT_EQ(zz.Font(false, bold).lfHeight, 0);
    EXPECT_EQ(zz.Font(true, LOGFONT{}).lfWeight, 700);
}

TEST_F(ZigZagLightsRibbonTest, ZzBlockCarriesFiveFields) {
    // Field order and sizes: flag 1 byte at 0, change double at 1, LOGPEN (style, width point,
    // colour) 16 bytes at 9, two doubles at 25 and 33, giving 1 + 8 + 16 + 8 + 8 = 41 bytes.
    plat::ArchiveWriter fields;
    fields.WriteUInt8(1);
    fields.WriteDouble(5.0);
    fields.WritePod(LOGPEN{PS_SOLID, {1, 1}, RGB(240, 255, 255)});
    fields.WriteDouble(8.0);
    fields.WriteDouble(0.0);
    const std::string factory = fields.Take();
    ASSERT_EQ(factory.size(), 41u);
    Indicator_ZZ changed;
    // Change, upper bound and the retrace flag are block fields, so these changes must survive the
    // round trip.
    changed.DoubleParam(false, 0, 2.75);
    changed.DoubleParam(false, 1, 12.0);
    changed.BoolParam(false, 2, false);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 0);

    // Everything else is the user's defaults, stored and read by key.
    Indicator_ZZ defaults;
    // The defaults are saved before the read, so fields outside the block come from them and not
    // from the factory.
    defaults.SetDefaults();
    defaults.BoolParam(false, 1, false);
    defaults.BoolParam(false, 4, true);
    defaults.BoolParam(false, 5, false);
    defaults.IntParam(false, 104, 1);
    defaults.ArrowColor(false, 0, RGB(9, 9, 9));
    LOGFONT italic = defaults.Font(true, LOGFONT{});
    italic.lfItalic = 1;
    defaults.Font(false, italic);
    defaults.SaveSettings();
    Indicator_ZZ read;
    const std::string changedBlock = BlockOf(changed);
    plat::ArchiveReader in(changedBlock);
    read.Serialize(in, 17);
    const Indicator_ZZ::Settings& s = read.GetSettings();
    EXPECT_EQ(s.change, 2.75);
    // The retrace flag comes from the block (set false in changed), while the text flag comes from
    // the saved defaults.
    EXPECT_FALSE(s.retraceShown);
    EXPECT_FALSE(s.textShown);
    EXPECT_TRUE(s.percentShown);
    EXPECT_TRUE(s.targetShown) << "the target flag is never stored";
    EXPECT_EQ(s.arrowsShown, 1);
    EXPECT_EQ(s.fontColor, RGB(9, 9, 9));
    EXPECT_EQ(s.labelFont.lfItalic, 1);
    EXPECT_STREQ(s.labelFont.lfFaceName, "Arial");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Offsets follow the layout above: a flag byte of 2 at 0, NaN or negative change at 1, an
    // infinite upper bound at 25, and pen style 99 at 9.
    ExpectPatchedBlocksRejected<Indicator_ZZ>({{"retrace flag 2", 0, "\x02"},
                                               {"change not a number", 1, Bytes(nan)},
                                               {"change negative", 1, Bytes(-1.0)},
                                               {"upper bound infinite", 25, Bytes(HUGE_VAL)},
                                               {"pen style 99", 9, Bytes(std::int32_t{99})}});
}

TEST_F(ZigZagLightsRibbonTest, ZzValuesPointsAndMarksAreTheKernels) {
    fixture.Fill(DailyWalk(kZigZagLightsBars));
    // Type 35 gets a 7.5 threshold; the direct kernel call below uses the same 7.5 so both see one
    // setting.
    SetDouble(35, 0, 7.5);
    Recompute(35);
    std::vector<ZigZagRow> rows;
    std::vector<ZigZagTurn> turns;
    SignalColumns signals(kZigZagLightsBars);
    // Fresh kernel state, so this run starts from bar 0 like the engine's first computation.
    int lastTurn = 0;
    ZigZag(KernelContext(), Bars(), rows, turns, 7.5, lastTurn, signals);
    // More than two turns keeps the point and mark comparisons from passing on near-empty output.
    ASSERT_GT(turns.size(), 2u) << "the walk should swing by more than 7.5 %";

    std::vector<double> indexes;
    for (const ZigZagRow& row : rows) {
        indexes.push_back(row.index);
    }
    // The indicator's cached column must equal the kernel rows' index field, row for row.
    EXPECT_EQ(Values(35), indexes);
    ASSERT_EQ(fixture.series.IndicatorPointCount(kChart, kOverlayPane, kOverlaySlot),
              static_cast<int>(turns.size()));
    // Each chart point is the turn's bar and its top value, in turn order.
    for (std::size_t k = 0; k < turns.size(); ++k) {
        EXPECT_EQ(fixture.series.IndicatorPoint(kChart, kOverlayPane, kOverlaySlot, static_cast<int>(k)),
                  std::make_pair(turns[k].bar, turns[k].top))
            << k;
    }
    const std::vector<int> marks = Marks(SignalBit::kZz);
    EXPECT_EQ(marks, KernelMarks(signals, SignalBit::kZz, kOverlayPane, kOverlaySlot));
    EXPECT_GT(CountMarks(marks), 2);

    // Another threshold turns elsewhere, so the change reached the kernel.
    std::vector<ZigZagRow> factoryRows;
    std::vector<ZigZagTurn> factoryTurns;
    // The kernel needs a signal column even though only its turns are compared.
    SignalColumns unused(kZigZagLightsBars);
    int factoryLastTurn = 0;
    ZigZag(KernelContext(), Bars(), factoryRows, factoryTurns, 15.0, factoryLastTurn, unused);
    EXPECT_NE(factoryTurns, turns);
}

TEST_F(ZigZagLightsRibbonTest, ZzPointEdges) {
    // A flat series never swings: no points at all.
    std::vector<PriceRecord> flat;
    for (int day = 0; day < 20; ++day) {
        // Highs and lows stay within 9.9 to 10.1 on all 20 bars.
        flat.push_back(DailyBar(day, 10.0, 10.1, 9.9, 10.0));
    }
    fixture.Fill(flat);
    Indicator_ZZ quiet;
    quiet.SetPlace(kOverlayPane, kOverlaySlot);
    // No turns: the newest point and any point answer (-1, 0), and the count is 0.
    EXPECT_EQ(quiet.GetPoint(kChart, Indicator_ZZ::kNewestPoint), std::make_pair(-1, 0));
    EXPECT_EQ(quiet.GetPointCount(kChart), 0);

    fixture.Fill(DailyWalk(kZigZagLightsBars));
    Indicator_ZZ zz;
    zz.SetPlace(kOverlayPane, kOverlaySlot);
    EXPECT_EQ(zz.GetPoint(kChart, -5), std::make_pair(-1, 0));
    // Negative indexes are rejected before any computation, so the indicator stays uncalculated.
    EXPECT_FALSE(zz.IsCalculated()) << "a bad index needs no computation";
    const int count = zz.GetPointCount(kChart);
    ASSERT_GE(count, 2);
    // kNewestPoint resolves to the last index, count - 1.
    EXPECT_EQ(zz.GetPoint(kChart, count - 1), zz.GetPoint(kChart, Indicator_ZZ::kNewestPoint));
    EXPECT_EQ(zz.GetPoint(kChart, 0), std::make_pair(0, 0)) << "the first swing starts at bar 0";
    // Minute lookups happen only when computing, so an unchanged lookup count proves no
    // computation ran.
    const std::size_t lookups = fixture.lookedUpMinutes.size();
    EXPECT_EQ(zz.GetPoint(kChart, count), std::make_pair(-1, 0));
    EXPECT_EQ(fixture.lookedUpMinutes.size(), lookups) << "no computation for an index past the end";

    // Values answer every series code alike; -1 outside the rows.
    EXPECT_EQ(zz.GetValue(kChart, 1, 5), zz.GetValue(kChart, 35, 5));
    // Bar 120 is one past the last row, so the answer is -1.
    EXPECT_EQ(zz.GetValue(kChart, 35, kZigZagLightsBars), -1.0);
}

TEST_F(ZigZagLightsRibbonTest, ZzResumeEqualsFresh) {
    // After the helper computes one chart by resuming and the other afresh, their points must
    // agree in count and in each pair.
    ExpectResumeEqualsFresh(fixture, {35}, kOverlayPane, kOverlaySlot);
    const int count = fixture.series.IndicatorPointCount(kChart, kOverlayPane, kOverlaySlot);
    ASSERT_EQ(count,
              fixture.series.IndicatorPointCount(EngineFixture::kOtherChart, kOverlayPane, kOverlaySlot));
    for (int k = 0; k < count; ++k) {
        EXPECT_EQ(fixture.series.IndicatorPoint(kChart, kOverlayPane, kOverlaySlot, k),
                  fixture.series.IndicatorPoint(EngineFixture::kOtherChart, kOverlayPane, kOverlaySlot, k))
            << k;
    }
}

// ---- Indicator_RLGL ----

struct LightRun {
    std::vector<LightState> states;
    std::vector<double> stops;
    SignalColumns signals;
};

// Each call starts with a new stop state and no direction, so runs with different switches are
// independent; the four filters go to RLGL in array order, and the two scratch averages are
// discarded.
LightRun RunLights(const std::vector<PriceRecord>& bars, int formula, int period, bool keepAllStops,
                   std::array<bool, 4> filters) {
    LightRun run;
    run.signals.Resize(bars.size());
    ParabolicSarState stopState;
    LightDirection direction = LightDirection::kNone;
    std::vector<double> average1, average2;
    RLGL(KernelContext(), bars, run.states, run.stops, formula, period, keepAllStops, filters[0], filters[1],
         filters[2], filters[3], stopState, direction, run.signals, average1, average2);
    return run;
}

TEST_F(ZigZagLightsRibbonTest, RlglParameterIds) {
    Indicator_RLGL rlgl;
    const Indicator_RLGL::Settings& s = rlgl.GetSettings();
    // Ids 0 and 9 both reach the shown flag, and ids 0 and 7 both reach the period.
    ExpectBoolIds(rlgl, {{0, &s.shown},
                         {9, &s.shown},
                         {1, &s.historyShown},
                         {2, &s.filterInsideDays},
                         {3, &s.filterHigherLower},
                         {4, &s.filterHigherHigh},
                         {5, &s.allColorChanges}});
    ExpectIntIds(rlgl, {{0, &s.period},
                        {7, &s.period},
                        {1, &s.blueShown},
                        {2, &s.historyBars},
                        {3, &s.formula},
                        {4, &s.style},
                        {104, &s.arrowsShown}});
    const struct {
        int id;
        const COLORREF* field;
    } colors[] = {
        {0, &s.blueColor}, {1, &s.redColor}, {2, &s.yellowColor}, {3, &s.greenColor}, {100, &s.arrowColor}};
    for (const auto& c : colors) {
        EXPECT_EQ(rlgl.ArrowColor(false, c.id, RGB(10, 20, c.id)), 0u) << c.id;
        EXPECT_EQ(*c.field, RGB(10, 20, c.id)) << c.id;
        EXPECT_EQ(rlgl.ArrowColor(true, c.id, 0), RGB(10, 20, c.id)) << c.id;
    }
    // No doubles, no pens, no other colours: nothing is stored.
    const std::string before = BlockOf(rlgl);
    EXPECT_EQ(rlgl.ArrowColor(false, 4, RGB(1, 1, 1)), 0u);
    EXPECT_EQ(rlgl.ArrowColor(true, 4, 0), 0u);
    // Doubles answer -1 on both read and write, while an unknown colour answers 0.
    EXPECT_EQ(rlgl.DoubleParam(false, 0, 3.0), -1.0);
    EXPECT_EQ(rlgl.DoubleParam(true, 0, 0.0), -1.0);
    EXPECT_EQ(rlgl.LinePen(true, 0, LOGPEN{}).lopnColor, 0u);
    EXPECT_EQ(BlockOf(rlgl), before);
}

TEST_F(ZigZagLightsRibbonTest, RlglBlockAndSettings) {
    // Layout: flag at 0, blue-shown int at 1, five colours from 5 to 24, five ints at 25, 29, 33,
    // 37 and 41, and four flags at 45 to 48, giving 1 + 4 + 20 + 20 + 4 = 49 bytes.
    const std::string factory = BlockBuilder()
                                    .Flag(true)
                                    .Int(1)
                                    .Color(RGB(0, 255, 255))
                                    .Color(RGB(255, 0, 0))
                                    .Color(RGB(255, 255, 0))
                                    .Color(RGB(0, 255, 0))
                                    .Color(RGB(255, 0, 0))
                                    .Ints({28, 4, 5, 0, 1})
                                    .Flag(false)
                                    .Flag(false)
                                    .Flag(false)
                                    .Flag(false)
                                    .Take();
    ASSERT_EQ(factory.size(), 49u);
    Indicator_RLGL fresh;
    EXPECT_EQ(BlockOf(fresh), StartTag(fresh) + factory + EndTag(fresh));

    Indicator_RLGL changed;
    // Period 14, formula 2, arrows 2, the second filter, the all-changes flag and the yellow
    // colour all differ from the factory values.
    changed.IntParam(false, 0, 14);
    changed.IntParam(false, 3, 2);
    changed.IntParam(false, 104, 2);
    changed.BoolParam(false, 3, true);
    changed.BoolParam(false, 5, true);
    changed.ArrowColor(false, 2, RGB(1, 2, 3));
    const std::string block = BlockOf(changed);
    Indicator_RLGL read;
    plat::ArchiveReader in(block);
    // The read must succeed, consume the whole block and write back the same bytes.
    EXPECT_TRUE(read.Serialize(in, 17));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(BlockOf(read), block);

    // Before file version 13 the block ends before allColorChanges, which
    // keeps its present value.
    const std::size_t start = StartTag(fresh).size();
    // Keeping 48 field bytes drops the flag at offset 48, the last one.
    const std::string old = block.substr(0, start + 48) + EndTag(fresh);
    Indicator_RLGL older;
    // The block carries the flag set true, so false surviving shows the field was not read.
    older.BoolParam(false, 5, false);
    plat::ArchiveReader oldIn(old);
    EXPECT_TRUE(older.Serialize(oldIn, 12));
    EXPECT_TRUE(oldIn.AtEnd());
    EXPECT_EQ(older.GetSettings().period, 14);
    EXPECT_TRUE(older.GetSettings().filterHigherLower);
    EXPECT_FALSE(older.GetSettings().allColorChanges);
    Indicator_RLGL untagged;
    // Only the 48 field bytes, with no tags: at file version 6 the read still succeeds and
    // consumes everything.
    const std::string untaggedBlock = block.substr(start, 48);
    plat::ArchiveReader untaggedIn(untaggedBlock);
    EXPECT_TRUE(untagged.Serialize(untaggedIn, 6));
    EXPECT_TRUE(untaggedIn.AtEnd());
    EXPECT_EQ(untagged.GetSettings().formula, 2);

    ExpectSettingsRoundTrip(changed, 0);
    // Offsets follow the layout traced above; "filter flag 2" hits the second filter flag at 46.
    ExpectPatchedBlocksRejected<Indicator_RLGL>({{"history flag 2", 0, "\x02"},
                                                 {"blue shown 2", 1, Bytes(std::int32_t{2})},
                                                 {"period 0", 25, Bytes(std::int32_t{0})},
                                                 {"style 5", 29, Bytes(std::int32_t{5})},
                                                 {"history bars -1", 33, Bytes(std::int32_t{-1})},
                                                 {"formula 3", 37, Bytes(std::int32_t{3})},
                                                 {"arrows shown 3", 41, Bytes(std::int32_t{3})},
                                                 {"filter flag 2", 46, "\x02"}});
}

TEST_F(ZigZagLightsRibbonTest, RlglValuesStatesAndMarksAreTheKernels) {
    fixture.Fill(DailyWalk(kZigZagLightsBars));
    // Period 9, formula 1, blue light off and the second filter on, matching the RunLights
    // arguments below.
    SetInt(38, 0, 9);
    SetInt(38, 3, 1);
    SetInt(38, 1, 0);
    SetBool(38, 3, true);
    Recompute(38);
    const LightRun run = RunLights(Bars(), 1, 9, false, {false, true, false, false});
    // The blue-light switch and the filter's place change the kernel's answer.
    ASSERT_NE(RunLights(Bars(), 1, 9, true, {false, true, false, false}).stops, run.stops);
    ASSERT_NE(RunLights(Bars(), 1, 9, false, {false, false, true, false}).states, run.states);
    // One state per bar except the forming last one, so 119 states for 120 bars.
    ASSERT_EQ(run.states.size(), static_cast<std::size_t>(kZigZagLightsBars - 1));

    EXPECT_EQ(Values(38), run.stops) << "no price step: the blue light unrounded";
    // Each closed bar's engine state is the kernel's state cast to int.
    for (int bar = 0; bar < kZigZagLightsBars - 1; ++bar) {
        EXPECT_EQ(fixture.series.IndicatorState(kChart, kOverlayPane, kOverlaySlot, bar),
                  static_cast<int>(run.states[static_cast<std::size_t>(bar)]))
            << bar;
    }
    EXPECT_EQ(fixture.series.IndicatorState(kChart, kOverlayPane, kOverlaySlot, kZigZagLightsBars - 1), 2)
        << "the forming bar has no light";
    // Bars past the end, like the forming bar, answer state 2.
    EXPECT_EQ(fixture.series.IndicatorState(kChart, kOverlayPane, kOverlaySlot, kZigZagLightsBars + 3), 2);
    const std::vector<int> marks = Marks(SignalBit::kRlgl);
    EXPECT_EQ(marks, KernelMarks(run.signals, SignalBit::kRlgl, kOverlayPane, kOverlaySlot));
    EXPECT_GT(CountMarks(marks), 0);
}

TEST_F(ZigZagLightsRibbonTest, RlglRoundsTheBlueLightToThePriceStep) {
    fixture.Fill(DailyWalk(kZigZagLightsBars));
    // The factory settings (formula 0, period 28, blue light kept), so a fresh indicator computes
    // the same stops.
    const LightRun run = RunLights(Bars(), 0, 28, true, {});
    ASSERT_EQ(run.stops[0], kNoStop);
    const struct {
        double pipSize;
        int market;
        double step;
    } cases[] = {{0.0001, foundation::kMarketForex, 0.00001}, {-32.0, 3, 1.0 / 32}, {0.25, 3, 0.25}};
    for (const auto& c : cases) {
        ChartSymbolBinding binding(fixture, PriceStepFacts(c.pipSize, c.market));
        Indicator_RLGL rlgl;
        rlgl.SetPlace(kOverlayPane, kOverlaySlot);
        // Time frame code 0 computes on the 1440-minute series, as the range-bar test traces.
        rlgl.SetTimeFrameCode(0);
        EXPECT_EQ(rlgl.GetValue(kChart, 38, 0), kNoStop) << "the empty value stays as it is";
        int rounded = 0;
        for (std::size_t bar = 0; bar < run.stops.size(); ++bar) {
            const double raw = run.stops[bar];
            if (raw == kNoStop) {
                continue;
            }
            // Rounds half up to the step: raw 101.37 with step 0.25 gives 405.48 + 0.5 = 405.98,
            // truncated to 405, times 0.25 = 101.25.
            const double expected = c.step * std::trunc(raw / c.step + 0.5);
            EXPECT_DOUBLE_EQ(rlgl.GetValue(kChart, 38, static_cast<int>(bar)), expected)
                << c.pipSize << " " << bar;
            rounded += expected != raw;
        }
        // At least one stop must really move, or the rounding would go untested for that step.
        EXPECT_GT(rounded, 0) << c.pipSize;
    }
}

TEST_F(ZigZagLightsRibbonTest, RlglStateOfANegativeBarNeedsNoComputation) {
    fixture.Fill(DailyWalk(kZigZagLightsBars));
    Indicator_RLGL rlgl;
    rlgl.SetPlace(kOverlayPane, kOverlaySlot);
    // State 2 for a negative bar, with no calculation and no minute lookup.
    EXPECT_EQ(rlgl.GetState(kChart, -1), 2);
    EXPECT_FALSE(rlgl.IsCalculated());
    EXPECT_TRUE(fixture.lookedUpMinutes.empty());
    EXPECT_EQ(rlgl.GetValue(kChart, 38, -1), -1.0);
    // Both bar -1 and bar 120 lie outside the rows, so each answers -1.
    EXPECT_EQ(rlgl.GetValue(kChart, 38, kZigZagLightsBars), -1.0);
}

TEST_F(ZigZagLightsRibbonTest, RlglOnRangeBarsComputesOnTheSeriesOfMinusOneMinutes) {
    fixture.Fill(DailyWalk(kZigZagLightsBars));
    const struct {
        int code;
        int minutes;
    } cases[] = {{-3, -1}, {-1, 7200}, {0, 1440}, {60, 60}};
    for (const auto& c : cases) {
        fixture.lookedUpMinutes.clear();
        const auto rlgl = CreateIndicator(Indicator_RLGL::kTypeCode, kOverlayPane, kOverlaySlot, c.code);
        rlgl->Calculate(kChart);
        ASSERT_FALSE(fixture.lookedUpMinutes.empty()) << c.code;
        // Only the first looked-up minute count shows which series the computation used.
        EXPECT_EQ(fixture.lookedUpMinutes[0], c.minutes) << c.code;
    }
}

TEST_F(ZigZagLightsRibbonTest, RlglResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {38}, kOverlayPane, kOverlaySlot);
    // Every bar's state, the forming one included, must match between the resumed and fresh
    // charts.
    for (int bar = 0; bar < fixture.series.GetBarCount(); ++bar) {
        EXPECT_EQ(fixture.series.IndicatorState(kChart, kOverlayPane, kOverlaySlot, bar),
                  fixture.series.IndicatorState(EngineFixture::kOtherChart, kOverlayPane, kOverlaySlot, bar))
            << bar;
    }
}

// ---- Indicator_RBN ----

TEST_F(ZigZagLightsRibbonTest, RbnParameterIds) {
    Indicator_RBN rbn;
    const Indicator_RBN::Settings& s = rbn.GetSettings();
    // Ids 0 and 2 both reach shown, 0 and 104 both reach the base period, and 0 and 2 both reach
    // the fast pen.
    ExpectBoolIds(rbn, {{0, &s.shown}, {2, &s.shown}, {1, &s.arithmetic}});
    ExpectIntIds(rbn, {{0, &s.basePeriod}, {104, &s.basePeriod}, {1, &s.periodStep}});
    ExpectPenIds(rbn, {{0, &s.fastPen}, {2, &s.fastPen}, {1, &s.slowPen}});
    // The unsupported double and colour calls must not change the block.
    const std::string before = BlockOf(rbn);
    EXPECT_EQ(rbn.DoubleParam(false, 0, 3.0), -1.0);
    EXPECT_EQ(rbn.ArrowColor(false, 0, RGB(1, 1, 1)), 0u);
    EXPECT_EQ(rbn.ArrowColor(true, 0, 0), 0u);
    EXPECT_EQ(BlockOf(rbn), before);
}

TEST_F(ZigZagLightsRibbonTest, RbnBlockAndSettings) {
    // Layout: shown flag at 0, base period at 1, step at 5, arithmetic flag at 9, fast pen at 10
    // and slow pen at 26, giving 1 + 8 + 1 + 16 + 16 = 42 bytes.
    const std::string factory =
        BlockBuilder().Flag(false).Ints({5, 10}).Flag(true).Pen(RGB(255, 255, 0)).Pen(RGB(255, 0, 0)).Take();
    ASSERT_EQ(factory.size(), 42u);
    Indicator_RBN changed;
    changed.BoolParam(false, 0, true);
    changed.BoolParam(false, 1, false);
    changed.IntParam(false, 0, 3);
    changed.IntParam(false, 1, 2);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 0);
    // Each patch offset is a field start from the layout above; a base period of 0 and a step of
    // -1 are out of range.
    ExpectPatchedBlocksRejected<Indicator_RBN>({{"shown flag 2", 0, "\x02"},
                                                {"base period 0", 1, Bytes(std::int32_t{0})},
                                                {"step -1", 5, Bytes(std::int32_t{-1})},
                                                {"arithmetic flag 2", 9, "\x02"},
                                                {"slow pen style 99", 26, Bytes(std::int32_t{99})}});
}

TEST_F(ZigZagLightsRibbonTest, RbnValuesAreTheKernelsInBothPanes) {
    fixture.Fill(DailyWalk(kZigZagLightsBars));
    const struct {
        int type;
        int pane;
        int slot;
    } places[] = {{25, 3, 1}, {41, kOverlayPane, kOverlaySlot}};
    for (const auto& p : places) {
        fixture.series.IndicatorBool(kChart, p.type, p.pane, p.slot, false, 1, false);
        fixture.series.IndicatorInt(kChart, p.type, p.pane, p.slot, false, 0, 4);
        fixture.series.IndicatorInt(kChart, p.type, p.pane, p.slot, false, 1, 3);
        // Reset after the writes, so the cached values come from base 4, step 3 and flag false.
        fixture.series.ResetIndicator(kChart, p.type, p.pane, p.slot, true);
        std::vector<IndicatorRows8> rows;
        Rainbow(KernelContext(), Bars(), rows, 4, 3, false);
        std::vector<IndicatorRows8> additive;
        Rainbow(KernelContext(), Bars(), additive, 4, 3, true);
        // Flipping the kernel's last argument changes column 7, so that flag matters for the
        // comparison.
        ASSERT_NE(Column(additive, 7), Column(rows, 7));
        EXPECT_EQ(CachedValues(fixture, kChart, p.type, p.pane, p.slot), Column(rows, 0)) << p.type;
        // Codes 117 to 123 map to kernel columns 1 to 7 (code - 116); the type's own code maps to
        // column 0.
        for (int code = 117; code <= 123; ++code) {
            EXPECT_EQ(CachedValues(fixture, kChart, code, p.pane, p.slot),
                      Column(rows, static_cast<std::size_t>(code - 116)))
                << p.type << " code " << code;
        }
    }
    // Either type answers both codes; others get -1.
    const auto overlay = CreateIndicator(41, kOverlayPane, kOverlaySlot, 0);
    EXPECT_EQ(overlay->GetValue(kChart, 25, 50), overlay->GetValue(kChart, 41, 50));
    EXPECT_NE(overlay->GetValue(kChart, 41, 50), -1.0);
    // Codes 116 and 124 sit just outside 117 to 123, and 0 and 60 are other series codes.
    for (int code : {0, 60, 116, 124}) {
        EXPECT_EQ(overlay->GetValue(kChart, code, 50), -1.0) << code;
    }
}

TEST_F(ZigZagLightsRibbonTest, RbnResumeEqualsFresh) {
    // The indicator's code and the first and last ribbon codes are compared between the resumed
    // and fresh charts.
    ExpectResumeEqualsFresh(fixture, {41, 117, 123}, kOverlayPane, kOverlaySlot);
}

}  // namespace
}  // namespace indicators::test
