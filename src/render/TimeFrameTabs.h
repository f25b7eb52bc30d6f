#pragma once

// The time-frame tab strip along a chart's bottom edge, for both renderers:
// which tabs show, where each sits, its outline and its label. The slots are
// the 45-pixel rectangles the chart's hit test finds clicks in.

#include <array>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CChart;

namespace render {

inline constexpr int kTabSlotWidth = 45;
// The ruler-shade step of the strip and the unselected tabs.
inline constexpr int kTabShadeStep = 24;
// Arial at 8 points.
inline constexpr int kTabFontHeight = 80;

struct TimeFrameTab {
    int mode = 0;  // the time-frame mode the tab selects
    int left = 0;  // its slot's left edge
    std::string label;
};

// The custom intraday tabs' minutes and shown flags, index 0 to 4.
struct CustomTabs {
    std::array<int, 5> minutes{};
    std::array<bool, 5> shown{};
};

// A custom tab's text: "%d" of the minutes up to 60, else "h:mm"; a
// selected tab always "%d".
std::string CustomTabLabel(int minutes, bool selected);

// The present tabs left to right from stripLeft: the shown custom tabs, then
// "Day", "Week" and "Month"; absent tabs leave no gap.
std::vector<TimeFrameTab> LayoutTimeFrameTabs(int stripLeft, const CustomTabs& custom);

// The tab's open outline P0 (x, top), P1 (x + 6, bottom), P2 (x + 47,
// bottom), P3 (x + 53, top).
std::array<POINT, 4> TabOutline(int left, int top, int bottom);
// Where the label is centred: (x + 6, top, x + 47, bottom).
RECT TabLabelBox(int left, int top, int bottom);

// The strip of one draw, for both views: its fill (the ruler's background a
// shade step off) and its tabs in painting order, each with its outline,
// label box, fill and label: every tab from right to left in the strip's
// fill, then the chart's own time frame's tab again in the ruler's
// background, a custom frame's under its selected label.
struct DrawnTab {
    std::array<POINT, 4> outline{};
    RECT labelBox{0, 0, 0, 0};
    COLORREF fill = 0;
    std::string label;
};
struct TimeFrameTabsFigure {
    COLORREF shade = 0;
    std::vector<DrawnTab> tabs;
};
TimeFrameTabsFigure PrepareTimeFrameTabs(const CChart& chart, const RECT& strip);

}  // namespace render
