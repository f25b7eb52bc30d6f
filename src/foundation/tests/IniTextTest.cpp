/*
 * Checks the text forms used for colours, pens, fonts and byte arrays, and how parsing copes with
 * missing or malformed fields. Each parser takes a fallback value and keeps its field wherever the
 * text's field is absent or does not parse. Formatting a value and then parsing the text must give
 * back the same value. MakeFont sets LOGFONT fields to values other than zero, so a round trip
 * that drops or swaps a field fails SameFont's byte comparison.
 */
#include "foundation/IniText.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using foundation::FormatByteArrayText;
using foundation::FormatColorText;
using foundation::FormatFontText;
using foundation::FormatPenText;
using foundation::ParseByteArrayText;
using foundation::ParseColorText;
using foundation::ParseFontText;
using foundation::ParsePenText;

LOGFONT MakeFont(LONG height, const char* face) {
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWidth = -3;
    font.lfEscapement = 900;
    font.lfOrientation = 1;
    font.lfWeight = FW_BOLD;
    font.lfItalic = 1;
    font.lfUnderline = 0;
    font.lfStrikeOut = 1;
    font.lfCharSet = OEM_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfClipPrecision = CLIP_STROKE_PRECIS;
    font.lfQuality = CLEARTYPE_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strncpy(font.lfFaceName, face, sizeof(font.lfFaceName) - 1);
    return font;
}

// Compares the whole struct byte for byte, so every field must match, the full face-name buffer
// included.
bool SameFont(const LOGFONT& a, const LOGFONT& b) {
    return std::memcmp(&a, &b, sizeof(LOGFONT)) == 0;
}

// A COLORREF keeps red in its low byte, so the text is red, green, blue, with two lower-case hex
// digits each, and the top byte is dropped. Parsing reads up to three fields in that order, each
// over the fallback's channel.
TEST(IniText, ColorTextIsRedGreenBlueInLowerCaseHex) {
    EXPECT_EQ(FormatColorText(0x00336699), "996633");
    EXPECT_EQ(FormatColorText(RGB(255, 0, 0)), "ff0000");
    EXPECT_EQ(FormatColorText(0x01FF8000), "0080ff");  // the top byte is not stored

    struct Case {
        const char* text;
        COLORREF expected;
    };
    const COLORREF fallback = 0x01AABBCC;  // red CC, green BB, blue AA
    const Case cases[] = {
        {"996633", 0x00336699},
        {"9966", RGB(0x99, 0x66, 0xAA)},    // the missing blue is the default's
        {" 99 66\t33", 0x00336699},         // blanks before each field
        {"F", RGB(0x0F, 0xBB, 0xAA)},       // one digit is a whole field
        {"99zz33", RGB(0x99, 0xBB, 0xAA)},  // fields after one that fails keep theirs
        {"", 0x00AABBCC},                   // the default, without its top byte
        {"996633ff,1,2", 0x00336699},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseColorText(c.text, fallback), c.expected) << c.text;
    }
}

// A pen is written as colour, style and width x, exactly as given even when out of range, as style
// 7 shows. Reading lays each field over the fallback and then corrects the result, fallback values
// included. Styles 2, 3 and 4 are kept, while 7, 9 and -1 become PS_SOLID. Widths 0, 2, 3 and 5
// are kept, while 6, 8, 9 and -1 become 1.
TEST(IniText, PenTextKeepsWhatIsGivenAndReadingMendsStyleAndWidths) {
    EXPECT_EQ(FormatPenText(LOGPEN{PS_DOT, {3, 0}, 0x00336699}), "996633,2,3");
    EXPECT_EQ(FormatPenText(LOGPEN{7, {9, 0}, RGB(255, 0, 0)}), "ff0000,7,9");

    struct Case {
        const char* text;
        LOGPEN fallback;
        LOGPEN expected;
    };
    const LOGPEN dotted{PS_DOT, {4, 2}, RGB(1, 2, 3)};
    const Case cases[] = {
        {"996633,2,3", dotted, {PS_DOT, {3, 2}, 0x00336699}},
        {"996633,9,-1", dotted, {PS_SOLID, {1, 2}, 0x00336699}},
        {"00ff00", dotted, {PS_DOT, {4, 2}, RGB(0, 255, 0)}},         // style and width are the caller's
        {"ff0000,-1,0", dotted, {PS_SOLID, {0, 2}, RGB(255, 0, 0)}},  // -1 is a huge unsigned style
        {"ff0000,x,5", dotted, {PS_DOT, {5, 2}, RGB(255, 0, 0)}},
        {"ff0000,4,6", dotted, {PS_DASHDOTDOT, {1, 2}, RGB(255, 0, 0)}},
        {"ff0000,3,2",
         LOGPEN{PS_DOT, {4, 8}, 0},
         {PS_DASHDOT, {2, 1}, RGB(255, 0, 0)}},  // width y checked too
        {"", LOGPEN{7, {9, -1}, 0x01000000}, {PS_SOLID, {1, 1}, 0}},
    };
    for (const Case& c : cases) {
        const LOGPEN pen = ParsePenText(c.text, c.fallback);
        EXPECT_EQ(pen.lopnStyle, c.expected.lopnStyle) << c.text;
        EXPECT_EQ(pen.lopnWidth.x, c.expected.lopnWidth.x) << c.text;
        EXPECT_EQ(pen.lopnWidth.y, c.expected.lopnWidth.y) << c.text;
        EXPECT_EQ(pen.lopnColor, c.expected.lopnColor) << c.text;
    }
}

