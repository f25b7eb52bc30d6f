#pragma once

// The ten pages of the control panel and which of them the tab strip shows,
// in which order, for the market of the trading connection.

#include <string_view>
#include <vector>

enum TabKind : int {
    kTabCharts = 0,
    kTabReports = 1,
    kTabNews = 2,
    kTabPrefs = 3,
    kTabData = 4,
    kTabNotes = 5,
    kTabQuickTrade = 6,
    kTabDepthOfMarket = 7,
    kTabKey = 8,
    kTabAutopilot = 9,
};
inline constexpr int kTabKindCount = 10;

// What the panel knows of a kind: its tool tip, its picture in the tab image
// strip, its page's dialog template and the text shown when the page cannot
// be made.
struct TabKindDescription {
    int toolTipId;
    std::string_view toolTip;
    int image;
    int dialogId;
    std::string_view failureText;
};

// The description of a kind 0 to 9.
const TabKindDescription& DescriptionOf(int kind);

// One tab of the strip. A negative string id or image takes the kind's own;
// for a kind outside 0 to 9 the values given stay.
struct TabKindInfo {
    explicit TabKindInfo(int tabKind, int stringId = -1, int imageIndex = -1);

    int kind;
    int toolTipId;
    int image;
};

// The tabs of a market (foundation::kMarket*), left to right; none for an unknown market.
std::vector<TabKindInfo> TabsForMarket(int market);
