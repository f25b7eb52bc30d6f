/*
 * Holds the small fixed tables behind the chart commands and looks them up by a single key with a
 * linear std::ranges::find. The tables are the indicator menu items, the overlay switches, the
 * legend codes and the overlay preference pages. Each lookup returns a sentinel on a miss:
 * nullopt, -1, nullptr or 0. IsChartCommand, Execute and GetState test for these sentinels to
 * decide whether an id belongs to a family.
 */
#include "chartview/ChartCommandsTables.h"

#include <algorithm>
#include <array>

#include "chartview/ChartCommandIds.h"

namespace chart_commands {
namespace {

using Prefs = chart::ChartPreferences;

// KST carries system 14 here: the strategy trades it like every other
// indicator of the table, so it is guarded like them.
constexpr std::array<IndicatorItem, 29> kIndicatorItems{{
    {32796, 0, -1},  {32797, 1, 10},  {32798, 2, 8},   {32799, 3, 11},  {32800, 4, 12},  {32801, 6, -1},
    {32802, 7, 14},  {32803, 5, -1},  {32804, 8, 5},   {32805, 9, 15},  {32806, 10, 16}, {32807, 11, 17},
    {32808, 12, 18}, {32809, 13, -1}, {32810, 14, 19}, {32811, 15, -1}, {32812, 16, 7},  {32813, 17, 20},
    {32814, 18, 13}, {32815, 19, 6},  {32816, 20, 21}, {32817, 21, 22}, {32819, 23, 9},  {32820, 24, -1},
    {32821, 26, -1}, {32822, 27, -1}, {32823, 28, -1}, {32824, 25, -1}, {32829, 22, -1},
}};

// These questions fill the question field of the guarded switches below. Each switch whose system
// is not -1 carries one, and each switch with system -1 carries nullptr. The \n characters break
// the lines of the message box.
constexpr const char* kQuestionMa =
    "You can not turn the Moving Average overlay off when\nyou are auto trading it.\n\nWould you like to "
    "turn "
    "Autopilot off?\n";
constexpr const char* kQuestionPsar =
    "You can not turn the PSAR indicator off when\nyou are auto trading it.\n\nWould you like to turn "
    "Autopilot "
    "off?\n";
constexpr const char* kQuestionZz =
    "You can not turn the Zig Zag indicator off when\nyou are auto trading it.\n\nWould you like to turn "
    "Autopilot off?\n";
constexpr const char* kQuestionRlgl =
    "You can not turn the Torvane indicator off when\nyou are auto trading it.\n\nWould you like to turn "
    "Autopilot off?\n";
constexpr const char* kQuestionAdv =
    "You can not turn the Advantage Line indicator off when\nyou are auto trading it.\n\nWould you like to "
    "turn Autopilot off?\n";
constexpr const char* kQuestionAtro =
    "You can not turn the ATR Stop indicator off when\nyou are auto trading it.\n\nWould you like to turn "
    "Autopilot off?\n";

// The fields follow the order of OverlaySwitch. In the daily pivot row, switching on writes legend
// selection 67 and switching off clears 33. All four pivot sets name page 33 in common. Red/Green
// Light, historical averages, ribbon and ATR Stop leave the clicked chart set.
const std::array<OverlaySwitch, 17> kOverlaySwitches{{
    {ID_OVERLAY_ALLIGATOR, &Prefs::BOOL_OVERLAY_SHOW_ALLIGATOR, 36, 36, 36, -1, -1, true, nullptr},
    {ID_OVERLAY_BOLLINGER, &Prefs::BOOL_OVERLAY_SHOW_BB, 29, 29, 29, -1, -1, true, nullptr},
    {ID_OVERLAY_MOVING_AVERAGES, &Prefs::BOOL_OVERLAY_SHOW_MA, 31, 31, 31, -1, 23, true, kQuestionMa},
    {ID_OVERLAY_MAC, &Prefs::BOOL_OVERLAY_SHOW_MAC, 34, 34, 34, -1, -1, true, nullptr},
    {ID_OVERLAY_DONCHIAN, &Prefs::BOOL_OVERLAY_SHOW_DON, 30, 30, 30, -1, -1, true, nullptr},
    {ID_OVERLAY_PSAR, &Prefs::BOOL_OVERLAY_SHOW_PSAR, 32, 32, 32, -1, 4, true, kQuestionPsar},
    {ID_OVERLAY_PIVOTS_DAILY, &Prefs::BOOL_OVERLAY_SHOW_PVT_DAILY, 67, 33, 33, -1, -1, true, nullptr},
    {ID_OVERLAY_PIVOTS_WEEKLY, &Prefs::BOOL_OVERLAY_SHOW_PVT_WEEKLY, 74, 74, 33, -1, -1, true, nullptr},
    {ID_OVERLAY_PIVOTS_MONTHLY, &Prefs::BOOL_OVERLAY_SHOW_PVT_MONTHLY, 81, 81, 33, -1, -1, true, nullptr},
    {ID_OVERLAY_PIVOTS_INTRADAY, &Prefs::showIntradayPivots, 88, 88, 33, -1, -1, true, nullptr},
    {ID_OVERLAY_ZIG_ZAG, &Prefs::BOOL_OVERLAY_SHOW_ZZ, 35, 35, 35, 35, 2, true, kQuestionZz},
    {ID_OVERLAY_KELTNER, &Prefs::BOOL_OVERLAY_SHOW_KLT, 37, 37, 37, -1, -1, true, nullptr},
    {ID_OVERLAY_RED_GREEN_LIGHT, &Prefs::BOOL_OVERLAY_SHOW_RLGL, 38, 38, 38, 38, 1, false, kQuestionRlgl},
    {ID_OVERLAY_ADVANTAGE_LINES, &Prefs::BOOL_OVERLAY_SHOW_ADV, 39, 39, 39, 39, 0, true, kQuestionAdv},
    // The historical averages are computed by the seasonal indicator.
    {ID_OVERLAY_HISTORICAL_AVERAGES, &Prefs::BOOL_OVERLAY_SHOW_HISTAVG, 40, 40, 40, 26, -1, false, nullptr},
    {ID_OVERLAY_RIBBON, &Prefs::BOOL_OVERLAY_SHOW_RIBBON, 41, 41, 41, 41, -1, false, nullptr},
    {ID_OVERLAY_ATR_STOP, &Prefs::BOOL_OVERLAY_SHOW_ATRO, 42, 42, 42, 42, 25, false, kQuestionAtro},
}};

// Maps a legend row's code to its switch id. Each code equals the selectOn of the switch it names,
// so a legend row written by a switch maps back to that switch.
struct LegendSwitch {
    int code;
    int id;
};

// The pivot legend row (33) stands for every pivot set and has no switch.
constexpr std::array<LegendSwitch, 17> kLegendSwitches{{
    {29, ID_OVERLAY_BOLLINGER},
    {30, ID_OVERLAY_DONCHIAN},
    {31, ID_OVERLAY_MOVING_AVERAGES},
    {32, ID_OVERLAY_PSAR},
    {34, ID_OVERLAY_MAC},
    {35, ID_OVERLAY_ZIG_ZAG},
    {36, ID_OVERLAY_ALLIGATOR},
    {37, ID_OVERLAY_KELTNER},
    {38, ID_OVERLAY_RED_GREEN_LIGHT},
    {39, ID_OVERLAY_ADVANTAGE_LINES},
    {40, ID_OVERLAY_HISTORICAL_AVERAGES},
    {41, ID_OVERLAY_RIBBON},
    {42, ID_OVERLAY_ATR_STOP},
    {67, ID_OVERLAY_PIVOTS_DAILY},
    {74, ID_OVERLAY_PIVOTS_WEEKLY},
    {81, ID_OVERLAY_PIVOTS_MONTHLY},
    {88, ID_OVERLAY_PIVOTS_INTRADAY},
}};

// 34207 to 34221 in order; 34214 has no item.
constexpr std::array<int, 15> kPreferencePages{39, 38, 41, 36, 29, 30, 37, -1, 34, 31, 32, 33, 35, 40, 42};

}  // namespace

// Returns a copy of the matching row. Ids missing from the table, including the holes inside the
// indicator range, give nullopt, and IsChartCommand counts those as no command.
std::optional<IndicatorItem> IndicatorItemOf(int id) {
    const auto found = std::ranges::find(kIndicatorItems, id, &IndicatorItem::id);
    if (found == kIndicatorItems.end()) {
        return std::nullopt;
    }
    return *found;
}

// Each type from 0 to 28 appears exactly once, so the first match is the only one. -1 means either
// an unknown type or no system. For example, type 5 finds {32803, 5, -1} and gives -1.
int SystemOfIndicatorType(int type) {
    const auto found = std::ranges::find(kIndicatorItems, type, &IndicatorItem::type);
    return found == kIndicatorItems.end() ? -1 : found->system;
}

// The pointer points into the static table and stays valid for the whole program run. Null means
// the id is not an overlay switch.
const OverlaySwitch* OverlaySwitchOf(int id) {
    const auto found = std::ranges::find(kOverlaySwitches, id, &OverlaySwitch::id);
    return found == kOverlaySwitches.end() ? nullptr : &*found;
}

// The pivot legend code 33 is not in the table, so it gives 0, which is not a switch id.
int OverlaySwitchIdOfLegendCode(int code) {
    const auto found = std::ranges::find(kLegendSwitches, code, &LegendSwitch::code);
    return found == kLegendSwitches.end() ? 0 : found->id;
}

// Ids outside the range return before the array is indexed. Inside the range, the index is the id
// minus the first id, so the array holds one page per id of the range, in order.
int OverlayPageOfPreferenceItem(int id) {
    if (id < ID_OVERLAY_PREFERENCES_FIRST || id > ID_OVERLAY_PREFERENCES_LAST) {
        return -1;
    }
    // For example, the first id plus 2 reads index 2 and gives page 41; the first id plus 7 reads
    // index 7 and gives -1, the Chart page.
    return kPreferencePages[static_cast<std::size_t>(id - ID_OVERLAY_PREFERENCES_FIRST)];
}

}  // namespace chart_commands
