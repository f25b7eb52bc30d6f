/*
 * Converts text between Windows-1252 bytes and UTF-8. Going to UTF-8, a byte in 0x80 to 0x9F goes
 * through kHighControls, and every other byte is the character of the same number. Going back,
 * DecodeUtf8 reads one character at a time and CharToCp1252 maps it to one byte. IsWellFormedUtf8
 * uses the same decoder, so the two agree on what counts as malformed. The field functions wrap
 * these conversions for fixed-width char arrays.
 */
#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace plat {
namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of 1252 is Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Written for a character with no 1252 byte and for each malformed UTF-8 byte, so the two cases
// give the same output.
constexpr char kUnmappable = '?';

// Picks the one-, two- or three-byte form by size; for example 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// ASCII and 0xA0 to 0xFF are their own bytes; any other character is found by a linear search of
// the 32 table entries, and its index plus 0x80 is the byte.
char CharToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    const auto* found = std::find(kHighControls.begin(), kHighControls.end(), c);
    if (found == kHighControls.end()) {
        return kUnmappable;
    }
    return static_cast<char>(0x80 + (found - kHighControls.begin()));
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes the well-formed sequence at text[pos] into c and returns its length,
// or 0 when the byte there does not start one.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& c) {
    // Lead bytes 0xC0, 0xC1 and 0xF5 up are turned away at once; min then rejects the remaining
    // overlong forms, so E0 80 80 decodes to 0, which is below 0x800, and gives 0.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text gives 0 before any byte past the end is read.
    if (text.size() - pos < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(next)) {
            return 0;
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b});
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text, pos, c);
        if (length == 0) {
            out += kUnmappable;
            ++pos;
        } else {
            out += CharToCp1252(c);
            pos += length;
        }
    }
    return out;
}

bool IsWellFormedUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text, pos, c);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::string_view FitUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text;
    }
    // Back up over at most three continuation bytes to the start of the
    // character the cut falls in; a longer run is malformed and is cut as bytes.
    std::size_t cut = maxBytes;
    // text[cut] is in range because this point is reached only when maxBytes is less than the
    // size. For example, "aé" (61 C3 A9) with maxBytes 2 backs up from the A9 to the C3 and
    // answers "a".
    for (int step = 0; step < 3 && cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut])); ++step) {
        --cut;
    }
    if (IsContinuation(static_cast<unsigned char>(text[cut]))) {
        cut = maxBytes;
    }
    return text.substr(0, cut);
}

void WriteCp1252Field(std::span<char> field, std::string_view text, FieldEnd end) {
    const std::string bytes = Utf8ToCp1252(text);
    std::size_t room = field.size();
    // The cut counts 1252 bytes after conversion. With Zero, the last byte is kept for the
    // terminator: a 4-byte field given "abcdef" holds "abc" and a zero. A 0-byte field gets
    // nothing.
    if (end == FieldEnd::Zero && room > 0) {
        --room;
    }
    const std::size_t length = std::min(room, bytes.size());
    std::memcpy(field.data(), bytes.data(), length);
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(length), field.end(), '\0');
}

std::string ReadCp1252Field(std::span<const char> field) {
    // With no zero the iterator is end, so the whole field is read.
    const auto zero = std::find(field.begin(), field.end(), '\0');
    return Cp1252ToUtf8(std::string_view(field.data(), static_cast<std::size_t>(zero - field.begin())));
}

}  // namespace plat
