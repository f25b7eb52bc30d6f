#pragma once

#include <functional>
#include <string_view>

#include "panelpage/ControlPage.h"
#include "platform/WinTypes.h"

class DOM_Wnd;

// The quote panel of the active chart's symbol as a custom control of the
// pages' templates.
inline constexpr std::string_view kQuotePanelControl = "PanelMarketWatch";
// Registers it and the combo controls with the dialog layer.
void RegisterQuickOrderControls();

// The quick-order panel that the depth-of-market and quick trade pages both
// carry under the same control ids: the quick-key list of the active chart's
// symbol, the quantity box with its spin and quantity buttons, and the
// "Q-STP", "Q-LMT", "Buy MKT", "Sell MKT", "Exit CHRT" and "Exit ALL" radios.
// Market orders go through the page's ladder object. The two pages derive
// from it; its message map binds the panel's controls to its handlers.
class QuickOrderPanel : public ControlPage {
protected:
    // The page's template must hold the panel's controls.
    QuickOrderPanel(Session& session, const plat::DialogTemplate& dialogTemplate, QWidget* parent);

    // Once the page's controls exist: the ladder object that places the
    // market orders, and what unchecks every order radio of the page. Until
    // then the handlers do nothing.
    void AttachLadder(DOM_Wnd& ladder, std::function<void()> clearButtons);

    // The quick-key list's columns, cells and rows from the trading interface;
    // a click on a cell switches its profit display, and with repaintOnClick
    // the list is redrawn at once. Over a login without the quick-key table
    // the empty list says why, and how to have it.
    void InitQuickKeys(bool repaintOnClick);
    // Redraws the quote panel and the quick-key list's cells, which the list
    // asks the trading interface for again as it paints them.
    void RepaintQuoteAndQuickKeys();

private:
    void OnQuantityChange();
    void OnQuantityButton(plat::Notification& notification);
    void OnBuyMarket();
    void OnSellMarket();
    void OnQuickStop();
    void OnQuickLimit();
    void OnExitChart();
    void OnExitAll();
    void ClearButtons();

    DOM_Wnd* m_ladder = nullptr;
    std::function<void()> m_clearButtons;
    bool m_loadingQuantity = false;
};
