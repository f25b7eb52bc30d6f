#pragma once
// Fixed-width text fields of the records handed to the host.

#include <cstddef>
#include <string>
#include <string_view>

namespace drv {

// Copies text into a fixed field, cut to width - 1 characters and zero-filled.
void CopyField(char* field, std::size_t width, std::string_view text);
template <std::size_t N>
void CopyField(char (&field)[N], std::string_view text) {
    CopyField(field, N, text);
}
// Copies text into a fixed field that needs no terminator (cut to width, zero-filled).
void CopyFieldUnterminated(char* field, std::size_t width, std::string_view text);

// The text of a fixed field up to its first zero.
std::string FieldText(const char* field, std::size_t width);
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    return FieldText(field, N);
}

}  // namespace drv
