#pragma once

// The list controls as custom controls a template places by name:
//
//   {IDC_PIP_LIST, CustomControl(kListCtrlExControl), "", {7, 7, 200, 150}},
//
// The owner then reaches the control with Item<CListCtrlEX>(id) and sets its
// handlers or source in OnInitDialog.

#include <string_view>

inline constexpr std::string_view kListCtrlExControl = "CListCtrlEX";
inline constexpr std::string_view kDataListControl = "DataListCtrl";
inline constexpr std::string_view kColumnTreeControl = "CColumnTreeWnd";
inline constexpr std::string_view kMarketWatchControl = "MarketWatchCtrl";

// Registers the list controls with the dialog layer. GUI thread, at start-up.
void RegisterListControls();
