/*
 * Checks, table by table, the text helpers that build request strings and read broker replies: URL
 * escaping and unescaping, splitting with quotes, number readers with thousands separators and
 * fallback values, rounding by magnitude, float formatting that ignores the locale,
 * tilde-delimited name=value lookup, bounded buffer copies, and zlib and gzip decompression. The
 * expected strings are the exact contract, so changing a helper's output means changing these
 * literals. The decompression test builds real streams with StockBrokerStandIn's Deflate and Gzip.
 * One test switches LC_NUMERIC and restores it before returning.
 */
#include "DRVTextHelpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <vector>

#include "testing/stockbroker/StockBrokerStandIn.h"

namespace {

using testing_support::StockBrokerStandIn;

TEST(DRVTextHelpers, UrlEncodingKeepsOnlyTheSafeCharacters) {
    struct Case {
        std::string text;
        std::string encoded;
    };
    // Each case is checked both ways, so every new case must be an exact round trip. Space becomes
    // '+', and other bytes outside the kept set become '%' with two uppercase hex digits, as '&'
    // gives %26 and '=' gives %3D.
    const std::vector<Case> cases = {
        {"a b&c", "a+b%26c"},
        {"$-.:@^_", "$-.:@^_"},
        {"p&ss=w+rd%", "p%26ss%3Dw%2Brd%25"},
        {"|S=QUOTE", "%7CS%3DQUOTE"},
        {std::string("\x00\xFF", 2), "%00%FF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(URLEncode(c.text), c.encoded) << c.text;
        EXPECT_EQ(URLDecode(c.encoded), c.text) << c.encoded;
    }
    // Escapes that are cut short or not hexadecimal stay as written.
    EXPECT_EQ(URLDecode("100%"), "100%");
    EXPECT_EQ(URLDecode("%4"), "%4");
    // A '%' followed by fewer than two characters, or by characters that are not hexadecimal, is
    // copied as written, and decoding goes on after it. So here '+' still becomes a space and %41
    // still becomes 'A'.
    EXPECT_EQ(URLDecode("%zz+%41"), "%zz A");
}

TEST(DRVTextHelpers, SplitFieldsWithQuotesAndSeparators) {
    struct Case {
        std::string text;
        std::string separators;
        std::vector<std::string> fields;
    };
    // A run of separators makes no empty fields, so "a,,b" gives two. An empty pair of quotes does
    // make a field. A doubled quote inside a quoted part stands for one quote character. A quote
    // that is never closed runs to the end of the text.
    const std::vector<Case> cases = {
        {"a,,b", ",", {"a", "b"}},
        {"\"a,b\",c", ",", {"a,b", "c"}},
        {"\"\"", ",", {""}},
        {"say \"he said \"\"hi\"\"\"", " ", {"say", "he said \"hi\""}},
        // A different quote inside a quoted part opens a part of its own, and closing it ends the field.
        {"'x \"y\"' z", " ", {"x y", " z"}},
        {"ibm\tmsft\r\naapl, ge", "\t\r\n ,", {"ibm", "msft", "aapl", "ge"}},
        {"\"open", ",", {"open"}},
        {"", ",", {}},
        {",,,", ",", {}},
    };
    for (const Case& c : cases) {
        // The list starts non-empty, so the check also proves that SplitFields clears it first.
        // The return value must equal the field count.
        std::vector<std::string> list = {"left over"};
        EXPECT_EQ(SplitFields(c.text, list, c.separators, "\"'"), static_cast<int>(c.fields.size())) << c.text;
        EXPECT_EQ(list, c.fields) << c.text;
    }
}

TEST(DRVTextHelpers, NumberReadersTakeSeparatorsAndFallBack) {
    // Commas are dropped and spaces around the number are allowed. A trailing letter, a decimal
    // point, an empty text or a value too large for an int gives the default, never a partial
    // number.
    EXPECT_EQ(GetIntVal("1,234", -1), 1234);
    EXPECT_EQ(GetIntVal("  -42 ", -1), -42);
    EXPECT_EQ(GetIntVal("12x", -1), -1);
    EXPECT_EQ(GetIntVal("", 7), 7);
    EXPECT_EQ(GetIntVal("99999999999", 7), 7);
    EXPECT_EQ(GetIntVal("1.5", 7), 7);

    EXPECT_DOUBLE_EQ(GetFloatVal("1,234.5", -1), 1234.5);
    EXPECT_DOUBLE_EQ(GetFloatVal("0.05", -1), 0.05);
    // Only plain finite decimals are read. NaN, infinity, an exponent that overflows and hex
    // notation all give the default.
    EXPECT_DOUBLE_EQ(GetFloatVal("abc", -1), -1);
    EXPECT_DOUBLE_EQ(GetFloatVal("nan", -1), -1);
    EXPECT_DOUBLE_EQ(GetFloatVal("inf", -1), -1);
    EXPECT_DOUBLE_EQ(GetFloatVal("1e999", -1), -1);
    EXPECT_DOUBLE_EQ(GetFloatVal("0x10", -1), -1);

    // Single precision rounds large amounts to whole numbers; the double reader keeps the cents.
    EXPECT_DOUBLE_EQ(GetFloatVal("1,234,567.89", 0), 1234568.0);
    EXPECT_DOUBLE_EQ(GetDoubleVal("1,234,567.89", 0), 1234567.89);
    EXPECT_DOUBLE_EQ(GetDoubleVal("-0.01", 0), -0.01);
    // The double reader keeps the same fallback rule, so an empty text returns the default 3.
    EXPECT_DOUBLE_EQ(GetDoubleVal("", 3), 3);
}

TEST(DRVTextHelpers, RoundByMagnitudeKeepsTheDecimalsTheMagnitudeAllows) {
    struct Case {
        float value;
        double rounded;
    };
    // In these cases the number of decimals kept shrinks as the magnitude grows: six below 1
    // (0.123456789 gives 0.123457), five up to 10, four up to 100, three up to 1000, two up to
    // 10000, one up to 100000, and none above that (100000.7 gives 100001).
    const std::vector<Case> cases = {
        {0.05f, 0.05},           {-12.345678f, -12.3456783},  // negatives take 7 decimals
        {0.123456789f, 0.123457}, {1.2345678f, 1.23457},
        {12.345678f, 12.3457},   {123.45678f, 123.457},
        {1234.5678f, 1234.57},   {12345.678f, 12345.7},
        {100000.7f, 100001.0},   {141.25f, 141.25},
    };
    for (const Case& c : cases) {
        // A tolerance of 1e-9 means the result must be the rounded decimal itself, not the float
        // merely widened to double.
        EXPECT_NEAR(RoundByMagnitude(c.value), c.rounded, 1e-9) << c.value;
    }
}

TEST(DRVTextHelpers, FloatToTextIsShortAndLocaleFree) {
    // The locale name is copied before switching, because the pointer that setlocale returns may
    // be overwritten by the next setlocale call.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a comma locale where installed; the text must not change
    EXPECT_EQ(FloatToText(2.5), "2.5");
    EXPECT_EQ(FloatToText(3.0), "3");
    // Values that round to zero print as "0", with no minus sign. -1.123456 keeps six significant
    // digits.
    EXPECT_EQ(FloatToText(0.000001), "0");
    EXPECT_EQ(FloatToText(-0.000001), "0");
    EXPECT_EQ(FloatToText(-1.123456), "-1.12346");
    EXPECT_EQ(FloatToText(100), "100");
    EXPECT_EQ(FloatToText(NAN), "*");
    EXPECT_EQ(FloatToText(INFINITY), "*");
    EXPECT_EQ(FloatToText(1e300), "*");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(DRVTextHelpers, SmallTextHelpers) {
    // Positions behave as 1-based. Searching from 1 finds the first '~' at 2, from 3 finds the
    // next at 4, and a start past the last match or past the end gives 0.
    EXPECT_EQ(FindCharFrom("a~b~c", '~', 1), 2);
    EXPECT_EQ(FindCharFrom("a~b~c", '~', 3), 4);
    EXPECT_EQ(FindCharFrom("a~b~c", '~', 5), 0);
    EXPECT_EQ(FindCharFrom("abc", '~', 99), 0);

    // Punctuation is stripped only when the text has both date and time. A text with only the date
    // part comes back unchanged.
    EXPECT_EQ(DigitsOfDateTime("2026-12-14 07:45:00"), "20261214074500");
    EXPECT_EQ(DigitsOfDateTime("2026-12-14"), "2026-12-14");

    // Control bytes, bytes with the high bit set, and spaces become {XX} hex escapes. The other
    // punctuation shown passes through unchanged.
    EXPECT_EQ(PrintableText(std::string("A\n\xFF", 3)), "A{0A}{FF}");
    EXPECT_EQ(PrintableText("a b|<>[]\"'"), "a{20}b|<>[]\"'");

    const double before = NowUTC();
    EXPECT_GT(before, 46000.0);  // after 2025
    EXPECT_LT(before, 73000.0);
}

TEST(DRVTextHelpers, GetTildeValueReadsOneField) {
    const std::string order = "action=buy~quantity=100~symbol=IBM~ordtype=limit~price=141.25";
    struct Case {
        std::string text;
        std::string name;
        std::string value;
    };
    // A name matches only as a whole name, so "ice" is not found inside "price" and "orderid" is
    // not found inside "clientorderid". The value stops at '~' or '<'. A value that starts with
    // '<', runs past 100 characters or is empty gives "".
    const std::vector<Case> cases = {
        {order, "symbol", "IBM"},
        {order, "action", "buy"},
        {order, "price", "141.25"},
        {order, "missing", ""},
        {order, "ice", ""},  // only whole names: "price" does not hold "ice"
        {"clientorderid=77~orderid=42~", "orderid", "42"},
        {"a=<b>x~", "a", ""},
        {"<tag>a=1<other>", "a", "1"},
        {"a=" + std::string(120, 'x'), "a", ""},  // runs past 100 characters
        {"a=", "a", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetTildeValue(c.text, c.name), c.value) << c.text << " / " << c.name;
    }
}

TEST(DRVTextHelpers, TextToBufferAlwaysTerminatesWithinSizePlusOne) {
    // The buffer is filled with 'Z' first, so any byte written beyond size + 1 would show.
    char buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 'Z');
    TextToBuffer("abcdefghij", buffer, 5);
    EXPECT_EQ(std::string(buffer), "abcde");
    EXPECT_EQ(buffer[6], 'Z');  // size + 1 bytes written, no more
    // A shorter text is padded with NULs up to size + 1 bytes: "ab" followed by four zero bytes.
    TextToBuffer("ab", buffer, 5);
    EXPECT_EQ(std::string(buffer, 6), std::string("ab\0\0\0\0", 6));
}

TEST(DRVTextHelpers, InflateAndGunzipRefuseDamagedData) {
    const std::string text(300000, 'q');  // more than one work step
    const std::string deflated = StockBrokerStandIn::Deflate(text);
    const std::string gzipped = StockBrokerStandIn::Gzip(text);
    EXPECT_EQ(InflateText(deflated), text);
    EXPECT_EQ(GunzipText(gzipped), text);
    // Gzip members that follow one another decompress into one continuous output.
    EXPECT_EQ(GunzipText(gzipped + StockBrokerStandIn::Gzip("tail")), text + "tail");

    EXPECT_EQ(InflateText(""), "");
    // Every failure gives an empty string. This covers a truncated stream, the wrong format and a
    // checksum mismatch, so an empty result looks the same as an empty input.
    EXPECT_EQ(InflateText(deflated.substr(0, deflated.size() / 2)), "");  // cut short
    EXPECT_EQ(InflateText("not zlib at all"), "");
    EXPECT_EQ(InflateText(gzipped), "");  // gzip is not a zlib stream
    std::string flipped = gzipped;
    // The gzip trailer is a CRC32 followed by the length, and the byte at size - 6 lies inside the
    // CRC32.
    flipped[flipped.size() - 6] ^= 0x55;  // the CRC no longer matches
    EXPECT_EQ(GunzipText(flipped), "");
    // The first ten bytes hold only the gzip header, with no compressed data after it.
    EXPECT_EQ(GunzipText(gzipped.substr(0, 10)), "");
}

}  // namespace
