#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/WinTypes.h"

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

namespace TRAPI {
class TradingApi;
}

namespace chart {

// Whether the trading interface's quotes come as bid and ask rows; false
// without one.
bool QuotesInBidAskRows(const TRAPI::TradingApi* api);

// The display settings of one chart, embedded in it: colours, pens and fonts
// of the chart and its rulers, the location lines, the price-area margins,
// the current time-frame mode with the per-mode settings, the shown flags of
// the price overlays and the time-zones overlay. Renderers, preference pages
// and commands read and write the fields directly; a field kept in the
// settings store is named by its key.
//
// The record lives in the chart, in the workspace file as the "<Prefs>" block
// of the chart block, and as the user's defaults in the settings store, one
// key per field; the factory values are built into SetFactoryDefaults.
class ChartPreferences {
public:
    // Per-mode arrays are indexed by the time-frame mode: 0 to 4 the custom
    // intraday frames, 5 daily, 6 weekly, 7 monthly, 8 the ninth mode.
    static constexpr std::size_t kModeCount = 9;
    static constexpr int kDailyMode = 5;
    // Zone arrays: 0 London, 1 New York, 2 Sydney, 3 Tokyo.
    static constexpr std::size_t kZoneCount = 4;
    template <class T>
    using PerMode = std::array<T, kModeCount>;
    template <class T>
    using PerZone = std::array<T, kZoneCount>;

    // Groups of SetFactoryDefaults and LoadUserDefaults: every group, the
    // chart group alone (any code but these two), the time zones alone.
    static constexpr int kAllGroups = 0;
    static constexpr int kChartGroup = 1;
    static constexpr int kTimeZonesGroup = 17;

    // Price-bar types of VAL_CHART_TIC_TYPE.
    static constexpr std::int32_t kBarsNone = -1;
    static constexpr std::int32_t kBarsOhlc = 0;
    static constexpr std::int32_t kBarsHlc = 1;
    static constexpr std::int32_t kBarsClose = 2;
    static constexpr std::int32_t kBarsOpen = 3;
    static constexpr std::int32_t kBarsCandleStick = 4;

    // Grid period kinds of VAL_CHART_HORZ_RULING_MODE.
    static constexpr std::int32_t kGridPeriodic = 0;
    static constexpr std::int32_t kGridHourly = 1;
    static constexpr std::int32_t kGridDaily = 2;
    static constexpr std::int32_t kGridWeekly = 3;
    static constexpr std::int32_t kGridMonthly = 4;
    static constexpr std::int32_t kGridYearly = 5;

    // The "<Prefs>" block as written: every item, per-mode arrays of 9.
    static constexpr std::size_t kBlockBytes = 738;
    // Bytes up to and including the end tag; the items of later file
    // versions follow it.
    static constexpr std::size_t kBlockBytesToEndTag = 563;

    // Ranges that loaded values are kept in, so that no computation divides
    // by zero or loops without end on a value from a file.
    static constexpr std::int32_t kMaxBarSpacing = 10000;
    static constexpr double kMaxPriceGrid = 10000.0;
    static constexpr float kMaxMargin = 98.0F;
    static constexpr LONG kMaxFontHeight = 1000;  // tenths of a point, either sign
    static constexpr LONG kMaxFontWeight = 1000;
    static constexpr LONG kMaxPenWidth = 100;

    // Factory values overlaid with the user's defaults, in the daily mode;
    // bidAskRows: the chart is shown in a session whose quotes come as bid
    // and ask rows (QuotesInBidAskRows).
    explicit ChartPreferences(bool bidAskRows = false);

    // The index of the current mode into the per-mode arrays; 0 for a mode
    // outside them.
    std::size_t ModeIndex() const {
        return timeFrameMode >= 0 && timeFrameMode < static_cast<int>(kModeCount)
                   ? static_cast<std::size_t>(timeFrameMode)
                   : 0;
    }

