#pragma once

#include <memory>
#include <string>

#include "chart/ChartOrderDialogs.h"
#include "platform/gui/Dialog.h"

namespace TRAPI {
class TradingApi;
}

inline constexpr int IDD_DOM_ORDER = 1518;
inline constexpr int IDC_DOM_ORDER_SIDE = 1705;
inline constexpr int IDC_DOM_ORDER_LINE = 1706;
inline constexpr int IDC_DOM_ORDER_CAPTION = 1761;
inline constexpr int IDC_DOM_ORDER_DONT_SHOW = 1796;

// "Order Confirmation": a caption line saying what the order does ("Buy to go
// long from 1.0842", or "Sell with  STP @ ... LMT @ ..." when it carries
// legs), the side in colour and the order line ("2   ESZ6  LMT  @  4512.25")
// with OK to send it, Cancel, and "Don't Show Again", which stays checked only
// when the user accepts the orders' disclaimer. Prices are the trading
// interface's texts at the symbol's decimals; plain decimals without one.
struct DomOrderTexts {
    std::string caption;  // 1761
    std::string line;     // 1706
    std::string side;     // 1705
};
DomOrderTexts DomOrderTextsOf(const OrderConfirmation& order, TRAPI::TradingApi* api);
// A price as the trading interface writes it for the symbol; plain decimals without one.
std::string DomOrderPriceText(TRAPI::TradingApi* api, const std::string& symbol, double price, int decimals);

class Dlg_Dom_Order : public plat::Dialog {
public:
    // The interface that writes the prices, held weakly as the session holds it.
    Dlg_Dom_Order(OrderConfirmation order, std::weak_ptr<TRAPI::TradingApi> api, QWidget* owner = nullptr);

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
    const std::weak_ptr<TRAPI::TradingApi> m_api;
    bool m_dontShowAgain = false;
};
