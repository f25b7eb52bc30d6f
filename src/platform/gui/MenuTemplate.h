#pragma once

// Menus as data: a flat table where a Popup row opens a submenu that runs to
// its EndPopup row, as a menu resource nests POPUP blocks. Texts keep
// Windows' form: '&' before a mnemonic ("&&" for an ampersand) and the
// accelerator's text after a '\t'. For example
//
//   constexpr plat::MenuItem kNewsMenu[] = {
//       {0, "Providers", MenuFlag::Popup},
//           {ID_ADD_PROVIDER, "&Add...\tIns"},
//           {0, "", MenuFlag::Separator},
//           {ID_DELETE_PROVIDER, "&Delete", MenuFlag::Grayed},
//       {0, "", MenuFlag::EndPopup},
//   };
//
// Each command's id rides on its QAction (data); popups and separators have 0.

#include <QMenu>
#include <QPoint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/gui/DialogTemplate.h"

namespace plat {

struct MenuFlag {
    static constexpr Styles Popup = 1u << 0;
    static constexpr Styles EndPopup = 1u << 1;
    static constexpr Styles Separator = 1u << 2;
    static constexpr Styles Checked = 1u << 3;
    static constexpr Styles Grayed = 1u << 4;
};

struct MenuItem {
    int id;
    std::string_view text;
    Styles flags = 0;
};

// The menu of a table: the rows outside any popup are its entries (for a
// context-menu resource, one popup per entry). Throws std::invalid_argument
// for an EndPopup without its Popup or a Popup left open.
std::unique_ptr<QMenu> BuildMenu(std::span<const MenuItem> items);

// GetSubMenu: the popup at a position among the menu's entries, or nullptr.
QMenu* GetSubMenu(const QMenu& menu, int position);
// The command's entry, searching the popups too, or nullptr.
QAction* FindMenuItem(const QMenu& menu, int id);
// The command id an entry carries; 0 for popups and separators.
int MenuItemId(const QAction& action);

// A command entry at a position among the menu's entries (-1: at the end).
QAction* InsertMenuItem(QMenu& menu, int position, int id, std::string_view text);
// Removes the command's entry wherever it is; false when there is none.
bool RemoveMenuItem(QMenu& menu, int id);
// Checks or unchecks the command's entry; false when there is none.
bool CheckMenuItem(QMenu& menu, int id, bool checked);

// Shows the menu at a point of the screen until the user chooses or leaves,
// and answers the command chosen, 0 when none (TrackPopupMenu with
// TPM_RETURNCMD).
int TrackPopupMenu(QMenu& menu, QPoint screenPoint);

}  // namespace plat
