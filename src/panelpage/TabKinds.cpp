/*
 * Describes each of the ten control panel pages in a fixed table indexed by tab kind, and builds
 * the tab strip for a market. DescriptionOf checks the kind before indexing the table. TabKindInfo
 * fills a negative tool tip or image from that table. TabsForMarket lists the kinds for a market,
 * in strip order, and makes each one a TabKindInfo with the kind's own values.
 */
#include "panelpage/TabKinds.h"

#include <array>
#include <stdexcept>

#include "foundation/BrokerAndMarketCodes.h"

namespace {

// Entry i describes kind i, so the rows follow the TabKind enum rather than the order of their
// string ids; Key sits at index 8.
constexpr std::array<TabKindDescription, kTabKindCount> kDescriptions{{
    {1281, "Charts", 0, 1103, "Charts Dialog"},
    {1282, "Reports", 7, 1435, "Reports Dialog"},
    {1284, "News", 11, 1222, "News Dialog"},
    {1285, "Prefs", 9, 1132, "Preferences Dialog"},
    {1286, "Data", 4, 1220, "Data Dialog"},
    {1287, "Notes", 5, 1200, "Notes Dialog"},
    {1288, "Quick Trade", 1, 1498, "Account Overview Dialog"},
    {1289, "Depth Of Market", 13, 1516, "Depth of Market Dialog"},
    {1283, "Key", 3, 1207, "Key Dialog"},
    {1290, "Autopilot", 14, 1581, "Autopilot Dialog"},
}};

bool IsKind(int kind) {
    return kind >= 0 && kind < kTabKindCount;
}

}  // namespace

// Throws std::out_of_range for a kind such as -1 or 10 instead of reading past the table.
const TabKindDescription& DescriptionOf(int kind) {
    if (!IsKind(kind)) {
        throw std::out_of_range("no control panel page of kind " + std::to_string(kind));
    }
    return kDescriptions[static_cast<std::size_t>(kind)];
}

TabKindInfo::TabKindInfo(int tabKind, int stringId, int imageIndex)
    : kind(tabKind), toolTipId(stringId), image(imageIndex) {
    // TabKindInfo(kTabNotes) takes its tool tip and image from entry 5; TabKindInfo(12) keeps -1
    // for both because no entry exists.
    if (IsKind(kind)) {
        if (toolTipId < 0) {
            toolTipId = DescriptionOf(kind).toolTipId;
        }
        if (image < 0) {
            image = DescriptionOf(kind).image;
        }
    }
}

std::vector<TabKindInfo> TabsForMarket(int market) {
    std::vector<int> kinds;
    switch (market) {
        case foundation::kMarketForex:
            kinds = {kTabCharts, kTabQuickTrade, kTabAutopilot, kTabPrefs, kTabData, kTabNews, kTabNotes};
            break;
        case foundation::kMarketStocks:
            kinds = {kTabCharts, kTabQuickTrade, kTabPrefs, kTabData, kTabReports, kTabNews, kTabNotes};
            break;
        case foundation::kMarketFutures:
            kinds = {kTabCharts, kTabQuickTrade, kTabDepthOfMarket, kTabAutopilot, kTabKey,
                     kTabPrefs,  kTabData,       kTabNews,          kTabNotes};
            break;
        default:
            break;
    }
    std::vector<TabKindInfo> tabs;
    // Each tab is made with only its kind, so it takes that kind's own tool tip and image; an
    // unknown market leaves kinds empty and gives no tabs.
    for (const int kind : kinds) {
        tabs.emplace_back(kind);
    }
    return tabs;
}
