/*
 * Tests ChartPreferences, the chart settings record, both as a binary block in an archive and as
 * keys in the settings file. Serialize writes the block to an ArchiveWriter and reads it back from
 * an ArchiveReader with a file version. Older versions are modelled by cutting out of the newest
 * block the bytes each version lacks. Distinct gives a record that differs from the factory in
 * every field, so a field that does not round-trip or is read from the wrong offset shows up.
 * Bytes spells out the expected layout by hand, and the settings tests save and reload through the
 * profile file of ChartSettingsFixture.
 */
#include "chart/ChartPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "chart/tests/ChartSettingsFixture.h"
#include "foundation/Setting.h"
#include "foundation/SettingsStore.h"
#include "platform/Archive.h"
#include "platform/Profile.h"

namespace chart::test {
namespace {

using Prefs = ChartPreferences;

// Writes the record as version 17; the round-trip test shows the output does not depend on the
// version handed in.
std::string Block(const Prefs& prefs) {
    plat::ArchiveWriter out;
    prefs.Serialize(out, 17);
    return out.Take();
}

// Fails the test unless the reader used every byte, so a version that reads too few bytes is
// reported with the count left over.
void Read(Prefs& prefs, const std::string& bytes, std::uint8_t version) {
    plat::ArchiveReader in(bytes);
    prefs.Serialize(in, version);
    EXPECT_TRUE(in.AtEnd()) << "version " << int{version} << " left " << in.Remaining() << " bytes";
}

// A record whose every field differs from its factory value, with values the
// settings file keeps exactly and that lie in their sane ranges. Pens keep
// their second width, which the settings file does not hold.
Prefs Distinct() {
    Prefs p;
    p.FLT_CHART_MARGINS = {7.5F, 10.25F, 20.5F};
    p.COLOR_RULER_BG = 0x010203;
    p.COLOR_RULER_FG = 0x040506;
    p.COLOR_CHART_BACKGROUND = 0x070809;
    p.reservedColor = 0x0A0B0C;
    p.COLOR_CHART_TICK = 0x0D0E0F;
    p.COLOR_CHART_TICK_HIGHER = 0x101112;
    p.COLOR_CHART_TICK_LOWER = 0x131415;
    p.COLOR_CHART_TICK_DAYS = 0x161718;
    p.COLOR_CHART_TICK_DAYS2 = 0x191A1B;
    p.COLOR_CHART_TICK_HIGHLIGHT = 0x1C1D1E;
    p.COLOR_CHART_GRID_LINES = 0x1F2021;
    LOGPEN* pens[] = {&p.PEN_CHART_GRID, &p.PEN_CHART_LAST_LINE, &p.PEN_CHART_CURSOR_LINE,
                      &p.PEN_CHART_BIDASK_LINE, &p.PEN_CHART_XX};
    for (int i = 0; i < 5; ++i) {
        pens[i]->lopnStyle = PS_DASHDOT;
        // The five pens get widths 3, 4, 5, 3, 4 and colours 0x303030 to 0x303034.
        pens[i]->lopnWidth.x = 3 + i % 3;
        pens[i]->lopnColor = 0x303030 + static_cast<COLORREF>(i);
    }
    LOGFONT* fonts[] = {&p.FONT_RULER_FG, &p.FONT_OVERLAY_HUD, &p.FONT_T_ZONE};
    for (int i = 0; i < 3; ++i) {
        *fonts[i] = LOGFONT{};
        fonts[i]->lfHeight = 90 + i;
        fonts[i]->lfWeight = 400;
        fonts[i]->lfItalic = 1;
        // "Tahoma" and its NUL take 7 bytes, well inside the face buffer.
        std::strcpy(fonts[i]->lfFaceName, "Tahoma");
    }
    p.VAL_CHART_SHOW_LAST_LINE = 2;
    p.VAL_CHART_SHOW_CURSOR_LINE = 0;
    p.VAL_CHART_SHOW_BIDASK_LINE = 2;
    p.timeFrameMode = 3;
    for (std::size_t m = 0; m < Prefs::kModeCount; ++m) {
        const auto i = static_cast<std::int32_t>(m);
        // Bar types run -1, 4, 1, 2, 3, 4, -1, 4, 1 over the nine modes; the ternary turns 0, the
        // factory bar type, into 4 so that no mode keeps its factory value.
        p.VAL_CHART_TIC_TYPE[m] = i % 6 - 1 == 0 ? 4 : i % 6 - 1;
        p.VAL_CHART_TIC_WIDTHS[m] = 10 + i;
        p.VAL_CHART_HORZ_RULING_MODE[m] = Prefs::kGridWeekly;
        // Grid parameters 0 to 6; with the weekly kind a 0 is kept as loaded (see the range test).
        p.VAL_CHART_HORZ_RULING[m] = i % 7;
        // Steps 2.5, 3.5 and so on are exact in binary, so the settings file keeps them exactly.
        p.VAL_CHART_VERT_RULING[m] = 2.5 + i;
        p.BOOL_CHART_H_SCALE_AUTO[m] = m % 2 == 0;
        p.BOOL_CHART_SCALE_LOG[m] = m % 2 == 1;
        p.BOOL_CHART_PROP_WIDTH[m] = m % 3 == 0;
        p.BOOL_CHART_HEIKIN_ASHI[m] = m % 3 != 0;
    }
    p.VAL_CHART_FXDISP_AS = 2;
    p.VAL_CHART_HIGHLIGHT = 1;
    p.BOOL_CHART_SCALE_AUTO = false;
    p.BOOL_CHART_SHOW_BUY_SELL = false;
    p.BOOL_CHART_BY_CLOSE = false;
    p.BOOL_CHART_SHOW_SPLITS = false;
    p.COLOR_CHART_SHOW_SPLITS = 0x223344;
    p.BOOL_CHART_SHOW_BOARDER = true;
    p.BOOL_CHART_SHOW_BAR_TEXT = false;
    p.BOOL_CHART_SHOW_HUD = false;
    p.BOOL_CHART_HUD_POS = false;
    p.BOOL_CHART_FILL_CANDLES = true;
    for (bool* flag : {&p.BOOL_OVERLAY_SHOW_MA, &p.BOOL_OVERLAY_SHOW_MAX, &p.BOOL_OVERLAY_SHOW_BB,
                       &p.BOOL_OVERLAY_SHOW_DON, &p.BOOL_OVERLAY_SHOW_PSAR, &p.BOOL_OVERLAY_SHOW_MAC,
                       &p.BOOL_OVERLAY_SHOW_ZZ, &p.BOOL_OVERLAY_SHOW_ALLIGATOR, &p.BOOL_OVERLAY_SHOW_KLT,
                       &p.BOOL_OVERLAY_SHOW_RLGL, &p.BOOL_OVERLAY_SHOW_ADV, &p.showIntradayPivots,
                       &p.BOOL_OVERLAY_SHOW_PVT_DAILY, &p.BOOL_OVERLAY_SHOW_PVT_WEEKLY,
                       &p.BOOL_OVERLAY_SHOW_PVT_MONTHLY, &p.BOOL_OVERLAY_SHOW_HISTAVG,
                       &p.BOOL_OVERLAY_SHOW_RIBBON, &p.BOOL_OVERLAY_SHOW_ATRO, &p.BOOL_OVERLAY_SHOW_T_ZONE}) {
        *flag = true;
    }
    p.VAL_USE_SHADE_T_ZONE = {false, false, true, true};
    p.VAL_USE_OVERLAP_T_ZONE = {true, false, true, true};
    p.VAL_SHOW_OPEN_T_ZONE = {false, true, true, true};
    p.VAL_SHOW_CLOSE_T_ZONE = {true, false, true, true};
    p.showZoneText = false;
    p.FONT_COLOR_T_ZONE = 0x445566;
    for (std::size_t z = 0; z < Prefs::kZoneCount; ++z) {
        const auto i = static_cast<COLORREF>(z);
        p.COLOR_T_ZONE[z] = 0x500000 + i;
        p.COLOR_SHADE_T_ZONE[z] = 0x600000 + i;
        p.COLOR_OVERLAP_T_ZONE[z] = 0x700000 + i;
        p.COLOR_OPEN_T_ZONE[z] = 0x800000 + i;
        p.COLOR_CLOSE_T_ZONE[z] = 0x900000 + i;
    }
    return p;
}

// Little-endian bytes of a block as the file holds them.
class Bytes {
public:
    // A tag followed by two NUL bytes, as the block stores "<Prefs>" and "</Prefs>".
    Bytes& Text(std::string_view tag) {
        m_bytes.append(tag);
        m_bytes.append(2, '\0');
        return *this;
    }
    Bytes& U8(int value, std::size_t count = 1) {
        m_bytes.append(count, static_cast<char>(value));
        return *this;
    }
    Bytes& U32(std::uint32_t value, std::size_t count = 1) {
        for (std::size_t i = 0; i < count; ++i) {
            Raw(value);
        }
        return *this;
    }
    Bytes& F32(float value) { return Raw(value); }
    Bytes& F64(double value, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            Raw(value);
        }
        return *this;
    }
    Bytes& Pen(std::uint32_t style, std::uint32_t width, std::uint32_t color) {
        // A pen takes 16 bytes: style, the width twice (x and y), then colour.
        return U32(style).U32(width).U32(width).U32(color);
    }
    Bytes& Font(std::uint32_t height, std::uint32_t weight, std::string_view face) {
        // A font takes 60 bytes: height, three zero fields, weight, eight zero bytes, then the
        // face padded with NULs to 32 bytes, so the face starts 28 bytes in and may be at most 32
        // characters.
        U32(height).U32(0, 3).U32(weight).U8(0, 8);
        m_bytes.append(face);
        return U8(0, 32 - face.size());
    }
    const std::string& Str() const { return m_bytes; }

private:
    template <class T>
    Bytes& Raw(T value) {
        // Appends the value's object bytes as they lie in memory.
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    std::string m_bytes;
};

class ChartPreferencesTest : public ChartSettingsFixture {};

TEST_F(ChartPreferencesTest, FactoryRecordWritesTheFactoryBlock) {
    const Prefs prefs;
    Bytes b;
    // The start tag and its NULs fill offsets 0 to 8, so the first colour starts at 9 and the
    // eleven colours end at 53.
    b.Text("<Prefs>");
    b.U32(0x333333).U32(0xFFF8F8).U32(0x000000).U32(0).U32(0xFFFFFF).U32(0x00FC7C).U32(0x0000FF);
    b.U32(0xD4FF7F).U32(0x90EE90).U32(0x00FFFF).U32(0x3B3B3B);
    // Four pens fill 53 to 117; the first pen's width is at 57, where the range test patches it.
    b.Pen(PS_SOLID, 1, 0x3B3B3B).Pen(PS_DOT, 2, 0x5C5CCD).Pen(PS_DOT, 2, 0xED9564).Pen(PS_SOLID, 1, 0xFFFFFF);
    // FONT_RULER_FG fills 117 to 177, with its face starting at 145.
    b.Font(70, 0, "Arial");
    b.U8(0, 9).U8(1, 9).U8(1).U8(1, 9).U8(0, 9);  // log, auto grid, auto scale, proportional, Heikin-Ashi
    b.U32(1).U32(1).U32(5, 9).U32(0).U32(0, 9);   // last, cursor, spacing, highlight, bar type
    b.U32(1, 4).U32(2).U32(4).U32(5, 2).U32(0);   // grid kinds; the ninth mode's own
    b.U32(1).U32(2).U32(3, 2).U32(0, 4).U32(10);  // grid parameters
    // The price steps fill 370 to 442 (mode 8 at 434); the pen after them fills 443 to 459 with
    // its width at 447, the price row is at 463 and FONT_OVERLAY_HUD starts at 469.
    b.F64(5.0, 9).U8(1).Pen(PS_DOT, 2, 0x6BB7BD).U32(0).U32(0).U8(1).U8(1).Font(100, 700, "Arial");
    b.U8(1).U32(0xFFFFFF).U8(0, 19);  // splits, their colour, every overlay, the border
    // The end tag and its NULs fill 553 to 562, so kBlockBytesToEndTag is 563.
    b.Text("</Prefs>");
    // Margins at 563, 567 and 571; the filled-candles byte at 575 is the last byte before the
    // time-zone data.
    b.F32(5.0F).F32(5.0F).F32(15.0F).U8(0);  // margins, filled candles
    b.U8(0).U8(1).U8(0, 3).U8(0).U8(1).U8(0, 2).U8(1, 2).U8(0, 2).U8(0).U8(1).U8(0, 2).U8(1);
    b.U32(0xFFFFFF, 8).U32(0x11DF40).U32(0x08FFFD).U32(0xFF5F07).U32(0x0F4DD1);
    // Time-zone data fills 576 to 738 (162 bytes), with FONT_T_ZONE at 674, making the block 738
    // bytes.
    b.U32(0x00423F, 4).U32(0x00565E, 4).Font(70, 0, "Arial").U32(0x000000);

    const std::string block = Block(prefs);
    ASSERT_EQ(block.size(), Prefs::kBlockBytes);
    EXPECT_EQ(block.substr(Prefs::kBlockBytesToEndTag - 10, 10), std::string("</Prefs>\0\0", 10));
    EXPECT_EQ(block, b.Str());
    // What the block does not hold.
    EXPECT_TRUE(prefs.BOOL_CHART_SHOW_BUY_SELL);
    EXPECT_TRUE(prefs.BOOL_CHART_BY_CLOSE);
    EXPECT_EQ(prefs.timeFrameMode, Prefs::kDailyMode);
}

TEST_F(ChartPreferencesTest, BidAndAskLinesAreOnByDefaultOnAForexConnectionOnly) {
    struct Case {
        std::int32_t connection;  // 0: no trading interface
        std::int32_t shown;
    };
    const Case cases[] = {{0, 0},
                          {TRAPI::CONN_FOREX_SIM, 1},
                          {TRAPI::CONN_FOREX_PLYX, 1},
                          {TRAPI::CONN_STOCKS_SIM, 0},
                          {TRAPI::CONN_FUTURES_GVX, 0}};
    for (const Case& c : cases) {
        // Switches the fixture's trading interface; the constructor then takes whether quotes come
        // in bid/ask rows.
        UseConnection(c.connection);
        // Only the two forex connections turn the bid/ask line on by default; no interface, stocks
        // and futures leave it off.
        EXPECT_EQ(Prefs(chart::QuotesInBidAskRows(Api().get())).VAL_CHART_SHOW_BIDASK_LINE, c.shown)
            << std::hex << c.connection;
    }
}

// Sections and keys as the settings file holds them, array elements under
// their array's key.
std::set<std::pair<std::string, std::string>> StoredKeys() {
    const std::filesystem::path file = GetSettingsFilePath();
    std::set<std::pair<std::string, std::string>> keys;
    // Array elements are stored one key per element with a numeric suffix; the regex strips it so
    // each array counts once.
    const std::regex element("(.*)_[0-9]+");
    for (const std::string& section : plat::GetProfileSectionNames(file)) {
        // Suffixes are stripped only in sections whose name contains ARRAYS, so a plain key ending
        // in digits stays whole.
        const bool arrays = section.find("ARRAYS") != std::string::npos;
        for (const std::string& key : plat::GetProfileKeyNames(file, section)) {
            std::smatch match;
            keys.emplace(section, arrays && std::regex_match(key, match, element) ? match[1].str() : key);
        }
    }
    return keys;
}

// A field's key and the section it belongs in, for the tables below.
struct StoredKey {
    const char* key;
    const char* section;
};

// clang-format off
const StoredKey kChartKeys[] = {
    {"FLT_CHART_MARGINS", "FLOAT ARRAYS"},
    {"COLOR_RULER_BG", "COLORREFS"}, {"COLOR_RULER_FG", "COLORREFS"}, {"COLOR_CHART_BACKGROUND", "COLORREFS"},
    {"COLOR_CHART_TICK", "COLORREFS"}, {"COLOR_CHART_TICK_HIGHER", "COLORREFS"},
    {"COLOR_CHART_TICK_LOWER", "COLORREFS"}, {"COLOR_CHART_TICK_DAYS", "COLORREFS"},
    {"COLOR_CHART_TICK_DAYS2", "COLORREFS"}, {"COLOR_CHART_TICK_HIGHLIGHT", "COLORREFS"},
    {"COLOR_CHART_GRID_LINES", "COLORREFS"},
    {"PEN_CHART_GRID", "LOGPENS"}, {"PEN_CHART_LAST_LINE", "LOGPENS"}, {"PEN_CHART_CURSOR_LINE", "LOGPENS"},
    {"PEN_CHART_BIDASK_LINE", "LOGPENS"}, {"PEN_CHART_XX", "LOGPENS"},
    {"FONT_RULER_FG", "LOGFONTS"}, {"FONT_OVERLAY_HUD", "LOGFONTS"},
    {"VAL_CHART_SHOW_LAST_LINE", "BOOLS"}, {"VAL_CHART_SHOW_CURSOR_LINE", "BOOLS"},
    {"VAL_CHART_SHOW_BIDASK_LINE", "BOOLS"},
    {"VAL_CHART_TIC_TYPE", "INT ARRAYS"}, {"VAL_CHART_TIC_WIDTHS", "INT ARRAYS"},
    {"VAL_CHART_HORZ_RULING_MODE", "INT ARRAYS"}, {"VAL_CHART_HORZ_RULING", "INT ARRAYS"},
    {"VAL_CHART_VERT_RULING", "DOUBLE ARRAYS"},
    {"BOOL_CHART_H_SCALE_AUTO", "LITTLE_BOOL ARRAYS"}, {"BOOL_CHART_SCALE_LOG", "LITTLE_BOOL ARRAYS"},
    {"BOOL_CHART_PROP_WIDTH", "LITTLE_BOOL ARRAYS"}, {"BOOL_CHART_HEIKIN_ASHI", "LITTLE_BOOL ARRAYS"},
    {"VAL_CHART_FXDISP_AS", "INTS"}, {"VAL_CHART_HIGHLIGHT", "INTS"},
    {"BOOL_CHART_SCALE_AUTO", "LITTLE_BOOLS"}, {"BOOL_CHART_SHOW_BUY_SELL", "LITTLE_BOOLS"},
    {"BOOL_CHART_BY_CLOSE", "LITTLE_BOOLS"}, {"BOOL_CHART_SHOW_SPLITS", "LITTLE_BOOLS"},
    {"COLOR_CHART_SHOW_SPLITS", "COLORREFS"}, {"BOOL_CHART_SHOW_BOARDER", "LITTLE_BOOLS"},
    {"BOOL_CHART_SHOW_BAR_TEXT", "LITTLE_BOOLS"}, {"BOOL_CHART_SHOW_HUD", "LITTLE_BOOLS"},
    {"BOOL_CHART_HUD_POS", "LITTLE_BOOLS"}, {"BOOL_CHART_FILL_CANDLES", "LITTLE_BOOLS"},
};
const StoredKey kOverlayKeys[] = {
    {"BOOL_OVERLAY_SHOW_MA", "LITTLE_BOOLS"}, {"BOOL_OVERLAY_SHOW_MAX", "LITTLE_BOOLS"},
    {"BOOL_OVERLAY_SHOW_BB", "LITTLE_BOOLS"}, {"BOOL_OVERLAY_SHOW_DON", "LITTLE_BOOLS"},
    {"BOOL_OVERLAY_SHOW_PSAR", "LITTLE_BOOLS"}, {"BOOL_OVERLAY_SHOW_MAC", "LITTLE_BOOLS"},
    {"BOOL_OVERLAY_SHOW_ZZ", "LITTLE_BOOLS"}, {"BOOL_OVERLAY_SHOW_ALLIGATOR", "LITTLE_BOOLS"},
    {"BOOL_OVERLAY_SHOW_KLT", "LITTLE_BOOLS"}, {"BOOL_OVERLAY_SHOW_RLGL", "LITTLE_BOOLS"},
    {"BOOL_OVERLAY_SHOW_ADV", "LITTLE_BOOLS"}, {"BOOL_OVERLAY_SHOW_PVT_DAILY", "LITTLE_BOOLS"},
    {"BOOL_OVERLAY_SHOW_PVT_WEEKLY", "LITTLE_BOOLS"}, {"BOOL_OVERLAY_SHOW_PVT_MONTHLY", "LITTLE_BOOLS"},
    {"BOOL_OVERLAY_SHOW_HISTAVG", "LITTLE_BOOLS"}, {"BOOL_OVERLAY_SHOW_RIBBON", "LITTLE_BOOLS"},
    {"BOOL_OVERLAY_SHOW_ATRO", "LITTLE_BOOLS"}, {"BOOL_OVERLAY_SHOW_T_ZONE", "LITTLE_BOOLS"},
};
const StoredKey kZoneKeys[] = {
    {"VAL_USE_SHADE_T_ZONE", "LITTLE_BOOL ARRAYS"}, {"VAL_USE_OVERLAP_T_ZONE", "LITTLE_BOOL ARRAYS"},
    {"VAL_SHOW_OPEN_T_ZONE", "LITTLE_BOOL ARRAYS"}, {"VAL_SHOW_CLOSE_T_ZONE", "LITTLE_BOOL ARRAYS"},
    {"FONT_T_ZONE", "LOGFONTS"}, {"FONT_COLOR_T_ZONE", "COLORREFS"},
    {"COLOR_T_ZONE", "COLORREF ARRAYS"}, {"COLOR_SHADE_T_ZONE", "COLORREF ARRAYS"},
    {"COLOR_OVERLAP_T_ZONE", "COLORREF ARRAYS"}, {"COLOR_OPEN_T_ZONE", "COLORREF ARRAYS"},
    {"COLOR_CLOSE_T_ZONE", "COLORREF ARRAYS"},
};
// clang-format on

TEST_F(ChartPreferencesTest, SavesEachFieldUnderItsKeyInItsSection) {
    // Runs once writing the overlay flags and once skipping them; the file is removed first so
    // keys from the previous run cannot count.
    for (const bool skipOverlayFlags : {false, true}) {
        std::filesystem::remove(GetSettingsFilePath());
        ASSERT_TRUE(Distinct().SaveUserDefaults(skipOverlayFlags));
        std::set<std::pair<std::string, std::string>> expected;
        const auto expect = [&expected](std::span<const StoredKey> keys) {
            for (const StoredKey& k : keys) {
                // Expected keys pass through MapSettingKey before being compared with the keys
                // read from the file.
                expected.emplace(k.section, MapSettingKey(k.key));
            }
        };
        expect(kChartKeys);
        expect(kZoneKeys);
        if (!skipOverlayFlags) {
            expect(kOverlayKeys);
        }
        EXPECT_EQ(StoredKeys(), expected) << "skipping the overlay flags: " << skipOverlayFlags;
    }
    // Checks the tables themselves: 42 chart keys + 18 overlay flags + 11 zone keys = 71.
    EXPECT_EQ(std::size(kChartKeys) + std::size(kOverlayKeys) + std::size(kZoneKeys), 71u);
}

TEST_F(ChartPreferencesTest, NewRecordReadsTheSavedUserDefaults) {
    const Prefs saved = Distinct();
    ASSERT_TRUE(saved.SaveUserDefaults(false));
    // The constructor reads the user defaults just saved to the settings file.
    const Prefs loaded;
    // Fields without a key keep what the factory and the constructor gave.
    Prefs expected = saved;
    expected.reservedColor = 0;
    expected.showIntradayPivots = false;
    expected.showZoneText = true;
    expected.timeFrameMode = Prefs::kDailyMode;
    // Comparing whole blocks checks every serialised field at once; the fields outside the block
    // are compared one by one below.
    EXPECT_EQ(Block(loaded), Block(expected));
    EXPECT_EQ(loaded.BOOL_CHART_SHOW_BUY_SELL, saved.BOOL_CHART_SHOW_BUY_SELL);
    EXPECT_EQ(loaded.BOOL_CHART_BY_CLOSE, saved.BOOL_CHART_BY_CLOSE);
    EXPECT_EQ(loaded.timeFrameMode, Prefs::kDailyMode);
}

TEST_F(ChartPreferencesTest, GroupsTouchOnlyTheirFields) {
    // The user defaults on disk are Distinct's values, so a fresh Distinct stands for 'U' below.
    ASSERT_TRUE(Distinct().SaveUserDefaults(false));
    Prefs factory;
    // A full factory reset; the table expects this call to give 'F' in every column.
    factory.ResetToDefaults(false, false);
    const Prefs user = Distinct();
    // Which of the chart fields, overlay flags, time-zones flag and other
    // zone fields end as the factory's (F), the user's (U) or the starting
    // record's (S); the record starts from a third set of values.
    struct Case {
        const char* name;
        void (*run)(Prefs&);
        char chart, overlays, zonesShown, zones;
    };
    // With the time-zones group, a true second argument keeps the zones-shown flag and false
    // resets or loads it too, as the paired zone cases show. ResetToDefaults takes whether to use
    // the user's values, then whether to touch only the chart fields.
    const Case cases[] = {
        {"factory, all", [](Prefs& p) { p.SetFactoryDefaults(Prefs::kAllGroups, false); }, 'F', 'F', 'F',
         'F'},
        {"factory, all, keep shown", [](Prefs& p) { p.SetFactoryDefaults(Prefs::kAllGroups, true); }, 'F',
         'F', 'S', 'F'},
        {"factory, zones", [](Prefs& p) { p.SetFactoryDefaults(Prefs::kTimeZonesGroup, true); }, 'S', 'S',
         'S', 'F'},
        {"factory, zones and shown", [](Prefs& p) { p.SetFactoryDefaults(Prefs::kTimeZonesGroup, false); },
         'S', 'S', 'F', 'F'},
        {"factory, chart", [](Prefs& p) { p.SetFactoryDefaults(Prefs::kChartGroup, false); }, 'F', 'S', 'S',
         'S'},
        {"user, all", [](Prefs& p) { p.LoadUserDefaults(Prefs::kAllGroups, true); }, 'U', 'U', 'U', 'U'},
        {"user, zones", [](Prefs& p) { p.LoadUserDefaults(Prefs::kTimeZonesGroup, true); }, 'S', 'S', 'S',
         'U'},
        {"user, zones and shown", [](Prefs& p) { p.LoadUserDefaults(Prefs::kTimeZonesGroup, false); }, 'S',
         'S', 'U', 'U'},
        {"user, chart", [](Prefs& p) { p.LoadUserDefaults(Prefs::kChartGroup, false); }, 'U', 'S', 'S', 'S'},
        {"reset to factory, chart only", [](Prefs& p) { p.ResetToDefaults(false, true); }, 'F', 'S', 'S',
         'S'},
        {"reset to user, chart only", [](Prefs& p) { p.ResetToDefaults(true, true); }, 'U', 'S', 'S', 'S'},
        {"reset to factory", [](Prefs& p) { p.ResetToDefaults(false, false); }, 'F', 'F', 'F', 'F'},
        {"reset to user", [](Prefs& p) { p.ResetToDefaults(true, false); }, 'U', 'U', 'U', 'U'},
    };
    for (const Case& c : cases) {
        // The starting record moves the four probed fields away from the user's values, so each
        // column can tell S from U.
        Prefs start = Distinct();
        start.VAL_CHART_TIC_WIDTHS.fill(40);
        start.BOOL_OVERLAY_SHOW_MA = false;
        start.BOOL_OVERLAY_SHOW_T_ZONE = false;
        start.COLOR_T_ZONE.fill(0x123456);
        // Maps a table letter to the record whose field is expected.
        const auto pick = [&](char which) -> const Prefs& {
            return which == 'F' ? factory : which == 'U' ? user : start;
        };
        Prefs p = start;
        c.run(p);
        // Each column is probed through one field of its group.
        EXPECT_EQ(p.VAL_CHART_TIC_WIDTHS, pick(c.chart).VAL_CHART_TIC_WIDTHS) << c.name;
        EXPECT_EQ(p.BOOL_OVERLAY_SHOW_MA, pick(c.overlays).BOOL_OVERLAY_SHOW_MA) << c.name;
        EXPECT_EQ(p.BOOL_OVERLAY_SHOW_T_ZONE, pick(c.zonesShown).BOOL_OVERLAY_SHOW_T_ZONE) << c.name;
        EXPECT_EQ(p.COLOR_T_ZONE, pick(c.zones).COLOR_T_ZONE) << c.name;
    }
}

TEST_F(ChartPreferencesTest, BlockRoundTripsByteForByteWhateverVersionTheWriterIsHanded) {
    const Prefs source = Distinct();
    const std::string block = Block(source);
    ASSERT_EQ(block.size(), Prefs::kBlockBytes);
    // Versions 1, 9, 10 and 17 all produce the same bytes, so the block is always written in the
    // newest 738-byte layout.
    for (const std::uint8_t handed : {1, 9, 10, 17}) {
        plat::ArchiveWriter out;
        source.Serialize(out, handed);
        EXPECT_EQ(out.Bytes(), block) << "handed version " << int{handed};
    }
    Prefs read;
    // Reading the newest block back and writing it again reproduces it byte for byte.
    Read(read, block, 17);
    EXPECT_EQ(Block(read), block);
}

// Offsets in the newest block of the items that older versions lack.
struct Cut {
    std::size_t offset;
    std::size_t bytes;
};
// Covers the whole nine-byte Heikin-Ashi array, offsets 205 to 213.
constexpr Cut kHeikinAshi{205, 9};
constexpr Cut kKeltner{541, 1};
constexpr Cut kIntradayPivots{542, 1};
constexpr Cut kHistAvgRibbon{549, 2};
constexpr Cut kAtrStop{551, 1};
constexpr Cut kFillCandles{575, 1};
// Everything from 576 to the end of the block, 162 bytes.
constexpr Cut kTimeZones{576, 162};
// Mode 8 of each per-mode array; the Heikin-Ashi array's is the last.
constexpr Cut kNinthModes[] = {{185, 1}, {194, 1}, {204, 1}, {254, 4}, {294, 4},
                               {330, 4}, {366, 4}, {434, 8}, {213, 1}};

// Returns the newest block with every item the given version lacks removed; cutBefore(since, cut)
// drops the cut when version < since.
std::string BlockOfVersion(const std::string& newest, std::uint8_t version) {
    std::vector<Cut> cuts;
    const auto cutBefore = [&](std::uint8_t since, Cut cut) {
        if (version < since) {
            cuts.push_back(cut);
        }
    };
    cutBefore(3, kHistAvgRibbon);
    cutBefore(6, kKeltner);
    cutBefore(6, kFillCandles);
    cutBefore(8, kIntradayPivots);
    cutBefore(9, kHeikinAshi);
    cutBefore(10, kTimeZones);
    cutBefore(14, kAtrStop);
    if (version < 11) {
        // Below 11 the mode-8 slot goes from every per-mode array. Below 9 the Heikin-Ashi slot is
        // left out, because kHeikinAshi already removes 205 to 213, including the slot at 213, and
        // a second cut would remove an unrelated byte.
        cuts.insert(cuts.end(), std::begin(kNinthModes), std::end(kNinthModes) - (version < 9 ? 1 : 0));
    }
    // Erasing from the highest offset down keeps each lower offset valid, since an erase only
    // shifts the bytes after it.
    std::sort(cuts.begin(), cuts.end(), [](Cut a, Cut b) { return a.offset > b.offset; });
    std::string block = newest;
    for (const Cut& cut : cuts) {
        block.erase(cut.offset, cut.bytes);
    }
    return block;
}

TEST_F(ChartPreferencesTest, ReadsTheItemsOfEachFileVersion) {
    const Prefs source = Distinct();
    const Prefs start;
    struct Case {
        std::uint8_t version;
        std::size_t bytes;
    };
    // Sizes follow from the cuts. 738 at 14 and later; 737 without the ATR stop byte; 709 below
    // 11, without the 28 ninth-mode bytes; 547 without the 162 time-zone bytes. 539 at 8: 547 − 9
    // Heikin-Ashi bytes + its 1 ninth slot that is no longer cut separately. 538 without intraday
    // pivots, 536 without Keltner and filled candles, 534 without the two history-average and
    // ribbon bytes.
    const Case cases[] = {{1, 534}, {2, 534},  {3, 536},  {5, 536},  {6, 538},  {7, 538}, {8, 539},
                          {9, 547}, {10, 709}, {11, 737}, {13, 737}, {14, 738}, {17, 738}};
    for (const Case& c : cases) {
        const std::string bytes = BlockOfVersion(Block(source), c.version);
        ASSERT_EQ(bytes.size(), c.bytes) << int{c.version};
        Prefs read = start;
        Read(read, bytes, c.version);

        // What the version does not hold keeps the starting values.
        Prefs expected = source;
        // Restores the starting value of a field the version lacks, so Read is expected to leave
        // that field untouched.
        const auto keep = [&](std::uint8_t since, auto member) {
            if (c.version < since) {
                expected.*member = start.*member;
            }
        };
        keep(3, &Prefs::BOOL_OVERLAY_SHOW_HISTAVG);
        keep(3, &Prefs::BOOL_OVERLAY_SHOW_RIBBON);
        keep(6, &Prefs::BOOL_OVERLAY_SHOW_KLT);
        keep(6, &Prefs::BOOL_CHART_FILL_CANDLES);
        keep(8, &Prefs::showIntradayPivots);
        keep(9, &Prefs::BOOL_CHART_HEIKIN_ASHI);
        keep(14, &Prefs::BOOL_OVERLAY_SHOW_ATRO);
        if (c.version < 10) {
            // The starting record holds the factory values.
            expected.SetFactoryDefaults(Prefs::kTimeZonesGroup, false);
        }
        if (c.version < 11) {
            // Only element 8 of each per-mode array is restored; modes 0 to 7 are still read.
            const auto keepNinth = [&](auto member) { (expected.*member)[8] = (start.*member)[8]; };
            keepNinth(&Prefs::BOOL_CHART_SCALE_LOG);
            keepNinth(&Prefs::BOOL_CHART_H_SCALE_AUTO);
            keepNinth(&Prefs::BOOL_CHART_PROP_WIDTH);
            keepNinth(&Prefs::BOOL_CHART_HEIKIN_ASHI);
            keepNinth(&Prefs::VAL_CHART_TIC_WIDTHS);
            keepNinth(&Prefs::VAL_CHART_TIC_TYPE);
            keepNinth(&Prefs::VAL_CHART_HORZ_RULING_MODE);
            keepNinth(&Prefs::VAL_CHART_HORZ_RULING);
            keepNinth(&Prefs::VAL_CHART_VERT_RULING);
        }
        EXPECT_EQ(Block(read), Block(expected)) << "version " << int{c.version};
    }
}

TEST_F(ChartPreferencesTest, RefusesAShortOrMisplacedBlockAndKeepsTheRecord) {
    const std::string block = Block(Distinct());
    const Prefs start;
    const std::string before = Block(start);
    // Every prefix of the block, from empty to one byte short, must throw and leave the record as
    // it was, so a failed read never leaves a mix of old and new values.
    for (std::size_t size = 0; size < block.size(); ++size) {
        Prefs read = start;
        plat::ArchiveReader in(std::string_view(block).substr(0, size));
        EXPECT_THROW(read.Serialize(in, 17), plat::ArchiveError) << size << " bytes";
        EXPECT_EQ(Block(read), before) << size << " bytes";
    }
    // A block whose tags are not where they belong: the chart block is out
    // of step, so nothing after it can be trusted.
    for (const std::size_t offset :
         {std::size_t{0}, std::size_t{1}, std::size_t{8}, std::size_t{553}, std::size_t{562}}) {
        std::string bad = block;
        bad[offset] = 'x';
        Prefs read = start;
        plat::ArchiveReader in(bad);
        EXPECT_THROW(read.Serialize(in, 17), plat::ArchiveError) << "offset " << offset;
        EXPECT_EQ(Block(read), before);
    }
}

// Overwrites sizeof(T) bytes at the offset with the value's bytes, to patch one field of a block.
template <class T>
void Put(std::string& block, std::size_t offset, T value) {
    std::memcpy(block.data() + offset, &value, sizeof value);
}

TEST_F(ChartPreferencesTest, KeepsLoadedValuesInTheRangesComputationsNeed) {
    struct Case {
        const char* name;
        void (*patch)(std::string&);
        bool (*check)(const Prefs&);
    };
    // Offsets follow the factory layout traced above: bar spacing at 222 + 4 per mode, grid kinds
    // at 298, grid parameters at 334, price steps at 370 + 8 per mode, margins at 563, 567 and
    // 571, the price row at 463, pen widths at 57 and 447, fonts at 117, 469 and 674. Loaded bar
    // spacing is held in 1 to kMaxBarSpacing; a price step that is not a number falls back to 5.0,
    // a zero step becomes 1.0 and a positive step below one is kept.
    const Case cases[] = {
        {"bar spacing 0", [](std::string& b) { Put<std::int32_t>(b, 222, 0); },
         [](const Prefs& p) { return p.VAL_CHART_TIC_WIDTHS[0] == 1; }},
        {"bar spacing negative", [](std::string& b) { Put<std::int32_t>(b, 226, -7); },
         [](const Prefs& p) { return p.VAL_CHART_TIC_WIDTHS[1] == 1; }},
        {"bar spacing huge", [](std::string& b) { Put<std::int32_t>(b, 254, 1 << 30); },
         [](const Prefs& p) { return p.VAL_CHART_TIC_WIDTHS[8] == Prefs::kMaxBarSpacing; }},
        {"periodic grid of 0 bars",
         [](std::string& b) {
             // Mode 0 gets the periodic kind, so its parameter at 334 is a bar count and must be
             // at least 1.
             Put<std::int32_t>(b, 298, Prefs::kGridPeriodic);
             Put<std::int32_t>(b, 334, 0);
         },
         [](const Prefs& p) { return p.VAL_CHART_HORZ_RULING[0] == 1; }},
        {"weekly grid keeps its day 0",
         [](std::string& b) {
             // With the weekly kind the same parameter is a day, and 0 is kept.
             Put<std::int32_t>(b, 298, Prefs::kGridWeekly);
             Put<std::int32_t>(b, 334, 0);
         },
         [](const Prefs& p) { return p.VAL_CHART_HORZ_RULING[0] == 0; }},
        {"price grid not a number", [](std::string& b) { Put<double>(b, 370, std::nan("")); },
         [](const Prefs& p) { return p.VAL_CHART_VERT_RULING[0] == 5.0; }},
        {"price grid 0", [](std::string& b) { Put<double>(b, 378, 0.0); },
         [](const Prefs& p) { return p.VAL_CHART_VERT_RULING[1] == 1.0; }},
        {"price grid a step below one", [](std::string& b) { Put<double>(b, 386, 0.005); },
         [](const Prefs& p) { return p.VAL_CHART_VERT_RULING[2] == 0.005; }},
        {"price grid huge", [](std::string& b) { Put<double>(b, 434, 1e300); },
         [](const Prefs& p) { return p.VAL_CHART_VERT_RULING[8] == Prefs::kMaxPriceGrid; }},
        {"margin infinite",
         [](std::string& b) { Put<float>(b, 563, std::numeric_limits<float>::infinity()); },
         [](const Prefs& p) { return p.FLT_CHART_MARGINS[0] == 5.0F; }},
        {"margin beyond the area", [](std::string& b) { Put<float>(b, 571, 400.0F); },
         [](const Prefs& p) { return p.FLT_CHART_MARGINS[2] == Prefs::kMaxMargin; }},
        {"margin negative", [](std::string& b) { Put<float>(b, 567, -3.0F); },
         [](const Prefs& p) { return p.FLT_CHART_MARGINS[1] == 0.0F; }},
        {"price row unknown", [](std::string& b) { Put<std::int32_t>(b, 463, 9); },
         [](const Prefs& p) { return p.VAL_CHART_FXDISP_AS == 0; }},
        {"pen width huge", [](std::string& b) { Put<std::int32_t>(b, 57, 1 << 30); },
         [](const Prefs& p) { return p.PEN_CHART_GRID.lopnWidth.x == Prefs::kMaxPenWidth; }},
        {"pen width negative", [](std::string& b) { Put<std::int32_t>(b, 447, -4); },
         [](const Prefs& p) { return p.PEN_CHART_BIDASK_LINE.lopnWidth.x == 0; }},
        {"face name without its end", [](std::string& b) { b.replace(117 + 28, 32, 32, 'A'); },
         [](const Prefs& p) {
             // Thirty-two 'A's leave no terminator; the loaded face keeps LF_FACESIZE − 1 of them
             // followed by a NUL.
             return std::string(p.FONT_RULER_FG.lfFaceName) == std::string(LF_FACESIZE - 1, 'A');
         }},
        {"font height huge", [](std::string& b) { Put<std::int32_t>(b, 469, 1 << 30); },
         [](const Prefs& p) { return p.FONT_OVERLAY_HUD.lfHeight == Prefs::kMaxFontHeight; }},
        {"font weight negative", [](std::string& b) { Put<std::int32_t>(b, 674 + 16, -700); },
         [](const Prefs& p) { return p.FONT_T_ZONE.lfWeight == 0; }},
    };
    for (const Case& c : cases) {
        // Starts from the factory block each time so only the patched field is out of range.
        std::string block = Block(Prefs());
        c.patch(block);
        Prefs read;
        Read(read, block, 17);
        EXPECT_TRUE(c.check(read)) << c.name;
        // Clamping changes values but never the block's size.
        EXPECT_EQ(Block(read).size(), Prefs::kBlockBytes) << c.name;
    }
}

TEST_F(ChartPreferencesTest, KeepsUserDefaultsInTheirRangesToo) {
    // Writes raw values straight to the settings store, bypassing the record, so that it loads
    // out-of-range values.
    ASSERT_TRUE(foundation::Setting<Prefs::PerMode<std::int32_t>>("VAL_CHART_TIC_WIDTHS", {})
                    .Write({0, -1, 3, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(foundation::Setting<std::int32_t>("VAL_CHART_FXDISP_AS", 0).Write(-3));
    const Prefs prefs;
    // Zero and negative bar spacings load as 1, as they do from a block, and the price row −3
    // loads as 0.
    EXPECT_EQ(prefs.VAL_CHART_TIC_WIDTHS, (Prefs::PerMode<std::int32_t>{1, 1, 3, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(prefs.VAL_CHART_FXDISP_AS, 0);
}

}  // namespace
}  // namespace chart::test
