/*
 * Checks the updater's byte codecs against fixed cases: CRC32 over buffers and files, HexToInt,
 * RC4 in one pass and in pieces, and Base64Decode with its stored-data behaviour.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "plyxupdater/Ciphers.h"
#include "plyxupdater/Crc32.h"
#include "testing/TempDir.h"

namespace plyx {
namespace {

TEST(CodecsTest, Crc32StartsAtZeroAndIsNeverInverted) {
    const struct {
        std::string text;
        std::uint32_t crc;
    } cases[] = {{"", 0}, {"abc", 0xCA6598D0}, {"123456789", 0x2DFD2D88}};
    for (const auto& c : cases) {
        // The start value is 0 and there is no final inversion, so the empty text gives 0.
        EXPECT_EQ(CRC32::update(c.text.data(), c.text.size(), 0), c.crc) << c.text;
    }
    // Blockwise equals at once.
    EXPECT_EQ(CRC32::update("789", 3, CRC32::update("123456", 6, 0)), 0x2DFD2D88u);
}

TEST(CodecsTest, Crc32OfFiles) {
    testing_support::TempDir dir;
    std::uint32_t crc = 1;
    // A missing file returns false and still sets crc to 0, overwriting the 1 it held.
    EXPECT_FALSE(CRC32::getFromFile(dir / "missing", crc));
    EXPECT_EQ(crc, 0u);
    std::ofstream(dir / "empty").close();
    EXPECT_TRUE(CRC32::getFromFile(dir / "empty", crc));
    EXPECT_EQ(crc, 0u);
    // One whole block and a bit, and exactly one block.
    std::string big(CRC32::kBlockSize + 5, 'x');
    for (std::size_t i = 0; i < big.size(); ++i) {
        // The bytes i*7 vary, so a block read from the wrong place changes the result.
        big[i] = static_cast<char>(i * 7);
    }
    // kBlockSize+5 needs a second, short read; exactly kBlockSize checks that ending on a block
    // edge adds nothing.
    for (const std::size_t size : {big.size(), CRC32::kBlockSize}) {
        std::ofstream(dir / "big", std::ios::binary | std::ios::trunc)
            .write(big.data(), static_cast<std::streamsize>(size));
        ASSERT_TRUE(CRC32::getFromFile(dir / "big", crc));
        EXPECT_EQ(crc, CRC32::update(big.data(), size, 0)) << size;
    }
}

TEST(CodecsTest, HexToIntCountsAnyOtherCharacterAsZero) {
    const struct {
        const char* text;
        std::uint32_t value;
    } cases[] = {{"", 0},        {"1a2B", 0x1A2B},         {"12G4", 0x1204},
                 {"0x10", 0x10}, {"ffffffff", 0xFFFFFFFF}, {"100000000", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(HexToInt(c.text), c.value) << c.text;
    }
}

TEST(CodecsTest, Rc4MatchesTheKnownStreamAndRoundTrips) {
    // The classic test vector: key "Key", plaintext "Plaintext".
    std::string text = "Plaintext";
    RC4Crypt(text.data(), text.size(), "Key");
    // Applying RC4 again with the same key restores the plaintext, because the same keystream is
    // XORed twice.
    EXPECT_EQ(text, std::string("\xBB\xF3\x16\xE8\xD9\x40\xAF\x0A\xD3", 9));
    RC4Crypt(text.data(), text.size(), "Key");
    EXPECT_EQ(text, "Plaintext");

    std::string a = "secret";
    std::string b = a;
    RC4Crypt(a.data(), a.size(), "");
    RC4Crypt(b.data(), b.size(), "quietfrost");
    EXPECT_EQ(a, b);

    // The state carries i and j between calls.
    std::string whole = "0123456789";
    std::string parts = whole;
    RC4Crypt(whole.data(), whole.size(), "k");
    RC4State state = RC4PrepareKey("k");
    // The second call goes on from the i and j the first one left, so 4 bytes and then 6 equal one
    // pass over all 10.
    RC4Apply(parts.data(), 4, state);
    RC4Apply(parts.data() + 4, 6, state);
    EXPECT_EQ(parts, whole);
}

TEST(CodecsTest, Base64DecodesGroupsWithTheStoredDataQuirks) {
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"QUJD", "ABC"},
        {"QUJDR", std::string("ABCD\0\0", 6)},  // a short group completed with "A"
        {"QQ==", "A\x3F\xFF"},                  // "=" is no padding: it counts as -1
        {"AQIDBA==", std::string("\x01\x02\x03\x04\x3F\xFF", 6)},
        {"", ""},
        {"QU*D", std::string("A\x7F\xC3", 3)},  // a stranger in the third place sets low bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
    }
}

}  // namespace
}  // namespace plyx
