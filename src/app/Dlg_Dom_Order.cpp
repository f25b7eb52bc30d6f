#include "app/Dlg_Dom_Order.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/SupportDialogs.h"
#include "foundation/Formatting.h"
#include "platform/StrFormat.h"

namespace {

using plat::Control;
using plat::Style;

constexpr int kMarketKind = 0;
constexpr int kLimitKind = 4;
constexpr int kStopKind = 5;

constexpr plat::DialogItem kDomOrderItems[] = {
    {-1, Control::Static, "Symbol:", {7, 7, 50, 8}},
    {IDC_DOM_ORDER_SYMBOL, Control::Static, "", {60, 7, 110, 8}, Style::NoPrefix},
    {-1, Control::Static, "Side:", {7, 19, 50, 8}},
    {IDC_DOM_ORDER_SIDE, Control::Static, "", {60, 19, 110, 8}},
    {-1, Control::Static, "Quantity:", {7, 31, 50, 8}},
    {IDC_DOM_ORDER_QUANTITY, Control::Static, "", {60, 31, 110, 8}},
    {-1, Control::Static, "Type:", {7, 43, 50, 8}},
    {IDC_DOM_ORDER_TYPE, Control::Static, "", {60, 43, 110, 8}},
    {-1, Control::Static, "Price:", {7, 55, 50, 8}},
    {IDC_DOM_ORDER_PRICE, Control::Static, "", {60, 55, 110, 8}},
    {-1, Control::Static, "Stop:", {7, 67, 50, 8}},
    {IDC_DOM_ORDER_STOP, Control::Static, "", {60, 67, 110, 8}},
    {-1, Control::Static, "Limit:", {7, 79, 50, 8}},
    {IDC_DOM_ORDER_LIMIT, Control::Static, "", {60, 79, 110, 8}},
    {-1, Control::Static, "Account:", {7, 91, 50, 8}},
    {IDC_DOM_ORDER_ACCOUNT, Control::Static, "", {60, 91, 110, 8}, Style::NoPrefix},
    {IDC_DOM_ORDER_DONT_SHOW, Control::AutoCheckBox, "Don't Show Again", {7, 107, 72, 10}},
    {IDOK, Control::DefPushButton, "OK", {66, 123, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {120, 123, 50, 14}},
};
constexpr plat::DialogTemplate kDomOrderTemplate{IDD_DOM_ORDER, "Order Confirmation", {177, 144}, {}, 0,
                                                 kDomOrderItems};

std::string PriceText(std::optional<double> price, int decimals) {
    if (!price) {
        return "-";
    }
    return plat::StrFormat("%.*f", std::clamp(decimals, 0, foundation::kMaxPriceDecimals), *price);
}

int KindOf(int orderType) {
    return orderType > 0 ? kStopKind : (orderType < 0 ? kMarketKind : kLimitKind);
}

}  // namespace

Dlg_Dom_Order::Dlg_Dom_Order(OrderConfirmation order, QWidget* owner)
    : Dialog(kDomOrderTemplate, owner), m_order(std::move(order)) {
    AddMessageMap<Dlg_Dom_Order>({
        {IDC_DOM_ORDER_DONT_SHOW, BN_CLICKED, &Dlg_Dom_Order::OnDontShowAgain},
    });
}

// Orders without confirmation only after the user accepts the disclaimer.
void Dlg_Dom_Order::OnDontShowAgain() {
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
    SetDlgItemText(IDC_DOM_ORDER_SYMBOL, m_order.symbol);
    SetDlgItemText(IDC_DOM_ORDER_SIDE, m_order.buy ? "Buy" : "Sell");
    SetDlgItemInt(IDC_DOM_ORDER_QUANTITY, m_order.quantity);
    SetDlgItemText(IDC_DOM_ORDER_TYPE, OrderKindText(KindOf(m_order.orderType), true));
    SetDlgItemText(IDC_DOM_ORDER_PRICE, PriceText(m_order.entryPrice, m_order.priceDecimals));
    SetDlgItemText(IDC_DOM_ORDER_STOP, PriceText(m_order.stopPrice, m_order.priceDecimals));
    SetDlgItemText(IDC_DOM_ORDER_LIMIT, PriceText(m_order.limitPrice, m_order.priceDecimals));
    SetDlgItemText(IDC_DOM_ORDER_ACCOUNT, m_order.account);
    GotoDlgCtrl(IDOK);
    return false;
}

void Dlg_Dom_Order::OnOK() {
    KeepBoxState();
    Dialog::OnOK();
}

void Dlg_Dom_Order::OnCancel() {
    KeepBoxState();
    Dialog::OnCancel();
}

void Dlg_Dom_Order::KeepBoxState() {
    m_dontShowAgain = IsDlgButtonChecked(IDC_DOM_ORDER_DONT_SHOW) == BST_CHECKED;
}
