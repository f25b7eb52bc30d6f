/*
 * Checks the plat string helpers. StrFormat and StrFormatWin format by printf rules but write a
 * decimal point even in a comma locale, and StrFormatWin also pads exponents to three digits as
 * Windows does. ParseDouble and ParseLong accept a whole string or give nothing,
 * ParseLeadingDouble and ParseLeadingInt take only the leading number, and the IgnoringCase
 * comparisons fold ASCII letters alone. CommaLocale switches just the calling thread to a locale
 * with a decimal comma, so the tests can show that the helpers ignore it and leave it in place.
 */
#include "platform/StrFormat.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Makes the calling thread use a locale with a decimal comma.
class CommaLocale {
public:
    CommaLocale() {
        // The names are tried in turn because installed locale names differ between systems;
        // newlocale returns null for a name that is not installed.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR"}) {
            m_locale = newlocale(LC_ALL_MASK, name, nullptr);
            if (m_locale) {
                break;
            }
        }
        if (m_locale) {
            // uselocale changes only this thread, unlike setlocale, so other threads keep the
            // global locale.
            uselocale(m_locale);
        }
    }
    ~CommaLocale() {
        if (m_locale) {
            // The thread goes back to the global locale before the object is freed, because a
            // locale still in use by a thread must not be freed.
            uselocale(LC_GLOBAL_LOCALE);
            freelocale(m_locale);
        }
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Gives null when none of the candidate locales was found. The test then skips.
    locale_t Get() const { return m_locale; }

private:
    locale_t m_locale = nullptr;
};

TEST(StrFormat, WritesAndReadsDecimalPointsInACommaLocale) {
    CommaLocale comma;
    if (!comma.Get()) {
        GTEST_SKIP() << "no German or French locale installed";
    }
    char native[32];
    // Plain snprintf follows the thread's locale, so it serves as the control for the helpers
    // below.
    std::snprintf(native, sizeof native, "%.2f", 1.5);
    ASSERT_STREQ(native, "1,50");  // the locale is in effect

    EXPECT_EQ(plat::StrFormat("%.2f|%g", 1.5, 0.25), "1.50|0.25");
    // StrFormatWin widens the two-digit exponent printf gives: e+06 becomes e+006.
    EXPECT_EQ(plat::StrFormatWin("%.2f|%g", 1.5, 1234567.0), "1.50|1.23457e+006");
    EXPECT_EQ(plat::ParseDouble("2.75"), 2.75);
    // A comma is never taken as a decimal point, whatever the thread's locale.
    EXPECT_EQ(plat::ParseDouble("2,75"), std::nullopt);
    EXPECT_EQ(plat::ParseLeadingDouble("2.75"), 2.75);
    EXPECT_EQ(uselocale(nullptr), comma.Get());  // the thread's locale is left as it was
}

TEST(StrFormat, LongOutputAndArgumentsOfEveryKind) {
    // 5000 characters is far more than a small fixed buffer holds, and the whole text must still
    // come out.
    const std::string longText(5000, 'x');
    EXPECT_EQ(plat::StrFormat("<%s>", longText.c_str()), "<" + longText + ">");
    EXPECT_EQ(plat::StrFormatWin("<%s>", longText.c_str()), "<" + longText + ">");

    // Text arguments that look like exponents stay as they are.
    EXPECT_EQ(
        plat::StrFormatWin("%s=%d,%g;%c%%|%*d|%-*.*f|%ld|%zu|%lld|%05.1f|%x|%hd", "e+05", 42, 1e10, 'x', 5, 7,
                           -8, 2, 3.14159, 123456789L, size_t{7}, 1LL << 40, 2.25, 255u, short{-3}),
        "e+05=42,1e+010;x%|    7|3.14    |123456789|7|1099511627776|002.2|ff|-3");
    // Plain StrFormat keeps printf's two-digit exponent, so only StrFormatWin widens it.
    EXPECT_EQ(plat::StrFormat("%s=%d,%g", "e+05", 42, 1e10), "e+05=42,1e+10");
}

