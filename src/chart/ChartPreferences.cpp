/*
 * Keeps a chart's display preferences in step with three sources: factory values coded in
 * SetFactoryDefaults, the user's defaults in the settings store with one key per field, and the
 * "<Prefs>" block of a workspace file. Each key list is one template walked by SettingsWalk. It
 * reads keys into a non-const record and writes them from a const one, so loading and saving share
 * one list. WalkBlock is likewise shared by BlockWriter and BlockReader, so both follow the same
 * item order, and the file version decides which items a block holds. Every load ends in
 * KeepInSaneRanges, and a file load works on a copy that is assigned only after the whole block
 * has been read.
 */
#include "chart/ChartPreferences.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/Setting.h"
#include "platform/Archive.h"
#include "trading/TradingApi.h"

namespace chart {

namespace {

// Each tag is followed by two zero bytes.
constexpr std::string_view kTag{"<Prefs>\0\0", 9};
// The explicit lengths count the two zero bytes, 7 + 2 and 8 + 2. Built from the literal alone,
// the view would stop at the first zero byte, and the reader would then compare fewer bytes than
// the writer wrote.
constexpr std::string_view kEndTag{"</Prefs>\0\0", 10};

// File versions from which the block holds an item; the writer writes every
// item, as if handed the newest version.
constexpr std::uint8_t kHistAvgVersion = 3;
constexpr std::uint8_t kKeltnerVersion = 6;
constexpr std::uint8_t kIntradayPivotVersion = 8;
constexpr std::uint8_t kHeikinAshiVersion = 9;
constexpr std::uint8_t kTimeZonesVersion = 10;
constexpr std::uint8_t kNineModesVersion = 11;
constexpr std::uint8_t kAtrStopVersion = 14;
// Every version test in WalkBlock passes for 255, and the mode count becomes kModeCount, so the
// writer emits the full 738-byte block.
constexpr std::uint8_t kEveryItem = UINT8_MAX;

// Top, bottom and right, in percent; KeepInSaneRanges also puts back the entry at the same index
// when a loaded margin is not finite.
constexpr std::array<float, 3> kFactoryMargins{5.0F, 5.0F, 15.0F};
// The fixed price grid of every mode, and the value a non-finite loaded grid is replaced with.
constexpr double kFactoryPriceGrid = 5.0;

// Both members of the width point get the width; KeepPenSane later bounds each of them.
LOGPEN MakePen(UINT style, LONG width, COLORREF color) {
    return LOGPEN{style, POINT{width, width}, color};
}

// The zeroed record leaves every other field zero; "Arial" and its terminator fit the face-name
// array.
LOGFONT MakeArial(LONG height, LONG weight) {
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

}  // namespace

// A null interface answers false instead of being dereferenced.
bool QuotesInBidAskRows(const TRAPI::TradingApi* api) {
    return api != nullptr && api->Traits().bidAskRows;
}

namespace {

// Reads each key it is handed into its field (a missing key leaves the field
// as it is), or writes the field when it is handed a constant record.
class SettingsWalk {
public:
    // The setting type is named by the caller instead of deduced from T. This is used for arrays
    // and for the location-line integers stored with the Bools type.
    template <SettingType Type, class T>
    void KeyAs(std::string_view key, T& value) {
        // Removing const gives loading and saving the same Setting type for the same field.
        const foundation::Setting<std::remove_const_t<T>, Type> setting(std::string(key), value);
        if constexpr (std::is_const_v<T>) {
            // Write runs before the && so that one failed key does not stop the later keys being
            // written; the result is the AND over every key.
            m_saved = setting.Write(value) && m_saved;
        } else {
            setting.ReadOver(value);
        }
    }
    template <class T>
    void Key(std::string_view key, T& value) {
        // The setting type comes from the field's own type.
        KeyAs<foundation::SettingTypeOf<std::remove_const_t<T>>()>(key, value);
    }
    bool Saved() const { return m_saved; }

private:
    // Starts true, so a walk that only reads answers true.
    bool m_saved = true;
};

// The keys of the chart group, in field order.
template <class Walk, class Prefs>
void ChartKeys(Walk& walk, Prefs& p) {
    // The record's constness picks the direction: LoadUserDefaults passes *this non-const and
    // SaveUserDefaults passes it const. reservedColor, timeFrameMode, showIntradayPivots and
    // showZoneText appear in no key list.
    walk.template KeyAs<SettingType::FloatArrays>("FLT_CHART_MARGINS", p.FLT_CHART_MARGINS);
    walk.Key("COLOR_RULER_BG", p.COLOR_RULER_BG);
    walk.Key("COLOR_RULER_FG", p.COLOR_RULER_FG);
    walk.Key("COLOR_CHART_BACKGROUND", p.COLOR_CHART_BACKGROUND);
    walk.Key("COLOR_CHART_TICK", p.COLOR_CHART_TICK);
    walk.Key("COLOR_CHART_TICK_HIGHER", p.COLOR_CHART_TICK_HIGHER);
    walk.Key("COLOR_CHART_TICK_LOWER", p.COLOR_CHART_TICK_LOWER);
    walk.Key("COLOR_CHART_TICK_DAYS", p.COLOR_CHART_TICK_DAYS);
    walk.Key("COLOR_CHART_TICK_DAYS2", p.COLOR_CHART_TICK_DAYS2);
    walk.Key("COLOR_CHART_TICK_HIGHLIGHT", p.COLOR_CHART_TICK_HIGHLIGHT);
    walk.Key("COLOR_CHART_GRID_LINES", p.COLOR_CHART_GRID_LINES);
    walk.Key("PEN_CHART_GRID", p.PEN_CHART_GRID);
    walk.Key("PEN_CHART_LAST_LINE", p.PEN_CHART_LAST_LINE);
    walk.Key("PEN_CHART_CURSOR_LINE", p.PEN_CHART_CURSOR_LINE);
    walk.Key("PEN_CHART_BIDASK_LINE", p.PEN_CHART_BIDASK_LINE);
    walk.Key("PEN_CHART_XX", p.PEN_CHART_XX);
    walk.Key("FONT_RULER_FG", p.FONT_RULER_FG);
    walk.Key("FONT_OVERLAY_HUD", p.FONT_OVERLAY_HUD);
    // These three int32 fields go through the Bools setting type, not the type SettingTypeOf would
    // give them.
    walk.template KeyAs<SettingType::Bools>("VAL_CHART_SHOW_LAST_LINE", p.VAL_CHART_SHOW_LAST_LINE);
    walk.template KeyAs<SettingType::Bools>("VAL_CHART_SHOW_CURSOR_LINE", p.VAL_CHART_SHOW_CURSOR_LINE);
    walk.template KeyAs<SettingType::Bools>("VAL_CHART_SHOW_BIDASK_LINE", p.VAL_CHART_SHOW_BIDASK_LINE);
    walk.Key("VAL_CHART_TIC_TYPE", p.VAL_CHART_TIC_TYPE);
    walk.Key("VAL_CHART_TIC_WIDTHS", p.VAL_CHART_TIC_WIDTHS);
    walk.Key("VAL_CHART_HORZ_RULING_MODE", p.VAL_CHART_HORZ_RULING_MODE);
    walk.Key("VAL_CHART_HORZ_RULING", p.VAL_CHART_HORZ_RULING);
    walk.Key("VAL_CHART_VERT_RULING", p.VAL_CHART_VERT_RULING);
    walk.Key("BOOL_CHART_H_SCALE_AUTO", p.BOOL_CHART_H_SCALE_AUTO);
    walk.Key("BOOL_CHART_SCALE_LOG", p.BOOL_CHART_SCALE_LOG);
    walk.Key("BOOL_CHART_PROP_WIDTH", p.BOOL_CHART_PROP_WIDTH);
    walk.Key("BOOL_CHART_HEIKIN_ASHI", p.BOOL_CHART_HEIKIN_ASHI);
    walk.Key("VAL_CHART_FXDISP_AS", p.VAL_CHART_FXDISP_AS);
    walk.Key("VAL_CHART_HIGHLIGHT", p.VAL_CHART_HIGHLIGHT);
    walk.Key("BOOL_CHART_SCALE_AUTO", p.BOOL_CHART_SCALE_AUTO);
    walk.Key("BOOL_CHART_SHOW_BUY_SELL", p.BOOL_CHART_SHOW_BUY_SELL);
    walk.Key("BOOL_CHART_BY_CLOSE", p.BOOL_CHART_BY_CLOSE);
    walk.Key("BOOL_CHART_SHOW_SPLITS", p.BOOL_CHART_SHOW_SPLITS);
    walk.Key("COLOR_CHART_SHOW_SPLITS", p.COLOR_CHART_SHOW_SPLITS);
    walk.Key("BOOL_CHART_SHOW_BOARDER", p.BOOL_CHART_SHOW_BOARDER);
    walk.Key("BOOL_CHART_SHOW_BAR_TEXT", p.BOOL_CHART_SHOW_BAR_TEXT);
    walk.Key("BOOL_CHART_SHOW_HUD", p.BOOL_CHART_SHOW_HUD);
    walk.Key("BOOL_CHART_HUD_POS", p.BOOL_CHART_HUD_POS);
    walk.Key("BOOL_CHART_FILL_CANDLES", p.BOOL_CHART_FILL_CANDLES);
}

// The overlay flags that have a key (the intraday pivots have none).
template <class Walk, class Prefs>
void OverlayKeys(Walk& walk, Prefs& p) {
    walk.Key("BOOL_OVERLAY_SHOW_MA", p.BOOL_OVERLAY_SHOW_MA);
    walk.Key("BOOL_OVERLAY_SHOW_MAX", p.BOOL_OVERLAY_SHOW_MAX);
    walk.Key("BOOL_OVERLAY_SHOW_BB", p.BOOL_OVERLAY_SHOW_BB);
    walk.Key("BOOL_OVERLAY_SHOW_DON", p.BOOL_OVERLAY_SHOW_DON);
    walk.Key("BOOL_OVERLAY_SHOW_PSAR", p.BOOL_OVERLAY_SHOW_PSAR);
    walk.Key("BOOL_OVERLAY_SHOW_MAC", p.BOOL_OVERLAY_SHOW_MAC);
    walk.Key("BOOL_OVERLAY_SHOW_ZZ", p.BOOL_OVERLAY_SHOW_ZZ);
    walk.Key("BOOL_OVERLAY_SHOW_ALLIGATOR", p.BOOL_OVERLAY_SHOW_ALLIGATOR);
    walk.Key("BOOL_OVERLAY_SHOW_KLT", p.BOOL_OVERLAY_SHOW_KLT);
    walk.Key("BOOL_OVERLAY_SHOW_RLGL", p.BOOL_OVERLAY_SHOW_RLGL);
    walk.Key("BOOL_OVERLAY_SHOW_ADV", p.BOOL_OVERLAY_SHOW_ADV);
    walk.Key("BOOL_OVERLAY_SHOW_PVT_DAILY", p.BOOL_OVERLAY_SHOW_PVT_DAILY);
    walk.Key("BOOL_OVERLAY_SHOW_PVT_WEEKLY", p.BOOL_OVERLAY_SHOW_PVT_WEEKLY);
    walk.Key("BOOL_OVERLAY_SHOW_PVT_MONTHLY", p.BOOL_OVERLAY_SHOW_PVT_MONTHLY);
    walk.Key("BOOL_OVERLAY_SHOW_HISTAVG", p.BOOL_OVERLAY_SHOW_HISTAVG);
    walk.Key("BOOL_OVERLAY_SHOW_RIBBON", p.BOOL_OVERLAY_SHOW_RIBBON);
    walk.Key("BOOL_OVERLAY_SHOW_ATRO", p.BOOL_OVERLAY_SHOW_ATRO);
}

// Kept apart so that the time-zones group can load without it, and so that saving can skip it
// together with the overlay flags.
template <class Walk, class Prefs>
void TimeZonesShownKey(Walk& walk, Prefs& p) {
    walk.Key("BOOL_OVERLAY_SHOW_T_ZONE", p.BOOL_OVERLAY_SHOW_T_ZONE);
}

// The time-zone settings that have a key (the centres' names flag has none).
template <class Walk, class Prefs>
void ZoneKeys(Walk& walk, Prefs& p) {
    walk.Key("VAL_USE_SHADE_T_ZONE", p.VAL_USE_SHADE_T_ZONE);
    walk.Key("VAL_USE_OVERLAP_T_ZONE", p.VAL_USE_OVERLAP_T_ZONE);
    walk.Key("VAL_SHOW_OPEN_T_ZONE", p.VAL_SHOW_OPEN_T_ZONE);
    walk.Key("VAL_SHOW_CLOSE_T_ZONE", p.VAL_SHOW_CLOSE_T_ZONE);
    walk.Key("FONT_T_ZONE", p.FONT_T_ZONE);
    walk.Key("FONT_COLOR_T_ZONE", p.FONT_COLOR_T_ZONE);
    // Per-zone colour arrays name their encoding explicitly, as the margins and the location lines
    // do.
    walk.template KeyAs<SettingType::ColorRefArrays>("COLOR_T_ZONE", p.COLOR_T_ZONE);
    walk.template KeyAs<SettingType::ColorRefArrays>("COLOR_SHADE_T_ZONE", p.COLOR_SHADE_T_ZONE);
    walk.template KeyAs<SettingType::ColorRefArrays>("COLOR_OVERLAP_T_ZONE", p.COLOR_OVERLAP_T_ZONE);
    walk.template KeyAs<SettingType::ColorRefArrays>("COLOR_OPEN_T_ZONE", p.COLOR_OPEN_T_ZONE);
    walk.template KeyAs<SettingType::ColorRefArrays>("COLOR_CLOSE_T_ZONE", p.COLOR_CLOSE_T_ZONE);
}

// Block encodings: little-endian numbers, flags as one byte, pens and fonts
// as their records.
class BlockWriter {
public:
    // The writer takes no version; WalkBlock alone decides which items are written.
    explicit BlockWriter(plat::ArchiveWriter& out) : m_out(out) {}
    void Tag(std::string_view tag) { m_out.WriteBytes(tag); }
    void Item(bool value) { m_out.WriteUInt8(value ? 1 : 0); }
    void Item(std::int32_t value) { m_out.WriteInt32(value); }
    void Item(COLORREF value) { m_out.WriteUInt32(value); }
    void Item(float value) { m_out.WriteFloat(value); }
    void Item(double value) { m_out.WriteDouble(value); }
    void Item(const LOGPEN& value) { m_out.WritePod(value); }
    void Item(const LOGFONT& value) { m_out.WritePod(value); }
    template <class T, std::size_t N>
    void Items(const std::array<T, N>& values, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            Item(values[i]);
        }
    }

private:
    plat::ArchiveWriter& m_out;
};

class BlockReader {
public:
    explicit BlockReader(plat::ArchiveReader& in) : m_in(in) {}
    // A tag out of place means the chart block is out of step.
    void Tag(std::string_view tag) {
        // The compared bytes include the two zero bytes. The end-tag check fails when the items
        // read before it differ in number or size from those written.
        if (m_in.ReadBytes(tag.size()) != tag) {
            throw plat::ArchiveError("the chart preferences block has no tag where it should");
        }
    }
    // Any nonzero byte reads as true.
    void Item(bool& value) { value = m_in.ReadUInt8() != 0; }
    void Item(std::int32_t& value) { value = m_in.ReadInt32(); }
    void Item(COLORREF& value) { value = m_in.ReadUInt32(); }
    void Item(float& value) { value = m_in.ReadFloat(); }
    void Item(double& value) { value = m_in.ReadDouble(); }
    void Item(LOGPEN& value) { value = m_in.ReadPod<LOGPEN>(); }
    void Item(LOGFONT& value) { value = m_in.ReadPod<LOGFONT>(); }
    template <class T, std::size_t N>
    void Items(std::array<T, N>& values, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            Item(values[i]);
        }
    }

private:
    plat::ArchiveReader& m_in;
};

// The items of the block in their order; items added in later file versions
// only from their version on. Per-mode arrays hold 8 entries before version
// 11.
template <class Io, class Prefs>
void WalkBlock(Io& io, Prefs& p, std::uint8_t fileVersion) {
    // 9 entries from version 11 and 8 before it. For a version-10 file each per-mode array reads
    // indices 0 to 7, and index 8 keeps the value it already had.
    const std::size_t modes =
        fileVersion >= kNineModesVersion ? ChartPreferences::kModeCount : ChartPreferences::kModeCount - 1;
    const std::size_t zones = ChartPreferences::kZoneCount;
    io.Tag(kTag);
    io.Item(p.COLOR_RULER_BG);
    io.Item(p.COLOR_RULER_FG);
    io.Item(p.COLOR_CHART_BACKGROUND);
    // Read and written in its slot so that every later item stays at its offset.
    io.Item(p.reservedColor);
    io.Item(p.COLOR_CHART_TICK);
    io.Item(p.COLOR_CHART_TICK_HIGHER);
    io.Item(p.COLOR_CHART_TICK_LOWER);
    io.Item(p.COLOR_CHART_TICK_DAYS);
    io.Item(p.COLOR_CHART_TICK_DAYS2);
    io.Item(p.COLOR_CHART_TICK_HIGHLIGHT);
    io.Item(p.COLOR_CHART_GRID_LINES);
    io.Item(p.PEN_CHART_GRID);
    io.Item(p.PEN_CHART_LAST_LINE);
    io.Item(p.PEN_CHART_CURSOR_LINE);
    io.Item(p.PEN_CHART_XX);
    io.Item(p.FONT_RULER_FG);
    io.Items(p.BOOL_CHART_SCALE_LOG, modes);
    io.Items(p.BOOL_CHART_H_SCALE_AUTO, modes);
    io.Item(p.BOOL_CHART_SCALE_AUTO);
    io.Items(p.BOOL_CHART_PROP_WIDTH, modes);
    // From version 9; a version-8 block has no Heikin Ashi bytes, and the next item follows
    // directly.
    if (fileVersion >= kHeikinAshiVersion) {
        io.Items(p.BOOL_CHART_HEIKIN_ASHI, modes);
    }
    io.Item(p.VAL_CHART_SHOW_LAST_LINE);
    io.Item(p.VAL_CHART_SHOW_CURSOR_LINE);
    io.Items(p.VAL_CHART_TIC_WIDTHS, modes);
    io.Item(p.VAL_CHART_HIGHLIGHT);
    io.Items(p.VAL_CHART_TIC_TYPE, modes);
    io.Items(p.VAL_CHART_HORZ_RULING_MODE, modes);
    io.Items(p.VAL_CHART_HORZ_RULING, modes);
    io.Items(p.VAL_CHART_VERT_RULING, modes);
    io.Item(p.BOOL_CHART_SHOW_BAR_TEXT);
    io.Item(p.PEN_CHART_BIDASK_LINE);
    io.Item(p.VAL_CHART_SHOW_BIDASK_LINE);
    io.Item(p.VAL_CHART_FXDISP_AS);
    io.Item(p.BOOL_CHART_SHOW_HUD);
    io.Item(p.BOOL_CHART_HUD_POS);
    io.Item(p.FONT_OVERLAY_HUD);
    io.Item(p.BOOL_CHART_SHOW_SPLITS);
    io.Item(p.COLOR_CHART_SHOW_SPLITS);
    io.Item(p.BOOL_OVERLAY_SHOW_MA);
    io.Item(p.BOOL_OVERLAY_SHOW_BB);
    io.Item(p.BOOL_OVERLAY_SHOW_DON);
    io.Item(p.BOOL_OVERLAY_SHOW_PSAR);
    io.Item(p.BOOL_OVERLAY_SHOW_MAC);
    io.Item(p.BOOL_OVERLAY_SHOW_ZZ);
    io.Item(p.BOOL_OVERLAY_SHOW_ALLIGATOR);
    if (fileVersion >= kKeltnerVersion) {
        io.Item(p.BOOL_OVERLAY_SHOW_KLT);
    }
    if (fileVersion >= kIntradayPivotVersion) {
        // Only the block holds this flag; no settings key does.
        io.Item(p.showIntradayPivots);
    }
    io.Item(p.BOOL_OVERLAY_SHOW_PVT_DAILY);
    io.Item(p.BOOL_OVERLAY_SHOW_PVT_WEEKLY);
    io.Item(p.BOOL_OVERLAY_SHOW_PVT_MONTHLY);
    io.Item(p.BOOL_OVERLAY_SHOW_MAX);
    io.Item(p.BOOL_OVERLAY_SHOW_RLGL);
    io.Item(p.BOOL_OVERLAY_SHOW_ADV);
    if (fileVersion >= kHistAvgVersion) {
        io.Item(p.BOOL_OVERLAY_SHOW_HISTAVG);
        io.Item(p.BOOL_OVERLAY_SHOW_RIBBON);
    }
    if (fileVersion >= kAtrStopVersion) {
        io.Item(p.BOOL_OVERLAY_SHOW_ATRO);
    }
    io.Item(p.BOOL_CHART_SHOW_BOARDER);
    // Written with every item, the block up to here is 563 bytes: 9 for the tag, 11 colours of 4,
    // 4 pens of 16, and a 60-byte font. Then come 37 flag bytes, 228 bytes of line flags and
    // per-mode numbers, 92 bytes from bar text to split colour, 18 overlay bytes, 1 border byte
    // and the 10-byte end tag.
    io.Tag(kEndTag);
    // The three margins come in every version, so every block holds 12 more bytes after the end
    // tag.
    io.Items(p.FLT_CHART_MARGINS, p.FLT_CHART_MARGINS.size());
    if (fileVersion >= kKeltnerVersion) {
        io.Item(p.BOOL_CHART_FILL_CANDLES);
    }
    // Zone arrays always hold 4 entries. With every item, the 175 bytes from the margins to here
    // bring the block to 738 bytes.
    if (fileVersion >= kTimeZonesVersion) {
        io.Item(p.BOOL_OVERLAY_SHOW_T_ZONE);
        io.Items(p.VAL_SHOW_OPEN_T_ZONE, zones);
        io.Items(p.VAL_SHOW_CLOSE_T_ZONE, zones);
        io.Items(p.VAL_USE_SHADE_T_ZONE, zones);
        io.Items(p.VAL_USE_OVERLAP_T_ZONE, zones);
        io.Item(p.showZoneText);
        io.Items(p.COLOR_OPEN_T_ZONE, zones);
        io.Items(p.COLOR_CLOSE_T_ZONE, zones);
        io.Items(p.COLOR_T_ZONE, zones);
        io.Items(p.COLOR_SHADE_T_ZONE, zones);
        io.Items(p.COLOR_OVERLAP_T_ZONE, zones);
        io.Item(p.FONT_T_ZONE);
        io.Item(p.FONT_COLOR_T_ZONE);
    }
}

// Each member is clamped to 0..100: a width of -5 becomes 0 and one of 250 becomes 100.
void KeepPenSane(LOGPEN& pen) {
    pen.lopnWidth.x = std::clamp(pen.lopnWidth.x, LONG{0}, ChartPreferences::kMaxPenWidth);
    pen.lopnWidth.y = std::clamp(pen.lopnWidth.y, LONG{0}, ChartPreferences::kMaxPenWidth);
}

// The face name is cut to LF_FACESIZE - 1 characters and terminated, height is clamped to
// -1000..1000 keeping its sign, and weight is clamped to 0..1000.
void KeepFontSane(LOGFONT& font) {
    font.lfFaceName[LF_FACESIZE - 1] = '\0';
    font.lfHeight =
        std::clamp(font.lfHeight, -ChartPreferences::kMaxFontHeight, ChartPreferences::kMaxFontHeight);
    font.lfWeight = std::clamp(font.lfWeight, LONG{0}, ChartPreferences::kMaxFontWeight);
}

}  // namespace