    // Gives the fields of the group their factory values; the time-zones
    // overlay flag keeps its value when keepTimeZonesShown.
    void SetFactoryDefaults(int group, bool keepTimeZonesShown);
    // Overwrites the fields of the group with the user's values in the
    // settings store; a missing key leaves its field as it is. The time
    // zones alone read the overlay flag only when keepTimeZonesShown is false.
    void LoadUserDefaults(int group, bool keepTimeZonesShown);
    // Writes the chart and time-zone keys, and the overlay flags unless
    // skipOverlayFlags; answers whether the settings file took every value.
    [[nodiscard]] bool SaveUserDefaults(bool skipOverlayFlags) const;
    // Factory values, then the user's values when withUserDefaults; only the
    // chart group when chartGroupOnly.
    void ResetToDefaults(bool withUserDefaults, bool chartGroupOnly);

    // Writes the "<Prefs>" block with every item, whatever the file version.
    void Serialize(plat::ArchiveWriter& out, std::uint8_t fileVersion) const;
    // Reads the items a block of the file version holds (per-mode arrays of 8
    // before version 11, leaving mode 8 as it is) and keeps loaded values in
    // their ranges. Throws plat::ArchiveError, changing nothing, when the
    // bytes end early or a tag is not where the block has it.
    void Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion);

