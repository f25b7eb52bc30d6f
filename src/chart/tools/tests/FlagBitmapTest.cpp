// The flag picture's 24-bit bitmap reader against files that claim more
// than they hold, and the placeholder a flag shows without a picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "chart/tools/DrawingTool_Rectangle.h"
#include "chart/tools/FlagBitmap.h"
#include "chart/tools/FlagPlaceholder.h"
#include "chart/tools/tests/FakeToolChart.h"

namespace {

void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

void Put16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// A 2 x 2 bitmap, rows bottom-up: bottom row red, green; top row blue,
// white. Each row is 6 bytes of pixels and 2 of padding.
std::string TwoByTwo() {
    std::string b(54 + 16, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, 2);
    Put32(b, 22, 2);
    Put16(b, 26, 1);
    Put16(b, 28, 24);
    const unsigned char pixels[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    for (std::size_t i = 0; i < 16; ++i) {
        b[54 + i] = static_cast<char>(pixels[i]);
    }
    return b;
}

TEST(FlagBitmapTest, AGoodBitmapIsReadTopRowFirst) {
    const auto bitmap = DecodeFlagBitmap(TwoByTwo());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Width(), 2);
    EXPECT_EQ(bitmap->GetPixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(bitmap->GetPixel(1, 0), RGB(255, 255, 255));
    EXPECT_EQ(bitmap->GetPixel(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(bitmap->GetPixel(1, 1), RGB(0, 255, 0));

    // A negative height stores the rows top-down.
    std::string topDown = TwoByTwo();
    Put32(topDown, 22, static_cast<std::uint32_t>(-2));
    const auto flipped = DecodeFlagBitmap(topDown);
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->GetPixel(0, 0), RGB(255, 0, 0));
}

TEST(FlagBitmapTest, AFileThatClaimsMoreThanItHoldsIsRefused) {
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        int bytes;
    };
    for (const Case& c :
         {Case{"not BM", 0, 'X', 1}, Case{"32 bits", 28, 32, 2}, Case{"compressed", 30, 1, 4},
          Case{"two planes", 26, 2, 2}, Case{"no width", 18, 0, 4},
          Case{"too wide", 18, kMaxFlagPictureSide + 1, 4}, Case{"taller than its data", 22, 3, 4},
          Case{"data offset past the end", 10, 1000, 4}, Case{"data offset in the header", 10, 20, 4},
          Case{"short header", 14, 12, 4}}) {
        std::string b = TwoByTwo();
        if (c.bytes == 1) {
            b[c.at] = static_cast<char>(c.value);
        } else if (c.bytes == 2) {
            Put16(b, c.at, static_cast<std::uint16_t>(c.value));
        } else {
            Put32(b, c.at, c.value);
        }
        EXPECT_FALSE(DecodeFlagBitmap(b)) << c.what;
    }
    EXPECT_FALSE(DecodeFlagBitmap(TwoByTwo().substr(0, 60))) << "cut short";
    EXPECT_FALSE(DecodeFlagBitmap("BM")) << "no header";
}

class FlagBitmapFileTest : public tools_test::ToolTest {
protected:
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The test's scratch folder, removed with it.
    const std::filesystem::path m_folder = m_environment.Root();
};

TEST_F(FlagBitmapFileTest, APictureOtherThanABitmapIsDrawnFromTheBitmapBesideIt) {
    // A folder with a dot in its name: only the file's extension changes.
    std::filesystem::create_directories(m_folder / "my.flags");
    const std::filesystem::path picture = Write("my.flags/flag.wmf", "not a bitmap");
    Write("my.flags/flag.bmp", TwoByTwo());
    auto flag = MakeAs<DrawingTool_Rectangle>(kToolFlag);
    flag->SetPicturePath(picture);
    ASSERT_TRUE(flag->LoadPicture());
    const auto bitmap = flag->GetPictureBitmap();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Width(), 2);
    // Decoded once: the same picture on the next draw.
    EXPECT_EQ(flag->GetPictureBitmap(), bitmap);
}

TEST_F(FlagBitmapFileTest, WithoutAReadableBitmapTheFlagShowsThePlaceholder) {
    const std::filesystem::path picture = Write("flag.wmf", "not a bitmap");
    Write("flag.bmp", TwoByTwo().substr(0, 60));
    auto flag = MakeAs<DrawingTool_Rectangle>(kToolFlag);
    flag->SetPicturePath(picture);
    ASSERT_TRUE(flag->LoadPicture());
    // The file was read, but nothing in it can be drawn.
    EXPECT_TRUE(flag->IsPictureFromFile());
    EXPECT_EQ(flag->GetPictureBitmap(), FlagPlaceholderPicture());
    EXPECT_TRUE(flag->ShowsPlaceholder());
    // A bitmap picture file is read itself, and a load forgets the last picture.
    flag->SetPicturePath(Write("direct.bmp", TwoByTwo()));
    flag->LoadPicture();
    ASSERT_TRUE(flag->GetPictureBitmap());
    EXPECT_EQ(flag->GetPictureBitmap()->Width(), 2);
    EXPECT_FALSE(flag->ShowsPlaceholder());
}

TEST_F(FlagBitmapFileTest, AMissingPictureFileLoadsThePlaceholderAndClearsTheFileMark) {
    auto flag = MakeAs<DrawingTool_Rectangle>(kToolFlag);
    flag->SetPicturePath(Write("flag.bmp", TwoByTwo()));
    ASSERT_TRUE(flag->LoadPicture());
    ASSERT_TRUE(flag->IsPictureFromFile());
    EXPECT_FALSE(flag->ShowsPlaceholder());

    // The bitmap beside a missing file is not taken for it.
    flag->SetPicturePath(m_folder / "flag.wmf");
    EXPECT_TRUE(flag->LoadPicture());
    EXPECT_FALSE(flag->IsPictureFromFile());
    EXPECT_EQ(flag->GetPicture(), nullptr);
    const auto placeholder = flag->GetPictureBitmap();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder, FlagPlaceholderPicture());
    EXPECT_EQ(placeholder->Width(), kFlagPlaceholderWidth);
    EXPECT_EQ(placeholder->Height(), kFlagPlaceholderHeight);
    EXPECT_TRUE(flag->ShowsPlaceholder());

    // Other box kinds load no picture at all.
    auto rectangle = MakeAs<DrawingTool_Rectangle>(kToolRectangle);
    rectangle->SetPicturePath(m_folder / "flag.bmp");
    EXPECT_FALSE(rectangle->LoadPicture());
    EXPECT_EQ(rectangle->GetPictureBitmap(), nullptr);
    EXPECT_FALSE(rectangle->ShowsPlaceholder());
}

}  // namespace
