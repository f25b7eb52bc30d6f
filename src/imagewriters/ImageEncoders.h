#pragma once

// The encoders behind EncodeImage, one per format; each takes a picture that
// EncodeImage has checked (non-empty, pixel count matching its size).

#include <string>

#include "imagewriters/ImageWriters.h"

namespace capture {

// Our own writers of the simple formats (PlainImageWriters.cpp).
std::string EncodeTga(const RgbImage& image);
std::string EncodePsd(const RgbImage& image);

// Uncompressed TIFF through libtiff (TiffImageWriter.cpp).
std::string EncodeTiff(const RgbImage& image);

// Through Qt's image writers (QtImageWriters.cpp).
std::string EncodePng(const RgbImage& image);
std::string EncodeJpeg(const RgbImage& image);
std::string EncodeBmp(const RgbImage& image);

}  // namespace capture
