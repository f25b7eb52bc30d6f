// The image writers of screen capture: each format read back at the size and
// pixels written, by Qt's readers, by libtiff, and for Targa and Photoshop by a
// reader here that follows the format's published layout.
#include "imagewriters/ImageWriters.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "testing/TempDir.h"

namespace {

using capture::ImageFormat;
using capture::RgbImage;

// The channels are ints so that EXPECT_NEAR can subtract them without wrapping.
struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A picture with every pixel different, odd-sized so that padded rows show.
RgbImage Pattern(int width, int height) {
    RgbImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // For 7 x 5 the channels reach at most 185, 167 and 200, so none wraps. Red follows x
            // and green follows y, so every pixel differs. A 7-pixel row is 21 bytes, which a
            // 4-byte-aligned format pads to 24.
            image.pixels.push_back(static_cast<std::uint8_t>(x * 30 + 5));
            image.pixels.push_back(static_cast<std::uint8_t>(y * 40 + 7));
            image.pixels.push_back(static_cast<std::uint8_t>((x + y) * 11 + 90));
        }
    }
    return image;
}

// Flat blocks of colour, which JPEG keeps close.
RgbImage Blocks(int width, int height) {
    RgbImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // 8 x 8 squares alternate between two colours and line up with JPEG's 8 x 8 blocks.
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            image.pixels.push_back(dark ? 30 : 220);
            image.pixels.push_back(dark ? 60 : 200);
            image.pixels.push_back(dark ? 150 : 40);
        }
    }
    return image;
}

Rgb PixelOf(const RgbImage& image, int x, int y) {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) *
        3;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// at() throws out_of_range on a short file, failing the test rather than reading past the string.
unsigned Byte(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes.at(at));
}
std::uint32_t Le16(const std::string& b, std::size_t at) {
    return Byte(b, at) | Byte(b, at + 1) << 8;
}
std::uint32_t Le32(const std::string& b, std::size_t at) {
    return Le16(b, at) | Le16(b, at + 2) << 16;
}
std::uint32_t Be16(const std::string& b, std::size_t at) {
    return Byte(b, at) << 8 | Byte(b, at + 1);
}
std::uint32_t Be32(const std::string& b, std::size_t at) {
    return Be16(b, at) << 16 | Be16(b, at + 2);
}

// QImage::pixel gives each pixel as QRgb whatever the file's stored format, so every Qt-read
// format compares the same way.
RgbImage FromQImage(const QImage& read) {
    RgbImage image{read.width(), read.height(), {}};
    for (int y = 0; y < read.height(); ++y) {
        for (int x = 0; x < read.width(); ++x) {
            const QRgb pixel = read.pixel(x, y);
            image.pixels.push_back(static_cast<std::uint8_t>(qRed(pixel)));
            image.pixels.push_back(static_cast<std::uint8_t>(qGreen(pixel)));
            image.pixels.push_back(static_cast<std::uint8_t>(qBlue(pixel)));
        }
    }
    return image;
}

// Uncompressed truecolour Targa, rows bottom-up unless the descriptor says otherwise.
RgbImage ReadTga(const std::string& b) {
    // Byte 1 is the colour map type, byte 2 the image type and byte 16 the bits per pixel.
    if (Byte(b, 1) != 0 || Byte(b, 2) != 2 || Byte(b, 16) != 24) {
        throw std::runtime_error("not an uncompressed 24-bit Targa file");
    }
    RgbImage image{static_cast<int>(Le16(b, 12)), static_cast<int>(Le16(b, 14)), {}};
    // Bit 0x20 of the descriptor byte marks rows stored from the top.
    const bool topDown = (Byte(b, 17) & 0x20) != 0;
    // Pixels start after the 18-byte header and an image id whose length is byte 0.
    const std::size_t start = 18 + Byte(b, 0);
    for (int y = 0; y < image.height; ++y) {
        const int row = topDown ? y : image.height - 1 - y;
        for (int x = 0; x < image.width; ++x) {
            const std::size_t at = start + (static_cast<std::size_t>(row) * image.width + x) * 3;
            image.pixels.push_back(static_cast<std::uint8_t>(Byte(b, at + 2)));
            image.pixels.push_back(static_cast<std::uint8_t>(Byte(b, at + 1)));
            image.pixels.push_back(static_cast<std::uint8_t>(Byte(b, at)));
        }
    }
    return image;
}

