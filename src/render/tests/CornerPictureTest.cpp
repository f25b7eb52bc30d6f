/*
 * Tests the corner picture parser and reader. PictureBytes builds a bitmap-style buffer: a 54-byte
 * header with 'BM', the width at offset 18 and the height at offset 22, then counting pixel bytes.
 * ParseCornerPicture must accept a buffer whose pixel bytes cover the rows and keep only those
 * bytes. It must refuse non-positive or oversized sizes and short buffers. ReadCornerPicture finds
 * Flags/getdata.bmp under a folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "render/CornerPicture.h"
#include "testing/TempDir.h"

namespace {

// Every header byte besides the signature and the sizes stays zero. Sizes go through uint32 and
// are written low byte first, so -4 is written as FC FF FF FF.
std::vector<std::uint8_t> PictureBytes(std::int32_t width, std::int32_t height, std::size_t pixelBytes) {
    std::vector<std::uint8_t> bytes(54 + pixelBytes, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    for (int i = 0; i < 4; ++i) {
        bytes[18 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(width) >> (8 * i));
        bytes[22 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (8 * i));
    }
    for (std::size_t i = 0; i < pixelBytes; ++i) {
        // Pixel byte i holds i (mod 256), so a test can tell which byte landed where.
        bytes[54 + i] = static_cast<std::uint8_t>(i);
    }
    return bytes;
}

TEST(CornerPictureTest, SizesMustFitTheBytes) {
    // 5 wide pads to 8 bytes a row.
    const auto picture = render::ParseCornerPicture(PictureBytes(5, 3, 24));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 5);
    EXPECT_EQ(picture->height, 3);
    // Three rows of eight padded bytes make exactly the 24 given.
    ASSERT_EQ(picture->pixels.size(), 24U);
    EXPECT_EQ(picture->pixels[23], 23);
    // Trailing bytes are not taken.
    EXPECT_EQ(render::ParseCornerPicture(PictureBytes(5, 3, 30))->pixels.size(), 24U);

    struct Case {
        std::int32_t width;
        std::int32_t height;
        std::size_t bytes;
    };
    // In order: one byte short, zero width, negative width, negative height, a 5000-wide row with
    // too few bytes, and sizes whose product is far beyond any int. Each must fail.
    for (const Case c : {Case{5, 3, 23}, Case{0, 3, 100}, Case{-4, 3, 100}, Case{4, -1, 100},
                         Case{5000, 1, 6000}, Case{0x7FFFFFFF, 0x7FFFFFFF, 16}}) {
        EXPECT_FALSE(render::ParseCornerPicture(PictureBytes(c.width, c.height, c.bytes)))
            << c.width << " x " << c.height;
    }
    // 53 bytes is one short of the header, so not even the header fits.
    EXPECT_FALSE(render::ParseCornerPicture(std::vector<std::uint8_t>(53, 1)));
}

TEST(CornerPictureTest, ReadsTheFlagsFolder) {
    const testing_support::TempDir folder;
    // Before the Flags folder exists, the read yields nothing.
    EXPECT_FALSE(render::ReadCornerPicture(folder.Path()));
    std::filesystem::create_directories(folder.Path() / "Flags");
    const auto bytes = PictureBytes(4, 2, 8);
    std::ofstream(folder.Path() / "Flags" / "getdata.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto picture = render::ReadCornerPicture(folder.Path());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 4);
}

}  // namespace
