// The Auto Pilot block of the workspace file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "autopilot/AutoPilotBlock.h"
#include "platform/Archive.h"

namespace {

using autopilot::Auto_Pilot_Strategy;

// Serialises a strategy with the block writer alone and returns the raw bytes, so the tests can
// inspect and patch fixed offsets.
std::string Written(const Auto_Pilot_Strategy& strategy) {
    plat::ArchiveWriter out;
    autopilot::WriteAutoPilotBlock(out, strategy);
    return out.Take();
}

// Sets fields of several kinds (ints, a double, bools and the weekday array), so the round trip
// covers each encoding.
Auto_Pilot_Strategy Sample() {
    Auto_Pilot_Strategy s;
    s.quantity = 4;
    s.system = 23;
    s.trailingKind = autopilot::kPsarTrailing;
    s.stopStyle = autopilot::kStopBars;
    s.stopAmount = 3.2;
    s.limit = true;
    s.limitAmount = 40;
    s.weekdays = {false, true, true, true, true, false};
    s.conditionSystem = 7;
    s.useCondition = true;
    s.profitFilter = true;
    s.profitPoints = 9;
    s.profitBars = 12;
    return s;
}

TEST(AutoPilotBlockTest, TheBlockRoundTripsByteForByteAtItsFixedOffsets) {
    const std::string bytes = Written(Sample());
    // kBlockBytes is 153: a 13-byte start tag, 126 bytes of fields, then a 14-byte end tag from
    // offset 139.
    ASSERT_EQ(bytes.size(), autopilot::kBlockBytes);
    EXPECT_EQ(bytes.substr(0, 13), std::string("<Autopilot>\0\0", 13));
    EXPECT_EQ(bytes.substr(139), std::string("</Autopilot>\0\0", 14));
    EXPECT_EQ(static_cast<unsigned char>(bytes[13]), 4);   // quantity
    EXPECT_EQ(static_cast<unsigned char>(bytes[22]), 23);  // system
    EXPECT_EQ(static_cast<unsigned char>(bytes[85]), 1);   // Monday
    EXPECT_EQ(static_cast<unsigned char>(bytes[130]), 1);  // profit filter

    Auto_Pilot_Strategy read;
    plat::ArchiveReader in(bytes);
    // Version 17 reads the full layout, including the profit fields. Writing the value it read
    // back out must give identical bytes.
    autopilot::ReadAutoPilotBlock(in, 17, read);
    EXPECT_EQ(read, Sample());
    EXPECT_EQ(Written(read), bytes);
}

TEST(AutoPilotBlockTest, AVersion16BlockKeepsTheProfitFields) {
    std::string bytes = Written(Sample());
    // Removing the 9 bytes at 130 (the profit filter byte plus the two 4-byte profit ints) leaves
    // the version-16 layout, whose end tag follows at once.
    bytes.erase(130, 9);
    ASSERT_EQ(bytes.size(), autopilot::kBlockBytesWithoutProfit);
    Auto_Pilot_Strategy read;
    // Preset to 77 to show that a version-16 read never assigns the profit fields. AtEnd shows
    // that the reader took exactly the shorter block.
    read.profitPoints = 77;
    plat::ArchiveReader in(bytes);
    autopilot::ReadAutoPilotBlock(in, 16, read);
    EXPECT_EQ(read.profitPoints, 77);
    EXPECT_FALSE(read.profitFilter);
    EXPECT_EQ(read.system, 23);
    EXPECT_TRUE(in.AtEnd());
}

// Byte 1 lies in the start tag, byte 150 in the end tag (139 to 152), and a 100-byte cut is short
// of both. In each case the target must still equal a default strategy, so the reader has to
// validate the block before it writes any field. Version 15 is refused outright.
TEST(AutoPilotBlockTest, DamagedBlocksAreRefusedAndChangeNothing) {
    const std::string good = Written(Sample());
    std::string wrongStart = good;
    wrongStart[1] = 'X';
    std::string wrongEnd = good;
    wrongEnd[150] = 'X';
    const std::string cut = good.substr(0, 100);
    for (const std::string& bytes : {wrongStart, wrongEnd, cut}) {
        Auto_Pilot_Strategy read;
        plat::ArchiveReader in(bytes);
        EXPECT_THROW(autopilot::ReadAutoPilotBlock(in, 17, read), plat::ArchiveError);
        EXPECT_EQ(read, Auto_Pilot_Strategy{});
    }
    Auto_Pilot_Strategy read;
    plat::ArchiveReader in(good);
    EXPECT_THROW(autopilot::ReadAutoPilotBlock(in, 15, read), plat::ArchiveError);
}

TEST(AutoPilotBlockTest, OutOfRangeValuesTakeFactoryValuesAndBoolBytesAreNonZero) {
    std::string bytes = Written(Sample());
    // Writes a 32-bit value low byte first over the four bytes at the offset.
    const auto put = [&](std::size_t offset, std::int32_t value) {
        for (int k = 0; k < 4; ++k) {
            bytes[offset + static_cast<std::size_t>(k)] = static_cast<char>((value >> (8 * k)) & 0xFF);
        }
    };
    put(13, -5);    // quantity
    put(22, 99);    // system
    put(26, 8);     // trailing kind
    put(33, 7);     // stop style
    put(91, -1);    // sides
    put(103, 40);   // conditional system
    bytes[31] = 7;  // stop: a bool byte that is not 0 or 1
    Auto_Pilot_Strategy read;
    plat::ArchiveReader in(bytes);
    autopilot::ReadAutoPilotBlock(in, 17, read);
    // Each out-of-range value takes its factory value, and any nonzero bool byte reads as true.
    EXPECT_EQ(read.quantity, 1);
    EXPECT_EQ(read.system, autopilot::kNoSystem);
    EXPECT_EQ(read.trailingKind, autopilot::kNoTrailing);
    EXPECT_EQ(read.stopStyle, autopilot::kStopPips);
    EXPECT_EQ(read.sides, autopilot::kBothSides);
    EXPECT_EQ(read.conditionSystem, autopilot::kNoSystem);
    EXPECT_TRUE(read.stop);
}

// The start time is stored as an 8-byte day count at offset 60 and a 4-byte status at 68. An
// invalid status, an unrepresentable or NaN count, or an unknown status all give the factory time.
// Status 2 keeps a null date, and status 0 keeps the stored date. Each result must then survive a
// second write and read unchanged.
TEST(AutoPilotBlockTest, AStoredTimeThatIsNoDateTakesTheFactoryTimeSoTheBlockReadsBackTheSame) {
    const Auto_Pilot_Strategy factory;
    const auto withStartTime = [](double days, std::int32_t status) {
        std::string bytes = Written(Sample());
        std::memcpy(bytes.data() + 60, &days, sizeof days);  // start time: days, then status
        std::memcpy(bytes.data() + 68, &status, sizeof status);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        plat::OleDate expected;
    };
    const Case cases[] = {
        {"stored invalid", withStartTime(39814.25, 1), factory.startTime},
        {"out of range", withStartTime(1e300, 0), factory.startTime},
        {"not a number", withStartTime(std::nan(""), 0), factory.startTime},
        {"unknown status", withStartTime(39814.25, 3), factory.startTime},
        {"no date", withStartTime(0.0, 2), plat::OleDate(0.0, plat::OleStatus::Null)},
        {"a date", withStartTime(39814.5, 0), plat::OleDate(2009, 1, 1, 12, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Auto_Pilot_Strategy read;
        plat::ArchiveReader in(c.bytes);
        autopilot::ReadAutoPilotBlock(in, 17, read);
        EXPECT_EQ(read.startTime, c.expected);
        Auto_Pilot_Strategy again;
        const std::string written = Written(read);
        plat::ArchiveReader back(written);
        autopilot::ReadAutoPilotBlock(back, 17, again);
        EXPECT_EQ(again, read);
        EXPECT_EQ(Written(again), written);
    }
}

}  // namespace
