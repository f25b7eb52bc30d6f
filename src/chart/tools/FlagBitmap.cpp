/*
 * Turns the bytes of an uncompressed 24-bit BMP file into a plat::GdiBitmap with the top row
 * first, and answers none for any file whose header does not fit the bytes it comes with. Two
 * little-endian readers pull header fields out of the bytes. DecodeFlagBitmap checks the
 * signature, header size, planes, bit depth, compression, sides and the extent of the row data.
 * Only then does it copy each pixel's blue, green and red bytes into the bitmap's words.
 */
#include "chart/tools/FlagBitmap.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;

// Reads a little-endian 32-bit value at at; string_view's operator[] does no bounds check, so the
// caller must already know four bytes exist there.
std::uint32_t U32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t U16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

}  // namespace

std::optional<plat::GdiBitmap> DecodeFlagBitmap(std::string_view bytes) {
    if (bytes.size() < kFileHeaderBytes + kInfoHeaderBytes || bytes.substr(0, 2) != "BM") {
        return std::nullopt;
    }
    // The fields sit at fixed offsets (data offset 10, info header size 14, width 18, height 22),
    // all inside the 54 bytes checked above.
    const std::uint64_t offset = U32(bytes, 10);
    const std::uint32_t headerSize = U32(bytes, 14);
    const auto width = static_cast<std::int32_t>(U32(bytes, 18));
    const auto storedHeight = static_cast<std::int32_t>(U32(bytes, 22));
    // Planes must be 1, bits per pixel 24 and compression 0; a header longer than 40 bytes is
    // accepted, and the offset check below keeps it out of the pixel data.
    if (headerSize < kInfoHeaderBytes || U16(bytes, 26) != 1 || U16(bytes, 28) != 24 || U32(bytes, 30) != 0) {
        return std::nullopt;
    }
    // A negative height stores the rows top-down.
    const bool topDown = storedHeight < 0;
    // Taken on a 64-bit copy, so a stored INT32_MIN turns positive instead of overflowing, and the
    // side limit then refuses it.
    const std::int64_t height = std::llabs(static_cast<std::int64_t>(storedHeight));
    if (width < 1 || width > kMaxFlagPictureSide || height < 1 || height > kMaxFlagPictureSide) {
        return std::nullopt;
    }
    // Each row's 3 * width bytes, rounded up to a multiple of 4: width 2 gives 6 bytes of pixels
    // and a stride of 8.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * 3 + 3) & ~std::uint64_t{3};
    // The offset must lie after both headers and inside the bytes, and all rows must fit after it.
    // The subtraction cannot wrap because offset <= size is tested first, and 64-bit products keep
    // 8192 * 8192 * 3 from overflowing.
    if (offset < kFileHeaderBytes + headerSize || offset > bytes.size() ||
        stride * static_cast<std::uint64_t>(height) > bytes.size() - offset) {
        return std::nullopt;
    }
    plat::GdiBitmap bitmap(width, static_cast<int>(height));
    std::uint32_t* out = bitmap.Bits();
    for (std::int64_t row = 0; row < height; ++row) {
        // A bottom-up file stores the top row last, so output row 0 reads stored row height - 1.
        const std::int64_t stored = topDown ? row : height - 1 - row;
        const std::size_t at = static_cast<std::size_t>(offset + static_cast<std::uint64_t>(stored) * stride);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t p = at + static_cast<std::size_t>(x) * 3;
            const auto blue = static_cast<unsigned char>(bytes[p]);
            const auto green = static_cast<unsigned char>(bytes[p + 1]);
            const auto red = static_cast<unsigned char>(bytes[p + 2]);
            out[row * width + x] = plat::GdiBitmap::ToWord(RGB(red, green, blue));
        }
    }
    return bitmap;
}
