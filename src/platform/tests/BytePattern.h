#pragma once

#include <cstddef>
#include <string>

namespace platform_tests {

// Bytes of the given count that are not all alike, so a byte lost, doubled or
// moved shows.
inline std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 31 + 7) % 256);
    }
    return bytes;
}

}  // namespace platform_tests
