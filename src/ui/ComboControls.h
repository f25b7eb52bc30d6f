#pragma once

// The symbol and strategy boxes, quick buttons and the mark-up list as custom
// controls a template places by name:
//
//   {IDC_SYMBOL, plat::CustomControl(kSymbolDropBoxControl), "", {80, 3, 60, 120}},

#include <string_view>

inline constexpr std::string_view kSymbolDropBoxControl = "SymbolDropBox";
inline constexpr std::string_view kStrategyComboControl = "StrategyCombo";
inline constexpr std::string_view kQuickButtonsControl = "QuickButtons";
inline constexpr std::string_view kQCalcBtnControl = "QCalcBtn";
inline constexpr std::string_view kExtendedListControl = "CExtendedListCtrl";

// Registers them with the dialog layer. GUI thread, at start-up.
void RegisterComboControls();
