/*
 * Tests the moving-average oscillators MACD, MOM, PPO and PVO, each run in pane 3, slot 2. For
 * every class it checks which parameter ids reach which Settings fields and compares a freshly
 * written workspace block with bytes assembled by BlockBuilder. It also reads changed and older
 * blocks back and hands labelled byte patches to ExpectCorruptBlocksRejected. The value tests set
 * parameters by indicator code (8 MACD, 10 MOM, 11 PPO, 12 PVO) and recompute. They then require
 * the cached series and signal marks to equal the kernel functions run on the same bars with the
 * same arguments.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "indicators/Indicator_MACD.h"
#include "indicators/Indicator_MOM.h"
#include "indicators/Indicator_PPO.h"
#include "indicators/Indicator_PVO.h"
#include "indicators/kernels/Macd.h"
#include "indicators/kernels/RateOfChange.h"
#include "indicators/kernels/Trix.h"
#include "indicators/tests/IndicatorClassTestSupport.h"

namespace indicators::test {
namespace {

constexpr int kMaOscillatorPane = 3;
constexpr int kMaOscillatorSlot = 2;
constexpr int kMaOscillatorBars = 150;

// Binds the cached-indicator fixture to pane 3, slot 2, the same cell every kernel call below
// receives through SignalCell.
class MovingAverageOscillatorsTest : public CachedIndicatorTest<kMaOscillatorPane, kMaOscillatorSlot> {};

// ---- Indicator_MACD ----

TEST_F(MovingAverageOscillatorsTest, MacdParameterIds) {
    Indicator_MACD macd;
    const Indicator_MACD::Settings& s = macd.GetSettings();
    const Thresholds& t = s.thresholds;
    // Ids 0 and 7 both land on fastPeriod, ids 100 to 103 address the four threshold kinds and 104
    // the arrow switch.
    ExpectIntIds(macd, {{0, &s.fastPeriod},
                        {7, &s.fastPeriod},
                        {1, &s.slowPeriod},
                        {2, &s.triggerPeriod},
                        {3, &s.style},
                        {4, &s.calcType},
                        {5, &s.bandPeriod},
                        {104, &s.arrowsShown},
                        {100, &s.thresholdKind[0]},
                        {103, &s.thresholdKind[3]}});
    // Double ids split the same way: 0 and 7 reach bandDeviation, 100 upward the threshold levels.
    ExpectDoubleIds(macd, {{0, &s.bandDeviation},
                           {7, &s.bandDeviation},
                           {100, &t.levels[0]},
                           {101, &t.levels[1]},
                           {103, &t.levels[3]}});
    ExpectBoolIds(macd, {{0, &s.triggerShown},
                         {7, &s.triggerShown},
                         {1, &s.colorMovement},
                         {2, &s.bandsShown},
                         {100, &t.shown[0]},
                         {103, &t.shown[3]}});
    ExpectPenIds(macd, {{0, &s.bullPen},
                        {9, &s.bullPen},
                        {1, &s.bearPen},
                        {2, &s.triggerPen},
                        {3, &s.bandPen},
                        {100, &t.pens[0]},
                        {103, &t.pens[3]}});

    // Two colours: the band colour under 0 and the arrows under 100.
    EXPECT_EQ(macd.ArrowColor(false, 100, RGB(1, 2, 3)), 0u);
    EXPECT_EQ(macd.ArrowColor(true, 100, 0), RGB(1, 2, 3));
    EXPECT_EQ(macd.ArrowColor(false, 0, RGB(4, 5, 6)), 0u);
    EXPECT_EQ(s.bandColor, RGB(4, 5, 6));
    // Id 5 is neither colour: a read answers 0, and a write leaves every byte of the block as
    // BlockOf showed it before.
    EXPECT_EQ(macd.ArrowColor(true, 5, 0), 0u);
    const std::string before = BlockOf(macd);
    EXPECT_EQ(macd.ArrowColor(false, 5, RGB(7, 8, 9)), 0u);
    EXPECT_EQ(BlockOf(macd), before);
}

// The MACD fields up to the end of version 10 total 194 bytes. They are five int32 (20 bytes),
// three 16-byte pens (48) and a flag byte, which puts the thresholds at 69. After the thresholds
// come four kind ints (16), the arrow switch (4), a colour (4) and a flag (1). The thresholds
// therefore take 194 - 69 - 16 - 4 - 4 - 1 = 100 bytes.
std::string MacdFactoryFields() {
    return BlockBuilder()
        .Ints({12, 26, 9, 0, 1})
        .Pen(RGB(0, 255, 0))
        .Pen(RGB(255, 0, 0))
        .Pen(RGB(34, 139, 34))
        .Flag(true)
        .Thresholds({}, kYellowPens, {20.0, 0.0, 0.0, 0.0})
        .Ints({1, 1, 1, 1})
        .Int(1)
        .Color(RGB(70, 130, 180))
        .Flag(true)
        .Take();
}

TEST_F(MovingAverageOscillatorsTest, MacdBlockAndSettings) {
    // The band fields that follow in newer blocks are a byte, the band period 20, the deviation
    // 2.0, a 16-byte pen and a colour. That is 1 + 4 + 8 + 16 + 4 = 33 bytes, so 194 + 33 = 227.
    plat::ArchiveWriter bandFields;
    bandFields.WriteUInt8(0);
    bandFields.WriteInt32(20);
    bandFields.WriteDouble(2.0);
    bandFields.WritePod(LOGPEN{PS_SOLID, {1, 1}, RGB(0, 0, 255)});
    bandFields.WriteUInt32(RGB(255, 255, 0));
    const std::string factory = MacdFactoryFields() + bandFields.Take();
    ASSERT_EQ(factory.size(), 227u);

    Indicator_MACD fresh;
    EXPECT_EQ(BlockOf(fresh), StartTag(fresh) + factory + EndTag(fresh));
    Indicator_MACD changed;
    // Changes the slow period and calculation type as well as the band flag, period, deviation and
    // colour, so the round trip crosses the appended band fields too.
    changed.IntParam(false, 1, 30);
    changed.IntParam(false, 4, 0);
    changed.BoolParam(false, 2, true);
    changed.IntParam(false, 5, 15);
    changed.DoubleParam(false, 0, 1.5);
    changed.ArrowColor(false, 0, RGB(1, 1, 1));
    const std::string block = BlockOf(changed);
    Indicator_MACD read;
    plat::ArchiveReader in(block);
    EXPECT_TRUE(read.Serialize(in, 17));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(BlockOf(read), block);
    ExpectSettingsRoundTrip(changed, 2);

    // 69 is where the thresholds begin. 169 = 69 + 100 is the first threshold kind and 185 the
    // arrow switch after the four kinds. 195 is the band period after the byte at 194, and 203
    // falls inside the eight-byte deviation that starts at 199.
    ExpectCorruptBlocksRejected<Indicator_MACD>(69, {{"fast period 0", 0, 0},
                                                     {"trigger period huge", 8, 1 << 20},
                                                     {"style 2", 12, 2},
                                                     {"calc type -1", 16, -1},
                                                     {"threshold kind 3", 169, 3},
                                                     {"arrows shown 2", 185, 2},
                                                     {"band period 0", 195, 0},
                                                     {"band deviation NaN", 203, -1}});
}

// Blocks up to file version 10 end before the band fields, which keep what
// the indicator held.
TEST_F(MovingAverageOscillatorsTest, MacdOldBlockKeepsTheBandFields) {
    // The reference holds the same band settings as each reader and gets fast period 5 after the
    // read. Equal blocks therefore show that the band fields survived an old read while the other
    // fields came from the block.
    Indicator_MACD macd;
    macd.BoolParam(false, 2, true);
    macd.IntParam(false, 5, 33);
    macd.DoubleParam(false, 0, 2.5);
    macd.LinePen(false, 3, LOGPEN{PS_DOT, {2, 2}, RGB(9, 9, 9)});
    macd.ArrowColor(false, 0, RGB(8, 8, 8));
    std::string fields = MacdFactoryFields();
    fields.replace(0, 4, std::string("\x05\0\0\0", 4));  // fast period 5
    ASSERT_EQ(fields.size(), 194u);

    // Versions 6 and 10 both end before the band fields. kTaggedFileVersion decides whether each
    // gets the bare fields or the tagged form.
    for (std::uint8_t version : {std::uint8_t{6}, std::uint8_t{10}}) {
        Indicator_MACD old;
        old.BoolParam(false, 2, true);
        old.IntParam(false, 5, 33);
        old.DoubleParam(false, 0, 2.5);
        old.LinePen(false, 3, LOGPEN{PS_DOT, {2, 2}, RGB(9, 9, 9)});
        old.ArrowColor(false, 0, RGB(8, 8, 8));
        const std::string block =
            version < Indicator_Data::kTaggedFileVersion ? fields : StartTag(old) + fields + EndTag(old);
        plat::ArchiveReader in(block);
        EXPECT_TRUE(old.Serialize(in, version));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(old.GetSettings().fastPeriod, 5);
        macd.IntParam(false, 0, 5);
        EXPECT_EQ(BlockOf(old), BlockOf(macd)) << int{version};
    }
}

TEST_F(MovingAverageOscillatorsTest, MacdValuesAndMarksAreTheKernels) {
    fixture.Fill(DailyWalk(kMaOscillatorBars));
    // codes[k] pairs with columns[k]. 48 is the line, 47 the trigger, 49 and 50 the two
    // histograms, and 128 to 131 the band columns.
    const std::vector<int> codes{48, 47, 49, 50, 128, 129, 130, 131};
    const std::vector<std::size_t> columns{MacdColumn::kLine,           MacdColumn::kTrigger,
                                           MacdColumn::kHistogram,      MacdColumn::kSmoothedHistogram,
                                           MacdColumn::kLineUpper,      MacdColumn::kLineLower,
                                           MacdColumn::kHistogramUpper, MacdColumn::kHistogramLower};
    struct Case {
        int calcType;
        bool triggerShown;
        bool bandsShown;
    };
    int marks = 0;
    // The cases cover both calculation types, a hidden trigger and shown bands. The kernel takes
    // calcType != 1 as its flag, so type 1 passes false and type 0 passes true.
    for (const Case& c : {Case{1, true, false}, Case{0, true, false}, Case{1, false, false},
                          Case{1, true, true}, Case{0, false, true}}) {
        // Distinct periods show a swap.
        SetInt(8, 0, 5);
        SetInt(8, 1, 13);
        SetInt(8, 2, 4);
        SetInt(8, 4, c.calcType);
        SetInt(8, 5, 10);
        SetDouble(8, 0, 1.5);
        SetBool(8, 0, c.triggerShown);
        SetBool(8, 2, c.bandsShown);
        Recompute(8);
        std::vector<IndicatorRows12> rows;
        // A fresh SignalColumns sized to the bar count collects the kernel's marks. They are
        // compared with the marks the cache wrote for this cell.
        SignalColumns signals(kMaOscillatorBars);
        MACD(KernelContext(), Bars(), rows, 5, 13, 4, c.calcType != 1, c.triggerShown, c.bandsShown, 10, 1.5,
             SignalCell{kMaOscillatorPane, kMaOscillatorSlot}, signals);
        const std::string what = std::to_string(c.calcType) + " " + std::to_string(c.triggerShown) + " " +
                                 std::to_string(c.bandsShown);
        for (std::size_t k = 0; k < codes.size(); ++k) {
            EXPECT_EQ(Values(codes[k]), Column(rows, columns[k])) << what << " code " << codes[k];
        }
        EXPECT_EQ(Marks(SignalBit::kMacd),
                  KernelMarks(signals, SignalBit::kMacd, kMaOscillatorPane, kMaOscillatorSlot))
            << what;
        marks += CountMarks(Marks(SignalBit::kMacd));
        // With bands hidden series 128 holds only zeros; with them shown bar 60 is nonzero.
        if (c.bandsShown) {
            EXPECT_NE(Values(128)[60], 0.0) << what;
        } else {
            EXPECT_EQ(Values(128), std::vector<double>(kMaOscillatorBars, 0.0)) << what;
        }
    }
    // Summed over all cases so that the mark comparisons cannot all pass on empty columns.
    EXPECT_GT(marks, 0);
    // The type code is no series code of the class.
    EXPECT_EQ(fixture.series.IndicatorValue(kChart, 8, kMaOscillatorPane, kMaOscillatorSlot, 40), -1.0);
    // Bar 150 is one past the last of 150 bars, so it answers -1.
    EXPECT_EQ(
        fixture.series.IndicatorValue(kChart, 48, kMaOscillatorPane, kMaOscillatorSlot, kMaOscillatorBars),
        -1.0);
}

TEST_F(MovingAverageOscillatorsTest, MacdResumeEqualsFresh) {
    // Only the four non-band series are compared after resuming.
    ExpectResumeEqualsFresh(fixture, {48, 47, 49, 50}, kMaOscillatorPane, kMaOscillatorSlot);
}

// ---- Indicator_MOM ----

TEST_F(MovingAverageOscillatorsTest, MomParameterIds) {
    Indicator_MOM mom;
    const Indicator_MOM::Settings& s = mom.GetSettings();
    ExpectIntIds(mom, {{0, &s.period},
                       {1, &s.averagePeriod},
                       {2, &s.style},
                       {104, &s.arrowsShown},
                       {100, &s.thresholdKind[0]},
                       {103, &s.thresholdKind[3]}});
    ExpectThresholdIds(mom, s, false);
    ExpectBoolIds(mom, {{0, &s.averageShown}, {7, &s.averageShown}});
    ExpectPenIds(mom, {{0, &s.mainPen}, {5, &s.mainPen}, {1, &s.averagePen}});
    ExpectOneArrowColor(mom);

    // No fall-back int field.
    const std::string before = BlockOf(mom);
    // A read and a write with each of these ids both answer -1, and the block stays byte for byte
    // the same.
    for (int id : {3, 7, 99, 105, -1}) {
        EXPECT_EQ(mom.IntParam(true, id, 0), -1) << id;
        EXPECT_EQ(mom.IntParam(false, id, 3), -1) << id;
    }
    EXPECT_EQ(BlockOf(mom), before);
}

TEST_F(MovingAverageOscillatorsTest, MomBlockWithItsShortEndTag) {
    // MOM fields take 169 bytes. They are three ints (12) and two pens (32), then a flag at 44,
    // the arrow switch at 45 and a colour. The 100 bytes of thresholds start at 53 and the four
    // kinds at 153. With the tags that gives 7 + 169 + 7 = 183.
    const std::string factory = BlockBuilder()
                                    .Ints({14, 28, 0})
                                    .Pen(RGB(60, 179, 113))
                                    .Pen(RGB(255, 69, 0))
                                    .Flag(true)
                                    .Int(0)
                                    .Color(RGB(60, 179, 113))
                                    .Thresholds({}, kYellowPens, {})
                                    .Ints({1, 1, 1, 1})
                                    .Take();
    // Both tags are seven bytes: the start tag ends in two NULs, the end tag in one.
    const std::string start("<MOM>\0\0", 7);
    const std::string end("</MOM>\0", 7);
    Indicator_MOM fresh;
    const std::string freshBlock = BlockOf(fresh);
    EXPECT_EQ(freshBlock.size(), 183u);
    EXPECT_EQ(freshBlock, start + factory + end);

    Indicator_MOM changed;
    changed.IntParam(false, 0, 9);
    changed.IntParam(false, 1, 12);
    changed.BoolParam(false, 0, false);
    // Id 101 is thresholdKind[1], by the 100-to-103 mapping.
    changed.IntParam(false, 101, 0);
    const std::string block = BlockOf(changed);
    Indicator_MOM read;
    plat::ArchiveReader in(block);
    EXPECT_TRUE(read.Serialize(in, 17));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(BlockOf(read), block);

    Indicator_MOM old;
    // Strips the tags off the written block and reads the bare fields as version 6; BlockOf of the
    // result must give back the tagged block.
    plat::ArchiveReader oldIn(std::string_view(block).substr(start.size(), factory.size()));
    EXPECT_TRUE(old.Serialize(oldIn, 6));
    EXPECT_TRUE(oldIn.AtEnd());
    EXPECT_EQ(BlockOf(old), block);

    ExpectSettingsRoundTrip(changed, 1);
    // 53 is the thresholds start. 153 = 53 + 100 is the first kind, and 45 is the arrow switch
    // after the flag byte at 44.
    ExpectCorruptBlocksRejected<Indicator_MOM>(53, {{"period 0", 0, 0},
                                                    {"average period -3", 4, -3},
                                                    {"style 2", 8, 2},
                                                    {"arrows shown 2", 45, 2},
                                                    {"threshold kind 2", 153, 2}});
}

TEST_F(MovingAverageOscillatorsTest, MomValuesAndMarksAreTheKernels) {
    fixture.Fill(DailyWalk(kMaOscillatorBars));
    int marks = 0;
    for (bool averageShown : {true, false}) {
        // Periods 6 and 11 differ from the factory 14 and 28, so a kernel run on the defaults
        // would not match.
        SetInt(10, 0, 6);
        SetInt(10, 1, 11);
        SetBool(10, 0, averageShown);
        Recompute(10);
        std::vector<IndicatorRows2> rows;
        SignalColumns signals(kMaOscillatorBars);
        Momentum(KernelContext(), Bars(), rows, 6, 11, averageShown,
                 SignalCell{kMaOscillatorPane, kMaOscillatorSlot}, signals);
        EXPECT_EQ(Values(10), Column(rows, 0)) << averageShown;
        EXPECT_EQ(Values(54), Column(rows, 1)) << averageShown;
        EXPECT_EQ(Marks(SignalBit::kMom),
                  KernelMarks(signals, SignalBit::kMom, kMaOscillatorPane, kMaOscillatorSlot))
            << averageShown;
        marks += CountMarks(Marks(SignalBit::kMom));
    }
    EXPECT_GT(marks, 0);
    // A code the class does not list answers -1.
    Indicator_MOM mom;
    // A standalone instance with period 6 gives the same value at bar 40 as the cached series 10.
    mom.IntParam(false, 0, 6);
    EXPECT_EQ(mom.GetValue(kChart, 10, 40), Values(10)[40]);
    EXPECT_EQ(mom.GetValue(kChart, 55, 40), -1.0);

    // Over one bar the close is compared with itself.
    SetInt(10, 0, 1);
    Recompute(10);
    EXPECT_EQ(Values(10), std::vector<double>(kMaOscillatorBars, 0.0));
}

TEST_F(MovingAverageOscillatorsTest, MomResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {10, 54}, kMaOscillatorPane, kMaOscillatorSlot);
}

// ---- Indicator_PPO and Indicator_PVO ----

TEST_F(MovingAverageOscillatorsTest, PpoAndPvoParameterIds) {
    Indicator_PPO ppo;
    const Indicator_PPO::Settings& p = ppo.GetSettings();
    ExpectIntIds(ppo, {{0, &p.fastPeriod},
                       {7, &p.fastPeriod},
                       {1, &p.slowPeriod},
                       {2, &p.triggerPeriod},
                       {3, &p.component},
                       {104, &p.arrowsShown},
                       {100, &p.thresholdKind[0]},
                       {103, &p.thresholdKind[3]}});
    ExpectThresholdIds(ppo, p, true);
    // Pen ids 0 and 2 both reach mainPen.
    ExpectPenIds(ppo, {{0, &p.mainPen}, {2, &p.mainPen}, {1, &p.triggerPen}});
    ExpectOneArrowColor(ppo);

    Indicator_PVO pvo;
    const Indicator_PVO::Settings& v = pvo.GetSettings();
    ExpectIntIds(pvo, {{0, &v.fastPeriod},
                       {3, &v.fastPeriod},
                       {1, &v.slowPeriod},
                       {2, &v.triggerPeriod},
                       {104, &v.arrowsShown},
                       {100, &v.thresholdKind[0]},
                       {103, &v.thresholdKind[3]}});
    ExpectThresholdIds(pvo, v, true);
    ExpectPenIds(pvo, {{0, &v.mainPen}, {2, &v.mainPen}, {1, &v.triggerPen}});
    ExpectOneArrowColor(pvo);
}

TEST_F(MovingAverageOscillatorsTest, PpoBlockAndSettings) {
    // PPO fields take 172 bytes. They are three ints (12) and two pens (32), then the component
    // int at 44 and thresholds from 48. The arrow switch follows at 148, then a colour and the
    // four kinds from 156.
    const std::string factory = BlockBuilder()
                                    .Ints({12, 26, 9})
                                    .Pen(RGB(85, 107, 47))
                                    .Pen(RGB(240, 248, 255))
                                    .Int(3)
                                    .Thresholds({}, kYellowPens, {})
                                    .Int(0)
                                    .Color(RGB(85, 107, 47))
                                    .Ints({1, 1, 1, 1})
                                    .Take();
    ASSERT_EQ(factory.size(), 172u);
    Indicator_PPO changed;
    changed.IntParam(false, 1, 30);
    changed.IntParam(false, 3, 1);
    changed.IntParam(false, 102, 0);
    changed.LinePen(false, 1, LOGPEN{PS_DOT, {1, 1}, RGB(5, 5, 5)});
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 3);
    // 48 is the thresholds start; 44 is the component, 148 the arrow switch and 156 the first
    // kind.
    ExpectCorruptBlocksRejected<Indicator_PPO>(48, {{"fast period 0", 0, 0},
                                                    {"trigger period huge", 8, 1 << 24},
                                                    {"component 4", 44, 4},
                                                    {"arrows shown 2", 148, 2},
                                                    {"threshold kind -1", 156, -1}});
}

TEST_F(MovingAverageOscillatorsTest, PvoBlockAndSettings) {
    // PVO has no component int, so its 168 bytes put the thresholds at 44, the arrow switch at 144
    // and the kinds at 152 to 167. Offset 164 is therefore the last kind. Offset 16 is the first
    // int of the main pen's width, after the pen's four-byte style at 12.
    const std::string factory = BlockBuilder()
                                    .Ints({12, 26, 9})
                                    .Pen(RGB(220, 20, 60))
                                    .Pen(RGB(32, 178, 170))
                                    .Thresholds({}, kYellowPens, {})
                                    .Int(0)
                                    .Color(RGB(220, 20, 60))
                                    .Ints({1, 1, 1, 1})
                                    .Take();
    ASSERT_EQ(factory.size(), 168u);
    Indicator_PVO changed;
    // Id 2 sets the trigger period and id 104 the arrow switch.
    changed.IntParam(false, 2, 5);
    changed.IntParam(false, 104, 1);
    changed.DoubleParam(false, 101, -3.5);
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    ExpectSettingsRoundTrip(changed, 1);
    ExpectCorruptBlocksRejected<Indicator_PVO>(44, {{"slow period 0", 4, 0},
                                                    {"arrows shown 3", 144, 3},
                                                    {"threshold kind 2", 164, 2},
                                                    {"main pen width -1", 16, -1}});
}

TEST_F(MovingAverageOscillatorsTest, PpoValuesAndMarksAreTheKernelsForEachPrice) {
    fixture.Fill(DailyWalk(kMaOscillatorBars));
    std::vector<double> previous;
    // Each component selects a different price input. The EXPECT_NE against the previous pass
    // shows every component changes the line; the first pass compares with an empty vector.
    for (int component : {0, 1, 2, 3}) {
        SetInt(11, 0, 5);
        SetInt(11, 1, 13);
        SetInt(11, 2, 4);
        SetInt(11, 3, component);
        Recompute(11);
        std::vector<IndicatorRows2> rows;
        std::vector<double> fast;
        std::vector<double> slow;
        SignalColumns signals(kMaOscillatorBars);
        // fast and slow receive the kernel's two averages; only rows and signals are compared.
        PPO(KernelContext(), Bars(), rows, 5, 13, 4, component,
            SignalCell{kMaOscillatorPane, kMaOscillatorSlot}, signals, fast, slow);
        EXPECT_EQ(Values(11), Column(rows, 0)) << component;
        EXPECT_EQ(Values(59), Column(rows, 1)) << component;
        EXPECT_NE(Values(11), previous) << component;
        EXPECT_EQ(Marks(SignalBit::kPpo),
                  KernelMarks(signals, SignalBit::kPpo, kMaOscillatorPane, kMaOscillatorSlot))
            << component;
        EXPECT_GT(CountMarks(Marks(SignalBit::kPpo)), 0) << component;
        previous = Values(11);
    }
}

TEST_F(MovingAverageOscillatorsTest, PvoReadsTheVolumeOfItsTimeFrame) {
    fixture.Fill(WalkWithVolume(kMaOscillatorBars));
    // Codes 60 and 1439 pair with the kernel run non-daily, and 0, -1 and -2 with the daily run.
    const struct {
        int timeFrameCode;
        bool daily;
    } cases[] = {{60, false}, {1439, false}, {0, true}, {-1, true}, {-2, true}};
    for (const auto& c : cases) {
        const auto pvo = CreateIndicator(12, kMaOscillatorPane, kMaOscillatorSlot, c.timeFrameCode);
        pvo->IntParam(false, 0, 5);
        pvo->IntParam(false, 1, 13);
        pvo->IntParam(false, 2, 4);
        std::vector<IndicatorRows2> rows;
        std::vector<double> fast;
        std::vector<double> slow;
        SignalColumns signals(kMaOscillatorBars);
        PercentageVolumeOscillator(KernelContext(), Bars(), rows, 5, 13, 4,
                                   SignalCell{kMaOscillatorPane, kMaOscillatorSlot}, c.daily, signals, fast,
                                   slow);
        std::vector<IndicatorRows2> other;
        std::vector<double> otherFast;
        std::vector<double> otherSlow;
        SignalColumns otherSignals(kMaOscillatorBars);
        // The same kernel with the opposite daily flag. The ASSERT_NE makes the two readings
        // differ, so matching one of them shows which volume the instance used.
        PercentageVolumeOscillator(KernelContext(), Bars(), other, 5, 13, 4,
                                   SignalCell{kMaOscillatorPane, kMaOscillatorSlot}, !c.daily, otherSignals,
                                   otherFast, otherSlow);
        ASSERT_NE(Column(rows, 0), Column(other, 0));
        // Reads every bar straight from the instance CreateIndicator made, not through the cache.
        for (int bar = 0; bar < kMaOscillatorBars; ++bar) {
            const auto row = static_cast<std::size_t>(bar);
            EXPECT_EQ(pvo->GetValue(kChart, 12, bar), rows[row][0]) << c.timeFrameCode << " bar " << bar;
            EXPECT_EQ(pvo->GetValue(kChart, 58, bar), rows[row][1]) << c.timeFrameCode << " bar " << bar;
        }
    }
}

TEST_F(MovingAverageOscillatorsTest, PvoValuesAndMarksThroughTheCache) {
    fixture.Fill(WalkWithVolume(kMaOscillatorBars));
    SetInt(12, 0, 5);
    SetInt(12, 1, 13);
    SetInt(12, 2, 4);
    Recompute(12);
    std::vector<IndicatorRows2> rows;
    std::vector<double> fast;
    std::vector<double> slow;
    SignalColumns signals(kMaOscillatorBars);
    // The cached instance matches the kernel run with daily set to true.
    PercentageVolumeOscillator(KernelContext(), Bars(), rows, 5, 13, 4,
                               SignalCell{kMaOscillatorPane, kMaOscillatorSlot}, true, signals, fast, slow);
    EXPECT_EQ(Values(12), Column(rows, 0));
    EXPECT_EQ(Values(58), Column(rows, 1));
    EXPECT_EQ(Marks(SignalBit::kPvo),
              KernelMarks(signals, SignalBit::kPvo, kMaOscillatorPane, kMaOscillatorSlot));
    EXPECT_GT(CountMarks(Marks(SignalBit::kPvo)), 0);
}

TEST_F(MovingAverageOscillatorsTest, PpoAndPvoResumeEqualsFresh) {
    // The averages resume from single-precision state.
    ExpectResumeEqualsFresh(fixture, {11, 59}, kMaOscillatorPane, kMaOscillatorSlot, 1e-6);
    ExpectResumeEqualsFresh(fixture, {12, 58}, kMaOscillatorPane, kMaOscillatorSlot, 1e-6);
}

}  // namespace
}  // namespace indicators::test
