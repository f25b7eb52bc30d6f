#pragma once

// The depth-of-market page of the running program and what its ladder shows.

#include <QTest>
#include <algorithm>
#include <string>

#include "app/MainFrame.h"
#include "controlpanel/ControlFrm.h"
#include "controlpanel/ControlTabDom.h"
#include "panelpage/TabKinds.h"

namespace program_testing {

// Shows the depth-of-market page as a user does: by its tab where the
// edition lists one, else as the panel shows a page of a kind (the page is
// made in every edition). Showing it subscribes the chart's symbol.
inline ControlTabDom& ShowDepthOfMarket(MainFrame& frame) {
    // A window of a desktop's size, so the ladder has rows to show.
    frame.resize(1600, 1000);
    QTest::qWait(50);
    auto& panel = dynamic_cast<ControlFrm&>(*frame.GetControlPanelView());
    const auto& tabs = panel.Tabs();
    const auto tab = std::find_if(tabs.begin(), tabs.end(),
                                  [](const TabKindInfo& info) { return info.kind == kTabDepthOfMarket; });
    if (tab != tabs.end()) {
        QTest::mouseClick(&panel.TabBar(), Qt::LeftButton, {},
                          panel.TabBar().tabRect(static_cast<int>(tab - tabs.begin())).center());
    } else {
        panel.SelectTab(kTabDepthOfMarket);
    }
    return dynamic_cast<ControlTabDom&>(*panel.Page(kTabDepthOfMarket));
}

// The text in the column of the ladder's row of the price; empty when no
// row shows that price.
inline std::string LadderCell(const CDOM_Ctrl& ladder, const std::string& price, int column) {
    for (const LadderRow& row : ladder.Rows()) {
        if (row[kLadderPriceColumn] == price) {
            return row[static_cast<std::size_t>(column)];
        }
    }
    return std::string();
}

// True when some row of the ladder shows a text in the column.
inline bool LadderColumnFilled(const CDOM_Ctrl& ladder, int column) {
    return std::any_of(ladder.Rows().begin(), ladder.Rows().end(), [column](const LadderRow& row) {
        return !row[static_cast<std::size_t>(column)].empty();
    });
}

}  // namespace program_testing
