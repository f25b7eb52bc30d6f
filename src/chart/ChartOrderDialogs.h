#pragma once

#include <optional>
#include <string>

#include "platform/Prompter.h"
#include "platform/WinTypes.h"

namespace TRAPI {
class DrawnOrder;
struct QuickOrder;
}  // namespace TRAPI

// What the order confirmation shows before a quick order is sent.
struct OrderConfirmation {
    std::string symbol;
    int orderType = 0;  // 1 stop, 0 limit, -1 market
    int priceDecimals = 0;
    int quantity = 0;
    bool buy = true;
    std::string account;
    double entryPrice = 0.0;
    std::optional<double> stopPrice;
    std::optional<double> limitPrice;
};

// The confirmation of a quick order of the control panel, with the legs it
// sets.
OrderConfirmation QuickOrderConfirmation(const TRAPI::QuickOrder& order, int priceDecimals,
                                         const std::string& account);

// The dialogs that orders on a chart open. They are windows of the program,
// which binds its implementation at start-up (BindChartOrderDialogs); the
// chart model has no windows of its own. Modal, GUI thread only.
class ChartOrderDialogs {
public:
    virtual ~ChartOrderDialogs() = default;

    // The program's message box with a "Don't ask me again" box: an answer
    // checked there is kept under answerKey ("STRINGS", "%08X" with
    // 0x01000000 set) and returned without a window by later calls; a No is
    // never kept. Callers compare the low 16 bits.
    virtual int AskDontAsk(const std::string& text, const std::string& caption, UINT style, int helpId,
                           const std::string& answerKey) = 0;
    // "Order Confirmation": IDOK to send; dontShowAgain tells the box's state.
    virtual int ConfirmOrder(const OrderConfirmation& order, bool& dontShowAgain) = 0;
    // The order entry dialog on a copy of the drawn order; its answer (IDOK,
    // IDCANCEL).
    virtual int EditOrder(const TRAPI::DrawnOrder& order) = 0;
};

// Replaces the bound dialogs (null unbinds) and answers the previous ones.
ChartOrderDialogs* BindChartOrderDialogs(ChartOrderDialogs* dialogs);

// The bound dialogs. Throws std::logic_error while none are bound: a chart
// that places orders in a program without them is a wiring fault.
ChartOrderDialogs& GetChartOrderDialogs();
