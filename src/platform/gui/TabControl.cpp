/*
 * Wraps QTabBar so that only a user's change of the current tab reaches the hook as TabSelChange.
 * InsertItem and SetCurSel set m_quiet around their QTabBar calls, which hushes the currentChanged
 * those calls raise.
 */
#include "platform/gui/TabControl.h"

#include <utility>

namespace plat {

TabControl::TabControl(QWidget* parent) : QTabBar(parent) {
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_quiet && m_hook) {
            Notification notification;
            notification.code = Notify::TabSelChange;
            notification.item = index;
            m_hook(notification);
        }
    });
}

int TabControl::InsertItem(int index, std::string_view text) {
    // The old flag is restored rather than cleared, so a call made while already quiet stays quiet
    // after it.
    const bool previous = std::exchange(m_quiet, true);
    const int inserted =
        insertTab(index, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    m_quiet = previous;
    return inserted;
}

int TabControl::GetItemCount() const {
    return count();
}

std::string TabControl::GetItemText(int index) const {
    return tabText(index).toStdString();
}

int TabControl::GetCurSel() const {
    return currentIndex();
}

int TabControl::SetCurSel(int index) {
    if (index < 0 || index >= count()) {
        return -1;
    }
    const int previousTab = currentIndex();
    const bool previous = std::exchange(m_quiet, true);
    setCurrentIndex(index);
    m_quiet = previous;
    return previousTab;
}

void TabControl::SetNotifyHook(std::function<void(Notification&)> hook) {
    m_hook = std::move(hook);
}

}  // namespace plat
