/*
 * Checks that WriteHandoverBlock produces a fixed byte layout and that ReadHandoverBlock accepts
 * only bytes of that layout. OnePair builds a block with known field values, and U32 reads 32-bit
 * fields back out of the written bytes. Each test writes, corrupts or cuts such bytes and then
 * expects either the same block back or a HandoverError.
 */
#include <gtest/gtest.h>

#include "plyxupdater/transfer/HandoverBlock.h"

namespace plyxupdater {
namespace {

// Fills every field with a fixed value so byte positions and round trips can be asserted. The two
// paths become one-element lists of equal length.
HandoverBlock OnePair(std::string source, std::string target) {
    HandoverBlock block;
    block.updaterProcess = 4;
    block.startedEvent = 5;
    block.filesKey = "HKLM\\Software\\Stelmar\\Update\\Runtime\\Files";
    block.restartCommandLine = "\"/opt/fx/plyxupdater\" /continue \"k\" /updateKey \"u\"";
    block.isContinuation = true;
    block.sources = {std::move(source)};
    block.targets = {std::move(target)};
    return block;
}

// Reads four bytes at `at` as a little-endian number: the loop starts at the highest byte, so the
// bytes 04 00 00 00 give 4. There is no bounds check, so `at + 3` must lie inside `bytes`.
std::uint32_t U32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

TEST(HandoverBlockTest, LayoutIsExactlyTheContent) {
    const std::string bytes = WriteHandoverBlock(OnePair("0123456789", "0123456789A"));
    // Traced from the asserts: bytes 0 to 15 hold two numbers and two list offsets, the key fills
    // 16 to 1039, the command line fills 1040 to 2063, and the flag sits at 2064 with three zero
    // bytes after it. The sources therefore start at 2068. Each list is its NUL-terminated paths
    // plus one closing NUL: 10 + 2 bytes put the targets at 2080, and 11 + 2 bytes end the block
    // at 2093.
    ASSERT_EQ(bytes.size(), 2093u);  // 2068 + 12 + 13
    EXPECT_EQ(U32(bytes, 0), 4u);
    EXPECT_EQ(U32(bytes, 4), 5u);
    EXPECT_EQ(U32(bytes, 8), 2068u);
    EXPECT_EQ(U32(bytes, 12), 2080u);
    EXPECT_EQ(bytes.substr(16, 4), "HKLM");
    EXPECT_EQ(bytes[1040], '"');
    EXPECT_EQ(bytes[2064], 1);
    EXPECT_EQ(bytes.substr(2065, 3), std::string(3, '\0'));
    EXPECT_EQ(bytes.substr(2068, 10), "0123456789");
    for (const std::size_t zero : {2078u, 2079u, 2091u, 2092u}) {
        EXPECT_EQ(bytes[zero], '\0') << zero;
    }

    const HandoverBlock read = ReadHandoverBlock(bytes);
    EXPECT_EQ(read.sources, std::vector<std::string>{"0123456789"});
    EXPECT_EQ(read.targets, std::vector<std::string>{"0123456789A"});
    EXPECT_EQ(read.filesKey, OnePair("", "").filesKey);
    EXPECT_EQ(read.restartCommandLine, OnePair("", "").restartCommandLine);
    EXPECT_TRUE(read.isContinuation);
    EXPECT_EQ(read.updaterProcess, 4);
}

TEST(HandoverBlockTest, WriterRefusesWhatDoesNotFit) {
    HandoverBlock longKey = OnePair("/s", "/t");
    longKey.filesKey = std::string(1024, 'k');  // no room for the terminator
    EXPECT_THROW(WriteHandoverBlock(longKey), HandoverError);
    // 1023 characters plus the terminator fill the 1024-byte field exactly, so this is the longest
    // key that is accepted.
    longKey.filesKey.pop_back();
    EXPECT_NO_THROW(WriteHandoverBlock(longKey));

    HandoverBlock longLine = OnePair("/s", "/t");
    longLine.restartCommandLine = std::string(2000, 'x');
    EXPECT_THROW(WriteHandoverBlock(longLine), HandoverError);

    // An empty path would look like the closing NUL, and a path holding a NUL would split in two,
    // so both are refused; lists of different lengths are refused too.
    EXPECT_THROW(WriteHandoverBlock(OnePair("", "/t")), HandoverError);
    EXPECT_THROW(WriteHandoverBlock(OnePair(std::string("/a\0b", 4), "/t")), HandoverError);
    HandoverBlock uneven = OnePair("/s", "/t");
    uneven.targets.push_back("/u");
    EXPECT_THROW(WriteHandoverBlock(uneven), HandoverError);
}

TEST(HandoverBlockTest, ReaderChecksOffsetsLengthsAndTerminators) {
    const std::string good = WriteHandoverBlock(OnePair("/tmp/new", "/opt/fx/plyxupdater"));
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"too short", good.substr(0, 2000)});
    std::string key = good;
    std::fill(key.begin() + 16, key.begin() + 1040, 'k');
    cases.push_back({"unterminated key", key});
    std::string line = good;
    std::fill(line.begin() + 1040, line.begin() + 2064, 'x');
    cases.push_back({"unterminated command line", line});
    std::string sourceOffset = good;
    // Replacing the low byte of the source offset 2068 (0x814) with 0x10 gives 0x810, which is
    // 2064, inside the fixed part.
    sourceOffset[8] = 0x10;
    cases.push_back({"source list elsewhere", sourceOffset});
    std::string targetOffset = good;
    // The target offset becomes 65535, far past this block's 2099 bytes.
    targetOffset[12] = static_cast<char>(0xFF);
    targetOffset[13] = static_cast<char>(0xFF);
    cases.push_back({"target list past the end", targetOffset});
    std::string overlapping = good;
    overlapping[12] = static_cast<char>(2068 & 0xFF);
    overlapping[13] = static_cast<char>(2068 >> 8);
    cases.push_back({"target list over the source list", overlapping});
    cases.push_back({"cut inside the target list", good.substr(0, good.size() - 3)});
    cases.push_back({"no final terminator", good.substr(0, good.size() - 1)});
    cases.push_back({"bytes after the lists", good + "extra"});
    // Both lists are cut down to their closing NUL: sources at 2068, targets at 2069, 2070 bytes
    // in all. The bytes are well formed, but a block with no pairs is still refused.
    std::string emptyLists = good.substr(0, 2068) + std::string(2, '\0');
    emptyLists[12] = static_cast<char>(2069 & 0xFF);
    emptyLists[13] = static_cast<char>(2069 >> 8);
    cases.push_back({"empty lists", emptyLists});
    for (const Case& c : cases) {
        EXPECT_THROW(ReadHandoverBlock(c.bytes), HandoverError) << c.what;
    }
    EXPECT_NO_THROW(ReadHandoverBlock(good));
}

}  // namespace
}  // namespace plyxupdater
