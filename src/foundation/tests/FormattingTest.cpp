/*
 * Checks the text helpers with case tables: byte sizes, thousands grouping, broker prices, kind
 * names, Roman wave labels, colour blending, splitting and tag extraction. Each table pairs an
 * input with the exact expected output, and each failure message prints the input so the failing
 * row can be found. The tag-extraction tests pass one position variable through successive calls,
 * so their order matters. Each successful call moves the position past the closing tag, and a
 * failing call leaves it unchanged.
 */
#include "foundation/Formatting.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A size is divided by 1024 while it is above 1024 and shown with three significant digits. So
// 1536 becomes 1.50 K, 10240 becomes 10.0 K and 200 MiB becomes 200 M. A negative or infinite size
// is not scaled, and zero prints as "0.00 B".
TEST(Formatting, ByteSizeKeepsThreeSignificantDigits) {
    const double kTera = 1024.0 * 1024.0 * 1024.0 * 1024.0;
    struct Case {
        double size;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0.00 B"},         {512.0, "512 B"},
        {1024.0, "1024 B"},  // only sizes above 1024 move to the next unit
        {1025.0, "1.00 K"},      {1536.0, "1.50 K"},
        {10240.0, "10.0 K"},     {200.0 * 1024 * 1024, "200 M"},
        {5.0 * kTera, "5.00 T"}, {2048.0 * kTera, "2251799813685248 B"},  // beyond the units: bytes again
        {-5000.0, "-5000.00 B"}, {INFINITY, "inf B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatByteSize(c.size), c.text) << c.size;
    }
}

// INT_MIN is included because its magnitude cannot be negated as an int; the expected
// "-2,147,483,648" shows that grouping still handles it. A comma goes before every third digit
// from the right, and the minus sign is not counted, so -999 gets no comma.
TEST(Formatting, ThousandsGroupsEveryIntIncludingTheSmallest) {
    struct Case {
        int value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1000005, "1,000,005"},
        {-1000, "-1,000"},
        {-999, "-999"},
        {INT_MAX, "2,147,483,647"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatThousands(c.value), c.text) << c.value;
    }
}

// A price is rounded to the requested decimals before grouping, so a carry can add a group:
// 999.999 at two decimals becomes 1,000.00. A negative count acts as zero. A count of 50 is
// limited, so 0.1 shows only twenty decimals of its binary value.
TEST(Formatting, BrokerPriceGroupsAndRounds) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {1234.5678, 2, "1,234.57"},
        {-1234.5678, 2, "-1,234.57"},
        {999.999, 2, "1,000.00"},  // the rounding carries into a new group
        {1.005, 2, "1.00"},        // the double is just below 1.005
        {0.5, 4, "0.5000"},
        {-0.001, 2, "-0.00"},
        {1234567.891, 0, "1,234,567"},  // no decimals: cut, not rounded
        {1234.999999, 0, "1,235"},      // ... unless the fifth decimal carries
        {1234.9, -3, "1,234"},
        {1e20, 2, "100,000,000,000,000,000,000.00"},
        {0.1, 50, "0.10000000000000000555"},  // at most foundation::kMaxPriceDecimals
        {INFINITY, 2, "inf"},
        {-INFINITY, 0, "-inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatBrokerPrice(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
    }
}

// 1e300 has 301 integer digits, which need 100 commas, plus ".00": 404 characters in all. The
// result must come back whole, starting "1," and ending ".00".
TEST(Formatting, BrokerPriceOfAHugeValueIsWhole) {
    // 301 integer digits, more than a fixed 310-character buffer holds with commas.
    const std::string text = FormatBrokerPrice(1e300, 2);
    EXPECT_EQ(text.size(), 301u + 100u + 3u);
    EXPECT_EQ(text.substr(0, 2), "1,");
    EXPECT_EQ(text.substr(text.size() - 3), ".00");
}

// Codes 0 to 5 map to the same kind in both tables, and the flag chooses the long name. Codes
// outside the table, such as -1 and 6, give an empty string. Trailing-stop kinds are named from 0
// to 8, and 9, 10 and -1 give an empty string.
TEST(Formatting, KindNames) {
    const char* const longForms[] = {
        "Market", "Market On Open", "Market On Close", "Market If Touched", "Limit", "Stop"};
    const char* const shortForms[] = {"MKT", "MOO", "MOC", "MIT", "LMT", "STP"};
    for (int code = 0; code < 6; ++code) {
        EXPECT_EQ(OrderKindText(code, true), longForms[code]);
        EXPECT_EQ(OrderKindText(code, false), shortForms[code]);
    }
    EXPECT_EQ(OrderKindText(-1, true), "");
    EXPECT_EQ(OrderKindText(6, false), "");

    EXPECT_EQ(TrailingStopKindText(0), "Exact Rate");
    EXPECT_EQ(TrailingStopKindText(1), "% Open Proft");
    EXPECT_EQ(TrailingStopKindText(8), "Pts/Pips Behind");
    EXPECT_EQ(TrailingStopKindText(9), "");
    EXPECT_EQ(TrailingStopKindText(10), "");
    EXPECT_EQ(TrailingStopKindText(-1), "");
}

