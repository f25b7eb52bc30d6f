#pragma once

#include <string_view>

namespace foundation {

// Whether the bytes of a picture run to the end of its data, by the
// structure of its format: a BMP's pixel rows or compressed runs up to the
// end-of-bitmap code, a JPEG's segments and scans up to the end-of-image
// marker, a GIF's blocks up to the end of its first image. The image readers
// fill what a cut file lacks with grey or leave it unset, so a cut picture is
// refused before it is decoded. Other formats answer true: PNG's reader
// checks its own data, and what no reader takes fails anyway.
bool IsCompletePicture(std::string_view bytes);

}  // namespace foundation