// bidAskRows is set in the initializer before SetFactoryDefaults reads it for the bid/ask line.
// With kAllGroups the time-zones flag keeps its initial false in the first call, and the second
// call reads it from the store anyway.
ChartPreferences::ChartPreferences(bool bidAskRows) : bidAskRows(bidAskRows) {
    SetFactoryDefaults(kAllGroups, true);
    LoadUserDefaults(kAllGroups, true);
    timeFrameMode = kDailyMode;
}

// kAllGroups sets overlays, zones and chart fields. kTimeZonesGroup sets zones only and returns at
// the zones' end. Any other code skips both blocks and sets the chart fields alone.
void ChartPreferences::SetFactoryDefaults(int group, bool keepTimeZonesShown) {
    if (group == kAllGroups) {
        BOOL_OVERLAY_SHOW_MA = false;
        BOOL_OVERLAY_SHOW_MAX = false;
        BOOL_OVERLAY_SHOW_BB = false;
        BOOL_OVERLAY_SHOW_DON = false;
        BOOL_OVERLAY_SHOW_PSAR = false;
        BOOL_OVERLAY_SHOW_MAC = false;
        BOOL_OVERLAY_SHOW_ZZ = false;
        BOOL_OVERLAY_SHOW_ALLIGATOR = false;
        BOOL_OVERLAY_SHOW_KLT = false;
        BOOL_OVERLAY_SHOW_RLGL = false;
        BOOL_OVERLAY_SHOW_ADV = false;
        showIntradayPivots = false;
        BOOL_OVERLAY_SHOW_PVT_DAILY = false;
        BOOL_OVERLAY_SHOW_PVT_WEEKLY = false;
        BOOL_OVERLAY_SHOW_PVT_MONTHLY = false;
        BOOL_OVERLAY_SHOW_HISTAVG = false;
        BOOL_OVERLAY_SHOW_RIBBON = false;
        BOOL_OVERLAY_SHOW_ATRO = false;
    }
    if (group == kAllGroups || group == kTimeZonesGroup) {
        // The only place keepTimeZonesShown has an effect here.
        if (!keepTimeZonesShown) {
            BOOL_OVERLAY_SHOW_T_ZONE = false;
        }
        VAL_USE_SHADE_T_ZONE = {true, true, false, false};
        VAL_USE_OVERLAP_T_ZONE = {false, true, false, false};
        VAL_SHOW_OPEN_T_ZONE = {true, false, false, false};
        VAL_SHOW_CLOSE_T_ZONE = {false, true, false, false};
        showZoneText = true;
        FONT_T_ZONE = MakeArial(70, 0);
        FONT_COLOR_T_ZONE = 0x000000;
        COLOR_T_ZONE = {0x11DF40, 0x08FFFD, 0xFF5F07, 0x0F4DD1};
        COLOR_SHADE_T_ZONE.fill(0x00423F);
        COLOR_OVERLAP_T_ZONE.fill(0x00565E);
        COLOR_OPEN_T_ZONE.fill(0xFFFFFF);
        COLOR_CLOSE_T_ZONE.fill(0xFFFFFF);
        if (group == kTimeZonesGroup) {
            return;
        }
    }
    // PEN_CHART_GRID, PEN_CHART_XX and reservedColor are not set in this group; they keep their
    // current values.
    FLT_CHART_MARGINS = kFactoryMargins;
    COLOR_RULER_BG = 0x333333;
    COLOR_RULER_FG = 0xFFF8F8;
    COLOR_CHART_BACKGROUND = 0x000000;
    COLOR_CHART_TICK = 0xFFFFFF;
    COLOR_CHART_TICK_HIGHER = 0x00FC7C;
    COLOR_CHART_TICK_LOWER = 0x0000FF;
    COLOR_CHART_TICK_DAYS = 0xD4FF7F;
    COLOR_CHART_TICK_DAYS2 = 0x90EE90;
    COLOR_CHART_TICK_HIGHLIGHT = 0x00FFFF;
    COLOR_CHART_GRID_LINES = 0x3B3B3B;
    PEN_CHART_LAST_LINE = MakePen(PS_DOT, 2, 0x5C5CCD);
    PEN_CHART_CURSOR_LINE = MakePen(PS_DOT, 2, 0xED9564);
    PEN_CHART_BIDASK_LINE = MakePen(PS_DOT, 2, 0x6BB7BD);
    FONT_RULER_FG = MakeArial(70, 0);
    FONT_OVERLAY_HUD = MakeArial(100, 700);
    VAL_CHART_SHOW_LAST_LINE = 1;
    VAL_CHART_SHOW_CURSOR_LINE = 1;
    // Only a session quoting bid and ask rows shows this line by factory value.
    VAL_CHART_SHOW_BIDASK_LINE = bidAskRows ? 1 : 0;
    VAL_CHART_TIC_TYPE.fill(kBarsOhlc);
    VAL_CHART_TIC_WIDTHS.fill(5);
    // The ninth mode keeps its grid period.
    constexpr std::array<std::int32_t, 8> kGridKinds{kGridHourly, kGridHourly,  kGridHourly, kGridHourly,
                                                     kGridDaily,  kGridMonthly, kGridYearly, kGridYearly};
    // Parameters pair with kGridKinds by index; mode 1, for example, gets hourly with parameter 2.
    constexpr std::array<std::int32_t, 8> kGridParameters{1, 2, 3, 3, 0, 0, 0, 0};
    // Only indices 0 to 7 are copied, so index 8 keeps its periodic grid of 10 or any value loaded
    // later.
    std::copy(kGridKinds.begin(), kGridKinds.end(), VAL_CHART_HORZ_RULING_MODE.begin());
    std::copy(kGridParameters.begin(), kGridParameters.end(), VAL_CHART_HORZ_RULING.begin());
    VAL_CHART_VERT_RULING.fill(kFactoryPriceGrid);
    BOOL_CHART_H_SCALE_AUTO.fill(true);
    BOOL_CHART_SCALE_LOG.fill(false);
    BOOL_CHART_PROP_WIDTH.fill(true);
    BOOL_CHART_HEIKIN_ASHI.fill(false);
    VAL_CHART_FXDISP_AS = 0;
    VAL_CHART_HIGHLIGHT = 0;
    BOOL_CHART_SCALE_AUTO = true;
    BOOL_CHART_SHOW_BUY_SELL = true;
    BOOL_CHART_BY_CLOSE = true;
    BOOL_CHART_SHOW_SPLITS = true;
    COLOR_CHART_SHOW_SPLITS = 0xFFFFFF;
    BOOL_CHART_SHOW_BOARDER = false;
    BOOL_CHART_SHOW_BAR_TEXT = true;
    BOOL_CHART_SHOW_HUD = true;
    BOOL_CHART_HUD_POS = true;
    BOOL_CHART_FILL_CANDLES = false;
}

