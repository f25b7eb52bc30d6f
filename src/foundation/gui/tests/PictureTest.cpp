/*
 * Tests Picture from loading to drawing, and IsCompletePicture on handmade BMP headers. Pictures
 * are mostly made in memory by encoding QImages with Qt's writers; a GIF and an RLE8 BMP are
 * carried as built bytes. Loads go through file name, memory, std::istream and open FILE, and the
 * tests check what is held after a failure as well as after success. They also check sizes in
 * hi-metric units, sharing between copies, the search for a file ending and where a stretched
 * picture lands.
 */
#include "foundation/gui/Picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/gui/PictureCompleteness.h"
#include "testing/TempDir.h"

namespace {

// A 1 by 1 GIF: Qt writes no GIF, so the test carries one.
const std::string kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    43);

// Writes the low `bytes` bytes of value, lowest first, as BMP fields hold them: Le(0x1234, 2) is
// "\x34\x12".
std::string Le(std::uint32_t value, int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i) {
        text += static_cast<char>(value >> (8 * i));
    }
    return text;
}

// A 2 by 2 BMP of 8-bit runs: each row two red pixels, then the end of the
// bitmap.
std::string Rle8Bmp() {
    // Both strings are given their lengths because they hold zero bytes, which would otherwise end
    // them.
    const std::string palette("\x00\x00\x00\x00\x00\x00\xff\x00", 8);
    const std::string runs("\x02\x01\x00\x00\x02\x01\x00\x00\x00\x01", 10);
    // A 14-byte file header and a 40-byte info header come before the 8-byte palette, so the runs
    // start at 62.
    const std::uint32_t dataAt = 14 + 40 + palette.size();
    // After "BM" come the file size, a reserved word and the data offset, then the info header:
    // its size 40, width 2, height 2, one plane, 8 bits, compression 1 for RLE8, the runs' size,
    // two zero resolutions, two palette colours and none marked important.
    return "BM" + Le(dataAt + runs.size(), 4) + Le(0, 4) + Le(dataAt, 4) + Le(40, 4) + Le(2, 4) + Le(2, 4) +
           Le(1, 2) + Le(8, 2) + Le(1, 4) + Le(runs.size(), 4) + Le(0, 4) + Le(0, 4) + Le(2, 4) + Le(0, 4) +
           palette + runs;
}

QImage Noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t seed = 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each pixel takes the next value of a linear congruential sequence from a fixed seed,
            // so the image is the same on every run and varies from pixel to pixel.
            seed = seed * 1664525 + 1013904223;
            image.setPixel(x, y, seed >> 8);
        }
    }
    return image;
}

