#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "indicators/Indicator_MA.h"
#include "indicators/Indicator_MA_MAX.h"
#include "indicators/kernels/HistoricVolatility.h"
#include "indicators/kernels/MovingAverages.h"
#include "indicators/tests/IndicatorEngineTestSupport.h"
#include "platform/Archive.h"

namespace indicators::test {
namespace {

constexpr int kMaBars = 120;

// Reference average with ExcludeLastBar set, which the cached lines must equal exactly.
std::vector<double> KernelAverage(TRAPI::DrawnData& series, int period, int type, int source) {
    const std::vector<PriceRecord> bars = series.LockBars().Bars();
    IndicatorCalc calc;
    calc.ExcludeLastBar = true;
    std::vector<double> out;
    MovingAverage(calc, bars, out, period, static_cast<MovingAverageType>(type),
                  static_cast<PriceSource>(source));
    return out;
}

class MovingAverageOverlayTest : public ::testing::Test {
protected:
    // Places ma in the same pane and slot whose signal masks Mark reads.
    MovingAverageOverlayTest() { ma.SetPlace(kOverlayPane, kOverlaySlot); }

    double Value(int code, int bar) { return ma.GetValue(kChart, code, bar); }
    double SeriesValue(int code, int bar) {
        return fixture.series.IndicatorValue(kChart, code, kOverlayPane, kOverlaySlot, bar);
    }
    int SetInt(int id, int value) { return ma.IntParam(false, id, value); }
    // Every bar must match exactly; one past the end and bar -1 must both answer -1.
    void ExpectLine(int code, const std::vector<double>& expected) {
        for (int bar = 0; bar < static_cast<int>(expected.size()); ++bar) {
            EXPECT_EQ(Value(code, bar), expected[static_cast<std::size_t>(bar)]) << code << " bar " << bar;
        }
        EXPECT_EQ(Value(code, static_cast<int>(expected.size())), -1.0);
        EXPECT_EQ(Value(code, -1), -1.0);
    }
    // The bit of the overlay cell in bar's buy (1), sell (-1) or neither (0) mask.
    int Mark(std::size_t bar) {
        const SignalMasks masks = fixture.series.GetSignals().At(bar, kOverlayPane, kOverlaySlot);
        const bool buy = (masks.buy & SignalBit::kMa) != 0;
        const bool sell = (masks.sell & SignalBit::kMa) != 0;
        return buy ? 1 : (sell ? -1 : 0);
    }

