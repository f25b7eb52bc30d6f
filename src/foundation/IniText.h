#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace foundation {

// The text forms of the composite values of the settings files. Readers take
// the value to fall back on: a field of the text that does not parse keeps
// that value's field.

// "%2.2x%2.2x%2.2x" of red, green and blue: 0x00336699 is "996633".
std::string FormatColorText(COLORREF color);
// Three hexadecimal fields of up to two digits each, blanks before each
// allowed, read in turn until one fails. The top byte is always 0.
COLORREF ParseColorText(std::string_view text, COLORREF defaultColor);

// The colour text, then ",style,width x" in decimal, as given: width y is
// not stored.
std::string FormatPenText(const LOGPEN& pen);
// Colour, style and width x from the three comma-separated fields; width y
// is the default's. Then a style other than PS_SOLID .. PS_DASHDOTDOT becomes
// PS_SOLID and a width (x or y) outside 0 .. 5 becomes 1.
LOGPEN ParsePenText(std::string_view text, const LOGPEN& defaultPen);

// Thirteen decimal numbers and the face name, separated by commas: height,
// width, escapement, orientation, weight, italic, underline, strike-out,
// character set, output, clipping, quality, pitch and family, face.
std::string FormatFontText(const LOGFONT& font);
// The numbers from the first thirteen comma-separated fields (the byte fields
// keep their low byte); the face name is the whole rest after the thirteenth
// comma, blanks and commas included, cut to 31 bytes at a character boundary.
LOGFONT ParseFontText(std::string_view text, const LOGFONT& defaultFont);

// Each byte in decimal followed by a comma: {1, 2, 3} is "1,2,3,".
std::string FormatByteArrayText(std::span<const BYTE> bytes);
// Each number that a comma ends goes to the next byte (its low byte; text
// without digits gives 0), from the first byte on and at most bytes.size();
// text after the last comma is ignored and bytes without a number keep their
// value.
void ParseByteArrayText(std::string_view text, std::span<BYTE> bytes);

}  // namespace foundation
