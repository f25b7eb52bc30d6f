/*
 * Tests the store behind the settings functions, which keeps one INI-style file per edition. Keys
 * are mapped before they are stored, and each SettingType has its own section and text form.
 * Arrays take one key per element, except byte arrays, which take one comma list. Tool styles are
 * spread over six typed sections, and strings, secrets and the remembered login each follow rules
 * of their own. Concurrent writers in threads and in a forked process must not lose each other's
 * keys.
 */
#include "foundation/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Edition.h"
#include "foundation/Folders.h"
#include "foundation/Ini.h"
#include "platform/MemorySecretStore.h"
#include "platform/Services.h"
#include "platform/Profile.h"
#include "testing/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Copies every byte of the object, padding included, so two structs such as LOGFONT compare equal
// only when all their bytes match.
template <typename T>
std::string BytesOf(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Sets fields away from zero, so a round trip that drops any of them shows; the font starts zeroed
// and strncpy copies at most one byte less than the field, leaving the face name terminated.
LOGFONT MakeFont(const char* face) {
    LOGFONT font{};
    font.lfHeight = -90;
    font.lfWeight = FW_BOLD;
    font.lfItalic = 1;
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::strncpy(font.lfFaceName, face, sizeof(font.lfFaceName) - 1);
    return font;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStoreTest() { SetEdition(foundation::kEditionFutures); }
    ~SettingsStoreTest() override {
        // The edition and the bound secret store are process-wide, so they are put back for the
        // next test.
        SetEdition(foundation::kEditionFutures);
        plat::Services::BindSecretStore(nullptr);
    }

    // The text stored under a key as the caller names it, plus a suffix the
    // store appends.
    static std::string Stored(const char* section, std::string_view key, std::string_view suffix = "") {
        return plat::GetProfileString(GetSettingsFilePath(), section,
                                      MapSettingKey(key) + std::string(suffix), "<missing>");
    }

    testing_support::TestEnvironment m_environment;
};

TEST_F(SettingsStoreTest, KeysAreStoredMapped) {
    struct Case {
        std::string key;
        std::string stored;
    };
    const Case cases[] = {
        {"A", "m"},          // 'A' 65: entry 65 mod 64 = 1
        {"AB", "mG"},        // 'B' 66 + 5 x 1 = 71: entry 7
        {"VAL_X", "7I73R"},  // entries 86 % 64 = 22, 70 % 64 = 6, 86 % 64 = 22, 110 % 64 = 46, 108 % 64 = 44
        {"LASTPLYXLOGIN", "rIJYU1W6dXA0O"},
        {"USERNAME", "Th5M2kP4"},
        {"\xC3\xA9", "S3"},  // bytes above 127 count modulo 64
        {"", ""},
    };
    // Each byte picks an entry of a 64-character table at (byte + 5 × its position) mod 64, so the
    // mapped key keeps the input's length.
    for (const Case& c : cases) {
        EXPECT_EQ(MapSettingKey(c.key), c.stored) << c.key;
    }
    const std::string mapped259 = MapSettingKey(std::string(259, 'A'));
    EXPECT_EQ(mapped259.size(), 259u);
    EXPECT_EQ(mapped259.substr(0, 2), "mI");  // 'A' + 5 = 70: entry 6
    // At 260 bytes or more the key is stored unmapped, while 259 bytes are still mapped.
    const std::string long260(260, 'A');
    EXPECT_EQ(MapSettingKey(long260), long260);

    int value = 42;
    // The value lands only under the mapped key; a lookup under the plain key finds nothing.
    WriteSetting("VAL_X", &value, sizeof(value), SettingType::Ints, -1);
    EXPECT_EQ(plat::GetProfileString(GetSettingsFilePath(), "INTS", "7I73R", ""), "42");
    EXPECT_EQ(plat::GetProfileString(GetSettingsFilePath(), "INTS", "VAL_X", "<missing>"), "<missing>");
}

TEST_F(SettingsStoreTest, SomeDistinctKeysShareAStoredKey) {
    // Bytes 64 apart always map alike, bytes 32 apart mostly, and the file
    // ignores case: keys built from a user's text (strategy names, e-mail
    // addresses) can meet. No two fixed keys of the program do.
    const std::pair<const char*, const char*> twins[] = {
        {"AP_STRATEGY_Trend0_VAL_STOP", "AP_STRATEGY_Trendp_VAL_STOP"},
        {"AP_STRATEGY_Trend1_VAL_STOP", "AP_STRATEGY_TrendQ_VAL_STOP"},
        {"DEMOUSER:bob0@mail.com:PLYX_NAME", "DEMOUSER:bobp@mail.com:PLYX_NAME"},
        {"a", "!"},
        {"A", "a"},  // "m" and "M": one key in the file
    };
    for (const auto& [first, second] : twins) {
        int written = 7;
        int read = 0;
        WriteSetting(first, &written, sizeof(written), SettingType::Ints, -1);
        // The read under the second key finds the 7 written under the first, because both map to
        // one stored key.
        ReadSetting(second, &read, sizeof(read), SettingType::Ints, -1);
        EXPECT_EQ(read, 7) << first << " and " << second;
        written = 0;
        // Resetting to 0 keeps a 7 left by one pair from making a later pair's read pass.
        WriteSetting(first, &written, sizeof(written), SettingType::Ints, -1);
    }
}

TEST_F(SettingsStoreTest, EachEditionHasItsOwnFile) {
    struct Case {
        int edition;
        const char* file;
    };
    const Case cases[] = {
        {0, "KOVQX.INI"}, {1, "KOVFX.INI"}, {2, "KOVSTK.INI"}, {7, "KOVQX.INI"}, {-1, "KOVQX.INI"}};
    for (const Case& c : cases) {
        SetEdition(c.edition);
        // Every file sits under two fixed folders in the environment's data home.
        EXPECT_EQ(GetSettingsFilePath(),
                  m_environment.DataHome() / "Talvo Software" / "Kovalis Live" / c.file);
    }

    SetEdition(foundation::kEditionForex);
    int forex = 1;
    WriteSetting("EDITION_VALUE", &forex, sizeof(forex), SettingType::Ints, -1);
    SetEdition(foundation::kEditionStocks);
    int stocks = 2;
    ReadSetting("EDITION_VALUE", &stocks, sizeof(stocks), SettingType::Ints, -1);
    // The value written under the forex edition is absent from the stocks file, so the caller's 2
    // is kept.
    EXPECT_EQ(stocks, 2);
}

TEST_F(SettingsStoreTest, SingleValuesAreStoredInTheirSectionsForms) {
    struct Case {
        SettingType type;
        const char* section;
        std::string value;
        std::size_t size;
        const char* stored;
        std::string readBack;  // what a read of the stored text gives
    };
    const LOGFONT font = MakeFont("Courier New");
    // Where readBack differs from value, the stored form loses something. 1234567 comes back as
    // 1234570. A size of 2 keeps only 0x5678 of 0x12345678, and 0x5678 is 22136. A little bool
    // stores any nonzero byte as 1. A colour's top byte is dropped. A pen with style 7 and width 9
    // is stored as written but reads back as PS_SOLID with width 1.
    const Case cases[] = {
        {SettingType::Doubles, "DOUBLES", BytesOf(1234567.0), 8, "1.23457e+006", BytesOf(1234570.0)},
        {SettingType::Doubles, "DOUBLES", BytesOf(-0.25), 8, "-0.25", BytesOf(-0.25)},
        {SettingType::Floats, "FLOATS", BytesOf(0.1f), 4, "0.1", BytesOf(0.1f)},
        {SettingType::Ints, "INTS", BytesOf(-7), 4, "-7", BytesOf(-7)},
        {SettingType::Ints, "INTS", BytesOf(0x12345678), 2, "22136",
         BytesOf(SHORT{0x5678})},  // low-order bytes
        {SettingType::Shorts, "SHORTS", BytesOf(SHORT{-2}), 2, "-2", BytesOf(SHORT{-2})},
        {SettingType::Bytes, "BYTES", BytesOf(BYTE{200}), 1, "200", BytesOf(BYTE{200})},
        {SettingType::Bools, "BOOLS", BytesOf(BOOL{5}), 4, "5", BytesOf(BOOL{5})},
        {SettingType::LittleBools, "LITTLE_BOOLS", BytesOf(BYTE{5}), 1, "1", BytesOf(BYTE{1})},
        {SettingType::ColorRefs, "COLORREFS", BytesOf(COLORREF{0x000000FF}), 4, "ff0000",
         BytesOf(COLORREF{0xFF})},
        {SettingType::ColorRefs, "COLORREFS", BytesOf(COLORREF{0x01FF8000}), 4, "0080ff",
         BytesOf(COLORREF{0x00FF8000})},
        {SettingType::LogPens, "LOGPENS", BytesOf(LOGPEN{PS_DASH, {3, 0}, 0x00336699}), 16, "996633,1,3",
         BytesOf(LOGPEN{PS_DASH, {3, 0}, 0x00336699})},
        {SettingType::LogPens, "LOGPENS", BytesOf(LOGPEN{7, {9, 0}, 0xFF}), 16, "ff0000,7,9",
         BytesOf(LOGPEN{PS_SOLID, {1, 0}, 0xFF})},
        {SettingType::LogFonts, "LOGFONTS", BytesOf(font), 60, "-90,0,0,0,700,1,0,0,0,0,0,0,49,Courier New",
         BytesOf(font)},
    };
    for (const Case& c : cases) {
        // Building the key from the stored text gives every row its own key.
        const std::string key = std::string("KEY_") + c.stored;
        EXPECT_TRUE(WriteSetting(key, c.value.data(), c.size, c.type, -1));
        EXPECT_EQ(Stored(c.section, key), c.stored);
        // The buffer matches the value's size, but only the first size bytes are compared.
        std::string read(c.value.size(), '\0');
        EXPECT_TRUE(ReadSetting(key, read.data(), c.size, c.type, -1));
        EXPECT_EQ(read.substr(0, c.size), c.readBack.substr(0, c.size)) << c.stored;
    }

    // Only size bytes of a single value are copied back.
    int partial = static_cast<int>(0xAAAAAAAA);
    ReadSetting("KEY_-7", &partial, 1, SettingType::Ints, -1);
    EXPECT_EQ(static_cast<unsigned>(partial), 0xAAAAAAF9u);
}

TEST_F(SettingsStoreTest, ReadingNumbersTakesBothExponentForms) {
    for (const char* text : {"1.23457e+006", "1.23457e+06", "1234570"}) {
        // CIni writes the text directly under the mapped key, so each number form can be planted
        // as text.
        CIni(GetSettingsFilePath(), "DOUBLES").WriteString(MapSettingKey("VAL_BIG"), text);
        double value = 0;
        ReadSetting("VAL_BIG", &value, sizeof(value), SettingType::Doubles, -1);
        EXPECT_EQ(value, 1234570.0) << text;
    }
}

TEST_F(SettingsStoreTest, MissingKeysLeaveTheCallersValueAfterItsRoundTrip) {
    int number = 123;
    BOOL flag = 7;
    BYTE byte = 9;
    SHORT shortValue = -5;
    const LOGFONT font = MakeFont("Times New Roman");
    LOGFONT readFont = font;
    ReadSetting("NONE", &number, sizeof(number), SettingType::Ints, -1);
    ReadSetting("NONE", &flag, sizeof(flag), SettingType::Bools, -1);
    ReadSetting("NONE", &byte, sizeof(byte), SettingType::Bytes, -1);
    ReadSetting("NONE", &shortValue, sizeof(shortValue), SettingType::Shorts, -1);
    ReadFontSetting(&readFont, "NONE");
    EXPECT_EQ(number, 123);
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(byte, 9);
    EXPECT_EQ(shortValue, -5);
    EXPECT_EQ(BytesOf(readFont), BytesOf(font));

    // For these types a missing key still passes the caller's value through its text form.
    // 1.23456789 comes back as 1.23457 and 3.14159265f as 3.14159, since six digits are kept. The
    // colour loses its top byte 01. The pen's style 7 becomes PS_SOLID and its widths become 1,
    // while its colour is kept.
    double real = 1.23456789;
    float single = 3.14159265f;
    COLORREF color = 0x01FF8000;
    LOGPEN pen{7, {9, 9}, 0x00112233};
    ReadSetting("NONE", &real, sizeof(real), SettingType::Doubles, -1);
    ReadSetting("NONE", &single, sizeof(single), SettingType::Floats, -1);
    ReadColorSetting(&color, "NONE");
    ReadPenSetting(&pen, "NONE");
    EXPECT_EQ(real, 1.23457);
    EXPECT_EQ(single, 3.14159f);
    EXPECT_EQ(color, 0x00FF8000u);
    EXPECT_EQ(pen.lopnStyle, PS_SOLID);
    EXPECT_EQ(pen.lopnWidth.x, 1);
    EXPECT_EQ(pen.lopnWidth.y, 1);
    EXPECT_EQ(pen.lopnColor, 0x00112233u);
    EXPECT_FALSE(fs::exists(GetSettingsFilePath()));  // reads create no file
}

TEST_F(SettingsStoreTest, ArraysStoreOneKeyPerElement) {
    const std::array<double, 4> doubles{1.5, 1234567.0, -2.0, 0.0};
    // The element size passed is 0, yet the elements are stored as doubles; the type decides the
    // width here.
    WriteSetting("DBL", doubles.data(), 0, SettingType::DoubleArrays, 4);
    EXPECT_EQ(Stored("DOUBLE ARRAYS", "DBL", "_0"), "1.5");
    EXPECT_EQ(Stored("DOUBLE ARRAYS", "DBL", "_1"), "1.23457e+006");
    EXPECT_EQ(Stored("DOUBLE ARRAYS", "DBL", "_3"), "0");
    // Only count elements are written, so no "_4" key exists.
    EXPECT_EQ(Stored("DOUBLE ARRAYS", "DBL", "_4"), "<missing>");

    const std::array<COLORREF, 2> colors{RGB(255, 0, 0), 0x01000000};
    WriteSetting("CLR", colors.data(), 4, SettingType::ColorRefArrays, 2);
    // Colour arrays are written in decimal rather than hex, so RGB(255, 0, 0) is 255 and the top
    // byte of 0x01000000 survives as 16777216.
    EXPECT_EQ(Stored("COLORREF ARRAYS", "CLR", "_0"), "255");
    EXPECT_EQ(Stored("COLORREF ARRAYS", "CLR", "_1"), "16777216");  // decimal keeps the top byte

    const std::array<BYTE, 3> flags{1, 0, 5};
    WriteSetting("FLAGS", flags.data(), 1, SettingType::LittleBoolArrays, 3);
    // The stored 5 was written as 1.
    EXPECT_EQ(Stored("LITTLE_BOOL ARRAYS", "FLAGS", "_2"), "1");
    std::array<BYTE, 4> readFlags{9, 9, 9, 9};
    ReadSetting("FLAGS", readFlags.data(), 1, SettingType::LittleBoolArrays, 4);
    EXPECT_EQ(readFlags, (std::array<BYTE, 4>{1, 0, 1, 1}));  // the missing fourth keeps 9, as a bool

    const std::array<BYTE, 3> bytes{1, 2, 3};
    WriteSetting("BYTES", bytes.data(), 1, SettingType::ByteArrays, 3);
    // Byte arrays take one key with no index suffix, holding every value followed by a comma.
    EXPECT_EQ(Stored("BYTES ARRAYS", "BYTES"), "1,2,3,");
    CIni(GetSettingsFilePath(), "BYTES ARRAYS").WriteString(MapSettingKey("BYTES"), "7,8");
    std::array<BYTE, 4> readBytes{0, 1, 2, 3};
    ReadSetting("BYTES", readBytes.data(), 1, SettingType::ByteArrays, 4);
    EXPECT_EQ(readBytes, (std::array<BYTE, 4>{7, 1, 2, 3}));

    const std::array<int, 2> ints{-1, 2147483647};
    const std::array<SHORT, 2> shorts{-32768, 7};
    const std::array<float, 2> floats{0.5f, -1e10f};
    const std::array<LOGPEN, 2> pens{LOGPEN{PS_DOT, {2, 0}, 0x00ABCDEF}, LOGPEN{PS_DASH, {5, 0}, 0}};
    WriteSetting("INT", ints.data(), 4, SettingType::IntArrays, 2);
    WriteSetting("SHORT", shorts.data(), 2, SettingType::ShortArrays, 2);
    WriteSetting("FLOAT", floats.data(), 4, SettingType::FloatArrays, 2);
    WriteSetting("PEN", pens.data(), 16, SettingType::LogPenArrays, 2);
    // Float arrays also use the three-digit exponent form.
    EXPECT_EQ(Stored("FLOAT ARRAYS", "FLOAT", "_1"), "-1e+010");
    // An array pen has the single pen's form: colour efcdab, style PS_DOT (2), width 2.
    EXPECT_EQ(Stored("LOGPEN ARRAYS", "PEN", "_0"), "efcdab,2,2");
    std::array<int, 2> readInts{};
    std::array<SHORT, 2> readShorts{};
    std::array<float, 2> readFloats{};
    std::array<LOGPEN, 2> readPens{};
    ReadSetting("INT", readInts.data(), 4, SettingType::IntArrays, 2);
    ReadSetting("SHORT", readShorts.data(), 2, SettingType::ShortArrays, 2);
    ReadSetting("FLOAT", readFloats.data(), 4, SettingType::FloatArrays, 2);
    ReadSetting("PEN", readPens.data(), 16, SettingType::LogPenArrays, 2);
    EXPECT_EQ(readInts, ints);
    EXPECT_EQ(readShorts, shorts);
    EXPECT_EQ(readFloats, floats);
    // The pens are compared byte for byte, so every field must come back as written.
    EXPECT_EQ(BytesOf(readPens), BytesOf(pens));
}

TEST_F(SettingsStoreTest, UnknownTypesAndEmptyArraysTouchNothing) {
    struct Case {
        int code;
        int count;
    };
    // Codes 10, 14, 21 and -1 are refused; the rows with counts 0 and -1 are the empty-array
    // cases.
    const Case cases[] = {{10, 1}, {14, 1}, {21, 1}, {-1, 1}, {5, 0}, {9, -1}, {16, 0}};
    for (const Case& c : cases) {
        std::array<int, 4> data{1, 2, 3, 4};
        EXPECT_FALSE(WriteSetting("X", data.data(), 4, static_cast<SettingType>(c.code), c.count)) << c.code;
        EXPECT_FALSE(ReadSetting("X", data.data(), 4, static_cast<SettingType>(c.code), c.count)) << c.code;
        // A refused call must leave the buffer unchanged.
        EXPECT_EQ(data, (std::array<int, 4>{1, 2, 3, 4}));
    }
    // No refused call may create the settings file.
    EXPECT_FALSE(fs::exists(GetSettingsFilePath()));
}

TEST_F(SettingsStoreTest, ToolStylesGoToSixValuesInOtherSections) {
    ToolStyle style{};
    style.foregroundPen = LOGPEN{PS_DASH, {2, 0}, RGB(1, 2, 3)};
    style.backgroundPen = LOGPEN{PS_DOT, {1, 0}, RGB(4, 5, 6)};
    style.font = MakeFont("Arial");
    style.color = 0x00ABCDEF;
    style.flags = -5;
    style.optionalValue = 0xFFFFFFFF;
    std::fill(std::begin(style.opaqueBlock), std::end(style.opaqueBlock), BYTE{0x11});
    std::fill(std::begin(style.opaqueTail), std::end(style.opaqueTail), BYTE{0x22});
    // The style is split into six keys, each named by the key plus a suffix, in the sections for
    // their types.
    EXPECT_TRUE(WriteSetting("TOOL_Line", &style, sizeof(style), SettingType::Tools, -1));

    EXPECT_EQ(Stored("LOGPENS", "TOOL_Line", "_Foreground"), "010203,1,2");
    // The background pen has style PS_DOT (2) and width 1.
    EXPECT_EQ(Stored("LOGPENS", "TOOL_Line", "_Background"), "040506,2,1");
    EXPECT_EQ(Stored("COLORREFS", "TOOL_Line", "_Color"), "efcdab");
    EXPECT_EQ(Stored("LOGFONTS", "TOOL_Line", "_Font"), "-90,0,0,0,700,1,0,0,0,0,0,0,49,Arial");
    // A DWORD is written signed, so 0xFFFFFFFF appears as -1.
    EXPECT_EQ(Stored("DWORDS", "TOOL_Line", "_Optional"), "-1");
    EXPECT_EQ(Stored("INTS", "TOOL_Line", "_Flags"), "-5");
    const std::vector<std::string> sections = plat::GetProfileSectionNames(GetSettingsFilePath());
    // No TOOLS section is created; every part lives in a typed section.
    EXPECT_EQ(std::count(sections.begin(), sections.end(), "TOOLS"), 0);

    ToolStyle read{};
    // Filling with 0x99 reveals which bytes the read sets: the opaque blocks are not stored and
    // stay 0x99.
    std::memset(&read, 0x99, sizeof(read));
    EXPECT_TRUE(ReadSetting("TOOL_Line", &read, sizeof(read), SettingType::Tools, -1));
    EXPECT_EQ(read.foregroundPen.lopnStyle, PS_DASH);
    EXPECT_EQ(read.foregroundPen.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(read.foregroundPen.lopnWidth.x, 2);
    EXPECT_EQ(read.foregroundPen.lopnWidth.y, 1);  // not stored: 0x99999999 is mended to 1
    EXPECT_EQ(read.backgroundPen.lopnColor, RGB(4, 5, 6));
    EXPECT_EQ(BytesOf(read.font), BytesOf(style.font));
    EXPECT_EQ(read.color, style.color);
    EXPECT_EQ(read.flags, -5);
    EXPECT_EQ(read.optionalValue, 0xFFFFFFFFu);
    EXPECT_TRUE(std::all_of(std::begin(read.opaqueBlock), std::end(read.opaqueBlock),
                            [](BYTE b) { return b == 0x99; }));
    EXPECT_TRUE(std::all_of(std::begin(read.opaqueTail), std::end(read.opaqueTail),
                            [](BYTE b) { return b == 0x99; }));
}

TEST_F(SettingsStoreTest, TypedWrappersAndStrings) {
    // The bool wrapper writes to LITTLE_BOOLS, storing true as 1.
    WriteBoolSetting(true, "BOOL_SHOW");
    const LOGPEN pen{PS_DASHDOT, {4, 0}, RGB(9, 8, 7)};
    const LOGFONT font = MakeFont("Tahoma");
    const COLORREF color = RGB(10, 20, 30);
    WritePenSetting(&pen, "PEN_LINE");
    WriteFontSetting(&font, "FONT_RULER");
    WriteColorSetting(&color, "COLOR_BACK");
    EXPECT_EQ(Stored("LITTLE_BOOLS", "BOOL_SHOW"), "1");
    // PS_DASHDOT is 3 and the x width is 4, after the colour 090807.
    EXPECT_EQ(Stored("LOGPENS", "PEN_LINE"), "090807,3,4");
    EXPECT_EQ(Stored("COLORREFS", "COLOR_BACK"), "0a141e");

    bool shown = false;
    LOGPEN readPen{};
    LOGFONT readFont{};
    COLORREF readColor = 0;
    ReadBoolSetting(&shown, "BOOL_SHOW");
    ReadPenSetting(&readPen, "PEN_LINE");
    ReadFontSetting(&readFont, "FONT_RULER");
    ReadColorSetting(&readColor, "COLOR_BACK");
    EXPECT_TRUE(shown);
    EXPECT_EQ(readPen.lopnStyle, PS_DASHDOT);
    EXPECT_EQ(readPen.lopnWidth.x, 4);
    EXPECT_EQ(readPen.lopnColor, pen.lopnColor);
    EXPECT_EQ(BytesOf(readFont), BytesOf(font));
    EXPECT_EQ(readColor, color);

    // An empty string still replaces the stored text, yet the call returns false.
    EXPECT_FALSE(WriteStringSetting("NAME", ""));
    EXPECT_EQ(Stored("STRINGS", "NAME"), "");  // written all the same
    EXPECT_TRUE(WriteStringSetting("NAME", "EUR/USD; 1,2"));
    // Text with a line break is not written, so the earlier value stays.
    WriteStringSetting("NAME", "two\nlines");  // would break the file: lost
    std::string text = "default";
    EXPECT_TRUE(ReadStringSetting("NAME", text));
    EXPECT_EQ(text, "EUR/USD; 1,2");
    text = "default";
    EXPECT_TRUE(ReadStringSetting("MISSING", text));
    EXPECT_EQ(text, "default");
    text.clear();
    // In each read here the result matches whether text is non-empty afterwards: the kept
    // "default" gives true and an empty string gives false.
    EXPECT_FALSE(ReadStringSetting("MISSING", text));

    WriteStringSetting("LONG", std::string(800, 'x'));
    EXPECT_EQ(Stored("STRINGS", "LONG").size(), 800u);
    EXPECT_TRUE(ReadStringSetting("LONG", text));
    // The full 800 characters are stored, but a read returns at most 767 of them.
    EXPECT_EQ(text, std::string(767, 'x'));
}

class RememberedLoginTest : public SettingsStoreTest {
protected:
    // Writes under the mapped key into the other file, the one the login reader looks at.
    void Remember(const char* section, const std::string& key, const std::string& value) {
        ASSERT_TRUE(WriteIniString(LegacyFile(), section, MapSettingKey(key), value));
    }
    // The other file lives in the folder from GetDataFolder(true), not at the edition's settings
    // path.
    static fs::path LegacyFile() { return GetDataFolder(true) / "KOVQX.INI"; }
    static std::string LegacyText(const std::string& key) {
        return plat::GetProfileString(LegacyFile(), "STRINGS", MapSettingKey(key), "<missing>");
    }
};

TEST_F(RememberedLoginTest, ReadsTheOlderReleasesLogin) {
    struct Case {
        const char* lastLogin;  // null: not stored
        const char* user;
        const char* account;
        bool result;
        const char* userOut;
        const char* accountOut;
    };
    // Success needs LASTPLYXLOGIN 0, a non-empty user and a stored account. A login kind of 1
    // still hands back the user, and the password is set to empty only on success.
    const Case cases[] = {
        {nullptr, "bob@mail.com", "D1", false, "-", "-"},
        {"-1", "bob@mail.com", "D1", false, "-", "-"},
        {"0", "", "D1", false, "-", "-"},
        {"1", "bob@mail.com", "D1", false, "bob@mail.com", "-"},  // another kind of login
        {"0", "bob@mail.com", nullptr, false, "bob@mail.com", "-"},
        {"0", "bob@mail.com", "D1", true, "bob@mail.com", "D1"},
    };
    for (const Case& c : cases) {
        // Each row starts from a file with no keys, so nothing is left from the row before.
        fs::remove(LegacyFile());
        if (c.lastLogin != nullptr) {
            Remember("INTS", "LASTPLYXLOGIN", c.lastLogin);
        }
        Remember("STRINGS", "USERNAME", c.user);
        if (c.account != nullptr) {
            Remember("STRINGS", std::string("DEMOUSER:") + c.user + ":PLYX_NAME", c.account);
        }
        std::string user = "-";
        std::string account = "-";
        std::string password = "-";
        EXPECT_EQ(ReadRememberedForexLogin(user, account, password), c.result)
            << (c.lastLogin ? c.lastLogin : "none") << " " << c.user;
        EXPECT_EQ(user, c.userOut);
        EXPECT_EQ(account, c.accountOut);
        EXPECT_EQ(password, c.result ? "" : "-");
    }
}

TEST_F(RememberedLoginTest, AClearPasswordMovesToTheSecretStoreOnce) {
    plat::MemorySecretStore secrets;
    plat::Services::BindSecretStore(&secrets);
    const std::string passKey = "DEMOUSER:bob@mail.com:PLYX_PASS";
    Remember("INTS", "LASTPLYXLOGIN", "0");
    Remember("STRINGS", "USERNAME", "bob@mail.com");
    Remember("STRINGS", "DEMOUSER:bob@mail.com:PLYX_NAME", "D1");
    Remember("STRINGS", passKey, "s3cret pass");

    // The first round moves the plain password into the secret store and blanks it in the file;
    // the second round must still get it, now from the store.
    for (int round = 0; round < 2; ++round) {
        std::string user;
        std::string account;
        std::string password;
        ASSERT_TRUE(ReadRememberedForexLogin(user, account, password));
        EXPECT_EQ(password, "s3cret pass") << round;
        EXPECT_EQ(LegacyText(passKey), "");
    }
    EXPECT_EQ(secrets.Lookup("settings", "KOV-QX/KOVQX.INI:" + passKey), "s3cret pass");
    std::ifstream file(LegacyFile());
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The whole file is searched, so no copy of the password may remain in any key.
    EXPECT_EQ(content.find("s3cret"), std::string::npos);
}

TEST_F(RememberedLoginTest, WithoutASecretStoreThePasswordIsNotRemembered) {
    plat::MemorySecretStore unreachable;
    unreachable.SetAvailable(false);
    // Neither an unbound store nor an unavailable one can keep the password.
    for (plat::SecretStore* store :
         {static_cast<plat::SecretStore*>(nullptr), static_cast<plat::SecretStore*>(&unreachable)}) {
        plat::Services::BindSecretStore(store);
        fs::remove(LegacyFile());
        const std::string passKey = "DEMOUSER:ann:PLYX_PASS";
        Remember("INTS", "LASTPLYXLOGIN", "0");
        Remember("STRINGS", "USERNAME", "ann");
        Remember("STRINGS", "DEMOUSER:ann:PLYX_NAME", "D2");
        Remember("STRINGS", passKey, "clear");

        std::string user;
        std::string account;
        std::string password;
        ASSERT_TRUE(ReadRememberedForexLogin(user, account, password));
        EXPECT_EQ(password, "clear");  // answered once, and wiped from the file
        EXPECT_EQ(LegacyText(passKey), "");
        ASSERT_TRUE(ReadRememberedForexLogin(user, account, password));
        // The file was wiped and nothing stored it elsewhere, so the second read gives an empty
        // password.
        EXPECT_EQ(password, "");
    }
}

TEST_F(SettingsStoreTest, SecretSettingsStayOutOfTheFile) {
    plat::MemorySecretStore secrets;
    plat::Services::BindSecretStore(&secrets);
    EXPECT_TRUE(foundation::WriteSecretSetting("USER:bob", "session-token"));
    // The secret goes to the store only; the file's entry stays empty.
    EXPECT_EQ(Stored("STRINGS", "USER:bob"), "");
    std::string secret;
    EXPECT_TRUE(foundation::ReadSecretSetting("USER:bob", secret));
    EXPECT_EQ(secret, "session-token");

    EXPECT_TRUE(foundation::WriteSecretSetting("USER:bob", ""));
    secret = "kept";
    // Writing an empty secret removes it, so the read fails and leaves the caller's text.
    EXPECT_FALSE(foundation::ReadSecretSetting("USER:bob", secret));
    EXPECT_EQ(secret, "kept");

    WriteStringSetting("USER:old", "legacy-token");  // as an older release kept it
    EXPECT_TRUE(foundation::ReadSecretSetting("USER:old", secret));
    EXPECT_EQ(secret, "legacy-token");
    // A plain value found in STRINGS is handed back, moved into the store and blanked in the file.
    EXPECT_EQ(Stored("STRINGS", "USER:old"), "");
    EXPECT_EQ(secrets.Lookup("settings", "Kovalis Live/KOVQX.INI:USER:old"), "legacy-token");

    plat::Services::BindSecretStore(nullptr);
    // With no store bound, the write fails and nothing goes to the file.
    EXPECT_FALSE(foundation::WriteSecretSetting("USER:ann", "token"));
    EXPECT_EQ(Stored("STRINGS", "USER:ann"), "");
}

TEST_F(SettingsStoreTest, ConcurrentWritersInThreadsAndProcessesLoseNothing) {
    constexpr int kKeys = 40;
    const auto writeKeys = [](const std::string& prefix) {
        for (int i = 0; i < kKeys; ++i) {
            WriteSetting(prefix + std::to_string(i), &i, sizeof(i), SettingType::Ints, -1);
        }
    };
    // After fork both processes write the same file, and each child writes 40 keys of its own
    // prefix.
    GetSettingsFilePath();  // the folder exists before the writers race
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        writeKeys("CHILD_");
        ::_exit(0);
    }
    {
        std::jthread first(writeKeys, "FIRST_");
        std::jthread second(writeKeys, "SECOND_");
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have exited normally with status 0, or its keys could be incomplete.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    for (const char* prefix : {"CHILD_", "FIRST_", "SECOND_"}) {
        for (int i = 0; i < kKeys; ++i) {
            int value = -1;
            ReadSetting(prefix + std::to_string(i), &value, sizeof(value), SettingType::Ints, -1);
            // Every one of the 120 keys must read back its value; a writer that overwrote the file
            // with a stale copy would lose some of them.
            EXPECT_EQ(value, i) << prefix << i;
        }
    }
}

}  // namespace
