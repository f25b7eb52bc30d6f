#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace drvexport {

// Copies the first min(size, length) bytes of the text without a terminating zero and returns the
// count; a size of 0 or less copies nothing and returns the size itself, a null buffer copies
// nothing and returns 0.
inline int32_t CopyTextWithoutZero(std::string_view text, char* buffer, int32_t size) {
    if (size <= 0)
        return size;
    if (buffer == nullptr)
        return 0;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), text.size());
    std::memcpy(buffer, text.data(), n);
    return static_cast<int32_t>(n);
}

}  // namespace drvexport
