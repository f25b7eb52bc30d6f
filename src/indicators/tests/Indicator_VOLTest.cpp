/*
 * Tests the volume indicator in two ways, through the engine fixture and directly. It checks which
 * bar field a series code and the chart's time-frame mode select, the default settings, what each
 * parameter index stores and the workspace block written for each version. FillWithVolumes must
 * run before the value checks, because the fixture's bars carry no volumes until it replaces them.
 * Value reads through the fixture's chart at the pane and slot below, so a change to the chart's
 * bars shows up on the next read.
 */
#include "indicators/Indicator_VOL.h"

#include <gtest/gtest.h>

#include <string>

#include "indicators/tests/IndicatorEngineTestSupport.h"
#include "platform/Archive.h"

namespace indicators::test {
namespace {

constexpr int kVolumePane = 0;
constexpr int kVolumeSlot = 0;

class VolumeTest : public ::testing::Test {
protected:
    // Three bars whose volume, intraday count and open interest differ.
    void FillWithVolumes() {
        fixture.Fill(DailyWalk(3));
        for (int bar = 0; bar < 3; ++bar) {
            PriceRecord record;
            ASSERT_TRUE(fixture.series.GetBar(bar, record));
            // The volume needs 64 bits: the expected 5'000'000'001 below cannot pass through a
            // 32-bit count.
            record.SetVolume(5'000'000'000LL + bar);  // beyond 32 bits
            record.SetIntradayVolume(700 + bar);
            record.SetOpenInterest(static_cast<float>(90 + bar));
            ASSERT_TRUE(fixture.series.ReplaceCurrentBar(record));
        }
    }
    double Value(int seriesCode, int bar) {
        return fixture.series.IndicatorValue(EngineFixture::kChart, seriesCode, kVolumePane, kVolumeSlot,
                                             bar);
    }

    EngineFixture fixture;
};

TEST_F(VolumeTest, ReadsTheBarsOfTheChartsMode) {
    FillWithVolumes();
    const struct {
        int mode;
        double volume;
    } cases[] = {{0, 701}, {4, 701}, {5, 5'000'000'001.0}, {7, 5'000'000'001.0}};
    for (const auto& c : cases) {
        fixture.timeFrameMode = c.mode;
        EXPECT_EQ(Value(22, 1), c.volume) << c.mode;
    }
    // Code 125 reads the open interest, 90 + 2 at bar 2.
    EXPECT_EQ(Value(125, 2), 92.0);
    // Any code other than the volume's answers the open interest.
    Indicator_VOL direct;
    // A fresh object that was never filled through the fixture still answers bar 0's open interest
    // of 90 from the chart.
    EXPECT_EQ(direct.GetValue(EngineFixture::kChart, 60, 0), 90.0);

    // Bars change without a reset, and the value follows at once.
    PriceRecord record;
    ASSERT_TRUE(fixture.series.GetBar(2, record));
    record.SetOpenInterest(12.0f);
    fixture.series.ReplaceCurrentBar(record);
    EXPECT_EQ(Value(125, 2), 12.0);

    // A bar before the first or past the last answers 0, and so does a missing chart.
    EXPECT_EQ(Value(22, -1), 0.0);
    EXPECT_EQ(Value(22, 3), 0.0);
    fixture.chartExists = false;
    EXPECT_EQ(Value(22, 1), 0.0);
}

TEST_F(VolumeTest, ParametersAndTheirFallbacks) {
    Indicator_VOL vol;
    // s is a reference, so each store below shows in it at once.
    const Indicator_VOL::Settings& s = vol.GetSettings();
    EXPECT_TRUE(s.twoColor);
    EXPECT_TRUE(s.interestShown);
    EXPECT_EQ(s.compareWith, 3);
    EXPECT_EQ(s.thresholdKind, (std::array<std::int32_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(s.upPen.lopnColor, RGB(50, 205, 50));
    EXPECT_EQ(s.downPen.lopnColor, RGB(34, 139, 34));
    EXPECT_EQ(s.interestPen.lopnColor, RGB(255, 0, 0));

    // With false as the first argument the call stores the value and returns false. Index 0 sets
    // twoColor, 1 sets interestShown and 100 + k sets the shown flag of threshold k.
    EXPECT_FALSE(vol.BoolParam(false, 0, false));
    EXPECT_FALSE(s.twoColor);
    EXPECT_FALSE(vol.BoolParam(false, 1, false));
    EXPECT_FALSE(s.interestShown);
    EXPECT_FALSE(vol.BoolParam(false, 102, true));
    EXPECT_TRUE(s.thresholds.shown[2]);
    EXPECT_FALSE(vol.BoolParam(false, 7, true));  // stores nothing
    EXPECT_FALSE(vol.BoolParam(true, 7, true));

    // IntParam stores the same way and returns -1. Index 1 sets displayAs and 101 sets the kind of
    // threshold 1.
    EXPECT_EQ(vol.IntParam(false, 1, 2), -1);
    EXPECT_EQ(s.displayAs, 2);
    EXPECT_EQ(vol.IntParam(false, 101, 0), -1);
    EXPECT_EQ(s.thresholdKind[1], 0);
    EXPECT_EQ(vol.IntParam(false, 0, 6), -1);
    // The 6 stored at index 0 reads back at index 104.
    EXPECT_EQ(vol.IntParam(true, 104, 0), 6);  // compareWith

    const LOGPEN pen = {PS_DASH, {2, 2}, RGB(1, 1, 1)};
    // Index 2 sets the interest pen. Index 3 answers color 0 whether storing or reading, and
    // ArrowColor answers 0.
    vol.LinePen(false, 2, pen);
    EXPECT_EQ(s.interestPen.lopnColor, RGB(1, 1, 1));
    EXPECT_EQ(vol.LinePen(false, 3, pen).lopnColor, 0u);  // stores nothing
    EXPECT_EQ(vol.LinePen(true, 3, pen).lopnColor, 0u);
    EXPECT_EQ(vol.ArrowColor(false, 0, RGB(5, 5, 5)), 0u);
    EXPECT_EQ(vol.ArrowColor(true, 0, 0), 0u);
}

TEST_F(VolumeTest, WorkspaceBlockByVersion) {
    Indicator_VOL vol;
    vol.LinePen(false, 2, LOGPEN{PS_DOT, {1, 1}, RGB(3, 3, 3)});
    vol.BoolParam(false, 1, false);
    vol.IntParam(false, 1, 1);
    vol.DoubleParam(false, 101, 1234.5);
    plat::ArchiveWriter out;
    EXPECT_TRUE(vol.Serialize(out, 17));
    const std::string block = out.Take();
    // The block is a 7-byte opening tag, a 174-byte body and an 8-byte closing tag, so the closing
    // tag starts at offset 181.
    ASSERT_EQ(block.size(), 7u + 174u + 8u);
    EXPECT_EQ(block.substr(0, 7), std::string("<VOL>\0\0", 7));
    EXPECT_EQ(block.substr(181), std::string("</VOL>\0\0", 8));
    // The body opens with the 16-byte interest pen, so body byte 17 holds interestShown, which is
    // 0 after the false stored above.
    EXPECT_EQ(block[7 + 16], 0);  // interestShown right behind its pen

    Indicator_VOL read;
    plat::ArchiveReader in(block);
    read.Serialize(in, 17);
    plat::ArchiveWriter again;
    read.Serialize(again, 17);
    // Reading the block back and writing it again reproduces it byte for byte.
    EXPECT_EQ(again.Bytes(), block);

    // Version 1: no tags and no open-interest fields; those keep their values.
    const std::string v1 = block.substr(7 + 17, 174 - 17);
    Indicator_VOL old;
    plat::ArchiveReader oldIn(v1);
    EXPECT_TRUE(old.Serialize(oldIn, 1));
    EXPECT_TRUE(oldIn.AtEnd());
    EXPECT_EQ(old.GetSettings().interestPen.lopnColor, RGB(255, 0, 0));
    EXPECT_TRUE(old.GetSettings().interestShown);
    EXPECT_EQ(old.GetSettings().displayAs, 1);
    EXPECT_EQ(old.GetSettings().thresholds.levels[1], 1234.5);

    std::string badKind = block;
    // Offset 177 is the fourth byte from the end of the body and lies inside the fourth threshold
    // kind. Reading throws, and that kind keeps its default of 1.
    badKind[7 + 174 - 4] = 2;  // thresholdKind 4
    Indicator_VOL rejected;
    plat::ArchiveReader badIn(badKind);
    EXPECT_THROW(rejected.Serialize(badIn, 17), plat::ArchiveError);
    EXPECT_EQ(rejected.GetSettings().thresholdKind[3], 1);
}

}  // namespace
}  // namespace indicators::test