    // Margins of the price area in percent: top and bottom of the price
    // pane's height, right of the chart width.
    std::array<float, 3> FLT_CHART_MARGINS{};
    COLORREF COLOR_RULER_BG = 0;
    // Ruler text, also the border lines.
    COLORREF COLOR_RULER_FG = 0;
    COLORREF COLOR_CHART_BACKGROUND = 0;
    // Kept in the record and the block, never drawn.
    COLORREF reservedColor = 0;
    // Bars whose close did not change, closed higher, closed lower.
    COLORREF COLOR_CHART_TICK = 0;
    COLORREF COLOR_CHART_TICK_HIGHER = 0;
    COLORREF COLOR_CHART_TICK_LOWER = 0;
    // The alternating day colours.
    COLORREF COLOR_CHART_TICK_DAYS = 0;
    COLORREF COLOR_CHART_TICK_DAYS2 = 0;
    COLORREF COLOR_CHART_TICK_HIGHLIGHT = 0;
    COLORREF COLOR_CHART_GRID_LINES = 0;
    // Its style also draws the indicator pane frames.
    LOGPEN PEN_CHART_GRID{PS_SOLID, {1, 1}, 0x3B3B3B};
    LOGPEN PEN_CHART_LAST_LINE{};
    LOGPEN PEN_CHART_CURSOR_LINE{};
    LOGPEN PEN_CHART_BIDASK_LINE{};
    // Stored and saved, never drawn.
    LOGPEN PEN_CHART_XX{PS_SOLID, {1, 1}, 0xFFFFFF};
    LOGFONT FONT_RULER_FG{};
    // The on-screen indicator text.
    LOGFONT FONT_OVERLAY_HUD{};
    // Location lines: 0 off, 1 on, 2 the third state of the chart page.
    std::int32_t VAL_CHART_SHOW_LAST_LINE = 0;
    std::int32_t VAL_CHART_SHOW_CURSOR_LINE = 0;
    std::int32_t VAL_CHART_SHOW_BIDASK_LINE = 0;
    // The index of every per-mode array; the chart block stores it.
    std::int32_t timeFrameMode = kDailyMode;
    PerMode<std::int32_t> VAL_CHART_TIC_TYPE{};
    // Bar spacing in pixels.
    PerMode<std::int32_t> VAL_CHART_TIC_WIDTHS{};
    // Grid period kind, and its parameter: bars per period (periodic, hourly,
    // daily), the separator's day of the week (0 to 6), of the month (0 to
    // 32) or month of the year (0 to 13). The ninth mode has no factory
    // value: a line every ten bars until a file or the user sets one.
    PerMode<std::int32_t> VAL_CHART_HORZ_RULING_MODE{0, 0, 0, 0, 0, 0, 0, 0, kGridPeriodic};
    PerMode<std::int32_t> VAL_CHART_HORZ_RULING{0, 0, 0, 0, 0, 0, 0, 0, 10};
    // Fixed price grid, used while BOOL_CHART_H_SCALE_AUTO is false.
    PerMode<double> VAL_CHART_VERT_RULING{};
    PerMode<bool> BOOL_CHART_H_SCALE_AUTO{};
    PerMode<bool> BOOL_CHART_SCALE_LOG{};
    PerMode<bool> BOOL_CHART_PROP_WIDTH{};
    PerMode<bool> BOOL_CHART_HEIKIN_ASHI{};
    // Price row: 0 trade ("Ave."), 1 bid ("Sell"), 2 ask ("Buy").
    std::int32_t VAL_CHART_FXDISP_AS = 0;
    // 0 colour the price bar, 1 highlight the day.
    std::int32_t VAL_CHART_HIGHLIGHT = 0;
    bool BOOL_CHART_SCALE_AUTO = false;
    bool BOOL_CHART_SHOW_BUY_SELL = false;
    // Bars coloured by close, else in the alternating day colours.
    bool BOOL_CHART_BY_CLOSE = false;
    bool BOOL_CHART_SHOW_SPLITS = false;
    COLORREF COLOR_CHART_SHOW_SPLITS = 0;
    bool BOOL_CHART_SHOW_BOARDER = false;
    bool BOOL_CHART_SHOW_BAR_TEXT = false;
    bool BOOL_CHART_SHOW_HUD = false;
    // On-screen text at the top (true) or bottom of the chart.
    bool BOOL_CHART_HUD_POS = false;
    bool BOOL_CHART_FILL_CANDLES = false;
    // Price overlays shown.
    bool BOOL_OVERLAY_SHOW_MA = false;
    bool BOOL_OVERLAY_SHOW_MAX = false;
    bool BOOL_OVERLAY_SHOW_BB = false;
    bool BOOL_OVERLAY_SHOW_DON = false;
    bool BOOL_OVERLAY_SHOW_PSAR = false;
    bool BOOL_OVERLAY_SHOW_MAC = false;
    bool BOOL_OVERLAY_SHOW_ZZ = false;
    bool BOOL_OVERLAY_SHOW_ALLIGATOR = false;
    bool BOOL_OVERLAY_SHOW_KLT = false;
    bool BOOL_OVERLAY_SHOW_RLGL = false;
    bool BOOL_OVERLAY_SHOW_ADV = false;
    // Kept in the workspace only, never in the settings store.
    bool showIntradayPivots = false;
    bool BOOL_OVERLAY_SHOW_PVT_DAILY = false;
    bool BOOL_OVERLAY_SHOW_PVT_WEEKLY = false;
    bool BOOL_OVERLAY_SHOW_PVT_MONTHLY = false;
    bool BOOL_OVERLAY_SHOW_HISTAVG = false;
    bool BOOL_OVERLAY_SHOW_RIBBON = false;
    bool BOOL_OVERLAY_SHOW_ATRO = false;
    // The time-zones overlay.
    bool BOOL_OVERLAY_SHOW_T_ZONE = false;
    PerZone<bool> VAL_USE_SHADE_T_ZONE{};
    PerZone<bool> VAL_USE_OVERLAP_T_ZONE{};
    PerZone<bool> VAL_SHOW_OPEN_T_ZONE{};
    PerZone<bool> VAL_SHOW_CLOSE_T_ZONE{};
    // The centres' names drawn; kept in the workspace only.
    bool showZoneText = false;
    LOGFONT FONT_T_ZONE{};
    COLORREF FONT_COLOR_T_ZONE = 0;
    PerZone<COLORREF> COLOR_T_ZONE{};
    PerZone<COLORREF> COLOR_SHADE_T_ZONE{};
    PerZone<COLORREF> COLOR_OVERLAP_T_ZONE{};
    PerZone<COLORREF> COLOR_OPEN_T_ZONE{};
    PerZone<COLORREF> COLOR_CLOSE_T_ZONE{};
    // The factory values are those of a session quoting bid and ask rows:
    // they show the bid and ask lines. Kept by copies of the record, never
    // stored.
    bool bidAskRows = false;

private:
    // Brings values loaded from a file into the ranges the computations need.
    void KeepInSaneRanges();
};

}  // namespace chart
