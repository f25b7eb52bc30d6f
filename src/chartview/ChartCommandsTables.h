#pragma once

#include <optional>
#include <span>

#include "chart/ChartPreferences.h"

// The tables the chart commands work from.
namespace chart_commands {

// An indicator item of the indicator menu: its indicator type and the Auto
// Pilot system that trades it (-1 none).
struct IndicatorItem {
    int id;
    int type;
    int system;
};

// The item of a command id; none for ids without an item (32818, 32825 to
// 32828) and outside the range.
std::optional<IndicatorItem> IndicatorItemOf(int id);
// The item id of an indicator type; 0 for a type without an item.
int IndicatorItemIdOfType(int type);
// The Auto Pilot system of an indicator type; -1 none.
int SystemOfIndicatorType(int type);

// An overlay switch of the "Chart Overlays" menu.
struct OverlaySwitch {
    int id;
    // The show flag it flips.
    bool chart::ChartPreferences::*flag;
    // The legend selection written when the overlay goes on, and the
    // selection that is cleared when it goes off.
    int selectOn;
    int selectOff;
    // The overlay page the hint names while the overlay is on.
    int page;
    // The indicator type computed afresh at the overlay place; -1 none.
    int cacheType;
    // The Auto Pilot system that guards switching it off; -1 none.
    int system;
    // Whether the command resets the clicked chart.
    bool resetsChart;
    // The question asked before a guarded overlay goes off.
    const char* question;
};

std::span<const OverlaySwitch> OverlaySwitches();
const OverlaySwitch* OverlaySwitchOf(int id);
// The switch command of a legend row's overlay code; 0 for a code without one.
int OverlaySwitchIdOfLegendCode(int code);
// The overlay page of an "Overlay Preferences" item; -1 the Chart page.
int OverlayPageOfPreferenceItem(int id);

}  // namespace chart_commands

namespace chart_commands {

// The update hints the commands send (the document's views act on them)
// and their values.
inline constexpr int kHintSettings = 16;             // kPageUnchanged, kChartPage, kOrdersPage, kPanePage - n
inline constexpr int kHintRescale = 32;              // none
inline constexpr int kHintShowPage = 64;             // a tool kind or a value of kHintSettings
inline constexpr int kHintChartLists = 128;          // none
inline constexpr int kHintOverlayPage = 8192;        // an overlay code, kChartPage or kTimeZonesPage
inline constexpr int kHintShowOverlayPage = 0x8000;  // as kHintOverlayPage
inline constexpr int kHintAutoPilotState = 0x1000000;  // none

inline constexpr int kPageUnchanged = -999;
inline constexpr int kChartPage = -1;
inline constexpr int kTimeZonesPage = -2;
inline constexpr int kOrdersPage = 30;
// Minus the pane index.
inline constexpr int kPanePage = -27;

}  // namespace chart_commands
