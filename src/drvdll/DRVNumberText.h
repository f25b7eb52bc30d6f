#pragma once
// Numbers read from reply texts. Reals are read as doubles: going through single precision, as
// the wire floats must, would cost cents on prices of 100,000 and more.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drv {

// Blanks trimmed at both ends.
std::string_view TrimBlanks(std::string_view text);

// A whole decimal number (sign allowed, thousands commas dropped, blanks trimmed); none when the
// text is empty, holds anything else or does not fit 64 bits.
std::optional<int64_t> ParseWholeNumber(std::string_view text);
// A decimal real, same rules; none for "nan" and "inf" as well.
std::optional<double> ParseRealNumber(std::string_view text);

int64_t WholeNumberOr(std::string_view text, int64_t fallback);
// The value clamped into 32 bits; a text that is no number gives the fallback.
int32_t Int32Or(std::string_view text, int32_t fallback);
double RealNumberOr(std::string_view text, double fallback);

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
