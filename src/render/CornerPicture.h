#pragma once

// The picture the OpenGL view shows in the corner box below the price
// ruler: "getdata.bmp" in the data folder's "Flags" folder, a bitmap file
// whose pixels are taken as one grey level per byte, rows bottom-up, each
// padded to a multiple of 4 bytes. Read once per run; a file whose sizes do
// not fit its bytes is not used.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace render {

struct CornerPicture {
    int width = 0;
    int height = 0;
    // height rows of RowBytes(width) bytes, bottom row first.
    std::vector<std::uint8_t> pixels;

    static std::size_t RowBytes(int width) { return (static_cast<std::size_t>(width) + 3) / 4 * 4; }
};

// The largest side taken; a bigger picture would not fit a corner box.
inline constexpr int kMaxCornerPictureSide = 4096;

// The picture of the file's bytes: width at offset 18 and height at 22
// (32-bit little-endian), pixels from offset 54. None when the bytes are
// too short, a side is not 1 .. kMaxCornerPictureSide, or the pixel bytes
// hold fewer than the padded rows.
std::optional<CornerPicture> ParseCornerPicture(std::span<const std::uint8_t> bytes);

// The picture of "Flags/getdata.bmp" in the folder; none when it cannot be
// read or parsed.
std::optional<CornerPicture> ReadCornerPicture(const std::filesystem::path& dataFolder);

// The data folder's picture, read at the first call of the run.
const std::optional<CornerPicture>& DataFolderCornerPicture();

}  // namespace render
