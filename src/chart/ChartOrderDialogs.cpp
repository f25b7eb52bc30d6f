/*
 * Builds quick order confirmations and holds the chart order dialogs in one file-static pointer,
 * set by BindChartOrderDialogs and read by GetChartOrderDialogs.
 */
#include "chart/ChartOrderDialogs.h"

#include <stdexcept>

#include "trading/QuickOrderRules.h"

namespace {

ChartOrderDialogs* g_dialogs = nullptr;

}  // namespace

OrderConfirmation QuickOrderConfirmation(const TRAPI::QuickOrder& order, int priceDecimals,
                                         const std::string& account) {
    OrderConfirmation confirmation;
    confirmation.symbol = order.symbol;
    // Market gives -1, Stop 1, and every other kind 0.
    confirmation.orderType =
        order.kind == TRAPI::OrderKind::Market ? -1 : (order.kind == TRAPI::OrderKind::Stop ? 1 : 0);
    confirmation.priceDecimals = priceDecimals;
    confirmation.quantity = order.entry.quantity;
    confirmation.buy = order.buy;
    confirmation.account = account;
    confirmation.entryPrice = order.entry.price;
    // A stop or limit price of zero or below leaves that leg empty.
    if (order.stopPrice > 0.0) {
        confirmation.stopPrice = order.stopPrice;
    }
    if (order.limitPrice > 0.0) {
        confirmation.limitPrice = order.limitPrice;
    }
    return confirmation;
}

// Returning the previous dialogs lets a caller put them back later.
ChartOrderDialogs* BindChartOrderDialogs(ChartOrderDialogs* dialogs) {
    ChartOrderDialogs* previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}

ChartOrderDialogs& GetChartOrderDialogs() {
    if (g_dialogs == nullptr) {
        throw std::logic_error("no order dialogs are bound for the charts");
    }
    return *g_dialogs;
}
