#pragma once

#include "chart/ChartOrderDialogs.h"
#include "platform/gui/Dialog.h"

inline constexpr int IDD_DOM_ORDER = 1518;
inline constexpr int IDC_DOM_ORDER_SYMBOL = 1797;
inline constexpr int IDC_DOM_ORDER_SIDE = 1798;
inline constexpr int IDC_DOM_ORDER_QUANTITY = 1799;
inline constexpr int IDC_DOM_ORDER_TYPE = 1800;
inline constexpr int IDC_DOM_ORDER_PRICE = 1801;
inline constexpr int IDC_DOM_ORDER_STOP = 1802;
inline constexpr int IDC_DOM_ORDER_LIMIT = 1803;
inline constexpr int IDC_DOM_ORDER_ACCOUNT = 1804;
inline constexpr int IDC_DOM_ORDER_DONT_SHOW = 1796;

// "Order Confirmation": the order about to be sent (symbol, side, quantity,
// type, its prices at the symbol's decimals, account) with OK to send it,
// Cancel, and "Don't Show Again", which stays checked only when the user
// accepts the orders' disclaimer. A stop or limit the order lacks shows "-".
class Dlg_Dom_Order : public plat::Dialog {
public:
    explicit Dlg_Dom_Order(OrderConfirmation order, QWidget* owner = nullptr);

    // The box's state when the dialog ended.
    bool DontShowAgain() const { return m_dontShowAgain; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnDontShowAgain();
    void KeepBoxState();

    const OrderConfirmation m_order;
    bool m_dontShowAgain = false;
};
