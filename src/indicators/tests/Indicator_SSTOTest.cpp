/*
 * Checks the slow stochastic against its kernel and its own storage. Values of series codes 19 and
 * 45 and its kSsto marks must equal a direct SlowStochastic run with the class's parameters.
 * Factory settings and parameter ids are pinned. The workspace block is checked byte by byte, read
 * back, read untagged as file version 6, and rejected whole when corrupt. Pane 2, slot 1 gives the
 * marks their own cell in the signal columns.
 */
#include "indicators/Indicator_SSTO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "indicators/kernels/RelativeStrength.h"
#include "indicators/tests/IndicatorEngineTestSupport.h"
#include "platform/Archive.h"

namespace indicators::test {
namespace {

constexpr int kSstoPane = 2;
constexpr int kSstoSlot = 1;
constexpr int kSstoBars = 150;

class SlowStochasticTest : public ::testing::Test {
protected:
    EngineFixture fixture;
};

// The kernel's rows and marks over the series' bars, as a reference.
struct KernelRun {
    // Each bar gets one row, and column 0 is read as code 19 and column 1 as code 45.
    std::vector<IndicatorRows3> rows;
    SignalColumns signals;
};

// Runs from the series' locked bars as the class does: the last bar is excluded, thresholds are 80
// and 20 (the factory levels), and marks go to the test's pane and slot.
KernelRun RunKernel(TRAPI::DrawnData& series, int period, int kSmoothing, int dLength, bool simple) {
    const std::vector<PriceRecord> bars = series.LockBars().Bars();
    KernelRun run;
    // The columns are sized to the bar count before the kernel writes marks into them.
    run.signals.Resize(bars.size());
    IndicatorCalc calc;
    calc.ExcludeLastBar = true;
    SlowStochastic(calc, bars, run.rows, period, kSmoothing, dLength, simple, 80.0, 20.0,
                   SignalCell{kSstoPane, kSstoSlot}, run.signals);
    return run;
}

TEST_F(SlowStochasticTest, ValuesAndMarksAreTheKernelsWithTheClassParameters) {
    fixture.Fill(DailyWalk(kSstoBars));
    const std::uint32_t chart = EngineFixture::kChart;
    // dSmoothing smooths %K and kSmoothing is the %D length: distinct values
    // show the two are not swapped.
    const struct {
        int calcType;
        bool simple;
    } cases[] = {{1, true}, {0, false}};
    int marks = 0;
    for (const auto& c : cases) {
        // Ids 0 to 3 set period 5, dSmoothing 2, kSmoothing 4 and the calculation type, and the
        // freeing reset makes the next read recompute with them.
        fixture.series.IndicatorInt(chart, 19, kSstoPane, kSstoSlot, false, 0, 5);
        fixture.series.IndicatorInt(chart, 19, kSstoPane, kSstoSlot, false, 1, 2);
        fixture.series.IndicatorInt(chart, 19, kSstoPane, kSstoSlot, false, 2, 4);
        fixture.series.IndicatorInt(chart, 19, kSstoPane, kSstoSlot, false, 3, c.calcType);
        fixture.series.ResetIndicator(chart, 19, kSstoPane, kSstoSlot, true);

        // The kernel takes period, kSmoothing and dLength in that order, so the class's dSmoothing
        // 2 goes second and its kSmoothing 4 third.
        const KernelRun expected = RunKernel(fixture.series, 5, 2, 4, c.simple);
        // The swapped call must give other rows, or the comparison below could not tell the order
        // apart.
        ASSERT_NE(RunKernel(fixture.series, 5, 4, 2, c.simple).rows, expected.rows);
        for (int bar = 0; bar < kSstoBars; ++bar) {
            const auto& row = expected.rows[static_cast<std::size_t>(bar)];
            EXPECT_EQ(fixture.series.IndicatorValue(chart, 19, kSstoPane, kSstoSlot, bar), row[0]) << bar;
            EXPECT_EQ(fixture.series.IndicatorValue(chart, 45, kSstoPane, kSstoSlot, bar), row[1]) << bar;
        }
        const SignalColumns& signals = fixture.series.GetSignals();
        ASSERT_EQ(signals.size(), static_cast<std::size_t>(kSstoBars));
        for (std::size_t bar = 0; bar < signals.size(); ++bar) {
            const int mark = signals.GetSignal(bar, SignalBit::kSsto, kSstoPane, kSstoSlot);
            EXPECT_EQ(mark, expected.signals.GetSignal(bar, SignalBit::kSsto, kSstoPane, kSstoSlot)) << bar;
            // Marks are counted over both cases, so the final check shows that non-zero marks were
            // compared.
            marks += mark != 0;
        }
    }
    EXPECT_GT(marks, 0) << "the walk should cross beyond the thresholds";
}

TEST_F(SlowStochasticTest, FactoryValues) {
    const Indicator_SSTO ssto;
    const Indicator_SSTO::Settings& s = ssto.GetSettings();
    EXPECT_EQ(s.period, 14);
    EXPECT_EQ(s.dSmoothing, 3);
    EXPECT_EQ(s.kSmoothing, 3);
    EXPECT_EQ(s.calcType, 1);
    EXPECT_EQ(s.arrowsShown, 1);
    EXPECT_EQ(s.kPen.lopnColor, RGB(240, 255, 240));
    EXPECT_EQ(s.kPen.lopnWidth.x, 1);
    EXPECT_EQ(s.kPen.lopnWidth.y, 1);
    EXPECT_EQ(s.dPen.lopnColor, RGB(65, 105, 225));
    // The arrow colour starts as the %K pen's colour.
    EXPECT_EQ(s.arrowColor, s.kPen.lopnColor);
    EXPECT_EQ(s.thresholds.shown, (std::array<bool, 4>{true, true, false, false}));
    EXPECT_EQ(s.thresholds.levels, (std::array<double, 4>{80.0, 20.0, 0.0, 0.0}));
    EXPECT_EQ(s.thresholds.pens[0].lopnColor, RGB(245, 245, 245));
    EXPECT_EQ(s.thresholds.pens[1].lopnColor, RGB(245, 245, 245));
    EXPECT_EQ(s.thresholds.pens[2].lopnColor, RGB(255, 255, 0));
    EXPECT_EQ(s.thresholds.pens[3].lopnColor, RGB(255, 255, 0));
}

TEST_F(SlowStochasticTest, ParameterIdsReachTheirFields) {
    Indicator_SSTO ssto;
    const Indicator_SSTO::Settings& s = ssto.GetSettings();
    // Each write answers the protocol's fixed value and lands in one field.
    const struct {
        int id;
        const std::int32_t* field;
    } ints[] = {{0, &s.period},     {7, &s.period},   {100, &s.period},     {1, &s.dSmoothing},
                {2, &s.kSmoothing}, {3, &s.calcType}, {104, &s.arrowsShown}};
    // Distinct values 41 to 47 make a write that lands in the wrong field show; ids 0, 7 and 100
    // all reach the period.
    int value = 40;
    for (const auto& c : ints) {
        EXPECT_EQ(ssto.IntParam(false, c.id, ++value), -1) << c.id;
        EXPECT_EQ(*c.field, value) << c.id;
        EXPECT_EQ(ssto.IntParam(true, c.id, 0), value) << c.id;
    }
    const struct {
        int id;
        std::size_t line;
    } thresholdIds[] = {{100, 0}, {5, 0}, {101, 1}, {102, 2}, {103, 3}};
    double level = 1.5;
    for (const auto& c : thresholdIds) {
        level += 1.0;
        EXPECT_EQ(ssto.DoubleParam(false, c.id, level), -1.0) << c.id;
        EXPECT_EQ(s.thresholds.levels[c.line], level) << c.id;
        EXPECT_EQ(ssto.DoubleParam(true, c.id, 0.0), level) << c.id;
        const bool flag = !s.thresholds.shown[c.line];
        EXPECT_FALSE(ssto.BoolParam(false, c.id, flag)) << c.id;
        EXPECT_EQ(s.thresholds.shown[c.line], flag) << c.id;
    }
    const struct {
        int id;
        const LOGPEN* pen;
    } pens[] = {
        {0, &s.kPen}, {9, &s.kPen}, {2, &s.dPen}, {100, &s.thresholds.pens[0]}, {103, &s.thresholds.pens[3]}};
    // Pen ids 0 and 9 both reach the %K pen and id 2 the %D pen. A write answers a pen whose style
    // and colour are 0.
    COLORREF color = RGB(0, 0, 1);
    for (const auto& c : pens) {
        ++color;
        const LOGPEN written = {PS_DOT, {3, 3}, color};
        const LOGPEN answer = ssto.LinePen(false, c.id, written);
        EXPECT_EQ(answer.lopnStyle, 0u);
        EXPECT_EQ(answer.lopnColor, 0u);
        EXPECT_EQ(c.pen->lopnColor, color) << c.id;
        EXPECT_EQ(ssto.LinePen(true, c.id, LOGPEN{}).lopnColor, color) << c.id;
    }
    EXPECT_EQ(ssto.ArrowColor(false, 55, RGB(4, 5, 6)), RGB(4, 5, 6));
    EXPECT_EQ(ssto.ArrowColor(true, 0, 0), RGB(4, 5, 6));
    // The class keeps no font, so a read answers height 0.
    EXPECT_EQ(ssto.Font(true, LOGFONT{}).lfHeight, 0);
}

// The block of the factory settings, laid out by hand.
std::string SstoFactoryFields() {
    // The 156 bytes hold period, dSmoothing and kSmoothing at 0, 4 and 8, then the %K and %D pens
    // at 12 and 28 (16 bytes each) and calcType at 44. Four shown flags follow at 48, four
    // threshold pens from 52 and four levels from 116, then arrowsShown at 148 and the arrow
    // colour at 152.
    plat::ArchiveWriter out;
    for (std::int32_t v : {14, 3, 3}) {
        out.WriteInt32(v);
    }
    out.WritePod(LOGPEN{PS_SOLID, {1, 1}, RGB(240, 255, 240)});
    out.WritePod(LOGPEN{PS_SOLID, {1, 1}, RGB(65, 105, 225)});
    out.WriteInt32(1);
    out.WriteBytes(std::string("\x01\x01\x00\x00", 4));
    for (COLORREF c : {RGB(245, 245, 245), RGB(245, 245, 245), RGB(255, 255, 0), RGB(255, 255, 0)}) {
        out.WritePod(LOGPEN{PS_SOLID, {1, 1}, c});
    }
    for (double level : {80.0, 20.0, 0.0, 0.0}) {
        out.WriteDouble(level);
    }
    out.WriteInt32(1);
    out.WriteUInt32(RGB(240, 255, 240));
    return out.Take();
}

// The name in brackets plus two NUL bytes makes 8 bytes, and the end tag 9.
const std::string kSstoStartTag("<SSTO>\0\0", 8);
const std::string kSstoEndTag("</SSTO>\0\0", 9);

TEST_F(SlowStochasticTest, WorkspaceBlockLayoutAndRoundTrip) {
    Indicator_SSTO ssto;
    plat::ArchiveWriter out;
    EXPECT_TRUE(ssto.Serialize(out, 17));
    // 12 + 32 + 4 + 4 + 64 + 32 + 4 + 4 = 156.
    ASSERT_EQ(SstoFactoryFields().size(), 156u);
    EXPECT_EQ(out.Bytes(), kSstoStartTag + SstoFactoryFields() + kSstoEndTag);

    // Several fields change, including a threshold and the %D pen, so the block read back cannot
    // match by falling to factory values.
    ssto.IntParam(false, 0, 21);
    ssto.IntParam(false, 3, 0);
    ssto.DoubleParam(false, 103, 55.25);
    ssto.BoolParam(false, 103, true);
    ssto.LinePen(false, 2, LOGPEN{PS_DASHDOT, {2, 2}, RGB(7, 7, 7)});
    plat::ArchiveWriter changed;
    ssto.Serialize(changed, 17);
    const std::string block = changed.Take();

    Indicator_SSTO read;
    plat::ArchiveReader in(block);
    // The read must consume the whole block, tags included.
    EXPECT_TRUE(read.Serialize(in, 17));
    EXPECT_TRUE(in.AtEnd());
    plat::ArchiveWriter again;
    read.Serialize(again, 17);
    EXPECT_EQ(again.Bytes(), block);

    // Before file version 7 the block has no tags.
    const std::string untagged = block.substr(kSstoStartTag.size(), 156);
    Indicator_SSTO old;
    plat::ArchiveReader oldIn(untagged);
    EXPECT_TRUE(old.Serialize(oldIn, 6));
    EXPECT_TRUE(oldIn.AtEnd());
    EXPECT_EQ(old.GetSettings().period, 21);
    plat::ArchiveWriter rewritten;
    old.Serialize(rewritten, 6);
    // A version-6 write must give the same tagged block, so only reading depends on the version
    // here.
    EXPECT_EQ(rewritten.Bytes(), block);
}

TEST_F(SlowStochasticTest, CorruptBlocksAreRejectedAndChangeNothing) {
    const std::string good = kSstoStartTag + SstoFactoryFields() + kSstoEndTag;
    auto withInt = [&good](std::size_t fieldOffset, std::int32_t value) {
        std::string block = good;
        // The offset counts from the start of the fields, just past the start tag.
        std::memcpy(&block[kSstoStartTag.size() + fieldOffset], &value, sizeof value);
        return block;
    };
    std::string badFlag = good;
    badFlag[kSstoStartTag.size() + 48] = 2;  // thresholdShown 1
    std::string nanLevel = good;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Offset 116 is the first threshold level.
    std::memcpy(&nanLevel[kSstoStartTag.size() + 116], &nan, sizeof nan);  // threshold 1
    // Offsets follow SstoFactoryFields: 0 is the period, 8 kSmoothing, 12 the %K pen's style, 44
    // the calculation type and 148 arrowsShown. 1 << 30 tests a period too large to use.
    const struct {
        const char* what;
        std::string block;
    } cases[] = {
        {"truncated", good.substr(0, good.size() - 1)},
        {"another class's tags", std::string("<RSI>\0\0", 7) + good.substr(7)},
        {"end tag", good.substr(0, good.size() - 9) + std::string("</SSTX>\0\0", 9)},
        {"period 0", withInt(0, 0)},
        {"huge period", withInt(0, 1 << 30)},
        {"negative %D length", withInt(8, -3)},
        {"calculation type 2", withInt(44, 2)},
        {"pen style 99", withInt(12, 99)},
        {"arrows shown 5", withInt(148, 5)},
        {"flag byte 2", badFlag},
        {"level not a number", nanLevel},
    };
    for (const auto& c : cases) {
        Indicator_SSTO ssto;
        // Period 9, set before the read, would reveal a partial read: after each rejected block
        // both the period and level 1 must be unchanged.
        ssto.IntParam(false, 0, 9);
        plat::ArchiveReader in(c.block);
        EXPECT_THROW(ssto.Serialize(in, 17), plat::ArchiveError) << c.what;
        EXPECT_EQ(ssto.GetSettings().period, 9) << c.what;
        EXPECT_EQ(ssto.GetSettings().thresholds.levels[0], 80.0) << c.what;
    }
}

}  // namespace
}  // namespace indicators::test
