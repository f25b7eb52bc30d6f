#pragma once

#include <functional>
#include <string_view>

#include "platform/WinTypes.h"

class DOM_Wnd;
namespace plat {
class Dialog;
}

// The quote panel of the active chart's symbol as a custom control of the
// pages' templates.
inline constexpr std::string_view kQuotePanelControl = "PanelMarketWatch";
// Registers it and the combo controls with the dialog layer.
void RegisterQuickOrderControls();

// The quick-order panel that the depth-of-market and quick trade pages both
// carry under the same control ids: the quick-key list of the active chart's
// symbol, the quantity box with its spin and quantity buttons, and the
// "Q-STP", "Q-LMT", "Buy MKT", "Sell MKT", "Exit CHRT" and "Exit ALL" radios.
// Market orders go through the page's ladder object.
class QuickOrderPanel {
public:
    // clearButtons unchecks every order radio of the page.
    QuickOrderPanel(plat::Dialog& page, DOM_Wnd& ladder, std::function<void()> clearButtons);

    // The quick-key list's columns, cells and rows from the trading interface;
    // a click on a cell switches its profit display, and with repaintOnClick
    // the list is redrawn at once.
    void InitQuickKeys(bool repaintOnClick);

    void OnQuantityChange();
    void OnQuantityButton(int id);
    void OnBuyMarket();
    void OnSellMarket();
    void OnQuickStop();
    void OnQuickLimit();
    void OnExitChart();
    void OnExitAll();

private:
    plat::Dialog& m_page;
    DOM_Wnd& m_ladder;
    std::function<void()> m_clearButtons;
    bool m_loadingQuantity = false;
};