// The face name goes last and unquoted, after the thirteenth comma, so a comma inside it, as in
// "A,B", survives the round trip. The fixed string lists the thirteen numbers in LOGFONT field
// order.
TEST(IniText, FontTextRoundTripsWholeFaceNames) {
    for (const char* face : {"Times New Roman", "Courier New", "A,B", ""}) {
        const LOGFONT font = MakeFont(-120, face);
        EXPECT_TRUE(SameFont(ParseFontText(FormatFontText(font), LOGFONT{}), font)) << face;
    }
    EXPECT_EQ(FormatFontText(MakeFont(90, "Arial")), "90,-3,900,1,700,1,0,1,255,4,2,5,34,Arial");
}

// Empty or non-numeric fields keep the fallback's value, and the face is taken exactly, blanks
// included. Without a thirteenth comma the face is not touched. A face longer than the 32-byte
// buffer is cut to 31 bytes, leaving room for the terminator.
TEST(IniText, FontFieldsThatDoNotParseKeepTheDefault) {
    const LOGFONT fallback = MakeFont(80, "Tahoma");

    LOGFONT expected = fallback;
    expected.lfHeight = 100;
    expected.lfEscapement = 0;
    expected.lfItalic = 44;  // 300 keeps its low byte
    std::strcpy(expected.lfFaceName, " Lucida  Console ");
    EXPECT_TRUE(SameFont(ParseFontText("100,x,0,,,300,,,,,,,, Lucida  Console ", fallback), expected));

    LOGFONT partial = fallback;
    partial.lfHeight = 1;
    partial.lfWidth = 2;
    EXPECT_TRUE(SameFont(ParseFontText("1,2", fallback), partial));  // no thirteenth comma: the face stays

    const LOGFONT cut = ParseFontText("0,0,0,0,0,0,0,0,0,0,0,0,0," + std::string(40, 'F'), fallback);
    EXPECT_EQ(std::string(cut.lfFaceName), std::string(31, 'F'));
    // A face is cut at a character boundary, never inside one.
    const LOGFONT accented =
        ParseFontText("0,0,0,0,0,0,0,0,0,0,0,0,0," + std::string(30, 'F') + "\xC3\xA9", fallback);
    // 30 'F's plus the two-byte é would need 32 bytes, one more than fits, so the é is dropped
    // whole.
    EXPECT_EQ(std::string(accented.lfFaceName), std::string(30, 'F'));
}

// Each byte is written in decimal and followed by a comma, the last one included. Parsing fills
// only as many elements as there are commas and stops at the array's end. An empty or non-numeric
// field stores 0, and each value is cut to a byte, so 256 gives 0 and -1 gives 255.
TEST(IniText, ByteArraysAreNumbersEachEndedByAComma) {
    const std::array<BYTE, 2> bytes{0, 255};
    EXPECT_EQ(FormatByteArrayText(bytes), "0,255,");
    EXPECT_EQ(FormatByteArrayText(std::array<BYTE, 3>{1, 2, 3}), "1,2,3,");

    struct Case {
        const char* text;
        std::vector<BYTE> before;
        std::vector<BYTE> after;
    };
    const Case cases[] = {
        {"5,x,7,", {9, 9, 9}, {5, 0, 7}},
        {"7,8", {1, 1, 1, 1}, {7, 1, 1, 1}},  // text after the last comma is ignored
        {"1,2,3,4,5,", {0, 0, 0}, {1, 2, 3}},
        {"", {4, 4}, {4, 4}},
        {"256, -1,", {0, 0}, {0, 255}},
        {",,", {6, 6, 6}, {0, 0, 6}},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bytes = c.before;
        ParseByteArrayText(c.text, bytes);
        EXPECT_EQ(bytes, c.after) << c.text;
    }
}

}  // namespace