// The group choice mirrors SetFactoryDefaults. With kAllGroups the time-zones flag is read
// whatever keepTimeZonesShown says, and the result is clamped because the store may hold any
// value.
void ChartPreferences::LoadUserDefaults(int group, bool keepTimeZonesShown) {
    SettingsWalk walk;
    if (group == kAllGroups) {
        OverlayKeys(walk, *this);
        TimeZonesShownKey(walk, *this);
        ZoneKeys(walk, *this);
        ChartKeys(walk, *this);
    } else if (group == kTimeZonesGroup) {
        if (!keepTimeZonesShown) {
            TimeZonesShownKey(walk, *this);
        }
        ZoneKeys(walk, *this);
    } else {
        ChartKeys(walk, *this);
    }
    KeepInSaneRanges();
}

// Chart and zone keys are always written; skipOverlayFlags leaves out both the overlay flags and
// the time-zones flag. The answer is false if any single write failed.
bool ChartPreferences::SaveUserDefaults(bool skipOverlayFlags) const {
    SettingsWalk walk;
    ChartKeys(walk, *this);
    if (!skipOverlayFlags) {
        OverlayKeys(walk, *this);
        TimeZonesShownKey(walk, *this);
    }
    ZoneKeys(walk, *this);
    return walk.Saved();
}

