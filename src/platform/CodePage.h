#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace plat {

// Text inside the program is UTF-8; single-byte text in files and on the wire
// is Windows-1252. The conversions happen at that boundary only.

// Every byte has a character: the five bytes 1252 leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number,
// as Windows converts them, so any byte string survives a round trip.
std::string Cp1252ToUtf8(std::string_view bytes);

// A character 1252 cannot hold becomes one "?", and so does each byte that is
// not part of a well-formed UTF-8 sequence (overlong forms and surrogates
// included). No best-fit approximations ("ā" does not become "a").
std::string Utf8ToCp1252(std::string_view text);

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsWellFormedUtf8(std::string_view text);

// The longest prefix of at most maxBytes bytes that does not end inside a
// UTF-8 character.
std::string_view FitUtf8(std::string_view text, std::size_t maxBytes);

// How a fixed-width single-byte field ends.
enum class FieldEnd {
    Zero,  // a C string in char[N]: at most N - 1 characters and a zero
    Full,  // the text may fill all N bytes
};

// Writes text into a fixed-width 1252 field: converted, cut to fit and
// padded with zeros up to the field's end.
void WriteCp1252Field(std::span<char> field, std::string_view text, FieldEnd end = FieldEnd::Zero);

// The UTF-8 text of a fixed-width 1252 field: the bytes up to the first zero,
// or the whole field when it holds none.
std::string ReadCp1252Field(std::span<const char> field);

}  // namespace plat
