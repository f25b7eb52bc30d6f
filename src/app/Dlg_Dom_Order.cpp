/*
 * Builds and shows the confirmation of an order placed from the depth-of-market view: a caption, a
 * coloured side label and a quantity/symbol/type/price line. DomOrderTextsOf is a pure text
 * builder, and the dialog only sets its controls from it. Checking "Don't Show Again" first
 * requires the disclaimer to be accepted. OK and Cancel both record the box state before the base
 * handler ends the dialog, so the caller can read it afterwards.
 */
#include "app/Dlg_Dom_Order.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/SupportDialogs.h"
#include "foundation/Formatting.h"
#include "platform/StrFormat.h"
#include "trading/TradingApi.h"
#include "ui/ColorStatic.h"
#include "ui/PickerControls.h"

namespace {

using plat::Control;
using plat::Style;

constexpr plat::DialogItem kDomOrderItems[] = {
    {IDC_DOM_ORDER_CAPTION, Control::Static, "Caption", {7, 5, 208, 8}, Style::NoPrefix},
    {-1, Control::Static, "Send:", {7, 20, 22, 8}},
    {IDC_DOM_ORDER_SIDE, plat::CustomControl(kColorStaticControl), "Buy", {31, 17, 32, 13}, Style::NoPrefix},
    {IDC_DOM_ORDER_LINE,
     plat::CustomControl(kColorStaticControl),
     "Qty Sym Type Price",
     {66, 17, 149, 13},
     Style::NoPrefix},
    {IDC_DOM_ORDER_DONT_SHOW, Control::AutoCheckBox, "Don't Show Again", {7, 40, 80, 10}},
    {IDOK, Control::DefPushButton, "OK", {111, 38, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {165, 38, 50, 14}},
};
constexpr plat::DialogTemplate kDomOrderTemplate{IDD_DOM_ORDER, "Order Confirmation", {222, 59}, {}, 0,
                                                 kDomOrderItems};

// The confirmation's type codes: 1 stop, 0 limit, anything else market.
const char* TypeText(int orderType) {
    return orderType == 1 ? "STP" : (orderType == 0 ? "LMT" : "MKT");
}

}  // namespace

std::string DomOrderPriceText(TRAPI::TradingApi* api, const std::string& symbol, double price, int decimals) {
    // The trading API formats prices when there is one. Otherwise printf is used with the decimals
    // clamped to 0 through kMaxPriceDecimals, so -2 decimals turns 1234.5 into "1234" or "1235" by
    // printf's rounding.
    if (api) {
        return api->FormatPrice(symbol, price, decimals);
    }
    return plat::StrFormat("%.*f", std::clamp(decimals, 0, foundation::kMaxPriceDecimals), price);
}

DomOrderTexts DomOrderTextsOf(const OrderConfirmation& order, TRAPI::TradingApi* api) {
    const std::string price = DomOrderPriceText(api, order.symbol, order.entryPrice, order.priceDecimals);
    const char* side = order.buy ? "Buy" : "Sell";
    // A stop or limit counts only when it is present and above zero, so a price of 0.0 is treated
    // like no price.
    const bool stop = order.stopPrice && *order.stopPrice > 0.0;
    const bool limit = order.limitPrice && *order.limitPrice > 0.0;
    DomOrderTexts texts;
    if (stop || limit) {
        // For a buy with stop 99.5 and limit 101 at 2 decimals, with no API, the caption is "Buy
        // with  STP @ 99.50 LMT @ 101.00".
        texts.caption = plat::StrFormat("%s with ", side);
        if (stop) {
            texts.caption += plat::StrFormat(
                " STP @ %s",
                DomOrderPriceText(api, order.symbol, *order.stopPrice, order.priceDecimals).c_str());
        }
        if (limit) {
            texts.caption += plat::StrFormat(
                " LMT @ %s",
                DomOrderPriceText(api, order.symbol, *order.limitPrice, order.priceDecimals).c_str());
        }
    } else {
        // Without a stop or limit, a sell at 1.25 with 5 decimals reads "Sell to go short from
        // 1.25000".
        texts.caption =
            plat::StrFormat("%s to go %s from %s", side, order.buy ? "long" : "short", price.c_str());
    }
    // Quantity 2, "ES", type 0 and price "99.50" give "2   ES  LMT  @  99.50".
    texts.line =
        plat::StrFormat("%d   %s  %s  @  ", order.quantity, order.symbol.c_str(), TypeText(order.orderType)) +
        price;
    texts.side = order.buy ? "BUY" : "SELL";
    return texts;
}

Dlg_Dom_Order::Dlg_Dom_Order(OrderConfirmation order, std::weak_ptr<TRAPI::TradingApi> api, QWidget* owner)
    : Dialog((RegisterPickerControls(), kDomOrderTemplate), owner),
      m_order(std::move(order)),
      m_api(std::move(api)) {
    AddMessageMap<Dlg_Dom_Order>({
        {IDC_DOM_ORDER_DONT_SHOW, BN_CLICKED, &Dlg_Dom_Order::OnDontShowAgain},
    });
}

// Orders without confirmation only after the user accepts the disclaimer.
void Dlg_Dom_Order::OnDontShowAgain() {
    // Only checking the box asks for the disclaimer; clearing it needs no confirmation.
    if (IsDlgButtonChecked(IDC_DOM_ORDER_DONT_SHOW) != BST_CHECKED) {
        return;
    }
    Dlg_Disclaimer disclaimer(false, this);
    if (disclaimer.DoModal() != IDOK) {
        CheckDlgButton(IDC_DOM_ORDER_DONT_SHOW, BST_UNCHECKED);
    }
}

bool Dlg_Dom_Order::OnInitDialog() {
    Dialog::OnInitDialog();
    // The API is locked only for the length of this call; when it has gone, the texts fall back to
    // printf price formatting.
    const DomOrderTexts texts = DomOrderTextsOf(m_order, m_api.lock().get());
    SetDlgItemText(IDC_DOM_ORDER_CAPTION, texts.caption);
    SetDlgItemText(IDC_DOM_ORDER_LINE, texts.line);
    SetDlgItemText(IDC_DOM_ORDER_SIDE, texts.side);
    Item<CColorStatic>(IDC_DOM_ORDER_SIDE).SetTextColor(m_order.buy ? RGB(0, 128, 0) : RGB(175, 0, 0));
    Item<CColorStatic>(IDC_DOM_ORDER_LINE).SetTextColor(RGB(0, 0, 0));
    // The box always starts unchecked, whatever the caller chose earlier.
    CheckDlgButton(IDC_DOM_ORDER_DONT_SHOW, BST_UNCHECKED);
    GotoDlgCtrl(IDOK);
    return false;
}

void Dlg_Dom_Order::OnOK() {
    // Read before the base handler ends the dialog, so the state is kept in a member the caller
    // can read after DoModal.
    KeepBoxState();
    Dialog::OnOK();
}

void Dlg_Dom_Order::OnCancel() {
    // Cancel keeps the box too, so "Don't Show Again" takes hold even when this order is refused.
    KeepBoxState();
    Dialog::OnCancel();
}

void Dlg_Dom_Order::KeepBoxState() {
    m_dontShowAgain = IsDlgButtonChecked(IDC_DOM_ORDER_DONT_SHOW) == BST_CHECKED;
}