// A flat Photoshop document of 8-bit RGB channels, raw planes.
RgbImage ReadPsd(const std::string& b) {
    // Checks the signature, version 1 at 4, three channels at 12, depth 8 at 22 and colour mode 3
    // at 24; height sits at 14 and width at 18.
    if (b.compare(0, 4, "8BPS") != 0 || Be16(b, 4) != 1 || Be16(b, 12) != 3 || Be16(b, 22) != 8 ||
        Be16(b, 24) != 3) {
        throw std::runtime_error("not a version 1 RGB document of three 8-bit channels");
    }
    RgbImage image{static_cast<int>(Be32(b, 18)), static_cast<int>(Be32(b, 14)), {}};
    std::size_t at = 26;
    // Each section is a 4-byte length followed by that many bytes. The writer leaves all three
    // empty, so the 2-byte compression field sits at 26 + 12 = 38.
    at += 4 + Be32(b, at);  // colour mode data
    at += 4 + Be32(b, at);  // image resources
    at += 4 + Be32(b, at);  // layers and masks
    if (Be16(b, at) != 0) {
        throw std::runtime_error("compressed image data");
    }
    at += 2;
    // Planes are stored whole, one per channel: channel c of pixel i sits at c * plane + i, and
    // the loop interleaves them back.
    const std::size_t plane = static_cast<std::size_t>(image.width) * image.height;
    for (std::size_t i = 0; i < plane; ++i) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            image.pixels.push_back(static_cast<std::uint8_t>(Byte(b, at + channel * plane + i)));
        }
    }
    return image;
}

// A TIFF file as libtiff reads it.
struct TiffFile {
    RgbImage image;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t samplesPerPixel = 0;
    std::uint16_t compression = 0;
    std::uint16_t photometric = 0;
    std::uint16_t resolutionUnit = 0;
    float xResolution = 0;
    float yResolution = 0;
};

TiffFile ReadTiff(const std::filesystem::path& path) {
    // TIFFClose runs on every exit, the throws below included.
    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
    if (!tiff) {
        throw std::runtime_error("libtiff cannot open " + path.string());
    }
    TiffFile file;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, &file.bitsPerSample);
    TIFFGetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &file.samplesPerPixel);
    TIFFGetField(tiff.get(), TIFFTAG_COMPRESSION, &file.compression);
    TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &file.photometric);
    TIFFGetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &file.resolutionUnit);
    TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &file.xResolution);
    TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &file.yResolution);
    file.image.width = static_cast<int>(width);
    file.image.height = static_cast<int>(height);
    // TIFFScanlineSize is the byte count of one stored row; only width * 3 of those bytes are
    // kept.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(tiff.get())));
    for (std::uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tiff.get(), row.data(), y, 0) < 0) {
            throw std::runtime_error("libtiff cannot read row " + std::to_string(y));
        }
        file.image.pixels.insert(file.image.pixels.end(), row.begin(), row.begin() + width * 3);
    }
    return file;
}

class ImageWritersTest : public ::testing::Test {
protected:
    // Writes through WriteImageFile in the format the name's extension selects, so every test here
    // also goes through FormatOfFileName.
    std::filesystem::path Write(const std::string& name, const RgbImage& image) {
        const std::filesystem::path path = m_folder / name;
        const auto format = capture::FormatOfFileName(path);
        EXPECT_TRUE(format.has_value()) << name;
        capture::WriteImageFile(path, image, *format);
        return path;
    }

    testing_support::TempDir m_folder;
};