// Numbers from 1 to 3999 use the subtractive pairs IV, IX, XL, XC, CD and CM. Zero, negative
// numbers and 4000 give an empty label.
TEST(Formatting, WaveCountLabelIsARomanNumeral) {
    struct Case {
        int n;
        const char* text;
    };
    const Case cases[] = {
        {1, "I"},    {4, "IV"},         {9, "IX"},           {14, "XIV"}, {40, "XL"}, {90, "XC"}, {400, "CD"},
        {900, "CM"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {0, ""},     {-5, ""},   {4000, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WaveCountLabel(c.n), c.text) << c.n;
    }
}

// Step 0 gives the start colour and step steps-1 gives the end colour; each channel moves linearly
// and is rounded. For step 1 of 3 the halfway point is taken: red 200 to 100 gives 150, green 0 to
// 255 gives 127.5, rounded to 128, and blue 0 to 10 gives 5.
TEST(Formatting, BlendColorSteps) {
    const COLORREF start = RGB(200, 0, 0);
    const COLORREF end = RGB(100, 255, 10);
    struct Case {
        int step;
        int steps;
        COLORREF color;
    };
    const Case cases[] = {
        {0, 5, start}, {4, 5, end},
        {10, 5, end},  {-1, 5, end},              // compared unsigned: past the end
        {0, 1, start}, {1, 3, RGB(150, 128, 5)},  // a falling channel rounds like a rising one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlendColor(c.step, c.steps, start, end), c.color) << c.step << " of " << c.steps;
    }
    // Only the low three bytes are blended, so the high byte set on start must not change the
    // result. Step 1 of 2 is already the end colour.
    EXPECT_EQ(BlendColor(1, 2, start | 0xFF000000u, end), end) << "the fourth byte is not a channel";
}

// Each separator ends a piece, so n separators give n+1 pieces. An empty string gives one empty
// piece, and leading, trailing or doubled commas give empty pieces.
TEST(Formatting, SplitStringByChar) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", {""}}, {"abc", {"abc"}}, {"a,,b", {"a", "", "b"}}, {"a,", {"a", ""}}, {",a", {"", "a"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitStringByChar(c.text, ','), c.pieces) << c.text;
    }
}

// The position is both input and output: the search starts there, and on success the position
// moves just past the matching closing tag, from 0 to 8 after "<a>1</a>". An empty element gives
// "". Once no further tag is found, the call returns "<ERROR>" and the position stays at 23, the
// length of the text.
TEST(Formatting, ExtractTaggedTextWalksThroughTheText) {
    const std::string text = "<a>1</a><b></b><a>2</a>";
    int position = 0;
    EXPECT_EQ(ExtractTaggedText(text, "<a>", position), "1");
    EXPECT_EQ(position, 8);
    EXPECT_EQ(ExtractTaggedText(text, "<b>", position), "");
    EXPECT_EQ(position, 15);
    EXPECT_EQ(ExtractTaggedText(text, "<a>", position), "2");
    EXPECT_EQ(position, 23);
    EXPECT_EQ(ExtractTaggedText(text, "<a>", position), "<ERROR>");
    EXPECT_EQ(position, 23);
}

// A failure returns the literal "<ERROR>" and leaves the position untouched. The cases are a
// missing closing tag, a position before the start or past the end, an empty tag, and the
// one-letter tag.
TEST(Formatting, ExtractTaggedTextErrorsLeaveThePosition) {
    struct Case {
        const char* text;
        const char* tag;
        int position;
    };
    const Case cases[] = {
        {"<a>1", "<a>", 0},  // no closing tag
        {"<a>1</a>", "<a>", -1}, {"<a>1</a>", "<a>", 9},
        {"<a>1</a>", "", 0},     {"a/", "a", 0},  // a one-letter tag cannot be its own closing tag
    };
    for (const Case& c : cases) {
        int position = c.position;
        EXPECT_EQ(ExtractTaggedText(c.text, c.tag, position), "<ERROR>") << c.text << " " << c.position;
        EXPECT_EQ(position, c.position);
    }
}

}  // namespace
