// Reads any bytes as a flag's 24-bit bitmap: the picture comes from a file a
// workspace names, so nothing its header claims may lead the reader outside
// the bytes. A picture that is read holds every pixel its sides promise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chart/tools/FlagBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bitmap = DecodeFlagBitmap(std::string_view(reinterpret_cast<const char*>(data), size));
    if (bitmap &&
        (bitmap->IsEmpty() || bitmap->GetPixel(bitmap->Width() - 1, bitmap->Height() - 1) == CLR_INVALID)) {
        std::abort();
    }
    return 0;
}
