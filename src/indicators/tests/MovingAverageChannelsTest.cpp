/*
 * Checks the four-line channel class Indicator_MAC, run under code 34 in the overlay cell. The
 * tests cover which parameter ids reach which Settings fields, the byte layout of its workspace
 * block and the refusal of patched blocks, and that saving settings does not write the overlay
 * switch. They also require series 102 to 105 to equal MovingAverage run with each line's own
 * period, type and source. The fixture writes parameters and reads cached rows through the
 * engine's series, while KernelAverage recomputes the expected line from the same bars.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/SettingsStore.h"
#include "indicators/Indicator_MAC.h"
#include "indicators/kernels/MovingAverages.h"
#include "indicators/tests/IndicatorClassTestSupport.h"

namespace indicators::test {
namespace {

constexpr int kMacBars = 90;

class MovingAverageChannelsTest : public ::testing::Test {
protected:
    void SetInt(int id, int value) {
        fixture.series.IndicatorInt(kChart, 34, kOverlayPane, kOverlaySlot, false, id, value);
    }
    std::vector<double> Values(int seriesCode) {
        return CachedValues(fixture, kChart, seriesCode, kOverlayPane, kOverlaySlot);
    }

    // Runs the kernel on the fixture's own bars with ExcludeLastBar set, giving the reference each
    // cached series must match exactly.
    std::vector<double> KernelAverage(int period, int type, int source) {
        IndicatorCalc calc;
        calc.ExcludeLastBar = true;
        std::vector<double> values;
        MovingAverage(calc, fixture.series.LockBars().Bars(), values, period,
                      static_cast<MovingAverageType>(type), static_cast<PriceSource>(source));
        return values;
    }

    EngineFixture fixture;
};

TEST_F(MovingAverageChannelsTest, ParameterIdsReachTheirFields) {
    Indicator_MAC mac;
    const Indicator_MAC::Settings& s = mac.GetSettings();
    // Ids 0 and 8 both reach type[0]. None of the listed ids is a period: the kernel calls below
    // always use 10, 8, 3 and 3.
    ExpectIntIds(mac, {{0, &s.type[0]},
                       {8, &s.type[0]},
                       {1, &s.type[1]},
                       {2, &s.source[0]},
                       {3, &s.source[1]},
                       {4, &s.type[2]},
                       {5, &s.type[3]},
                       {6, &s.source[2]},
                       {7, &s.source[3]}});
    ExpectBoolIds(mac, {{0, &s.shown}, {3, &s.shown}, {1, &s.shown10x8}, {2, &s.shown3x3}});
    ExpectPenIds(mac, {{0, &s.pens[0]}, {4, &s.pens[0]}, {1, &s.pens[1]}, {2, &s.pens[2]}, {3, &s.pens[3]}});
    // The class has no double parameter and no arrow colour: for id 0 these answer -1.0 and 0.
    EXPECT_EQ(mac.DoubleParam(false, 0, 4.0), -1.0);
    EXPECT_EQ(mac.DoubleParam(true, 0, 0.0), -1.0);
    EXPECT_EQ(mac.ArrowColor(false, 0, RGB(1, 2, 3)), 0u);
}

TEST_F(MovingAverageChannelsTest, BlockLayoutRoundTripAndCorruptBlocks) {
    // Two groups, each a flag byte, four int32 and two 16-byte pens, so 1 + 16 + 32 = 49. The
    // second flag therefore sits at 49 and its ints at 50 to 65.
    const std::string factory = BlockBuilder()
                                    .Flag(true)
                                    .Ints({0, 0, 1, 2})
                                    .Pen(RGB(221, 160, 221))
                                    .Pen(RGB(250, 128, 114))
                                    .Flag(false)
                                    .Ints({0, 0, 1, 2})
                                    .Pen(RGB(46, 139, 87))
                                    .Pen(RGB(0, 0, 205))
                                    .Take();
    Indicator_MAC changed;
    changed.BoolParam(false, 2, true);
    changed.IntParam(false, 5, 3);
    changed.IntParam(false, 7, 6);
    changed.LinePen(false, 1, LOGPEN{PS_DOT, {1, 1}, RGB(1, 2, 3)});
    ExpectBlockLayoutAndRoundTrip(factory, changed);

    const std::string good = BlockOf(changed);
    const std::size_t start = StartTag(changed).size();
    // Offsets count from the end of the start tag. 1 is the first int (type[0]) and 13 the fourth
    // (source[1]). 49 + 1 + 12 is the fourth int of the second group, and 17 + 16 is the style of
    // the second pen.
    const struct {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    } patches[] = {{"type 5", 1, 5},
                   {"source -1", 13, -1},
                   {"3X3 source 8", 49 + 1 + 12, 8},
                   {"pen style 99", 17 + 16, 99}};
    std::vector<std::pair<std::string, std::string>> cases = {{"truncated", good.substr(0, good.size() - 1)}};
    std::string badFlag = good;
    // The second group's flag byte becomes 2, which is neither 0 nor 1.
    badFlag[start + 49] = 2;
    cases.emplace_back("flag byte 2", badFlag);
    for (const auto& p : patches) {
        std::string block = good;
        std::memcpy(&block[start + p.offset], &p.value, sizeof p.value);
        cases.emplace_back(p.what, block);
    }
    // Each target first gets type[0] = 4, so a partly applied read would change its block; the
    // bytes after the throw must equal those before.
    for (const auto& [what, block] : cases) {
        Indicator_MAC target;
        target.IntParam(false, 0, 4);
        const std::string before = BlockOf(target);
        plat::ArchiveReader in(block);
        EXPECT_THROW(target.Serialize(in, 17), plat::ArchiveError) << what;
        EXPECT_EQ(BlockOf(target), before) << what;
    }
}

TEST_F(MovingAverageChannelsTest, SettingsLeaveTheOverlaySwitchToThePreferences) {
    Indicator_MAC changed;
    changed.IntParam(false, 1, 2);
    changed.IntParam(false, 6, 4);
    changed.BoolParam(false, 1, false);

    // Stores true under the overlay key, then sets the switch false and saves. Reading the key
    // back still gives true, so SaveSettings leaves this key as it was.
    bool stored = true;
    WriteBoolSetting(stored, "BOOL_OVERLAY_SHOW_MAC");
    Indicator_MAC mac;
    EXPECT_TRUE(mac.GetSettings().shown) << "the switch is read";
    mac.BoolParam(false, 0, false);
    mac.SaveSettings();
    stored = false;
    ReadBoolSetting(&stored, "BOOL_OVERLAY_SHOW_MAC");
    EXPECT_TRUE(stored) << "but never written";

    ExpectSettingsRoundTrip(changed, 3);
}

TEST_F(MovingAverageChannelsTest, EachLineIsTheKernelsWithItsOwnPeriodTypeAndSource) {
    fixture.Fill(DailyWalk(kMacBars));
    // Both channels hidden: every line is still computed.
    fixture.series.IndicatorBool(kChart, 34, kOverlayPane, kOverlaySlot, false, 1, false);
    EXPECT_EQ(Values(102), KernelAverage(10, 0, 1));
    EXPECT_EQ(Values(103), KernelAverage(8, 0, 2));
    EXPECT_EQ(Values(104), KernelAverage(3, 0, 1));
    EXPECT_EQ(Values(105), KernelAverage(3, 0, 2));

    // Distinct types and sources per line, so a swap shows.
    const int writes[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 7}, {4, 4}, {5, 3}, {6, 5}, {7, 0}};
    // Ids 0 to 7 set type[0], type[1], source[0], source[1], type[2], type[3], source[2] and
    // source[3]. So 102 expects type 1 with source 3, 103 type 2 with source 7, 104 type 4 with
    // source 5, and 105 type 3 with source 0.
    for (const auto& w : writes) {
        SetInt(w[0], w[1]);
    }
    // Resets the indicator so the next Values read recomputes with the written parameters.
    fixture.series.ResetIndicator(kChart, 34, kOverlayPane, kOverlaySlot, true);
    EXPECT_EQ(Values(102), KernelAverage(10, 1, 3));
    EXPECT_EQ(Values(103), KernelAverage(8, 2, 7));
    EXPECT_EQ(Values(104), KernelAverage(3, 4, 5));
    EXPECT_EQ(Values(105), KernelAverage(3, 3, 0));

    Indicator_MAC mac;
    // A standalone instance that never computed. Codes outside 102 to 105, the class's own code 34
    // included, answer -1 and leave it uncalculated.
    for (int code : {101, 106, 34}) {
        EXPECT_EQ(mac.GetValue(kChart, code, 20), -1.0) << code;
    }
    EXPECT_FALSE(mac.IsCalculated()) << "a foreign code computes nothing";
}

TEST_F(MovingAverageChannelsTest, ResumeEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {102, 103, 104, 105}, kOverlayPane, kOverlaySlot);
}

}  // namespace
}  // namespace indicators::test
