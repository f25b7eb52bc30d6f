// Reads any bytes as the corner picture file: a picture it takes has sides
// within bounds and exactly the padded rows its sizes promise, all of them
// taken from the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "render/CornerPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto picture = render::ParseCornerPicture(std::span<const std::uint8_t>(data, size));
    if (!picture) {
        return 0;
    }
    if (picture->width < 1 || picture->height < 1 || picture->width > render::kMaxCornerPictureSide ||
        picture->height > render::kMaxCornerPictureSide) {
        std::abort();
    }
    const std::size_t rows = render::CornerPicture::RowBytes(picture->width) * static_cast<std::size_t>(picture->height);
    if (picture->pixels.size() != rows || rows > size - 54) {
        std::abort();
    }
    for (std::size_t i = 0; i < rows; ++i) {
        if (picture->pixels[i] != data[54 + i]) {
            std::abort();
        }
    }
    return 0;
}
