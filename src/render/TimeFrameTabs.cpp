/*
 * Lays out the time-frame tabs of a chart's bottom strip and builds the painting list that both
 * renderers draw from. LayoutTimeFrameTabs places the present tabs in 45-pixel slots, and
 * PrepareTimeFrameTabs gives each an outline, label box, fill and text, reading the custom frames
 * and the current mode from the chart.
 */
#include "render/TimeFrameTabs.h"

#include <utility>

#include "chart/CChart.h"
#include "platform/ShellColors.h"
#include "platform/StrFormat.h"

namespace render {

std::string CustomTabLabel(int minutes, bool selected) {
    // Example: 45 reads "45" and 90 reads "1:30", but 90 on the selected tab reads "90".
    if (selected || minutes <= 60) {
        return plat::StrFormat("%d", minutes);
    }
    return plat::StrFormat("%d:%2.2d", minutes / 60, minutes % 60);
}

std::vector<TimeFrameTab> LayoutTimeFrameTabs(int stripLeft, const CustomTabs& custom) {
    std::vector<TimeFrameTab> tabs;
    int x = stripLeft;
    // Each shown custom tab takes the next slot: with tabs 0 and 2 shown from x 10, they sit at 10
    // and 55, and Day at 100.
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
    // The outline spans 53 pixels over a 45-pixel slot, so neighbouring tabs overlap by 8.
    return {{{left, top}, {left + 6, bottom}, {left + 47, bottom}, {left + 53, top}}};
}

RECT TabLabelBox(int left, int top, int bottom) {
    return RECT{left + 6, top, left + 47, bottom};
}

TimeFrameTabsFigure PrepareTimeFrameTabs(const CChart& chart, const RECT& strip) {
    const auto& prefs = chart.GetPreferences();
    TimeFrameTabsFigure figure;
    figure.shade = plat::ContrastColor(prefs.COLOR_RULER_BG, kTabShadeStep);
    CustomTabs custom;
    for (int i = 0; i < 5; ++i) {
        custom.minutes[static_cast<std::size_t>(i)] = chart.GetCustomFrameMinutes(i);
        custom.shown[static_cast<std::size_t>(i)] = chart.IsCustomFrameShown(i);
    }
    const auto drawn = [&](const TimeFrameTab& tab, COLORREF fill, std::string label) {
        return DrawnTab{TabOutline(tab.left, strip.top, strip.bottom),
                        TabLabelBox(tab.left, strip.top, strip.bottom), fill, std::move(label)};
    };
    const std::vector<TimeFrameTab> tabs = LayoutTimeFrameTabs(strip.left, custom);
    // Painting right to left lets each tab cover its right neighbour's overlap; the selected tab,
    // painted last, lies over both of its neighbours.
    for (auto tab = tabs.rbegin(); tab != tabs.rend(); ++tab) {
        figure.tabs.push_back(drawn(*tab, figure.shade, tab->label));
    }
    const int mode = chart.GetTimeFrameMode();
    for (const TimeFrameTab& tab : tabs) {
        // A mode matching no present tab, such as a hidden custom frame, adds no highlight; a
        // match also keeps the index below within 0 to 4.
        if (tab.mode == mode) {
            figure.tabs.push_back(drawn(
                tab, prefs.COLOR_RULER_BG,
                mode < 5 ? CustomTabLabel(custom.minutes[static_cast<std::size_t>(mode)], true) : tab.label));
        }
    }
    return figure;
}

}  // namespace render
