/*
 * Converts colours, pens, fonts and byte lists to and from the comma-separated and hex text of the
 * settings files. Each Format function writes the form its matching Parse function reads. The
 * parsers start from a default value and overwrite only the parts the text supplies, so short or
 * damaged text keeps the default's remaining parts. Pen and font text is split into comma fields
 * by SplitFields, and each number is read by ReadNumber through LeadingDecimal, which skips fields
 * that have no digit.
 */
#include "foundation/IniText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <optional>

#include "foundation/HexDigit.h"
#include "platform/CodePage.h"
#include "platform/StrFormat.h"

namespace foundation {
namespace {

bool IsBlank(char c) {
    // The same six characters that isspace accepts in the C locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void SkipBlanks(std::string_view& text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
}

// Up to two hexadecimal digits after blanks, consumed from text.
std::optional<BYTE> TakeHexPair(std::string_view& text) {
    SkipBlanks(text);
    std::optional<unsigned> value;
    // At most two digits form one byte, so colour channels need no separators: "ff8000" gives ff,
    // 80 and 00, and a lone "f" gives 15.
    for (int i = 0; i < 2 && !text.empty(); ++i) {
        const std::optional<unsigned> digit = HexDigitValue(text.front());
        if (!digit) {
            break;
        }
        value = value.value_or(0) * 16 + *digit;
        text.remove_prefix(1);
    }
    // nullopt only when no hex digit follows the blanks, which is what ends ParseColorText's loop.
    return value ? std::optional<BYTE>(static_cast<BYTE>(*value)) : std::nullopt;
}

// The leading decimal number of a field (blanks and a sign before it), or
// nullopt when the field has no digit there; saturated at the int range.
std::optional<int> LeadingDecimal(std::string_view field) {
    SkipBlanks(field);
    std::string_view digits = field;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        digits.remove_prefix(1);
    }
    // Checked first because ParseLeadingInt gives 0 for a field with no number, which would
    // overwrite the target. So "", "-x" and "- 5" all leave the target unchanged, since the digit
    // must directly follow the sign.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') {
        return std::nullopt;
    }
    // The field goes to the parser with its sign; the digits view served only the check.
    return plat::ParseLeadingInt(field);
}

// The first N comma-separated fields of a text (a field is missing when the
// text has fewer) and, after the N-th comma, the whole rest.
template <std::size_t N>
struct Fields {
    std::array<std::optional<std::string_view>, N> fields{};
    std::optional<std::string_view> rest;
};

template <std::size_t N>
Fields<N> SplitFields(std::string_view text) {
    Fields<N> split;
    for (std::size_t i = 0; i < N; ++i) {
        // For N of 3 and the text "ff0000,2", the fields are "ff0000" and "2", while the third
        // field and the rest are missing. Only text with N commas has a rest, and that rest may
        // hold more commas.
        const std::size_t comma = text.find(',');
        split.fields[i] = text.substr(0, comma);
        if (comma == std::string_view::npos) {
            return split;
        }
        text.remove_prefix(comma + 1);
    }
    split.rest = text;
    return split;
}

template <typename T>
void ReadNumber(const std::optional<std::string_view>& field, T& target) {
    if (!field) {
        return;
    }
    if (const std::optional<int> number = LeadingDecimal(*field)) {
        target = static_cast<T>(*number);  // the low-order bits, as the field's width keeps them
    }
}

LONG CheckedPenWidth(LONG width) {
    // A width outside 0..5 becomes 1.
    return width < 0 || width > 5 ? 1 : width;
}

}  // namespace

std::string FormatColorText(COLORREF color) {
    // Lower-case hex, two digits per channel, red first: RGB(255,128,0) gives "ff8000".
    return plat::StrFormat("%2.2x%2.2x%2.2x", unsigned{GetRValue(color)}, unsigned{GetGValue(color)},
                           unsigned{GetBValue(color)});
}

COLORREF ParseColorText(std::string_view text, COLORREF defaultColor) {
    // Prefilled from the default, and the loop stops at the first channel without a hex digit:
    // "abc" gives ab and 0c, and keeps the default's blue.
    std::array<BYTE, 3> parts{GetRValue(defaultColor), GetGValue(defaultColor), GetBValue(defaultColor)};
    for (BYTE& part : parts) {
        const std::optional<BYTE> value = TakeHexPair(text);
        if (!value) {
            break;
        }
        part = *value;
    }
    return RGB(parts[0], parts[1], parts[2]);
}

std::string FormatPenText(const LOGPEN& pen) {
    return FormatColorText(pen.lopnColor) +
           plat::StrFormat(",%d,%d", static_cast<int>(pen.lopnStyle), static_cast<int>(pen.lopnWidth.x));
}