QImage Solid(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

std::string Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT rather than ASSERT, since ASSERT's bare return cannot leave a function that answers a
    // value.
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes.toStdString();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

FilePtr Open(const std::filesystem::path& path) {
    // The deleter closes the file when the pointer goes; a failed fopen gives a null pointer,
    // which unique_ptr never passes to its deleter.
    return FilePtr(std::fopen(path.c_str(), "rb"), &std::fclose);
}

QSize SizeOf(const Picture& picture) {
    return picture.Image().size();
}

TEST(Picture, LoadsEachFormatFromEverySource) {
    testing_support::TempDir dir;
    struct Format {
        const char* name;
        std::string bytes;
        QSize size;
    };
    // Each format is written to a file named by its ending, then loaded through all four sources.
    const Format formats[] = {
        {"bmp", Encode(Solid(6, 4, Qt::red), "BMP"), QSize(6, 4)},
        {"rle", Rle8Bmp(), QSize(2, 2)},
        {"gif", kGif, QSize(1, 1)},
        {"jpg", Encode(Solid(6, 4, Qt::red), "JPEG"), QSize(6, 4)},
        {"png", Encode(Solid(6, 4, Qt::red), "PNG"), QSize(6, 4)},
    };
    using Load = std::function<bool(Picture&, const std::filesystem::path&, const std::string&)>;
    const std::pair<const char*, Load> sources[] = {
        {"file name", [](Picture& p, const auto& path, const auto&) { return p.LoadFromFileName(path); }},
        {"memory", [](Picture& p, const auto&, const auto& bytes) { return p.LoadFromMemory(bytes); }},
        {"stream",
         [](Picture& p, const auto&, const auto& bytes) {
             std::istringstream stream(bytes);
             return p.LoadFromStream(stream, 0);
         }},
        {"open file",
         [](Picture& p, const auto& path, const auto&) { return p.LoadFromFile(Open(path).get(), 0); }},
    };
    for (const Format& format : formats) {
        const std::filesystem::path path = dir / (std::string("picture.") + format.name);
        WriteFile(path, format.bytes);
        for (const auto& [source, load] : sources) {
            Picture picture;
            EXPECT_TRUE(load(picture, path, format.bytes)) << format.name << " from " << source;
            EXPECT_EQ(SizeOf(picture), format.size) << format.name << " from " << source;
        }
    }
}

TEST(Picture, SizeInHiMetricFollowsThePicturesResolution) {
    QImage at200 = Solid(100, 50, Qt::red);
    // 7874 dots per meter times 0.0254 is 200 per inch; 100 pixels at 200 per inch are half an
    // inch, 12.7 millimetres, which is 1270 hundredths of a millimetre.
    at200.setDotsPerMeterX(7874);  // 200 dots per inch
    at200.setDotsPerMeterY(7874);
    QImage at300 = Solid(300, 150, Qt::red);
    // 11811 dots per meter is 300 per inch, so 300 by 150 pixels are 1 by 0.5 inch, 2540 by 1270.
    at300.setDotsPerMeterX(11811);
    at300.setDotsPerMeterY(11811);
    // A BMP whose resolution fields are 0 has no resolution of its own.
    std::string bmp = Encode(Solid(100, 50, Qt::red), "BMP");
    // Bytes 38 to 45 are the info header's horizontal and vertical pixels per meter.
    bmp.replace(38, 8, std::string(8, '\0'));
    struct Case {
        const char* name;
        std::string bytes;
        LONG width;
        LONG height;
    };
    // The BMP and GIF figures agree with 96 pixels to the inch: 100 pixels give 100 / 96 × 2540 ≈
    // 2646, and one pixel ≈ 26.
    const Case cases[] = {
        {"png at 200 dpi", Encode(at200, "PNG"), 1270, 635},
        {"jpeg at 300 dpi", Encode(at300, "JPEG"), 2540, 1270},
        {"bmp without resolution", bmp, 2646, 1323},
        {"gif", kGif, 26, 26},
    };
    for (const Case& c : cases) {
        Picture picture;
        ASSERT_TRUE(picture.LoadFromMemory(c.bytes)) << c.name;
        LONG width = 0;
        LONG height = 0;
        EXPECT_TRUE(picture.GetSizeHiMetric(width, height)) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }

    const Picture empty;
    LONG width = 7;
    LONG height = 7;
    // An empty picture fails and sets both sizes to 0, over the 7 they held before.
    EXPECT_FALSE(empty.GetSizeHiMetric(width, height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(Picture, BadDataFailsAndKeepsTheHeldPicture) {
    // Noise, so that a cut falls in the coded data, which the readers would
    // fill up with grey or leave unset.
    const std::string jpeg = Encode(Noise(64, 64), "JPEG");
    const std::string png = Encode(Noise(64, 64), "PNG");
    const std::string bmp = Encode(Noise(64, 64), "BMP");
    const std::string rle = Rle8Bmp();
    // A BMP header that claims 30000 by 30000 pixels and carries none.
    std::string huge = Encode(Solid(1, 1, Qt::red), "BMP").substr(0, 54);
    // Bytes 18 to 25 are the width and height fields; substr kept only the 54 header bytes, so no
    // pixel data follows.
    huge.replace(18, 8, std::string("\x30\x75\x00\x00\x30\x75\x00\x00", 8));
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", "this is no picture at all, just text"},
        {"truncated jpeg", jpeg.substr(0, jpeg.size() / 2)},
        {"truncated png", png.substr(0, png.size() / 2)},
        {"truncated bmp", bmp.substr(0, bmp.size() - 1)},
        {"runs without their end", rle.substr(0, rle.size() - 2)},
        {"truncated gif", kGif.substr(0, 40)},
        {"jpeg without its end", jpeg.substr(0, jpeg.size() - 2)},
        {"header only", jpeg.substr(0, 20)},
        {"huge bmp", huge},
        {"metafile", std::string("\xd7\xcd\xc6\x9a\x00\x00", 6) + std::string(40, '\0')},
        {"icon", Encode(Solid(16, 16, Qt::red), "ICO")},
        {"empty", ""},
    };
    for (const auto& [name, bytes] : cases) {
        Picture picture;
        // Each case starts out holding the GIF, so that a failed load can be seen to leave it in
        // place.
        ASSERT_TRUE(picture.LoadFromMemory(kGif));
        // An unchanged cache key after the failed loads shows the same image data is still held,
        // not merely one of the same size.
        const qint64 held = picture.Image().cacheKey();
        EXPECT_FALSE(picture.LoadFromMemory(bytes)) << name;
        std::istringstream stream(bytes);
        // The same bytes must fail through a stream as well.
        EXPECT_FALSE(picture.LoadFromStream(stream, 0)) << name;
        EXPECT_EQ(picture.Image().cacheKey(), held) << name;
    }
}

// Row sizes whose product with the height leaves 64 bits: the check must not
// overflow into "complete" for a header with no pixel data at all.
TEST(Picture, CompletenessOfHugeBmpRowsDoesNotOverflow) {
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        std::uint16_t bitCount;
        std::size_t dataBytes;
        bool complete;
    };
    // For {2, 2, 24, 16}, a row is (2 × 24 + 31) / 32 × 4 = 8 bytes and 16 / 8 = 2 rows are held,
    // enough for the height; 15 bytes hold only 1. In the first case a row of about 2^44 bytes
    // against no data holds none; with width 0 a row is 0 bytes and the picture counts as
    // complete.
    const Case cases[] = {
        {0x7fffffff, 0x7fffffff, 65535, 0, false},
        {0x7fffffff, 0x80000000, 65535, 64, false},  // the height taken as -2^31
        {0x7fffffff, 1, 32, 64, false},
        {2, 2, 24, 16, true},  // two rows of 8 bytes, padded to words
        {2, 2, 24, 15, false},
        {0, 0x7fffffff, 24, 0, true},  // no pixels: nothing to miss
    };
    for (const Case& c : cases) {
        // A 14-byte file header and a 20-byte info header put the data at 34; the header stops
        // after the compression field, 0, which takes IsCompletePicture's uncompressed path.
        const std::string bmp = "BM" + Le(34 + c.dataBytes, 4) + Le(0, 4) + Le(34, 4) + Le(20, 4) +
                                Le(c.width, 4) + Le(c.height, 4) + Le(1, 2) + Le(c.bitCount, 2) + Le(0, 4) +
                                std::string(c.dataBytes, '\0');
        EXPECT_EQ(foundation::IsCompletePicture(bmp), c.complete)
            << c.width << " x " << c.height << " x " << c.bitCount << " with " << c.dataBytes;
    }
}

TEST(Picture, CopiesShareTheImageUntilOneLoadsAnother) {
    Picture original;
    ASSERT_TRUE(original.LoadFromMemory(Encode(Solid(6, 4, Qt::red), "PNG")));
    Picture copy = original;
    // Equal bit pointers show that the copy shares the original's pixel data instead of holding
    // its own.
    EXPECT_EQ(copy.Image().constBits(), original.Image().constBits());

    // Loading into the copy replaces only its image; the original keeps its own.
    ASSERT_TRUE(copy.LoadFromMemory(kGif));
    EXPECT_EQ(SizeOf(original), QSize(6, 4));
    EXPECT_EQ(SizeOf(copy), QSize(1, 1));

    // Assigning back makes the two share again.
    copy = original;
    EXPECT_EQ(copy.Image().constBits(), original.Image().constBits());
}

TEST(Picture, FileNameWithoutEndingTriesEachEndingInTurn) {
    testing_support::TempDir dir;
    // The folder holds endings in several cases and one name with two files, the GIF one of which
    // is no picture.
    WriteFile(dir / "photo.bmp", Encode(Solid(2, 2, Qt::red), "BMP"));
    WriteFile(dir / "PHOTO.GIF", kGif);
    WriteFile(dir / "only.Png", Encode(Solid(3, 3, Qt::red), "PNG"));
    WriteFile(dir / "wide.jpeg", Encode(Solid(5, 1, Qt::red), "JPEG"));
    WriteFile(dir / "half.bmp", Encode(Solid(4, 4, Qt::red), "BMP"));
    WriteFile(dir / "half.gif", "no picture");
    struct Case {
        const char* path;
        bool loaded;
        QSize size;  // of the picture held afterwards
    };
    const Case cases[] = {
        {"photo.bmp", true, QSize(2, 2)},  // an ending: that file only
        {"photo", true, QSize(1, 1)},      // .BMP, then .GIF, which remains
        {"Only", true, QSize(3, 3)},       // names match in any case
        {"wide.jpeg", true, QSize(5, 1)},  // the five-letter ending counts too
        {"half", false, QSize(4, 4)},      // the last file found fails: its result, the earlier picture
        {"missing", false, QSize(0, 0)},  {"missing.gif", false, QSize(0, 0)}, {"", false, QSize(0, 0)},
    };
    for (const Case& c : cases) {
        Picture picture;
        // Each case uses a fresh Picture, so the size afterwards shows what that one load left.
        EXPECT_EQ(picture.LoadFromFileName(dir / c.path), c.loaded) << c.path;
        EXPECT_EQ(SizeOf(picture), c.size) << c.path;
    }
    Picture missingFolder;
    // A missing folder fails like a missing file.
    EXPECT_FALSE(missingFolder.LoadFromFileName(dir / "no such folder" / "photo"));
}

TEST(Picture, FilesAndStreamsReadTheirCountFromWhereTheyStand) {
    testing_support::TempDir dir;
    const std::string png = Encode(Solid(6, 4, Qt::red), "PNG");
    WriteFile(dir / "packed.bin", "head" + png + "tail");

    Picture picture;
    FilePtr file = Open(dir / "packed.bin");
    // Skips the four bytes of "head" so that the PNG begins at the file position.
    std::fseek(file.get(), 4, SEEK_SET);
    EXPECT_TRUE(picture.LoadFromFile(file.get(), png.size()));
    // The file is left just past the counted bytes, before "tail".
    EXPECT_EQ(std::ftell(file.get()), static_cast<long>(4 + png.size()));
    std::fseek(file.get(), 4, SEEK_SET);
    EXPECT_TRUE(picture.LoadFromFile(file.get(), 0)) << "the rest of the file, trailing bytes and all";
    std::fseek(file.get(), 4, SEEK_SET);
    EXPECT_FALSE(picture.LoadFromFile(file.get(), png.size() / 2)) << "a count that cuts the picture";
    // A count over kMaxBytes fails whatever the file holds.
    EXPECT_FALSE(picture.LoadFromFile(file.get(), Picture::kMaxBytes + 1));
    EXPECT_FALSE(picture.LoadFromFile(nullptr, 0));
    std::fseek(file.get(), 0, SEEK_END);
    EXPECT_FALSE(picture.LoadFromFile(file.get(), 0)) << "nothing left to read";

    std::istringstream stream(png + "tail");
    // Reads exactly png.size() bytes, leaving "tail" in the stream.
    EXPECT_TRUE(picture.LoadFromStream(stream, png.size()));
    std::string rest;
    stream >> rest;
    EXPECT_EQ(rest, "tail");
    std::istringstream big(png);
    EXPECT_FALSE(picture.LoadFromStream(big, Picture::kMaxBytes + 1));
    // After the failed loads the picture still holds the 6 by 4 PNG from the last successful one.
    EXPECT_EQ(SizeOf(picture), QSize(6, 4));
}

TEST(Picture, BuiltInPlaceholder) {
    Picture picture;
    // An id other than kPlaceholderId fails and leaves the picture empty.
    EXPECT_FALSE(picture.LoadBuiltIn(1423));
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_TRUE(picture.LoadBuiltIn(Picture::kPlaceholderId));
    EXPECT_FALSE(picture.IsEmpty());
    LONG width = 0;
    LONG height = 0;
    EXPECT_TRUE(picture.GetSizeHiMetric(width, height));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}

TEST(Picture, RenderStretchesIntoTheRectangle) {
    Picture picture;
    ASSERT_TRUE(picture.LoadFromMemory(Encode(Solid(2, 2, Qt::red), "PNG")));
    QImage canvas = Solid(40, 20, Qt::white);
    {
        QPainter painter(&canvas);
        // The 2 by 2 picture is stretched over x 10 to 29 and y 5 to 14.
        picture.Render(painter, QRect(10, 5, 20, 10));
        // An empty picture draws nothing, even over the whole canvas.
        Picture().Render(painter, QRect(0, 0, 40, 20));
    }
    // Two opposite corners inside the rectangle, then one pixel past each edge: left, right, above
    // and below.
    const std::pair<QPoint, QColor> probes[] = {
        {{10, 5}, Qt::red},   {{29, 14}, Qt::red},  {{9, 5}, Qt::white},
        {{30, 5}, Qt::white}, {{10, 4}, Qt::white}, {{10, 15}, Qt::white},
    };
    for (const auto& [at, color] : probes) {
        EXPECT_EQ(canvas.pixelColor(at), color) << at.x() << "," << at.y();
    }
}

}  // namespace
