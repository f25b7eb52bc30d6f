#pragma once

#include <QTabBar>
#include <functional>
#include <string>
#include <string_view>

#include "platform/gui/Notifications.h"

namespace plat {

// A tab control: a strip of tabs whose pages are separate windows placed by
// the owner. The program's calls are silent; the user's choice of another
// tab reports TabSelChange with the tab as item.
class TabControl final : public QTabBar {
public:
    explicit TabControl(QWidget* parent = nullptr);

    // At index, or at the end for -1 or beyond; answers the index.
    int InsertItem(int index, std::string_view text);
    int GetItemCount() const;
    std::string GetItemText(int index) const;

    // -1 when there are no tabs.
    int GetCurSel() const;
    // Answers the previous selection, or -1 for no such tab (nothing changes).
    int SetCurSel(int index);

    // Where the user's choices are reported; the dialog builder sets it.
    void SetNotifyHook(std::function<void(Notification&)> hook);

private:
    bool m_quiet = false;  // set while the program changes the tabs
    std::function<void(Notification&)> m_hook;
};

}  // namespace plat
