// Walks the structure of any bytes as a picture file: pictures come from
// files the user picks and from downloads, so no length in them may lead the
// walk outside the data.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/gui/PictureCompleteness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    foundation::IsCompletePicture(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
