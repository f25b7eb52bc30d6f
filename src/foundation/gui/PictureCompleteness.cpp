#include "foundation/gui/PictureCompleteness.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace foundation {
namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;
constexpr std::uint32_t kBiAlphaBitFields = 6;
constexpr std::size_t kBmpFileHeader = 14;
constexpr std::uint32_t kBmpCoreHeader = 12;

// Little- and big-endian reads; the caller has checked what is left.
std::uint32_t Le16(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

std::uint32_t Le32(std::string_view bytes, std::size_t at) {
    return Le16(bytes, at) | Le16(bytes, at + 2) << 16;
}

std::uint32_t Be16(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]);
}

unsigned char At(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

// Walks RLE8 or RLE4 runs from `at` to the end-of-bitmap code.
bool RleComplete(std::string_view bytes, std::size_t at, bool fourBits) {
    while (at + 2 <= bytes.size()) {
        const unsigned count = At(bytes, at);
        const unsigned code = At(bytes, at + 1);
        at += 2;
        if (count != 0 || code == 0) {
            continue;  // an encoded run or the end of a line
        }
        if (code == 1) {
            return true;
        }
        if (code == 2) {
            at += 2;  // the offset of a jump
            continue;
        }
        // An absolute run of `code` pixels, padded to a whole word.
        const std::size_t length = fourBits ? (code + 1) / 2 : code;
        at += length + length % 2;
    }
    return false;
}

bool BmpComplete(std::string_view bytes) {
    if (bytes.size() < kBmpFileHeader + 4) {
        return false;
    }
    const std::uint32_t dataAt = Le32(bytes, 10);
    const std::uint32_t headerSize = Le32(bytes, kBmpFileHeader);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = kBiRgb;
    if (headerSize == kBmpCoreHeader) {
        if (bytes.size() < kBmpFileHeader + kBmpCoreHeader) {
            return false;
        }
        width = Le16(bytes, 18);
        height = Le16(bytes, 20);
        bitCount = Le16(bytes, 24);
    } else {
        if (headerSize < 20 || bytes.size() < kBmpFileHeader + 20) {
            return false;
        }
        width = static_cast<std::int32_t>(Le32(bytes, 18));
        height = static_cast<std::int32_t>(Le32(bytes, 22));
        bitCount = Le16(bytes, 28);
        compression = Le32(bytes, 30);
    }
    if (dataAt > bytes.size()) {
        return false;
    }
    if (compression == kBiRle8 || compression == kBiRle4) {
        return RleComplete(bytes, dataAt, compression == kBiRle4);
    }
    if (compression != kBiRgb && compression != kBiBitFields && compression != kBiAlphaBitFields) {
        return true;  // the reader takes no other compression
    }
    // The stride fits in 64 bits, its product with the height need not, so
    // the rows are compared with how many strides the data holds.
    const auto stride = (static_cast<std::uint64_t>(std::abs(width)) * bitCount + 31) / 32 * 4;
    const auto rows = static_cast<std::uint64_t>(std::abs(height));
    return stride == 0 || rows <= (bytes.size() - dataAt) / stride;
}

// Segments up to the end-of-image marker, skipping each scan's coded data
// (where 0xFF is followed by 0 or a restart marker).
bool JpegComplete(std::string_view bytes) {
    std::size_t at = 2;
    while (at < bytes.size()) {
        // Stray bytes before a marker are passed over, as the reader does.
        while (at < bytes.size() && At(bytes, at) != 0xFF) {
            ++at;
        }
        while (at < bytes.size() && At(bytes, at) == 0xFF) {
            ++at;
        }
        if (at >= bytes.size()) {
            return false;
        }
        const unsigned marker = At(bytes, at++);
        if (marker == 0xD9) {
            return true;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue;
        }
        if (at + 2 > bytes.size()) {
            return false;
        }
        const std::size_t length = Be16(bytes, at);
        if (length < 2 || length > bytes.size() - at) {
            return false;
        }
        at += length;
        if (marker == 0xDA) {
            while (at + 1 < bytes.size() && !(At(bytes, at) == 0xFF && At(bytes, at + 1) != 0 &&
                                              (At(bytes, at + 1) < 0xD0 || At(bytes, at + 1) > 0xD7))) {
                at += At(bytes, at) == 0xFF ? 2 : 1;
            }
            if (at + 1 >= bytes.size()) {
                return false;
            }
        }
    }
    return false;
}

// Sub-blocks from `at` to their zero terminator; answers the position after
// it, or 0 when the bytes end first.
std::size_t SkipSubBlocks(std::string_view bytes, std::size_t at) {
    while (at < bytes.size()) {
        const std::size_t length = At(bytes, at++);
        if (length == 0) {
            return at;
        }
        at += length;
    }
    return 0;
}

std::size_t ColourTableSize(unsigned flags) {
    return flags & 0x80 ? 3 * (std::size_t{2} << (flags & 0x07)) : 0;
}

bool GifComplete(std::string_view bytes) {
    constexpr std::size_t kScreenEnd = 13;
    constexpr std::size_t kImageDescriptor = 9;
    if (bytes.size() < kScreenEnd) {
        return false;
    }
    std::size_t at = kScreenEnd + ColourTableSize(At(bytes, 10));
    while (at < bytes.size()) {
        const unsigned block = At(bytes, at++);
        if (block == 0x21) {  // an extension: its label, then sub-blocks
            at = at < bytes.size() ? SkipSubBlocks(bytes, at + 1) : 0;
            if (at == 0) {
                return false;
            }
        } else if (block == 0x2C) {  // the first image: the one that is read
            if (kImageDescriptor > bytes.size() - at) {
                return false;
            }
            at += kImageDescriptor + ColourTableSize(At(bytes, at + kImageDescriptor - 1));
            // The code size, then the coded data.
            return at < bytes.size() && SkipSubBlocks(bytes, at + 1) != 0;
        } else {
            return false;
        }
    }
    return false;
}

}  // namespace

bool IsCompletePicture(std::string_view bytes) {
    if (bytes.starts_with("BM")) {
        return BmpComplete(bytes);
    }
    if (bytes.starts_with("\xFF\xD8")) {
        return JpegComplete(bytes);
    }
    if (bytes.starts_with("GIF8")) {
        return GifComplete(bytes);
    }
    return true;
}

}  // namespace foundation
