/*
 * Turns the corner picture's file into a CornerPicture. ReadCornerPicture checks the file's size,
 * reads all of its bytes and hands them to ParseCornerPicture, which reads the two sides and
 * copies exactly the padded pixel rows. DataFolderCornerPicture keeps the first result, found or
 * not, for the rest of the run.
 */
#include "render/CornerPicture.h"

#include <fstream>
#include <iterator>

#include "foundation/Folders.h"

namespace render {
namespace {

constexpr std::size_t kWidthOffset = 18;
constexpr std::size_t kHeightOffset = 22;
constexpr std::size_t kPixelOffset = 54;
// A picture file is small; anything far larger is not one.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// Assembles the four bytes lowest first; the caller must keep offset + 3 inside the span.
std::int32_t ReadInt32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    const std::uint32_t value = std::uint32_t{bytes[offset]} | (std::uint32_t{bytes[offset + 1]} << 8) |
                                (std::uint32_t{bytes[offset + 2]} << 16) | (std::uint32_t{bytes[offset + 3]} << 24);
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<CornerPicture> ParseCornerPicture(std::span<const std::uint8_t> bytes) {
    // Requiring the 54 header bytes also covers both ReadInt32 calls, whose last bytes lie at 21
    // and 25.
    if (bytes.size() < kPixelOffset) {
        return std::nullopt;
    }
    const std::int32_t width = ReadInt32(bytes, kWidthOffset);
    const std::int32_t height = ReadInt32(bytes, kHeightOffset);
    // A side with its top bit set reads as negative and is refused here.
    if (width < 1 || height < 1 || width > kMaxCornerPictureSide || height > kMaxCornerPictureSide) {
        return std::nullopt;
    }
    // For example, width 5 and height 3 give rows of 8 bytes and 24 bytes in all; the side limit
    // keeps this product far from overflowing.
    const std::size_t needed = CornerPicture::RowBytes(width) * static_cast<std::size_t>(height);
    // The subtraction cannot wrap, since the size is at least 54 here; bytes past the needed rows
    // are ignored.
    if (bytes.size() - kPixelOffset < needed) {
        return std::nullopt;
    }
    CornerPicture picture;
    picture.width = width;
    picture.height = height;
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(kPixelOffset);
    picture.pixels.assign(first, first + static_cast<std::ptrdiff_t>(needed));
    return picture;
}

std::optional<CornerPicture> ReadCornerPicture(const std::filesystem::path& dataFolder) {
    const std::filesystem::path path = dataFolder / "Flags" / "getdata.bmp";
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A missing file fails file_size. The size limit stops a huge file from being read whole into
    // memory.
    if (error || size > kMaxFileBytes) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return ParseCornerPicture(bytes);
}

const std::optional<CornerPicture>& DataFolderCornerPicture() {
    // Initialised once, on the first call; a failed read is kept as none and never retried.
    static const std::optional<CornerPicture> picture = ReadCornerPicture(GetDataFolder(false));
    return picture;
}

}  // namespace render