    EngineFixture fixture;
    Indicator_MA ma;
};

TEST_F(MovingAverageOverlayTest, EachLineIsTheKernelsOwnAverageComputedWhenAsked) {
    fixture.Fill(DailyWalk(kMaBars));
    // Factory lines 1 and 2: simple averages of the close over 5 and 10 bars.
    ExpectLine(95, KernelAverage(fixture.series, 5, 0, 3));
    ExpectLine(96, KernelAverage(fixture.series, 10, 0, 3));
    EXPECT_FALSE(ma.IsLineCalculated(2));

    // Line 3 with distinct type, source and period so a swap shows.
    SetInt(2, 1);   // type of line 3
    SetInt(8, 7);   // source of line 3
    SetInt(14, 9);  // period of line 3
    ExpectLine(97, KernelAverage(fixture.series, 9, 1, 7));
    // Swapping type 1 and source 7 gives a different line, so the check above would catch the two
    // fields swapped.
    ASSERT_NE(KernelAverage(fixture.series, 9, 7, 1), KernelAverage(fixture.series, 9, 1, 7));
    EXPECT_FALSE(ma.IsLineCalculated(3));
    EXPECT_TRUE(ma.IsLineCalculated(0));

    // The other averages reach their lines too.
    const struct { int line, type, source, period; } lines[] = {{4, 2, 1, 4}, {5, 3, 3, 12}, {6, 4, 5, 6}};
    for (const auto& c : lines) {
        SetInt(c.line - 1, c.type);
        SetInt(5 + c.line, c.source);
        SetInt(11 + c.line, c.period);
        ExpectLine(94 + c.line, KernelAverage(fixture.series, c.period, c.type, c.source));
    }
    // 94 and 101 lie just outside the six codes 95 to 100.
    EXPECT_EQ(Value(94, 50), -1.0);
    EXPECT_EQ(Value(101, 50), -1.0);
}

TEST_F(MovingAverageOverlayTest, CrossingsOfTheFirstTwoLinesAreMarked) {
    fixture.Fill(DailyWalk(kMaBars));
    const std::vector<double> a = KernelAverage(fixture.series, 5, 0, 3);
    const std::vector<double> b = KernelAverage(fixture.series, 10, 0, 3);
    // Reading both lines computes them and writes their crossing marks.
    Value(95, 0);
    Value(96, 0);
    int crossings = 0;
    for (std::size_t i = 0; i < kMaBars; ++i) {
        int expected = 0;
        // A buy is expected where the 10-bar average falls from at or above the 5-bar one to below
        // it. A sell is expected where it rises from at or below to above. Bar 0 has no previous
        // bar and is never marked.
        if (i > 0 && b[i - 1] >= a[i - 1] && b[i] < a[i]) {
            expected = 1;
        } else if (i > 0 && b[i - 1] <= a[i - 1] && b[i] > a[i]) {
            expected = -1;
        }
        EXPECT_EQ(Mark(i), expected) << i;
        crossings += expected != 0;
    }
    EXPECT_GT(crossings, 0) << "the walk should cross";

    // Hiding line 2 and recomputing clears every mark; other bits stay.
    fixture.series.GetSignals().Column(kOverlayPane, kOverlaySlot)[3].buy |= SignalBit::kPsar;
    ma.BoolParam(false, 2, false);
    ma.Reset(true, -1);
    Value(95, 0);
    Value(96, 0);
    for (std::size_t i = 0; i < kMaBars; ++i) {
        EXPECT_EQ(Mark(i), 0) << i;
    }
    EXPECT_EQ(fixture.series.GetSignals().At(3, kOverlayPane, kOverlaySlot).buy, SignalBit::kPsar);
}

// Signals the series held before any computation (a series' signals may
// come from elsewhere) can hold this kind's bit anywhere: the first
// computation clears it where no crossing is.
TEST_F(MovingAverageOverlayTest, MarksThatPredateTheComputationAreDecidedToo) {
    fixture.Fill(DailyWalk(kMaBars));
    SignalColumns& signals = fixture.series.GetSignals();
    // Fresh columns in which every bar's sell mask holds both this kind's bit and the PSAR bit.
    signals = SignalColumns(kMaBars);
    for (std::size_t i = 0; i < kMaBars; ++i) {
        signals.Column(kOverlayPane, kOverlaySlot)[i].sell = SignalBit::kMa | SignalBit::kPsar;
    }
    ma.BoolParam(false, 2, false);  // line 2 hidden: no crossings at all
    Value(95, 0);
    Value(96, 0);
    for (std::size_t i = 0; i < kMaBars; ++i) {
        EXPECT_EQ(Mark(i), 0) << i;
        EXPECT_EQ(fixture.series.GetSignals().At(i, kOverlayPane, kOverlaySlot).sell, SignalBit::kPsar) << i;
    }
}

TEST_F(MovingAverageOverlayTest, ResetOfOneLineLeavesTheOthers) {
    fixture.Fill(DailyWalk(kMaBars));
    // Reads all six codes so every line is computed before the reset.
    for (int code = 95; code <= 100; ++code) {
        Value(code, 0);
    }
    ma.Reset(true, 97);
    for (int line = 0; line < Indicator_MA::kLines; ++line) {
        EXPECT_EQ(ma.IsLineCalculated(line), line != 2) << line;
    }
    // Line index 3 keeps its kMaBars rows through another line's reset.
    EXPECT_EQ(ma.Line(3).size(), static_cast<std::size_t>(kMaBars));
    // The line is emptied by its next computation, which refills it.
    ExpectLine(97, KernelAverage(fixture.series, 20, 0, 3));

    // Any other code resets every line.
    ma.Reset(false, 31);
    for (int line = 0; line < Indicator_MA::kLines; ++line) {
        EXPECT_FALSE(ma.IsLineCalculated(line)) << line;
    }
}

TEST_F(MovingAverageOverlayTest, ResumedLinesThroughTheSeriesEqualFreshOnes) {
    fixture.Fill(DailyWalk(kMaBars));
    SeriesValue(95, 0);
    SeriesValue(96, 0);
    // A new bar resets the series' indicators keeping their rows.
    fixture.QuoteNewDay(kMaBars + 3, 31.5);
    for (int code : {95, 96}) {
        const std::vector<double> fresh = KernelAverage(fixture.series, code == 95 ? 5 : 10, 0, 3);
        // The reference now has kMaBars + 1 values, one more than before the new day.
        ASSERT_EQ(fresh.size(), static_cast<std::size_t>(kMaBars + 1));
        for (int bar = 0; bar <= kMaBars; ++bar) {
            EXPECT_EQ(SeriesValue(code, bar), fresh[static_cast<std::size_t>(bar)]) << code << " bar " << bar;
        }
    }
    // Copies the marks written while resuming, then resets code 31 and recomputes; the buy and
    // sell masks must match bar for bar.
    const SignalColumns resumedMarks = fixture.series.GetSignals();
    fixture.series.ResetIndicator(kChart, 31, kOverlayPane, kOverlaySlot, true);
    SeriesValue(95, 0);
    SeriesValue(96, 0);
    for (std::size_t i = 0; i < resumedMarks.size(); ++i) {
        EXPECT_EQ(resumedMarks.At(i, kOverlayPane, kOverlaySlot).buy,
                  fixture.series.GetSignals().At(i, kOverlayPane, kOverlaySlot).buy)
            << i;
        EXPECT_EQ(resumedMarks.At(i, kOverlayPane, kOverlaySlot).sell,
                  fixture.series.GetSignals().At(i, kOverlayPane, kOverlaySlot).sell)
            << i;
    }
}

TEST_F(MovingAverageOverlayTest, NoChartLeavesTheLineUncalculated) {
    fixture.Fill(DailyWalk(kMaBars));
    fixture.chartExists = false;
    EXPECT_EQ(Value(95, 3), -1.0);
    EXPECT_FALSE(ma.IsLineCalculated(0));
}

TEST_F(MovingAverageOverlayTest, ParameterIdsReachTheirFields) {
    const Indicator_MA::Settings& s = ma.GetSettings();
    const struct {
        int id;
        const std::int32_t* field;
    } ints[] = {{0, &s.type[0]},    {55, &s.type[0]},   {1, &s.type[1]},      {5, &s.type[5]},
                {6, &s.source[0]},  {11, &s.source[5]}, {12, &s.period[0]},   {17, &s.period[5]},
                {18, &s.offset[0]}, {23, &s.offset[5]}, {104, &s.arrowsShown}};
    // Each field gets a distinct value 41, 42 and so on, so an id reaching the wrong field shows.
    // A write answers -1 and a read returns the stored value.
    int value = 40;
    for (const auto& c : ints) {
        EXPECT_EQ(ma.IntParam(false, c.id, ++value), -1) << c.id;
        EXPECT_EQ(*c.field, value) << c.id;
        EXPECT_EQ(ma.IntParam(true, c.id, 0), value) << c.id;
    }
    const struct {
        int id;
        const bool* flag;
    } bools[] = {{0, &s.shown}, {7, &s.shown}, {1, &s.lineShown[0]}, {6, &s.lineShown[5]}};
    for (const auto& c : bools) {
        // Each flag is flipped from what it holds; a write answers false and a read returns the
        // new flag.
        const bool flag = !*c.flag;
        EXPECT_FALSE(ma.BoolParam(false, c.id, flag)) << c.id;
        EXPECT_EQ(*c.flag, flag) << c.id;
        EXPECT_EQ(ma.BoolParam(true, c.id, false), flag) << c.id;
    }
    const struct {
        int id;
        const LOGPEN* pen;
    } pens[] = {{0, &s.pens[0]}, {6, &s.pens[0]}, {1, &s.pens[1]}, {5, &s.pens[5]}};
    // The colour is incremented per pen so each pen gets its own; a write returns a zero colour
    // and a read the stored pen.
    COLORREF color = RGB(0, 0, 1);
    for (const auto& c : pens) {
        ++color;
        EXPECT_EQ(ma.LinePen(false, c.id, LOGPEN{PS_DOT, {2, 2}, color}).lopnColor, 0u) << c.id;
        EXPECT_EQ(c.pen->lopnColor, color) << c.id;
        EXPECT_EQ(ma.LinePen(true, c.id, LOGPEN{}).lopnColor, color) << c.id;
    }
    // Written through id 3 and read through id 0, the arrow colour is the same.
    EXPECT_EQ(ma.ArrowColor(false, 3, RGB(4, 5, 6)), 0u);
    EXPECT_EQ(ma.ArrowColor(true, 0, 0), RGB(4, 5, 6));
    EXPECT_EQ(ma.DoubleParam(false, 0, 3.0), -1.0);
    EXPECT_EQ(ma.DoubleParam(true, 0, 0.0), -1.0);
}

TEST_F(MovingAverageOverlayTest, SettingsRoundTripAndUnsoundStoresAreIgnored) {
    {
        ma.BoolParam(false, 0, true);
        ma.BoolParam(false, 4, true);
        ma.IntParam(false, 3, 2);
        ma.IntParam(false, 9, 6);
        ma.IntParam(false, 15, 44);
        ma.IntParam(false, 21, -3);
        ma.IntParam(false, 104, 0);
        ma.LinePen(false, 3, LOGPEN{PS_DASH, {1, 1}, RGB(1, 2, 3)});
        ma.ArrowColor(false, 0, RGB(9, 8, 7));
        EXPECT_TRUE(ma.SaveSettings());
    }
    Indicator_MA loaded;
    const Indicator_MA::Settings& s = loaded.GetSettings();
    EXPECT_TRUE(s.shown);
    EXPECT_TRUE(s.lineShown[3]);
    EXPECT_EQ(s.type[3], 2);
    EXPECT_EQ(s.source[3], 6);
    EXPECT_EQ(s.period[3], 44);
    EXPECT_EQ(s.offset[3], -3);
    EXPECT_EQ(s.arrowsShown, 0);
    EXPECT_EQ(s.pens[3].lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(s.arrowColor, RGB(9, 8, 7));
    // A loaded instance starts with no line computed.
    for (int line = 0; line < Indicator_MA::kLines; ++line) {
        EXPECT_FALSE(loaded.IsLineCalculated(line));
    }

    loaded.IntParam(false, 12, 0);  // a period of 0 is not stored as a default
    loaded.SaveSettings();
    // period[3], saved earlier as 44, comes back as the factory 30, so the stored set holding the
    // zero period is not what a new instance takes.
    EXPECT_EQ(Indicator_MA().GetSettings().period[3], 30);
}

// The block of the factory settings, laid out by hand.
std::string MaFactoryFields(bool withArrows) {
    plat::ArchiveWriter out;
    // Six flag bytes, then 18 int32 holding six types of 0, six sources of 3 and the periods 5 to
    // 60, 72 bytes in all.
    out.WriteBytes(std::string("\x01\x01\x00\x00\x00\x00", 6));
    for (int v : {0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3, 5, 10, 20, 30, 50, 60}) {
        out.WriteInt32(v);
    }
    for (COLORREF c : {RGB(178, 34, 34), RGB(138, 43, 226), RGB(238, 130, 238), RGB(255, 165, 0),
                       RGB(165, 42, 42), RGB(255, 255, 0)}) {
        // Six 16-byte LOGPENs (96 bytes), then six int32 offsets of 0 (24 bytes).
        out.WritePod(LOGPEN{PS_SOLID, {1, 1}, c});
    }
    for (int i = 0; i < 6; ++i) {
        out.WriteInt32(0);
    }
    // The arrow colour and arrow switch (8 bytes) are absent from version-10 blocks; false gives
    // that shorter layout.
    if (withArrows) {
        out.WriteUInt32(RGB(178, 34, 34));
        out.WriteInt32(1);
    }
    return out.Take();
}

// The start tag is six bytes, the end tag seven.
const std::string kMaStartTag("<MA>\0\0", 6);
const std::string kMaEndTag("</MA>\0\0", 7);

TEST_F(MovingAverageOverlayTest, WorkspaceBlockLayoutAndRoundTrip) {
    plat::ArchiveWriter out;
    EXPECT_TRUE(ma.Serialize(out, 17));
    EXPECT_EQ(out.Bytes(), kMaStartTag + MaFactoryFields(true) + kMaEndTag);
    // 6 tag + 6 flags + 72 ints + 96 pens + 24 offsets + 8 arrow fields + 7 end tag = 219 bytes.
    EXPECT_EQ(out.Bytes().size(), 6u + 6 + 72 + 96 + 24 + 8 + 7);

    ma.IntParam(false, 13, 17);
    ma.IntParam(false, 20, 4);
    ma.BoolParam(false, 5, true);
    ma.ArrowColor(false, 0, RGB(1, 1, 1));
    ma.IntParam(false, 104, 0);
    plat::ArchiveWriter changed;
    // Written and read at version 11, which carries the arrow fields; rewriting the read instance
    // must reproduce the block.
    ma.Serialize(changed, 11);
    const std::string block = changed.Take();
    Indicator_MA read;
    plat::ArchiveReader in(block);
    EXPECT_TRUE(read.Serialize(in, 11));
    EXPECT_TRUE(in.AtEnd());
    plat::ArchiveWriter again;
    read.Serialize(again, 11);
    EXPECT_EQ(again.Bytes(), block);

    // A version-10 block has no arrow fields: those keep what they were.
    const std::string old =
        kMaStartTag + block.substr(kMaStartTag.size(), MaFactoryFields(false).size()) + kMaEndTag;
    // The old block keeps the changed fields up to the offsets, drops the 8 arrow bytes and is
    // rewrapped in tags.
    Indicator_MA older;
    older.ArrowColor(false, 0, RGB(2, 2, 2));
    plat::ArchiveReader oldIn(old);
    EXPECT_TRUE(older.Serialize(oldIn, 10));
    EXPECT_TRUE(oldIn.AtEnd());
    // Id 13 set period[1] to 17 before writing, so that value comes from the block, while the
    // arrow fields keep older's own values.
    EXPECT_EQ(older.GetSettings().period[1], 17);
    EXPECT_EQ(older.GetSettings().arrowColor, RGB(2, 2, 2));
    EXPECT_EQ(older.GetSettings().arrowsShown, 1);
}

TEST_F(MovingAverageOverlayTest, CorruptBlocksAreRejectedAndChangeNothing) {
    const std::string good = kMaStartTag + MaFactoryFields(true) + kMaEndTag;
    // Patches one int32 at a byte offset counted from the end of the start tag.
    auto withInt = [&good](std::size_t fieldOffset, std::int32_t value) {
        std::string block = good;
        std::memcpy(&block[kMaStartTag.size() + fieldOffset], &value, sizeof value);
        return block;
    };
    std::string badFlag = good;
    // Flag byte 2 becomes 7, neither 0 nor 1.
    badFlag[kMaStartTag.size() + 2] = 7;
    // Offsets are counted after the start tag. 6 is type[0], 6 + 24 source[0], 6 + 48 period[0]
    // and 6 + 48 + 20 period[5]. 6 + 72 is the first pen's style and 6 + 72 + 96 is offset[0]. The
    // last adds 24 + 4 to skip the arrow colour and reach the arrow switch. The foreign tag
    // replaces the six-byte start tag with a seven-byte one.
    const struct {
        const char* what;
        std::string block;
    } cases[] = {
        {"truncated", good.substr(0, good.size() - 1)},
        {"another class's tag", std::string("<MAC>\0\0", 7) + good.substr(6)},
        {"type 5", withInt(6, 5)},
        {"source 8", withInt(6 + 24, 8)},
        {"period 0", withInt(6 + 48, 0)},
        {"huge period", withInt(6 + 48 + 20, 1 << 30)},
        {"pen style 99", withInt(6 + 72, 99)},
        {"huge offset", withInt(6 + 72 + 96, -(1 << 30))},
        {"arrows shown 2", withInt(6 + 72 + 96 + 24 + 4, 2)},
        {"flag byte 7", badFlag},
    };
    // period[0] = 9 and type[0] = 0 must survive each failed read, so no field of a refused block
    // is applied.
    ma.IntParam(false, 12, 9);
    for (const auto& c : cases) {
        plat::ArchiveReader in(c.block);
        EXPECT_THROW(ma.Serialize(in, 17), plat::ArchiveError) << c.what;
        EXPECT_EQ(ma.GetSettings().period[0], 9) << c.what;
        EXPECT_EQ(ma.GetSettings().type[0], 0) << c.what;
    }
}

TEST_F(MovingAverageOverlayTest, PowerWeightedAverageIsTheKernelsAndWeighsTheNewestMost) {
    fixture.Fill(DailyWalk(kMaBars));
    const std::vector<PriceRecord> bars = fixture.series.LockBars().Bars();
    auto series = [this](int bar) {
        return fixture.series.IndicatorValue(kChart, 101, kOverlayPane, kOverlaySlot, bar);
    };
    IndicatorCalc calc;
    calc.ExcludeLastBar = true;
    // Weights are (k - first + 1)^power over a window clipped at bar 0. With period 6 and power 1
    // at bar 10, bars 5 to 10 weigh 1 to 6, 21 in all. Power 0 gives equal weights, a simple mean.
    // At bar 2 with period 7 the window holds only bars 0 to 2.
    auto closeMean = [&bars, &calc](int bar, int period, double power) {
        double sum = 0.0;
        double weights = 0.0;
        const int first = bar - period + 1 < 0 ? 0 : bar - period + 1;
        for (int k = first; k <= bar; ++k) {
            const double weight = std::pow(k - first + 1, power);
            sum += weight * calc.Close(bars, static_cast<std::size_t>(k));
            weights += weight;
        }
        return sum / weights;
    };
    const struct {
        int period;
        double power;
    } cases[] = {{20, 0.5}, {7, 0.0}, {6, 1.0}};
    for (const auto& c : cases) {
        // On code 101, int id 3 sets the period and double id 9 the power; the reset makes the
        // next read recompute.
        fixture.series.IndicatorInt(kChart, 101, kOverlayPane, kOverlaySlot, false, 3, c.period);
        fixture.series.IndicatorDouble(kChart, 101, kOverlayPane, kOverlaySlot, false, 9, c.power);
        fixture.series.ResetIndicator(kChart, 101, kOverlayPane, kOverlaySlot, true);
        std::vector<double> expected;
        PowerWeightedAverage(calc, bars, expected, c.period, c.power);
        for (int bar = 0; bar < kMaBars; ++bar) {
            EXPECT_EQ(series(bar), expected[static_cast<std::size_t>(bar)]) << c.power << " bar " << bar;
            // Exact against the kernel, but only within 1e-9 against the hand sum, which need not
            // round the same way.
            EXPECT_NEAR(series(bar), closeMean(bar, c.period, c.power), 1e-9) << c.power << " bar " << bar;
        }
        // Bar 120 is one past the last bar and answers -1.
        EXPECT_EQ(series(kMaBars), -1.0);
    }
}

TEST_F(MovingAverageOverlayTest, PowerWeightedSettingsAndBlock) {
    {
        Indicator_MA_MAX max;
        // Each kind has one field that any id reaches. The period goes in through id 5 and back
        // through 0, the power through 0 and 7, the flag through 2 and 0, and the pen through 4
        // and 0.
        EXPECT_EQ(max.IntParam(false, 5, 12), -1);
        EXPECT_EQ(max.DoubleParam(false, 0, 1.5), -1.0);
        EXPECT_FALSE(max.BoolParam(false, 2, true));
        EXPECT_EQ(max.LinePen(false, 4, LOGPEN{PS_DOT, {1, 1}, RGB(1, 2, 3)}).lopnColor, 0u);
        EXPECT_EQ(max.IntParam(true, 0, 0), 12);
        EXPECT_EQ(max.DoubleParam(true, 7, 0.0), 1.5);
        EXPECT_TRUE(max.BoolParam(true, 0, false));
        EXPECT_EQ(max.LinePen(true, 0, LOGPEN{}).lopnColor, RGB(1, 2, 3));
        EXPECT_EQ(max.ArrowColor(false, 0, RGB(1, 1, 1)), 0u);
        max.SaveSettings();
    }
    Indicator_MA_MAX loaded;
    EXPECT_EQ(loaded.GetSettings().period, 12);
    EXPECT_EQ(loaded.GetSettings().power, 1.5);
    EXPECT_TRUE(loaded.GetSettings().shown);

    loaded.SetDefaults();
    plat::ArchiveWriter out;
    loaded.Serialize(out, 17);
    plat::ArchiveWriter expected;
    // The layout is a nine-byte start tag, the period at 9, the double power at 13, a 16-byte pen
    // from 21 and a ten-byte end tag. The defaults are period 20 and power 0.5.
    expected.WriteBytes(std::string("<MAMAX>\0\0", 9));
    expected.WriteInt32(20);
    expected.WriteDouble(0.5);
    expected.WritePod(LOGPEN{PS_SOLID, {1, 1}, RGB(72, 61, 139)});
    expected.WriteBytes(std::string("</MAMAX>\0\0", 10));
    EXPECT_EQ(out.Bytes(), expected.Bytes());

    const std::string good = expected.Take();
    std::string nanPower = good;
    const double nan = std::nan("");
    // The power sits at 9 + 4, right after the period. The zero period clears bytes 9 to 12, and
    // the truncated block loses two bytes of the end tag.
    std::memcpy(&nanPower[9 + 4], &nan, sizeof nan);
    std::string hugePower = good;
    const double huge = 1e6;
    std::memcpy(&hugePower[9 + 4], &huge, sizeof huge);
    std::string zeroPeriod = good;
    std::memset(&zeroPeriod[9], 0, 4);
    // Each refused block must leave the power at the 2.0 set before the read.
    for (const std::string& block : {nanPower, hugePower, zeroPeriod, good.substr(0, good.size() - 2)}) {
        Indicator_MA_MAX target;
        target.DoubleParam(false, 0, 2.0);
        plat::ArchiveReader in(block);
        EXPECT_THROW(target.Serialize(in, 17), plat::ArchiveError);
        EXPECT_EQ(target.GetSettings().power, 2.0);
    }
    Indicator_MA_MAX target;
    plat::ArchiveReader in(good);
    // The untouched block reads back the default power 0.5.
    EXPECT_TRUE(target.Serialize(in, 17));
    EXPECT_EQ(target.GetSettings().power, 0.5);
}

}  // namespace
}  // namespace indicators::test
