#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace TRAPI::DRV {

// The text of a fixed-size, zero-terminated text field of a library record;
// a field that fills its whole size without a zero ends at its size.
template <std::size_t N>
std::string RecordText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// Copies the text into the field, cut so that the zero fits.
template <std::size_t N>
void SetRecordText(char (&field)[N], const std::string& text) {
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}

}  // namespace TRAPI::DRV
