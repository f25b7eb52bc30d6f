#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace capture {

// A picture as the writers take it: 24-bit RGB, rows from the top, three
// bytes (red, green, blue) per pixel, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width x height x 3 bytes
};

enum class ImageFormat { Bmp, Png, Jpeg, Tiff, Tga, Psd };

// The quality of the JPEG files written.
inline constexpr int kJpegQuality = 80;
// The resolution written into every format that holds one, in dots per inch.
inline constexpr int kResolutionDpi = 72;

// The format of a file name by its extension (the text after the last point
// of the name), in any letter case: "bmp", "png", "jpg" or "jpeg", "tif" or
// "tiff", "tga", "psd". nullopt for any other extension or none.
std::optional<ImageFormat> FormatOfFileName(const std::filesystem::path& path);

// The file's bytes in the format: BMP, TIFF (uncompressed) and Targa at 24
// bits per pixel, PNG as 8-bit truecolour without palette or gamma, JPEG at
// quality 80, and a flat Photoshop document with three 8-bit channels. All
// but the Photoshop document carry the 72 dpi resolution. Throws
// std::invalid_argument for an empty picture, one whose pixel count does not
// match its size or one too large for the format, and std::runtime_error when
// the encoder fails.
std::string EncodeImage(const RgbImage& image, ImageFormat format);

// Encodes the picture and replaces the file with it through a temporary file
// and a rename, so a failed write leaves any old file as it was. Throws as
// EncodeImage, and std::system_error when the file cannot be written.
void WriteImageFile(const std::filesystem::path& path, const RgbImage& image, ImageFormat format);

}  // namespace capture