void ChartPreferences::ResetToDefaults(bool withUserDefaults, bool chartGroupOnly) {
    // chartGroupOnly is also passed as keepTimeZonesShown. It only matters for kAllGroups, where
    // the value is false, so the time-zones flag goes back to false and is reloaded when
    // withUserDefaults.
    const int group = chartGroupOnly ? kChartGroup : kAllGroups;
    SetFactoryDefaults(group, chartGroupOnly);
    if (withUserDefaults) {
        LoadUserDefaults(group, chartGroupOnly);
    }
}

void ChartPreferences::Serialize(plat::ArchiveWriter& out, std::uint8_t /*fileVersion*/) const {
    // Grows the buffer once for the 738 bytes that follow, instead of letting each write grow it.
    out.Reserve(out.Bytes().size() + kBlockBytes);
    BlockWriter writer(out);
    // fileVersion is ignored; every item is written as for the newest version.
    WalkBlock(writer, *this, kEveryItem);
}

void ChartPreferences::Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Starting from a copy of *this leaves items an older version lacks at their current values.
    // If a read or tag check throws partway, *this has not yet been touched.
    ChartPreferences loaded = *this;
    BlockReader reader(in);
    WalkBlock(reader, loaded, fileVersion);
    loaded.KeepInSaneRanges();
    *this = loaded;
}

