/*
 * Runs CIni against a real ini file in the fixture's folder. The same file is also read and
 * written directly through the platform profile functions, to see exactly what text CIni stores.
 * The fixture's CIni starts in section VALUES, and a section passed to any call becomes the
 * current one for later calls. Each Exchange method writes when its first argument is false and
 * reads when it is true.
 */
#include "foundation/Ini.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

#include "platform/Profile.h"
#include "testing/TempDir.h"

namespace {

// Stored reads the raw text with "<missing>" as the default, so an absent key is plain to see.
// Store fails the test at once if the write does not succeed. m_file is declared after m_dir and
// m_ini after m_file because members are initialised in declaration order and each is built from
// the one before.
class IniTest : public ::testing::Test {
protected:
    std::string Stored(const char* section, const std::string& key) {
        return plat::GetProfileString(m_file, section, key, "<missing>");
    }
    void Store(const char* section, const std::string& key, const std::string& text) {
        ASSERT_TRUE(plat::WriteProfileString(m_file, section, key, text));
    }

    testing_support::TempDir m_dir;
    std::filesystem::path m_file = m_dir / "values.ini";
    CIni m_ini{m_file, "VALUES"};
};

// Doubles and floats are written with six significant digits and a three-digit exponent, so
// 1234567 becomes 1.23457e+006. Reading accepts both three- and two-digit exponents. Reading takes
// the leading number, skipping blanks and ignoring trailing text. Text with no number gives 0, not
// the default, which is used only when the key is missing.
TEST_F(IniTest, NumbersUseWindowsExponentsAndReadBothForms) {
    m_ini.WriteDouble("big", 1234567.0);
    m_ini.WriteDouble("small", 0.000012345678);
    m_ini.WriteFloat("half", 0.5f);
    EXPECT_EQ(Stored("VALUES", "big"), "1.23457e+006");
    EXPECT_EQ(Stored("VALUES", "small"), "1.23457e-005");
    EXPECT_EQ(Stored("VALUES", "half"), "0.5");

    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"1.23457e+006", 1234570.0}, {"1.23457e+06", 1234570.0}, {"  -2.5xyz", -2.5}, {"abc", 0.0}, {"", 0.0},
    };
    for (const Case& c : cases) {
        Store("VALUES", "d", c.text);
        EXPECT_EQ(m_ini.GetDouble("d", 7.0), c.expected) << c.text;
    }
    EXPECT_EQ(m_ini.GetDouble("missing", 0.1), 0.1);
    EXPECT_FLOAT_EQ(m_ini.GetFloat("missing", 1.25f), 1.25f);
}

// Integers are read with atoi rules: leading blanks and a sign are accepted, reading stops at the
// first non-digit, and text without digits gives 0. A value too large for an int becomes INT_MAX.
TEST_F(IniTest, IntegersReadWithAtoiRulesAndKeepTheirWidth) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {{"12abc", 12}, {"  -7", -7}, {"+3", 3}, {"x1", 0}, {"99999999999", 2147483647}};
    for (const Case& c : cases) {
        Store("VALUES", "i", c.text);
        EXPECT_EQ(m_ini.GetInt("i", 5), c.expected) << c.text;
    }
    EXPECT_EQ(m_ini.GetInt("missing", 5), 5);

    SHORT shortValue = -2;
    DWORD dword = 0xFFFFFFFF;
    BYTE byte = 200;
    BOOL flag = 5;
    bool littleFlag = true;
    m_ini.ExchangeShort(false, shortValue, "short", nullptr, 0);
    m_ini.ExchangeDword(false, dword, "dword", nullptr, 0);
    m_ini.ExchangeByte(false, byte, "byte", nullptr, 0);
    m_ini.ExchangeBOOL(false, flag, "wide", nullptr, 0);
    m_ini.ExchangeLittleBool(false, littleFlag, "little", nullptr, false);
    // Values are stored as signed text, so DWORD 0xFFFFFFFF becomes -1. A BYTE keeps its unsigned
    // 200 and a BOOL its raw 5, while a true bool is written as 1.
    EXPECT_EQ(Stored("VALUES", "short"), "-2");
    EXPECT_EQ(Stored("VALUES", "dword"), "-1");
    EXPECT_EQ(Stored("VALUES", "byte"), "200");
    EXPECT_EQ(Stored("VALUES", "wide"), "5");
    EXPECT_EQ(Stored("VALUES", "little"), "1");

    Store("VALUES", "short", "70000");  // keeps the low 16 bits
    Store("VALUES", "byte", "-1");
    m_ini.ExchangeShort(true, shortValue, "short", nullptr, 0);
    dword = 0;
    m_ini.ExchangeDword(true, dword, "dword", nullptr, 0);
    m_ini.ExchangeByte(true, byte, "byte", nullptr, 0);
    // 70000 - 65536 = 4464. "-1" cut to a byte gives 255, and the -1 stored for the DWORD reads
    // back with all bits set.
    EXPECT_EQ(shortValue, 4464);
    EXPECT_EQ(dword, 0xFFFFFFFFu);
    EXPECT_EQ(byte, 255);
}

