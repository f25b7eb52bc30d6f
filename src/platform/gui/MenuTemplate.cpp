/*
 * Builds QMenus from flat menu tables and answers Windows-style menu calls on them. BuildMenu
 * walks the table with a stack of open popups; each command's id is stored in its QAction's data,
 * and lookups, checks and removals find a command by that id through FindMenuItem, which descends
 * into every popup.
 */
#include "platform/gui/MenuTemplate.h"

#include <stdexcept>
#include <vector>

#include "platform/gui/Utf8Text.h"

namespace plat {
namespace {

QAction* MakeCommand(QMenu& menu, int id, std::string_view text) {
    // Parenting the action to the menu makes the menu free it; the caller still has to add or
    // insert it.
    auto* action = new QAction(FromUtf8(text), &menu);
    action->setData(id);
    return action;
}

}  // namespace

std::unique_ptr<QMenu> BuildMenu(std::span<const MenuItem> items) {
    auto root = std::make_unique<QMenu>();
    // The stack starts with the root: a Popup pushes its submenu and an EndPopup pops it, so each
    // row lands in the innermost open popup.
    std::vector<QMenu*> open{root.get()};
    for (const MenuItem& item : items) {
        QMenu& menu = *open.back();
        if (item.flags & MenuFlag::EndPopup) {
            // Only the root left means this EndPopup closes nothing.
            if (open.size() == 1) {
                throw std::invalid_argument("menu table: EndPopup without its Popup");
            }
            open.pop_back();
        } else if (item.flags & MenuFlag::Popup) {
            QMenu* popup = menu.addMenu(FromUtf8(item.text));
            popup->menuAction()->setEnabled(!(item.flags & MenuFlag::Grayed));
            open.push_back(popup);
        } else if (item.flags & MenuFlag::Separator) {
            menu.addSeparator();
        } else {
            QAction* action = MakeCommand(menu, item.id, item.text);
            const bool checked = (item.flags & MenuFlag::Checked) != 0;
            // Only rows marked Checked become checkable; CheckMenuItem can make any command
            // checkable later.
            action->setCheckable(checked);
            action->setChecked(checked);
            action->setEnabled(!(item.flags & MenuFlag::Grayed));
            menu.addAction(action);
        }
    }
    // Anything above the root still on the stack is a Popup without its EndPopup.
    if (open.size() != 1) {
        throw std::invalid_argument("menu table: a Popup is left open");
    }
    return root;
}

QMenu* GetSubMenu(const QMenu& menu, int position) {
    const QList<QAction*> actions = menu.actions();
    if (position < 0 || position >= actions.size()) {
        return nullptr;
    }
    // Positions count commands and separators too; an entry there that is not a popup gives
    // nullptr.
    return actions[position]->menu();
}

QAction* FindMenuItem(const QMenu& menu, int id) {
    for (QAction* action : menu.actions()) {
        if (const QMenu* popup = action->menu()) {
            // Depth first in table order, so the first command with the id wins.
            if (QAction* found = FindMenuItem(*popup, id)) {
                return found;
            }
        } else if (!action->isSeparator() && MenuItemId(*action) == id) {
            return action;
        }
    }
    return nullptr;
}

int MenuItemId(const QAction& action) {
    return action.menu() || action.isSeparator() ? 0 : action.data().toInt();
}

QAction* InsertMenuItem(QMenu& menu, int position, int id, std::string_view text) {
    QAction* action = MakeCommand(menu, id, text);
    const QList<QAction*> actions = menu.actions();
    // Any position outside the entries, including -1, appends, since insertAction with no action
    // before it adds at the end.
    menu.insertAction(position >= 0 && position < actions.size() ? actions[position] : nullptr, action);
    return action;
}

bool RemoveMenuItem(QMenu& menu, int id) {
    QAction* action = FindMenuItem(menu, id);
    if (!action) {
        return false;
    }
    // Out of every menu at once; freed later, as a running menu may still hold it.
    for (QObject* holder : action->associatedObjects()) {
        if (auto* widget = qobject_cast<QWidget*>(holder)) {
            widget->removeAction(action);
        }
    }
    action->deleteLater();
    return true;
}

bool CheckMenuItem(QMenu& menu, int id, bool checked) {
    QAction* action = FindMenuItem(menu, id);
    if (!action) {
        return false;
    }
    // Made checkable first, as setChecked has no effect on an action that is not checkable.
    action->setCheckable(true);
    action->setChecked(checked);
    return true;
}

int TrackPopupMenu(QMenu& menu, QPoint screenPoint) {
    const QAction* chosen = menu.exec(screenPoint);
    // exec gives nullptr when the user leaves without choosing, which answers 0.
    return chosen ? MenuItemId(*chosen) : 0;
}

}  // namespace plat
