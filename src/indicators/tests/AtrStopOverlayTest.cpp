/*
 * Checks Indicator_ATRO against the ATRTrailingStop kernel through the cached indicator fixture.
 * Values and arrow marks must equal the kernel's when run with the class's period and factor, and
 * a resumed calculation must equal a fresh one. GetValue rounds each stop to the price step of the
 * chart bound at the last calculation, while the stored rows keep the raw stops. The tests also
 * map parameter ids to settings fields and pin the settings block's byte layout, its tags, the
 * read in each file version and the throwing on corrupt blocks, which leaves the settings
 * unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/BrokerAndMarketCodes.h"
#include "indicators/Indicator_ATRO.h"
#include "indicators/kernels/AverageTrueRange.h"
#include "indicators/tests/ChartSymbolBinding.h"
#include "indicators/tests/IndicatorClassTestSupport.h"

namespace indicators::test {
namespace {

constexpr int kAtrStopBars = 120;
constexpr int kAtrStopType = Indicator_ATRO::kTypeCode;

class AtrStopOverlayTest : public CachedIndicatorTest<kOverlayPane, kOverlaySlot> {
protected:
    // Runs the kernel over the fixture's bars with new signal columns sized to the bar count, and
    // hands those columns back through signals so the caller can compare marks as well as stops.
    std::vector<double> KernelStops(int period, double factor, SignalColumns& signals) {
        std::vector<double> values;
        std::vector<double> atr;
        signals = SignalColumns(static_cast<std::size_t>(fixture.series.GetBarCount()));
        ATRTrailingStop(KernelContext(), Bars(), values, period, factor, signals, atr);
        return values;
    }
};

// The defaults are period 20 and factor 2.0. After the parameters change, the class must follow
// the kernel with 9 and 1.25.
TEST_F(AtrStopOverlayTest, StopsAndArrowsAreTheKernelsWithTheClassParameters) {
    fixture.Fill(DailyWalk(kAtrStopBars));
    SignalColumns signals;
    EXPECT_EQ(Values(kAtrStopType), KernelStops(20, 2.0, signals));
    EXPECT_EQ(Marks(SignalBit::kAtro), KernelMarks(signals, SignalBit::kAtro, kOverlayPane, kOverlaySlot));

    SetInt(kAtrStopType, 0, 9);
    SetDouble(kAtrStopType, 0, 1.25);
    SetInt(kAtrStopType, 1, 3);  // the drawer's line type and style do not enter the stops
    SetInt(kAtrStopType, 2, 0);
    Recompute(kAtrStopType);
    const std::vector<double> expected = KernelStops(9, 1.25, signals);
    EXPECT_EQ(Values(kAtrStopType), expected);
    EXPECT_EQ(Marks(SignalBit::kAtro), KernelMarks(signals, SignalBit::kAtro, kOverlayPane, kOverlaySlot));
    EXPECT_GT(CountMarks(Marks(SignalBit::kAtro)), 1) << "the walk should turn the stop a few times";

    Indicator_ATRO direct;
    direct.IntParam(false, 0, 9);
    direct.DoubleParam(false, 0, 1.25);
    // Codes 0, 42 and 113 all give bar 50's stop, and a bar at the count or at -1 gives -1.0.
    for (int code : {0, 42, 113}) {
        EXPECT_EQ(direct.GetValue(kChart, code, 50), expected[50]) << code;
    }
    EXPECT_EQ(direct.GetValue(kChart, kAtrStopType, kAtrStopBars), -1.0);
    EXPECT_EQ(direct.GetValue(kChart, kAtrStopType, -1), -1.0);
}

TEST_F(AtrStopOverlayTest, ResumedStopsEqualFreshOnes) {
    ExpectResumeEqualsFresh(fixture, {kAtrStopType}, kOverlayPane, kOverlaySlot);
}

TEST_F(AtrStopOverlayTest, ValuesAreRoundedToTheSymbolsPriceStep) {
    fixture.Fill(DailyWalk(kAtrStopBars));
    Indicator_ATRO probe;
    probe.GetValue(kChart, kAtrStopType, 0);
    const std::vector<double> raw = probe.Values();
    ASSERT_EQ(raw.size(), static_cast<std::size_t>(kAtrStopBars));

    const struct {
        const char* what;
        double pipSize;
        int market;
        double step;  // 0: unrounded
    } cases[] = {
        {"forex tenth of the pip", 0.0001, foundation::kMarketForex, 0.00001},
        {"futures in 32nds", -32, 0, 1.0 / 32},
        {"half points", 0.5, 3, 0.5},
        {"no step", 0.0, foundation::kMarketForex, 0.0},
        {"a step that is not a number", std::numeric_limits<double>::quiet_NaN(), 0, 0.0},
    };
    for (const auto& c : cases) {
        ChartSymbolBinding binding(fixture, PriceStepFacts(c.pipSize, c.market));
        Indicator_ATRO atro;
        for (int bar = 0; bar < kAtrStopBars; ++bar) {
            const double stop = raw[static_cast<std::size_t>(bar)];
            const double value = atro.GetValue(kChart, kAtrStopType, bar);
            if (c.step == 0.0) {
                EXPECT_EQ(value, stop) << c.what << " bar " << bar;
                continue;
            }
            EXPECT_NEAR(value, c.step * std::trunc(stop / c.step + 0.5), 1e-9) << c.what << " bar " << bar;
            EXPECT_LE(std::abs(value - stop), c.step / 2 + 1e-9) << c.what << " bar " << bar;
        }
        EXPECT_EQ(atro.Values(), raw) << "the rows keep the raw stops: " << c.what;
    }

    // The probe was calculated before any binding, so it has no step and binding 32nds now does
    // not round its values.
    ChartSymbolBinding binding(fixture, PriceStepFacts(-32, 0));
    fixture.chartExists = false;
    EXPECT_EQ(probe.GetValue(kChart, kAtrStopType, 10), raw[10]) << "computed without a step: unrounded";
}

// The step is taken when the class calculates. Later reads of values do not look the chart up
// again, so a new binding only takes effect after Reset makes the class calculate anew.
TEST_F(AtrStopOverlayTest, TheStepOfTheLastCalculationRoundsUntilTheNext) {
    fixture.Fill(DailyWalk(kAtrStopBars));
    std::vector<double> raw;
    {
        Indicator_ATRO probe;
        probe.GetValue(kChart, kAtrStopType, 0);
        raw = probe.Values();
    }
    const auto rounded = [](double stop, double step) { return step * std::trunc(stop / step + 0.5); };
    Indicator_ATRO atro;
    std::size_t lookups = 0;
    {
        ChartSymbolBinding binding(fixture, PriceStepFacts(0.5, 3));
        EXPECT_EQ(atro.GetValue(kChart, kAtrStopType, 30), rounded(raw[30], 0.5));
        lookups = fixture.lookedUpMinutes.size();
        EXPECT_EQ(atro.GetValue(kChart, kAtrStopType, 31), rounded(raw[31], 0.5));
        EXPECT_EQ(fixture.lookedUpMinutes.size(), lookups) << "values need no lookup of the chart";
    }
    ChartSymbolBinding binding(fixture, PriceStepFacts(-32, 0));
    EXPECT_EQ(atro.GetValue(kChart, kAtrStopType, 30), rounded(raw[30], 0.5)) << "until the next calculation";
    atro.Reset(false, -1);
    EXPECT_EQ(atro.GetValue(kChart, kAtrStopType, 30), rounded(raw[30], 1.0 / 32)) << "the new chart's step";
}

// Several ids reach one field: int 0 and 7 both set the period, doubles 0, 3 and 100 set the
// factor, and bools 0 and 4 set shown. For colours, id 100 sets the arrow colour and id 5 sets the
// line colour, a set returns 0, and a get with id 100 returns the arrow colour while id 0 returns
// the line colour.
TEST_F(AtrStopOverlayTest, ParameterIds) {
    Indicator_ATRO atro;
    const Indicator_ATRO::Settings& s = atro.GetSettings();
    ExpectIntIds(
        atro, {{0, &s.period}, {7, &s.period}, {1, &s.lineType}, {2, &s.lineStyle}, {104, &s.arrowsShown}});
    ExpectDoubleIds(atro, {{0, &s.factor}, {3, &s.factor}, {100, &s.factor}});
    ExpectBoolIds(atro, {{0, &s.shown}, {4, &s.shown}});
    EXPECT_EQ(atro.LinePen(false, 0, LOGPEN{PS_DOT, {2, 2}, RGB(1, 2, 3)}).lopnColor, 0u);
    EXPECT_EQ(atro.LinePen(true, 0, LOGPEN{}).lopnColor, 0u);

    EXPECT_EQ(atro.ArrowColor(false, 100, RGB(1, 2, 3)), 0u);
    EXPECT_EQ(atro.ArrowColor(false, 5, RGB(4, 5, 6)), 0u);
    EXPECT_EQ(s.arrowColor, RGB(1, 2, 3));
    EXPECT_EQ(s.lineColor, RGB(4, 5, 6));
    EXPECT_EQ(atro.ArrowColor(true, 100, 0), RGB(1, 2, 3));
    EXPECT_EQ(atro.ArrowColor(true, 0, 0), RGB(4, 5, 6));
}

TEST_F(AtrStopOverlayTest, SettingsRoundTripAndUnsoundStoresAreIgnored) {
    Indicator_ATRO changed;
    changed.IntParam(false, 0, 17);
    changed.IntParam(false, 1, 2);
    changed.IntParam(false, 2, 1);
    changed.IntParam(false, 104, 1);
    changed.DoubleParam(false, 0, 3.5);
    changed.BoolParam(false, 0, true);
    changed.ArrowColor(false, 100, RGB(1, 2, 3));
    changed.ArrowColor(false, 0, RGB(4, 5, 6));
    ExpectSettingsRoundTrip(changed, 0);

    // Saving a factor of 0 must not reach new instances, which still start at 2.0.
    Indicator_ATRO zeroFactor;
    zeroFactor.DoubleParam(false, 0, 0.0);
    zeroFactor.SaveSettings();
    EXPECT_EQ(Indicator_ATRO().GetSettings().factor, 2.0);
}

// The tags carry trailing zero bytes, so they are built from a pointer and a length; the
// constructor that takes only a pointer would stop at the first zero.
const std::string kAtroStartTag("<ATRO>\0\0", 8);
const std::string kAtroEndTag("</ATRO>\0\0", 9);

// Field bytes in order: shown (1), period, type and style (4 each), factor (8), line and arrow
// colours (4 each), arrows shown (4), for 33 bytes in all. Their offsets are 0, 1, 5, 9, 13, 21,
// 25 and 29, which the corrupt cases below patch.
std::string AtroFields(bool shown, int period, int type, int style, double factor, COLORREF line,
                       COLORREF arrow, int arrows) {
    plat::ArchiveWriter out;
    out.WriteUInt8(shown ? 1 : 0);
    out.WriteInt32(period);
    out.WriteInt32(type);
    out.WriteInt32(style);
    out.WriteDouble(factor);
    out.WriteUInt32(line);
    out.WriteUInt32(arrow);
    out.WriteInt32(arrows);
    return out.Take();
}

TEST_F(AtrStopOverlayTest, BlockLayoutTagsInEveryVersionAndCorruptBlocks) {
    Indicator_ATRO fresh;
    const std::string factory = AtroFields(false, 20, 0, 3, 2.0, RGB(255, 255, 0), RGB(255, 255, 0), 0);
    ASSERT_EQ(factory.size(), 33u);
    EXPECT_EQ(BlockOf(fresh), kAtroStartTag + factory + kAtroEndTag);

    // The block holds shown, and its tags come with every file version.
    const std::string block =
        kAtroStartTag + AtroFields(true, 11, 1, 2, 1.5, RGB(1, 2, 3), RGB(4, 5, 6), 1) + kAtroEndTag;
    // The same tagged block must be read, consumed to its end and written back byte for byte,
    // whatever the version.
    for (std::uint8_t version : {3, 6, 7, 17}) {
        Indicator_ATRO read;
        plat::ArchiveReader in(block);
        EXPECT_TRUE(read.Serialize(in, version)) << int{version};
        EXPECT_TRUE(in.AtEnd()) << int{version};
        EXPECT_TRUE(read.GetSettings().shown) << int{version};
        EXPECT_EQ(read.GetSettings().factor, 1.5) << int{version};
        EXPECT_EQ(read.GetSettings().lineColor, RGB(1, 2, 3)) << int{version};
        EXPECT_EQ(read.GetSettings().arrowColor, RGB(4, 5, 6)) << int{version};
        EXPECT_EQ(BlockOf(read), block) << int{version};
    }

    // Overwrites the field at the given offset, counted from the end of the start tag, with the
    // given bytes.
    auto withBytes = [&block](std::size_t offset, const void* bytes, std::size_t size) {
        std::string patched = block;
        std::memcpy(&patched[kAtroStartTag.size() + offset], bytes, size);
        return patched;
    };
    const std::int32_t zero = 0;
    const std::int32_t four = 4;
    const std::int32_t two = 2;
    const double negative = -1.0;
    const double infinity = std::numeric_limits<double>::infinity();
    const std::uint8_t flag = 2;
    const struct {
        const char* what;
        std::string block;
    } cases[] = {
        {"truncated", block.substr(0, block.size() - 1)},
        {"untagged", block.substr(kAtroStartTag.size(), 33)},
        {"another class's tags", std::string("<ATRX>\0\0", 8) + block.substr(8)},
        {"shown byte 2", withBytes(0, &flag, 1)},
        {"period 0", withBytes(1, &zero, 4)},
        {"style 4", withBytes(9, &four, 4)},
        {"negative factor", withBytes(13, &negative, 8)},
        {"infinite factor", withBytes(13, &infinity, 8)},
        {"arrows shown 2", withBytes(29, &two, 4)},
    };
    // The target's period is first set to 33, so if a failed read changed any field, the block
    // written afterwards would differ from the one taken before.
    for (const auto& c : cases) {
        Indicator_ATRO target;
        target.IntParam(false, 0, 33);
        const std::string before = BlockOf(target);
        plat::ArchiveReader in(c.block);
        EXPECT_THROW(target.Serialize(in, 6), plat::ArchiveError) << c.what;
        EXPECT_EQ(BlockOf(target), before) << c.what;
    }
}

}  // namespace
}  // namespace indicators::test