// A section argument does not apply only to its own call. After WriteInt with "FIRST", the plain
// WriteInt also lands in FIRST and GetSection reports it. After a read that names VALUES, the
// later plain read of "a" looks in VALUES and gets its default.
TEST_F(IniTest, ASectionArgumentStaysForLaterOperations) {
    m_ini.WriteInt("a", 1, "FIRST");
    m_ini.WriteInt("b", 2);
    EXPECT_EQ(m_ini.GetSection(), "FIRST");
    EXPECT_EQ(Stored("FIRST", "b"), "2");
    EXPECT_EQ(m_ini.GetInt("a", 0), 1);
    EXPECT_EQ(m_ini.GetInt("b", 0, "VALUES"), 0);
    EXPECT_EQ(m_ini.GetInt("a", 0), 0);  // now in VALUES
}

// Writes keep all 800 characters, but reads return at most kMaxIniText characters. When the cut
// falls inside a multi-byte UTF-8 character, the whole character is dropped: the two-byte é after
// 766 'e's is cut, so only the 'e's come back.
TEST_F(IniTest, StringsAreWrittenWholeAndReadBackCut) {
    const std::string longText(800, 's');
    m_ini.WriteString("long", longText);
    EXPECT_EQ(Stored("VALUES", "long"), longText);
    EXPECT_EQ(m_ini.GetString("long", ""), std::string(kMaxIniText, 's'));
    EXPECT_EQ(m_ini.GetString("missing", "fallback"), "fallback");

    // A cut never splits a character.
    m_ini.WriteString("accents", std::string(766, 'e') + "\xC3\xA9");
    EXPECT_EQ(m_ini.GetString("accents", ""), std::string(766, 'e'));
}

// Numeric arrays store each element under its own key, the name plus "_" and the index, using the
// same text as the single-value writers. On reading, a stored key wins; a missing key takes the
// matching default, or 0 once the defaults run out. Colours are written as decimal COLORREF
// numbers, pens read their colour from hex text, and a byte array is one comma-ended list under
// the bare name. An array whose key is missing is left untouched.
TEST_F(IniTest, ArrayElementsHaveTheirOwnKeys) {
    std::array<double, 3> doubles{1.5, 1234567.0, -2.0};
    m_ini.ExchangeDoubleArray(false, doubles, "D", nullptr, {});
    EXPECT_EQ(Stored("VALUES", "D_0"), "1.5");
    EXPECT_EQ(Stored("VALUES", "D_1"), "1.23457e+006");
    EXPECT_EQ(Stored("VALUES", "D_2"), "-2");

    std::array<int, 4> ints{9, 9, 9, 9};
    const std::array<int, 2> defaults{4, 5};
    Store("VALUES", "I_3", "8");
    m_ini.ExchangeIntArray(true, ints, "I", nullptr, defaults);
    EXPECT_EQ(ints, (std::array<int, 4>{4, 5, 0, 8}));  // no default: zero

    std::array<COLORREF, 1> colors{RGB(255, 0, 0)};
    m_ini.ExchangeColorArray(false, colors, "C", nullptr, {});
    EXPECT_EQ(Stored("VALUES", "C_0"), "255");

    std::array<LOGPEN, 2> pens{LOGPEN{PS_DASH, {2, 0}, RGB(0, 0, 255)}, LOGPEN{PS_DOT, {1, 0}, 0}};
    Store("VALUES", "P_0", "00ff00");
    m_ini.ExchangePenArray(true, pens, "P", nullptr);
    EXPECT_EQ(pens[0].lopnColor, RGB(0, 255, 0));
    EXPECT_EQ(pens[0].lopnStyle, PS_DASH);  // each pen's own value is its default
    EXPECT_EQ(pens[1].lopnStyle, PS_DOT);

    std::array<BYTE, 3> bytes{1, 2, 3};
    m_ini.ExchangeByteArray(false, bytes, "B", nullptr);
    EXPECT_EQ(Stored("VALUES", "B"), "1,2,3,");
    std::array<BYTE, 2> untouched{7, 7};
    m_ini.ExchangeByteArray(true, untouched, "missing", nullptr);
    EXPECT_EQ(untouched, (std::array<BYTE, 2>{7, 7}));
}

// The ini path lies under an ordinary file, so no folder can be made for it. The write is lost
// without error, the read returns its default, and the free WriteIniString returns false.
TEST_F(IniTest, AFileThatCannotBeWrittenLosesTheWriteAndReadsTheDefault) {
    CIni nowhere(m_dir / "file-in-the-way" / "values.ini", "S");
    std::ofstream(m_dir / "file-in-the-way") << "x";
    nowhere.WriteInt("k", 1);
    EXPECT_EQ(nowhere.GetInt("k", 42), 42);
    EXPECT_FALSE(WriteIniString(m_dir / "file-in-the-way" / "values.ini", "S", "k", "1"));
}

}  // namespace
