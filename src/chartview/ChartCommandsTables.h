#pragma once

#include <optional>
#include <span>

#include "chart/ChartPreferences.h"
#include "chartview/ChartCommands.h"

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

const OverlaySwitch* OverlaySwitchOf(int id);
// The switch command of a legend row's overlay code; 0 for a code without one.
int OverlaySwitchIdOfLegendCode(int code);
// The overlay page of an "Overlay Preferences" item; -1 the Chart page.
int OverlayPageOfPreferenceItem(int id);

// Whether the view offers the pivot set of a "Pivot Points" item on a chart
// of the time-frame mode. The OpenGL view offers a set only on the frames
// it suits; the GDI view greys only the session pivots of a daily chart.
bool PivotItemOffered(int id, int mode, chart_views::ViewKind kind);

}  // namespace chart_commands
