#pragma once

// The program's resources: the main menu, the context menus the controls
// load by position, the toolbar's context menu, the status bar's texts and
// icons and the command names the toolbars show. Registered once at
// start-up, before any window is made.

inline constexpr int IDR_MAINFRAME = 1128;      // main menu and document strings
inline constexpr int IDR_CONTEXT_MENUS = 1130;  // right-click menus, by position
inline constexpr int IDR_TOOLBAR_MENU = 1818;   // "Close Toolbar", "Customize Toolbar"
inline constexpr int IDI_NOT_CONNECTED = 1606;
inline constexpr int IDI_CONNECTED = 1607;
inline constexpr int IDI_PROGRAM = 128;

#include <string>

namespace app {

void RegisterAppResources();

// The name a command shows on its toolbar button: the part of its string
// after the line break; empty for a command without one.
std::string CommandName(int commandId);

}  // namespace app
