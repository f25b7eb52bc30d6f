/*
 * Command ids of the main window's menu, toolbars, keys and status panes, kept as compile-time
 * constants in one header so that every part of the program that builds or handles a command uses
 * the same value. Some ids are bare numbers, two are taken from the document frame's own
 * constants, and a few name the first and last members of a run of neighbouring values. The chart
 * window's header is included here so that one include brings in both sets of ids.
 */
#pragma once

// The command ids of the main menu, the toolbars and the frame's keys. The
// chart window's own ids (the time-frame buttons among them) are in
// ChartCommandIds.h.

#include "workspace/DocumentFrame.h"
#include "chartview/ChartCommandIds.h"

inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
// The recent-file list's entries, newest first.
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_HELP_INDEX = 57667;
inline constexpr int ID_HELP_FINDER = 57668;
inline constexpr int ID_CONTEXT_HELP = 57669;
inline constexpr int ID_HELP = 57670;
inline constexpr int ID_DEFAULT_HELP = 57671;

inline constexpr int ID_MANAGE_CACHE = 34152;
inline constexpr int ID_MANAGE_PIP_SPREADS = 34160;
inline constexpr int ID_MANAGE_TIME_ZONE = 34200;
inline constexpr int ID_WORK_OFFLINE = 34115;
inline constexpr int ID_HIDE_CLOSED_ORDERS = 34172;
inline constexpr int ID_VIEW_CURSOR_PRICE = 34116;
inline constexpr int ID_VIEW_LAST_PRICE = 34117;
// Defined as the frame's own constant, so that the menu item and the frame's handling of it cannot
// drift to different numbers.
inline constexpr int ID_VIEW_CHART_WINDOW = DocumentFrame::kViewChartsWindow;
// Same pairing as the line above, for the web window the frame knows by this constant.
inline constexpr int ID_VIEW_WEB_WINDOW = DocumentFrame::kViewWebWindow;
// Toolbars 1 and 2 are two apart, while 3 and 4 are neighbours, so a loop over these four cannot
// step by a fixed amount.
inline constexpr int ID_VIEW_TOOLBAR_1 = 34048;
inline constexpr int ID_VIEW_TOOLBAR_2 = 34050;
inline constexpr int ID_VIEW_TOOLBAR_3 = 34052;
inline constexpr int ID_VIEW_TOOLBAR_4 = 34053;
inline constexpr int ID_SHOW_DRAWING_TOOLS = 34189;
inline constexpr int ID_SHOW_EXPIRATION_LINES = 34223;
inline constexpr int ID_SOUND_EVENTS = 34191;
inline constexpr int ID_SYMBOL_CHOOSER_MENU = 34202;
inline constexpr int ID_SYMBOL_CHOOSER = 1538;
inline constexpr int ID_VIEW_CONTROL_PANEL_LEFT = 34194;
inline constexpr int ID_DYNAMIC_INDICATOR_UPDATES = 34228;
inline constexpr int ID_TOGGLE_WEB_CHART = 1511;
inline constexpr int ID_SCREEN_CAPTURE = 34059;
inline constexpr int ID_VIDEO_TUTORIALS = 34204;
inline constexpr int ID_VIEW_EULA = 34121;
inline constexpr int ID_RESET_QUESTIONS = 34055;
inline constexpr int ID_REPORT_PROBLEM = 34122;
inline constexpr int ID_ACCOUNT_MANAGER = 34123;
inline constexpr int ID_GVX_ACCOUNT_MANAGER = 34224;
inline constexpr int ID_TRADERS_FORUM = 1303;
inline constexpr int ID_HELP_FORUM = 34201;
inline constexpr int ID_LIVE_TECH_SUPPORT = 34222;
inline constexpr int ID_REVERT_FACTORY_SETTINGS = 34196;
inline constexpr int ID_CLOSE_TOOLBAR = 34057;
inline constexpr int ID_CUSTOMIZE_TOOLBAR = 34058;

// Drawing tools and replay.
inline constexpr int ID_TOOL_FIRST = 32833;  // Pointer
inline constexpr int ID_TOOL_PLACE_ORDER = 32856;
inline constexpr int ID_TOOL_LAST_DRAWING = 32862;
inline constexpr int ID_TOOL_LAST = 32873;
// The play-to-date id lies just above ID_TOOL_LAST, and the backward run below starts one value
// after it.
inline constexpr int ID_PLAY_TO_DATE = 32875;
// The backward buttons span 32876 to 32880, five values, of which only the two ends are named
// here.
inline constexpr int ID_PLAY_FIRST_BACK = 32876;  // Beginning
inline constexpr int ID_PLAY_LAST_BACK = 32880;   // Reverse Play
// Autofollow and stop sit between the backward and forward runs, so neither run can be widened
// without moving one of them.
inline constexpr int ID_AUTOFOLLOW = 32881;
inline constexpr int ID_PLAY_STOP = 32882;
// The forward buttons span 32883 to 32887, five values, like the backward run.
inline constexpr int ID_PLAY_FIRST_FORWARD = 32883;  // Play
inline constexpr int ID_PLAY_LAST_FORWARD = 32887;   // Play to End
inline constexpr int ID_CENTER_CHART = 32888;

// The symbol box of a toolbar: its open button, Enter, and the edit itself.
inline constexpr int ID_OPEN_SYMBOL = 1002;
// This is kept as the value it has; its small size puts it far below every other command here.
inline constexpr int ID_ENTER = 1;
inline constexpr int IDC_SYMBOL_EDIT = 1003;

// Layout keys.
inline constexpr int ID_NEXT_LAYOUT = 34026;
inline constexpr int ID_PREVIOUS_LAYOUT = 34064;
inline constexpr int ID_TOGGLE_NORMAL_LAYOUT = 34137;
inline constexpr int ID_TOGGLE_VIEW_ONLY_LAYOUT = 34138;
inline constexpr int ID_ESCAPE = 34033;
inline constexpr int ID_CONSUMED = 1153;

// Status bar panes (also their strings).
inline constexpr int ID_PANE_DATE = 1239;
inline constexpr int ID_PANE_OPEN = 1240;
inline constexpr int ID_PANE_HIGH = 1241;
inline constexpr int ID_PANE_LOW = 1243;
inline constexpr int ID_PANE_CLOSE = 1278;
inline constexpr int ID_PANE_INDICATOR = 1279;
inline constexpr int ID_PANE_CONNECTION = 1607;
inline constexpr int ID_PANE_ONLINE = 1300;
inline constexpr int ID_PANE_ACCOUNT_KIND = 1547;

// Toolbars.
inline constexpr int IDC_TOOLBAR_1 = 1818;
inline constexpr int IDC_TOOLBAR_2 = 1819;
inline constexpr int IDC_TOOLBAR_3 = 1822;
inline constexpr int IDC_TOOLBAR_4 = 1823;
