#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(CodePage, CharactersConvertBothWays) {
    struct Case {
        const char* cp1252;
        const char* utf8;
    };
    const Case cases[] = {
        {"A", "A"},         {"\x80", "\u20AC"},  // euro sign
        {"\x81", "\u0081"},                      // the five undefined bytes keep their number
        {"\x8D", "\u008D"}, {"\x8F", "\u008F"}, {"\x90", "\u0090"},
        {"\x9D", "\u009D"}, {"\x8A", "\u0160"},  // S with caron
        {"\x99", "\u2122"},                      // trade mark
        {"\x9F", "\u0178"},                      // Y with diaeresis
        {"\xA0", "\u00A0"},                      // Latin-1 from here on
        {"\xE9", "\u00E9"}, {"\xFF", "\u00FF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::Cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
        EXPECT_EQ(plat::Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    }
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    EXPECT_EQ(plat::Utf8ToCp1252(plat::Cp1252ToUtf8(all)), all);
}

TEST(CodePage, WhatCp1252CannotHoldBecomesAQuestionMark) {
    struct Case {
        std::string utf8;
        const char* cp1252;
    };
    const Case cases[] = {
        {"\u65E5\u672C", "??"},        // one "?" per character, not per byte
        {"a\U0001F600b", "a?b"},       // four-byte character
        {"\u0080", "?"},               // a C1 control that 1252 uses for the euro
        {"\u0101", "?"},               // no best fit to "a"
        {"\xC3", "?"},                 // sequence cut at the end
        {"\xE2\x82x", "??x"},          // sequence cut in the middle: one "?" per byte
        {"\xC0\xAF", "??"},            // overlong "/"
        {"\xED\xA0\x80", "???"},       // surrogate
        {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
        {"\x80z", "?z"},               // stray continuation byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    }
    EXPECT_EQ(plat::Utf8ToCp1252(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(CodePage, FitUtf8CutsAtCharacterBoundaries) {
    const std::string text = "a\u00E9\u20AC\U0001F600";  // 1 + 2 + 3 + 4 bytes
    const std::pair<std::size_t, std::string> cases[] = {
        {0, ""},
        {1, "a"},
        {2, "a"},
        {3, "a\u00E9"},
        {4, "a\u00E9"},
        {5, "a\u00E9"},
        {6, "a\u00E9\u20AC"},
        {9, "a\u00E9\u20AC"},
        {10, text},
        {99, text},
    };
    for (const auto& [width, expected] : cases) {
        EXPECT_EQ(plat::FitUtf8(text, width), expected) << width;
    }
    // A run of continuation bytes longer than any character is cut as bytes.
    EXPECT_EQ(plat::FitUtf8("\x80\x80\x80\x80\x80", 2), "\x80\x80");
}

TEST(CodePage, FixedWidthFieldsAreCutAndZeroPadded) {
    const char* text = "\u00E9t\u00E9\u20AC!\u65E5";
    std::array<char, 6> field;
    field.fill('#');
    plat::WriteCp1252Field(field, text);
    EXPECT_EQ(std::string(field.data(), field.size()), std::string("\xE9t\xE9\x80!\0", 6));

    field.fill('#');
    plat::WriteCp1252Field(field, text, plat::FieldEnd::Full);
    EXPECT_EQ(std::string(field.data(), field.size()), "\xE9t\xE9\x80!?");

    field.fill('#');
    plat::WriteCp1252Field(field, "ab");
    EXPECT_EQ(std::string(field.data(), field.size()), std::string("ab\0\0\0\0", 6));
    EXPECT_EQ(plat::ReadCp1252Field(field), "ab");

    const std::array<char, 3> full = {'\xE9', '\x80', 'x'};
    EXPECT_EQ(plat::ReadCp1252Field(full), "\u00E9\u20ACx");
}

}  // namespace
