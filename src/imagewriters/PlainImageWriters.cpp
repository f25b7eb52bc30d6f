// The formats simple enough to write by hand: Truevision Targa and a flat
// Photoshop document.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "imagewriters/ImageEncoders.h"

namespace capture {

namespace {

void PutLe16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void PutBe16(std::string& out, std::uint32_t value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void PutBe32(std::string& out, std::uint32_t value) {
    PutBe16(out, value >> 16);
    PutBe16(out, value & 0xFFFF);
}

const std::uint8_t* Row(const RgbImage& image, int y) {
    return image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 3;
}

void CheckSize(const RgbImage& image, int largest, const char* format) {
    if (image.width > largest || image.height > largest) {
        throw std::invalid_argument(std::string("the picture is too large for a ") + format + " file");
    }
}

// Bottom-up rows of blue, green, red.
void PutBgrRowsBottomUp(std::string& out, const RgbImage& image) {
    for (int y = image.height - 1; y >= 0; --y) {
        const std::uint8_t* pixel = Row(image, y);
        for (int x = 0; x < image.width; ++x, pixel += 3) {
            out += static_cast<char>(pixel[2]);
            out += static_cast<char>(pixel[1]);
            out += static_cast<char>(pixel[0]);
        }
    }
}

}  // namespace

std::string EncodeTga(const RgbImage& image) {
    CheckSize(image, 0xFFFF, "Targa");
    std::string out;
    out.reserve(18 + image.pixels.size());
    out += '\0';          // no image id
    out += '\0';          // no colour map
    out += '\x02';        // uncompressed truecolour
    out.append(5, '\0');  // colour map start, length and entry size: none
    PutLe16(out, 0);      // x origin
    PutLe16(out, 0);      // y origin
    PutLe16(out, static_cast<std::uint32_t>(image.width));
    PutLe16(out, static_cast<std::uint32_t>(image.height));
    out += '\x18';  // 24 bits per pixel
    out += '\0';    // no alpha, rows from the bottom
    PutBgrRowsBottomUp(out, image);
    return out;
}

std::string EncodePsd(const RgbImage& image) {
    // Version 1 documents hold at most 30,000 pixels a side.
    CheckSize(image, 30000, "Photoshop");
    std::string out;
    out.reserve(26 + 4 * 3 + 2 + image.pixels.size());
    out += "8BPS";
    PutBe16(out, 1);  // version
    out.append(6, '\0');
    PutBe16(out, 3);  // channels
    PutBe32(out, static_cast<std::uint32_t>(image.height));
    PutBe32(out, static_cast<std::uint32_t>(image.width));
    PutBe16(out, 8);  // bits per channel
    PutBe16(out, 3);  // RGB colour mode
    PutBe32(out, 0);  // colour mode data
    PutBe32(out, 0);  // image resources (no resolution)
    PutBe32(out, 0);  // layers and masks: a flat document
    PutBe16(out, 0);  // raw image data, one plane per channel
    for (int channel = 0; channel < 3; ++channel) {
        for (int y = 0; y < image.height; ++y) {
            const std::uint8_t* pixel = Row(image, y) + channel;
            for (int x = 0; x < image.width; ++x, pixel += 3) {
                out += static_cast<char>(*pixel);
            }
        }
    }
    return out;
}

}  // namespace capture