TEST(StrFormat, WindowsExponentForms) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // Exponents are padded to three digits inside the field width. "%12.3e" of 1234567 gives
    // "1.235e+006", ten characters, plus two spaces; "%012.3e" of -1234567 puts the zeros after
    // the sign to reach twelve. Three-digit exponents such as 1e100, zero with %g, and %f output
    // stay as printf writes them.
    const Case cases[] = {
        {"%g", 1234567.0, "1.23457e+006"},
        {"%g", -1234567.0, "-1.23457e+006"},
        {"%g", 1e-7, "1e-007"},
        {"%g", 1e10, "1e+010"},
        {"%g", 1e100, "1e+100"},
        {"%g", 1e-300, "1e-300"},
        {"%g", 0.0, "0"},
        {"%g", 123456.0, "123456"},
        {"%e", 1234567.0, "1.234567e+006"},
        {"%E", 0.0, "0.000000E+000"},
        {"%.3G", 1e10, "1E+010"},
        {"%+g", 1234567.0, "+1.23457e+006"},
        {"%12.3e", 1234567.0, "  1.235e+006"},  // the width counts the third digit
        {"%-12.3e|", 1234567.0, "1.235e+006  |"},
        {"%012.3e", -1234567.0, "-01.235e+006"},
        {"%8g", 1e-7, "  1e-007"},
        {"%f", 1234567.0, "1234567.000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::StrFormatWin(c.format, c.value), c.expected) << c.format;
    }
    // Infinities and NaN only need to come out without harm.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(plat::StrFormatWin("%g %e %012g", inf, std::nan(""), -inf).empty());
}

TEST(StrFormat, StrictParsing) {
    struct DoubleCase {
        std::string text;
        std::optional<double> expected;
    };
    // Whitespace around the number is accepted. Any other trailing text, an out-of-range value,
    // inf, nan or an embedded null byte gives nothing; the two-byte "1\0" shows that the whole
    // string is checked, not just the part before the null.
    const DoubleCase doubles[] = {
        {"1.5", 1.5},
        {" \t-2.25 \r\n", -2.25},
        {"1.23457e+006", 1234570.0},
        {"1.23457e+06", 1234570.0},
        {"1e-007", 1e-7},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1.5x", std::nullopt},
        {"1.5 2", std::nullopt},
        {"abc", std::nullopt},
        {"1e999", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {std::string("1\0", 2), std::nullopt},
    };
    for (const DoubleCase& c : doubles) {
        EXPECT_EQ(plat::ParseDouble(c.text), c.expected) << "'" << c.text << "'";
    }

    struct LongCase {
        std::string text;
        std::optional<long> expected;
    };
    // Only decimal digits with an optional sign are accepted, so fractions, hex and values beyond
    // the range of long are refused.
    const LongCase longs[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+3", 3},
        {"4.5", std::nullopt},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"0x10", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const LongCase& c : longs) {
        EXPECT_EQ(plat::ParseLong(c.text), c.expected) << "'" << c.text << "'";
    }
}

TEST(StrFormat, LenientParsingTakesTheLeadingNumber) {
    struct DoubleCase {
        const char* text;
        double expected;
    };
    // Parsing stops at the first character that cannot continue a number, so "1,5" gives 1, while
    // text with no leading number and empty text give 0.
    const DoubleCase doubles[] = {
        {"  2.5abc", 2.5}, {"1.23457e+006", 1234570.0}, {"-1e-007x", -1e-7}, {"1,5", 1.0}, {"abc", 0.0},
        {"", 0.0},
    };
    for (const DoubleCase& c : doubles) {
        EXPECT_EQ(plat::ParseLeadingDouble(c.text), c.expected) << "'" << c.text << "'";
    }

    struct IntCase {
        const char* text;
        int expected;
    };
    // "12.9" stops at the point and gives 12, and "ff" is not read as hex. Values beyond int are
    // clamped to INT_MAX or INT_MIN.
    const IntCase ints[] = {
        {" 42xyz", 42},
        {"-17", -17},
        {"12.9", 12},
        {"x1", 0},
        {"", 0},
        {"ff", 0},
        {"3000000000", INT_MAX},
        {"-3000000000", INT_MIN},  // saturated, not wrapped
    };
    for (const IntCase& c : ints) {
        EXPECT_EQ(plat::ParseLeadingInt(c.text), c.expected) << "'" << c.text << "'";
    }
}

TEST(StrFormat, CaseIsIgnoredForAsciiLettersOnly) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // '[' and '{' differ by 0x20 as case pairs do, but they are not letters; the two bytes above
    // 127 also differ by 0x20 and are not folded either, so both pairs compare unequal.
    for (const Case& c : {Case{"HTTP://", "http://", true}, Case{"Regserver", "REGSERVER", true},
                          Case{"ESZ6", "esz6", true}, Case{"", "", true}, Case{"abc", "abcd", false},
                          Case{"a1", "A2", false}, Case{"\xC4", "\xE4", false}, Case{"[", "{", false}}) {
        EXPECT_EQ(plat::EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
    EXPECT_TRUE(plat::StartsWithIgnoringCase("HTTPS://host", "https://"));
    // A prefix longer than the text never matches, and the same goes for a suffix.
    EXPECT_FALSE(plat::StartsWithIgnoringCase("http", "http://"));
    EXPECT_TRUE(plat::EndsWithIgnoringCase("ProxyPWD", "Pwd"));
    EXPECT_FALSE(plat::EndsWithIgnoringCase("Pwd", "ProxyPwd"));
}

}  // namespace
