#include "render/TimeFrameTabs.h"

#include "platform/StrFormat.h"

namespace render {

std::string CustomTabLabel(int minutes, bool selected) {
    if (selected || minutes <= 60) {
        return plat::StrFormat("%d", minutes);
    }
    return plat::StrFormat("%d:%2.2d", minutes / 60, minutes % 60);
}

std::vector<TimeFrameTab> LayoutTimeFrameTabs(int stripLeft, const CustomTabs& custom) {
    std::vector<TimeFrameTab> tabs;
    int x = stripLeft;
    for (int mode = 0; mode < 5; ++mode) {
        if (custom.shown[mode]) {
            tabs.push_back({mode, x, CustomTabLabel(custom.minutes[mode], false)});
            x += kTabSlotWidth;
        }
    }
    for (const auto& [mode, label] : {std::pair{5, "Day"}, std::pair{6, "Week"}, std::pair{7, "Month"}}) {
        tabs.push_back({mode, x, label});
        x += kTabSlotWidth;
    }
    return tabs;
}

std::array<POINT, 4> TabOutline(int left, int top, int bottom) {
    return {{{left, top}, {left + 6, bottom}, {left + 47, bottom}, {left + 53, top}}};
}

RECT TabLabelBox(int left, int top, int bottom) {
    return RECT{left + 6, top, left + 47, bottom};
}

}  // namespace render