TEST_F(ImageWritersTest, TheFormatFollowsTheExtensionAfterTheLastPointInAnyCase) {
    const struct {
        const char* name;
        std::optional<ImageFormat> format;
    } cases[] = {
        {"chart.png", ImageFormat::Png},    {"chart.PNG", ImageFormat::Png},
        {"chart.jpg", ImageFormat::Jpeg},   {"chart.JPEG", ImageFormat::Jpeg},
        {"chart.bmp", ImageFormat::Bmp},    {"chart.tif", ImageFormat::Tiff},
        {"chart.Tiff", ImageFormat::Tiff},  {"chart.tga", ImageFormat::Tga},
        {"chart.psd", ImageFormat::Psd},    {"chart.png.gif", std::nullopt},
        {"chart.gif", std::nullopt},        {"chart", std::nullopt},
        {"charts.png/chart", std::nullopt}, {"ES-E-mini 5.5 Minute", std::nullopt},
    };
    for (const auto& c : cases) {
        // "charts.png/chart" has a point only in its folder, and "chart.png.gif" is judged by its
        // last extension alone.
        EXPECT_EQ(capture::FormatOfFileName(c.name), c.format) << c.name;
    }
}

TEST_F(ImageWritersTest, LosslessFormatsReadBackPixelForPixel) {
    const RgbImage image = Pattern(7, 5);
    const struct {
        const char* name;
        RgbImage (*read)(const std::filesystem::path&);
    } cases[] = {
        {"a.png",
         [](const std::filesystem::path& p) {
             return FromQImage(QImage(QString::fromStdString(p.string())));
         }},
        {"a.bmp",
         [](const std::filesystem::path& p) {
             return FromQImage(QImage(QString::fromStdString(p.string())));
         }},
        {"a.tif", [](const std::filesystem::path& p) { return ReadTiff(p).image; }},
        {"a.tga", [](const std::filesystem::path& p) { return ReadTga(ReadFile(p)); }},
        {"a.psd", [](const std::filesystem::path& p) { return ReadPsd(ReadFile(p)); }},
    };
    for (const auto& c : cases) {
        // Write stores the file, and the reader for its format loads it back.
        const RgbImage read = c.read(Write(c.name, image));
        EXPECT_EQ(read.width, 7) << c.name;
        EXPECT_EQ(read.height, 5) << c.name;
        // The bytes must match exactly: no format here may pad, reorder or alter a channel.
        EXPECT_EQ(read.pixels, image.pixels) << c.name;
    }
}

TEST_F(ImageWritersTest, JpegReadsBackAtItsSizeWithColoursCloseAt72Dpi) {
    const RgbImage image = Blocks(33, 17);
    const std::filesystem::path path = Write("a.jpeg", image);
    const QImage read(QString::fromStdString(path.string()), "JPEG");
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.width(), 33);
    EXPECT_EQ(read.height(), 17);
    const RgbImage back = FromQImage(read);
    // Each point lies inside one square, away from the colour edges where JPEG blurs; each channel
    // may be off by 20 levels.
    for (const auto& [x, y] : {std::pair{2, 2}, {12, 3}, {3, 12}, {20, 10}, {28, 4}}) {
        const Rgb want = PixelOf(image, x, y);
        const Rgb got = PixelOf(back, x, y);
        EXPECT_NEAR(got.r, want.r, 20) << x << "," << y;
        EXPECT_NEAR(got.g, want.g, 20) << x << "," << y;
        EXPECT_NEAR(got.b, want.b, 20) << x << "," << y;
    }
    // The JFIF header: dots per inch, 72 by 72.
    const std::string bytes = ReadFile(path);
    // The JFIF header follows the 2-byte start marker, the segment marker and its 2-byte length.
    // The identifier is at 6 and the units at 13, where 1 means dots per inch. Horizontal and
    // vertical density follow at 14 and 16.
    ASSERT_EQ(bytes.compare(6, 5, std::string("JFIF\0", 5)), 0);
    EXPECT_EQ(Byte(bytes, 13), 1u);
    EXPECT_EQ(Be16(bytes, 14), 72u);
    EXPECT_EQ(Be16(bytes, 16), 72u);
}