LOGPEN ParsePenText(std::string_view text, const LOGPEN& defaultPen) {
    LOGPEN pen = defaultPen;
    const Fields<3> split = SplitFields<3>(text);
    // fields[0] is always set, since SplitFields fills the first field before it looks for a
    // comma.
    pen.lopnColor = ParseColorText(split.fields[0].value_or(std::string_view()), defaultPen.lopnColor);
    ReadNumber(split.fields[1], pen.lopnStyle);
    ReadNumber(split.fields[2], pen.lopnWidth.x);
    // A style past PS_DASHDOTDOT, whether from the text or from the default, becomes solid.
    if (pen.lopnStyle > PS_DASHDOTDOT) {
        pen.lopnStyle = PS_SOLID;
    }
    pen.lopnWidth.x = CheckedPenWidth(pen.lopnWidth.x);
    // The y width never appears in the text; it is checked as it came from the default.
    pen.lopnWidth.y = CheckedPenWidth(pen.lopnWidth.y);
    return pen;
}

std::string FormatFontText(const LOGFONT& font) {
    // strnlen stops at the array end, so a face name that fills the array without a terminator is
    // still bounded.
    const std::string_view face(font.lfFaceName, strnlen(font.lfFaceName, sizeof(font.lfFaceName)));
    // Every number, the last one included, is followed by a comma. The face name is therefore
    // exactly the rest after the 13th comma, and it may itself contain commas.
    return plat::StrFormat("%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,", static_cast<int>(font.lfHeight),
                           static_cast<int>(font.lfWidth), static_cast<int>(font.lfEscapement),
                           static_cast<int>(font.lfOrientation), static_cast<int>(font.lfWeight),
                           int{font.lfItalic}, int{font.lfUnderline}, int{font.lfStrikeOut},
                           int{font.lfCharSet}, int{font.lfOutPrecision}, int{font.lfClipPrecision},
                           int{font.lfQuality}, int{font.lfPitchAndFamily}) +
           std::string(face);
}

LOGFONT ParseFontText(std::string_view text, const LOGFONT& defaultFont) {
    LOGFONT font = defaultFont;
    const Fields<13> split = SplitFields<13>(text);
    ReadNumber(split.fields[0], font.lfHeight);
    ReadNumber(split.fields[1], font.lfWidth);
    ReadNumber(split.fields[2], font.lfEscapement);
    ReadNumber(split.fields[3], font.lfOrientation);
    ReadNumber(split.fields[4], font.lfWeight);
    // Byte fields keep the low bits of the number: a stored 300 for lfItalic becomes 44.
    ReadNumber(split.fields[5], font.lfItalic);
    ReadNumber(split.fields[6], font.lfUnderline);
    ReadNumber(split.fields[7], font.lfStrikeOut);
    ReadNumber(split.fields[8], font.lfCharSet);
    ReadNumber(split.fields[9], font.lfOutPrecision);
    ReadNumber(split.fields[10], font.lfClipPrecision);
    ReadNumber(split.fields[11], font.lfQuality);
    ReadNumber(split.fields[12], font.lfPitchAndFamily);
    // With fewer than 13 commas the default face name stays. With 13 or more, even an empty rest
    // clears it.
    if (split.rest) {
        // One byte is held back for the terminator, and the cut falls at a character boundary.
        const std::string_view face = plat::FitUtf8(*split.rest, sizeof(font.lfFaceName) - 1);
        // Zeroing first removes any leftover tail of a longer default name.
        std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), '\0');
        std::copy(face.begin(), face.end(), font.lfFaceName);
    }
    return font;
}

std::string FormatByteArrayText(std::span<const BYTE> bytes) {
    std::string text;
    // Each byte is followed by a comma, the last one included, because the parser reads only
    // comma-terminated fields: {1, 2, 255} gives "1,2,255,".
    for (BYTE byte : bytes) {
        text += std::to_string(byte);
        text += ',';
    }
    return text;
}

void ParseByteArrayText(std::string_view text, std::span<BYTE> bytes) {
    std::size_t next = 0;
    // Stops at the last comma or once every byte is filled. Text after the last comma is ignored,
    // so "1,2,3" sets only two bytes.
    for (std::size_t comma = text.find(','); comma != std::string_view::npos && next < bytes.size();
         comma = text.find(',')) {
        // A field without a number gives 0, and the cast keeps the low eight bits, so "256,"
        // stores 0.
        bytes[next++] = static_cast<BYTE>(plat::ParseLeadingInt(text.substr(0, comma)));
        text.remove_prefix(comma + 1);
    }
}

}  // namespace foundation