// The finiteness test comes first because std::clamp passes NaN through unchanged. A NaN margin
// returns to its factory value, 120 becomes 98 and -3 becomes 0.
void ChartPreferences::KeepInSaneRanges() {
    for (std::size_t i = 0; i < FLT_CHART_MARGINS.size(); ++i) {
        float& margin = FLT_CHART_MARGINS[i];
        margin = std::isfinite(margin) ? std::clamp(margin, 0.0F, kMaxMargin) : kFactoryMargins[i];
    }
    for (std::size_t mode = 0; mode < kModeCount; ++mode) {
        // A spacing of 0 becomes 1 and one of 20000 becomes 10000.
        VAL_CHART_TIC_WIDTHS[mode] = std::clamp(VAL_CHART_TIC_WIDTHS[mode], 1, kMaxBarSpacing);
        // A periodic grid divides the bar index by its period.
        if (VAL_CHART_HORZ_RULING_MODE[mode] == kGridPeriodic) {
            // Only the periodic kind is raised to 1; the parameters of the other kinds are left as
            // loaded.
            VAL_CHART_HORZ_RULING[mode] = std::max(VAL_CHART_HORZ_RULING[mode], 1);
        }
        // A fixed grid is a price step, often below 1 (0.005 on a forex pair);
        // only a step of no size is unusable.
        double& grid = VAL_CHART_VERT_RULING[mode];
        // Worked cases: NaN becomes 5.0, -0.5 becomes 1.0, 0.005 stays, and 1e6 becomes 10000.
        if (!std::isfinite(grid)) {
            grid = kFactoryPriceGrid;
        } else if (grid <= 0.0) {
            grid = 1.0;
        } else {
            grid = std::min(grid, kMaxPriceGrid);
        }
    }
    // Only the three price rows 0 to 2 are valid; anything else reverts to the trade row.
    if (VAL_CHART_FXDISP_AS < 0 || VAL_CHART_FXDISP_AS > 2) {
        VAL_CHART_FXDISP_AS = 0;
    }
    // Every pen in the record, including the two that the chart group's factory values leave
    // alone.
    for (LOGPEN* pen : {&PEN_CHART_GRID, &PEN_CHART_LAST_LINE, &PEN_CHART_CURSOR_LINE, &PEN_CHART_BIDASK_LINE,
                        &PEN_CHART_XX}) {
        KeepPenSane(*pen);
    }
    // Every font in the record: ruler, on-screen text and time zones.
    for (LOGFONT* font : {&FONT_RULER_FG, &FONT_OVERLAY_HUD, &FONT_T_ZONE}) {
        KeepFontSane(*font);
    }
}

}  // namespace chart