TEST_F(ImageWritersTest, JpegIsWrittenAtQuality80) {
    // libjpeg scales its standard luminance table by the quality: at 80 the
    // first entry (16) becomes 16 * 40 / 100 = 6.
    const std::string bytes = ReadFile(Write("q.jpg", Blocks(16, 16)));
    // After the table marker come a 2-byte length and one precision-and-id byte, so the first
    // entry is at offset 5.
    const std::size_t table = bytes.find("\xFF\xDB");
    ASSERT_NE(table, std::string::npos);
    EXPECT_EQ(Byte(bytes, table + 5), 6u);
}

TEST_F(ImageWritersTest, HeadersTellTruecolourAndThe72DpiResolutionWhereTheFormatHasOne) {
    const RgbImage image = Pattern(3, 2);
    const std::string png = ReadFile(Write("h.png", image));
    // The 8-byte signature, the chunk's length and type, and the 4-byte width and height put the
    // PNG header's bit depth at 24 and its colour type at 25.
    EXPECT_EQ(Byte(png, 24), 8u) << "bit depth";
    EXPECT_EQ(Byte(png, 25), 2u) << "truecolour, no palette";
    EXPECT_EQ(png.find("PLTE"), std::string::npos);
    EXPECT_EQ(png.find("gAMA"), std::string::npos);
    const std::size_t phys = png.find("pHYs");
    ASSERT_NE(phys, std::string::npos);
    // pHYs + 4 is the horizontal pixels per unit; pHYs + 12 is the unit byte, after two 4-byte
    // counts.
    EXPECT_EQ(Be32(png, phys + 4), 2835u);
    EXPECT_EQ(Byte(png, phys + 12), 1u) << "per metre";

    const std::string bmp = ReadFile(Write("h.bmp", image));
    // In the BMP header the file size is at 2, the bits per pixel at 28 and the horizontal pixels
    // per metre at 38.
    EXPECT_EQ(Le16(bmp, 28), 24u) << "bits per pixel";
    EXPECT_EQ(Le32(bmp, 38), 2835u);
    EXPECT_EQ(Le32(bmp, 2), bmp.size());

    const TiffFile tiff = ReadTiff(Write("h.tiff", image));
    EXPECT_EQ(tiff.bitsPerSample, 8);
    EXPECT_EQ(tiff.samplesPerPixel, 3);
    EXPECT_EQ(tiff.photometric, PHOTOMETRIC_RGB);
    EXPECT_EQ(tiff.compression, COMPRESSION_NONE);
    EXPECT_EQ(tiff.resolutionUnit, RESUNIT_INCH);
    EXPECT_EQ(tiff.xResolution, 72.0f);
    EXPECT_EQ(tiff.yResolution, 72.0f);
}

TEST_F(ImageWritersTest, AFailedWriteThrowsAndLeavesTheOldFileAsItWas) {
    const std::filesystem::path path = m_folder / "old.png";
    { std::ofstream(path) << "old picture"; }
    // Each bad picture is refused before any file is opened: an empty one, one a byte short, and
    // one of 70,000 columns, past Targa's 65,535.
    EXPECT_THROW(capture::WriteImageFile(path, RgbImage{}, ImageFormat::Png), std::invalid_argument);
    RgbImage wrongSize = Pattern(4, 4);
    wrongSize.pixels.pop_back();
    EXPECT_THROW(capture::WriteImageFile(path, wrongSize, ImageFormat::Bmp), std::invalid_argument);
    RgbImage tooWide{70000, 1, std::vector<std::uint8_t>(70000 * 3)};
    EXPECT_THROW(capture::WriteImageFile(path, tooWide, ImageFormat::Tga), std::invalid_argument);
    EXPECT_EQ(ReadFile(path), "old picture");
    // A missing folder makes the file write itself fail, with system_error.
    EXPECT_THROW(
        capture::WriteImageFile(m_folder / "no such folder" / "a.png", Pattern(2, 2), ImageFormat::Png),
        std::system_error);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path()), {}), 1)
        << "no temporary file left behind";
}

}  // namespace
