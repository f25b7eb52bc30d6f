/*
 * Tests Indicator_BB against the BollingerBands kernel and through its own parameter, settings and
 * workspace-block interfaces. KernelBands recomputes the bands straight from the fixture's bars,
 * and ExpectBands compares the three row columns with the engine's cached series 106, 29 and 107.
 * Parameter tests write with the read flag false and read back with it true. Settings tests save
 * through SaveSettings and inspect a freshly constructed instance. Block tests compare Serialize
 * output byte for byte with tags around the factory fields, and require corrupt blocks to throw
 * ArchiveError without changing the target's settings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "indicators/Indicator_BB.h"
#include "indicators/kernels/Bollinger.h"
#include "indicators/tests/IndicatorEngineTestSupport.h"
#include "platform/Archive.h"

namespace indicators::test {
namespace {

// Bars filled by the fixture. Reading bar kBandBars, one past the newest, must return -1.
constexpr int kBandBars = 90;

std::vector<IndicatorRows3> KernelBands(TRAPI::DrawnData& series, int period, int type, int price,
                                        int deviation) {
    const std::vector<PriceRecord> bars = series.LockBars().Bars();
    IndicatorCalc calc;
    // ExcludeLastBar is set on every kernel run, and the comparisons require its output to equal
    // the engine's cached values.
    calc.ExcludeLastBar = true;
    std::vector<IndicatorRows3> rows;
    BollingerBands(calc, bars, rows, period, type, price, deviation);
    return rows;
}

class BollingerOverlayTest : public ::testing::Test {
protected:
    double Value(int code, int bar) {
        return fixture.series.IndicatorValue(kChart, code, kOverlayPane, kOverlaySlot, bar);
    }
    // Column 0 maps to code 106, column 1 to code 29 and column 2 to code 107. The row count must
    // match the filled bars before any value is compared.
    void ExpectBands(const std::vector<IndicatorRows3>& rows) {
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(kBandBars));
        for (int bar = 0; bar < kBandBars; ++bar) {
            const IndicatorRows3& row = rows[static_cast<std::size_t>(bar)];
            EXPECT_EQ(Value(106, bar), row[0]) << bar;
            EXPECT_EQ(Value(29, bar), row[1]) << bar;
            EXPECT_EQ(Value(107, bar), row[2]) << bar;
        }
        EXPECT_EQ(Value(29, kBandBars), -1.0);
    }

    EngineFixture fixture;
};

TEST_F(BollingerOverlayTest, BandsAreTheKernelsWithTheClassParameters) {
    fixture.Fill(DailyWalk(kBandBars));
    // Factory: 20-bar simple average of the close, bands 2 deviations away.
    ExpectBands(KernelBands(fixture.series, 20, 0, 3, 200));
    Indicator_BB bb;
    // A separate, fresh Indicator_BB reads code 106 at bar 30 as the kernel value. Codes 108, 37
    // and 0 are not its series and give -1.
    EXPECT_EQ(bb.GetValue(kChart, 106, 30), KernelBands(fixture.series, 20, 0, 3, 200)[30][0]);
    for (int code : {108, 37, 0}) {
        EXPECT_EQ(bb.GetValue(kChart, code, 30), -1.0) << code;
    }

    // Distinct values, so a swapped argument shows.
    const struct { int id, value; } writes[] = {{0, 7}, {1, 2}, {2, 1}, {3, 150}};
    for (const auto& w : writes) {
        // Ids 0 to 3 set period 7, type 2, price 1 and deviation 150 on code 29. ResetIndicator
        // with true then recomputes, so the cached bands follow the new parameters.
        fixture.series.IndicatorInt(kChart, 29, kOverlayPane, kOverlaySlot, false, w.id, w.value);
    }
    fixture.series.ResetIndicator(kChart, 29, kOverlayPane, kOverlaySlot, true);
    ExpectBands(KernelBands(fixture.series, 7, 2, 1, 150));
    // Swapping type and price changes the bands, so the check above would catch those two
    // arguments being passed in the wrong order.
    ASSERT_NE(KernelBands(fixture.series, 7, 1, 2, 150), KernelBands(fixture.series, 7, 2, 1, 150));
}

TEST_F(BollingerOverlayTest, ResumedBandsEqualFreshOnes) {
    // One bar fewer is filled and read once, so the series is computed before QuoteNewDay adds a
    // bar. The continued bands must then equal a full kernel run.
    fixture.Fill(DailyWalk(kBandBars - 1));
    Value(29, 0);
    fixture.QuoteNewDay(kBandBars + 2, 33.25);
    ExpectBands(KernelBands(fixture.series, 20, 0, 3, 200));
}

TEST_F(BollingerOverlayTest, ParameterIdsReachTheirFields) {
    Indicator_BB bb;
    const Indicator_BB::Settings& s = bb.GetSettings();
    const struct {
        int id;
        const std::int32_t* field;
    } ints[] = {{0, &s.period}, {9, &s.period}, {1, &s.bandType}, {2, &s.component}, {3, &s.deviation}};
    int value = 40;
    for (const auto& c : ints) {
        EXPECT_EQ(bb.IntParam(false, c.id, ++value), -1) << c.id;
        EXPECT_EQ(*c.field, value) << c.id;
        EXPECT_EQ(bb.IntParam(true, c.id, 0), value) << c.id;
    }
    for (int id : {0, 1, 55}) {
        // Writes return false. Ids 0 and 55 store true and id 1 stores false, and reading id 3
        // returns what was just stored, so every id reaches the one shown flag.
        EXPECT_FALSE(bb.BoolParam(false, id, id != 1));
        EXPECT_EQ(bb.BoolParam(true, 3, false), id != 1) << id;
    }
    const struct {
        int id;
        const LOGPEN* pen;
    } pens[] = {{0, &s.upperPen}, {7, &s.upperPen}, {1, &s.middlePen}, {2, &s.lowerPen}};
    // The colour is incremented before each case, so each pen receives a distinct colour. Writes
    // return colour 0, and reads return the stored pen.
    COLORREF color = RGB(0, 0, 1);
    for (const auto& c : pens) {
        ++color;
        EXPECT_EQ(bb.LinePen(false, c.id, LOGPEN{PS_DOT, {2, 2}, color}).lopnColor, 0u) << c.id;
        EXPECT_EQ(c.pen->lopnColor, color) << c.id;
        EXPECT_EQ(bb.LinePen(true, c.id, LOGPEN{}).lopnColor, color) << c.id;
    }
    // The class has no double parameters or arrow colours: both directions give -1 and 0.
    EXPECT_EQ(bb.DoubleParam(false, 0, 4.0), -1.0);
    EXPECT_EQ(bb.DoubleParam(true, 0, 0.0), -1.0);
    EXPECT_EQ(bb.ArrowColor(false, 0, RGB(1, 2, 3)), 0u);
    EXPECT_EQ(bb.ArrowColor(true, 0, 0), 0u);
}

TEST_F(BollingerOverlayTest, SettingsRoundTripAndUnsoundStoresAreIgnored) {
    {
        Indicator_BB bb;
        bb.BoolParam(false, 0, true);
        bb.IntParam(false, 0, 33);
        bb.IntParam(false, 1, 1);
        bb.IntParam(false, 2, 0);
        bb.IntParam(false, 3, 275);
        bb.LinePen(false, 2, LOGPEN{PS_DASH, {1, 1}, RGB(1, 2, 3)});
        // The saved settings are what a later constructor loads, as the fresh instance below
        // shows.
        EXPECT_TRUE(bb.SaveSettings());
    }
    Indicator_BB loaded;
    const Indicator_BB::Settings& s = loaded.GetSettings();
    EXPECT_TRUE(s.shown);
    EXPECT_EQ(s.period, 33);
    EXPECT_EQ(s.bandType, 1);
    EXPECT_EQ(s.component, 0);
    EXPECT_EQ(s.deviation, 275);
    EXPECT_EQ(s.lowerPen.lopnColor, RGB(1, 2, 3));

    loaded.IntParam(false, 2, 9);  // no such component
    loaded.SaveSettings();
    // After an out-of-range component 9 is saved, a fresh instance comes up with component 3, the
    // factory value.
    EXPECT_EQ(Indicator_BB().GetSettings().component, 3);
}

// Factory block body: four int32 fields (period 20, type 0, price 3, deviation 200) at offsets 0
// to 12, then three 16-byte LOGPENs. The second pen's style therefore sits at offset 16 + 16.
std::string BbFactoryFields() {
    plat::ArchiveWriter out;
    for (int v : {20, 0, 3, 200}) {
        out.WriteInt32(v);
    }
    for (COLORREF c : {RGB(0, 0, 205), RGB(255, 0, 0), RGB(0, 0, 205)}) {
        out.WritePod(LOGPEN{PS_SOLID, {1, 1}, c});
    }
    return out.Take();
}

// The length arguments keep the trailing NUL bytes, so the tags are 6 and 7 bytes long.
const std::string kBbStartTag("<BB>\0\0", 6);
const std::string kBbEndTag("</BB>\0\0", 7);

TEST_F(BollingerOverlayTest, WorkspaceBlockLayoutRoundTripAndCorruptBlocks) {
    Indicator_BB bb;
    plat::ArchiveWriter out;
    EXPECT_TRUE(bb.Serialize(out, 17));
    EXPECT_EQ(out.Bytes(), kBbStartTag + BbFactoryFields() + kBbEndTag);

    bb.IntParam(false, 0, 12);
    bb.IntParam(false, 3, 80);
    bb.BoolParam(false, 0, true);
    plat::ArchiveWriter changed;
    bb.Serialize(changed, 17);
    Indicator_BB read;
    plat::ArchiveReader in(changed.Bytes());
    EXPECT_TRUE(read.Serialize(in, 17));
    // AtEnd shows the read consumed exactly the bytes the write produced.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.GetSettings().period, 12);
    EXPECT_EQ(read.GetSettings().deviation, 80);
    EXPECT_FALSE(read.GetSettings().shown) << "shown is not part of the block";

    const std::string good = kBbStartTag + BbFactoryFields() + kBbEndTag;
    // Overwrites 4 bytes at fieldOffset counted from the end of the start tag, for example offset
    // 4 for the type or offset 12 for the deviation.
    auto withInt = [&good](std::size_t fieldOffset, std::int32_t value) {
        std::string block = good;
        std::memcpy(&block[kBbStartTag.size() + fieldOffset], &value, sizeof value);
        return block;
    };
    const struct {
        const char* what;
        std::string block;
    } cases[] = {
        {"truncated", good.substr(0, good.size() - 1)},
        {"period 0", withInt(0, 0)},
        {"type 3", withInt(4, 3)},
        {"component -1", withInt(8, -1)},
        {"negative deviation", withInt(12, -5)},
        {"pen style 99", withInt(16 + 16, 99)},
    };
    for (const auto& c : cases) {
        Indicator_BB target;
        // Period 9 differs from the block's 20. After each throw, period must still be 9 and
        // deviation still the default 200, so a failed read leaves no field partly applied.
        target.IntParam(false, 0, 9);
        plat::ArchiveReader corrupt(c.block);
        EXPECT_THROW(target.Serialize(corrupt, 17), plat::ArchiveError) << c.what;
        EXPECT_EQ(target.GetSettings().period, 9) << c.what;
        EXPECT_EQ(target.GetSettings().deviation, 200) << c.what;
    }
}

}  // namespace
}  // namespace indicators::test
