// Ending trades and orders: closing and reversing trades, cancelling working
// orders (with or without their OCO partner) and their stops and limits, and
// exiting everything of a symbol.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ComError.h"
#include "platform/StrFormat.h"
#include "trading/backends/plyx/apiPLYX.h"

namespace TRAPI::PLYX {

namespace {

constexpr const char* kCloseErrorCaption = "Error closing trade";
constexpr const char* kCancelErrorCaption = "Error cancelling order";
constexpr int kCloseTradeMode = 10;

// Builds the message-box body for a failed close, placing the runtime's description after a blank
// line and a tab.
std::string CloseErrorText(const std::string& tradeId, const std::string& description) {
    return plat::StrFormat("There was an error closing trade %s.  The message returned from PLYX was:\n\n\t%s",
                           tradeId.c_str(), description.c_str());
}

// Wraps a price and quantity as an order point with a default date, the form CreateLocalOrder
// takes for a market order.
OrderPoint MarketPoint(double price, std::int32_t quantity) {
    OrderPoint point;
    point.Set(plat::OleDate(), price, quantity, 1);
    return point;
}

}  // namespace

void apiPLYX::SendMarketOrder(const std::string& symbol, bool buy, double price, std::int32_t quantity,
                              bool goodTillCancel) {
    const std::string id = CreateLocalOrder(symbol, buy, OrderKind::Market, MarketPoint(price, quantity), 0,
                                            goodTillCancel);
    // The new order is marked non-local and executed under the local orders' mutex, so no other
    // thread sees it half-sent.
    std::lock_guard lock(LocalOrders().Mutex());
    // Sent as the trading core sends an order: not local any more, executed
    // once; a refusal removes it.
    LocalOrders().Update(id, [](Order_Local& order) { order.SetLocal(false); });
    LocalOrders().Walk(id, [&](Order_Local& order) {
        // Only the entry whose id matches the new order is executed.
        if (order.GetId() == id) {
            ExecuteOrder(order);
        }
    });
}

// Returns false for an unknown id, for a symbol without a cached offer and for a runtime failure,
// and true once the close is sent.
bool apiPLYX::CloseTrade(const std::string& id) {
    PLYX_Trade trade;
    {
        Guard lock(m_OpenTradesLock);
        const auto found = m_OpenTrades.find(id);
        if (found == m_OpenTrades.end()) {
            return false;
        }
        // The trade is copied and its lock released before the offers lock is taken, so the two
        // locks are never held together.
        trade = found->second;
    }
    std::optional<PLYX_OfferRow> offer;
    {
        Guard lock(m_OffersLock);
        if (const auto found = m_Offers.find(trade.Instrument); found != m_Offers.end()) {
            offer = found->second;
        }
    }
    if (!offer) {
        // Without the offer there is no closing price: nothing is sent.
        QueueMessageBox(CloseErrorText(id, "No offer exists for " + trade.Instrument + "."), kCloseErrorCaption);
        return false;
    }
    // IsBuyColumn picks the side: a buy closes against the bid and a sell against the ask.
    const double rate = trade.IsBuyColumn ? offer->Bid : offer->Ask;
    if (m_Fifo) {
        // Closing on such an account is an opposite market order.
        SendMarketOrder(trade.Instrument, !trade.IsBuy(), rate, trade.Lot, false);
        return true;
    }
    try {
        const std::optional<std::int32_t> amount = UnitsOf(trade.Lot);
        if (!amount) {
            // Thrown into the handler below, so an amount the runtime cannot take is reported like
            // any runtime error.
            throw plat::ComError("The trade's amount is not one the runtime can take.");
        }
        PLYXRT::PlyxCell closeOrderId;
        PLYXRT::PlyxCell requestId;
        Desk()->CloseTrade(id, *amount, rate, offer->OfferID, kCloseTradeMode, closeOrderId, requestId);
    } catch (const plat::ComError& error) {
        // A symbol on autopilot gets the error in its order text instead of a message box.
        if (const std::optional<int> minutes = AutoPilotMinutes(trade.Instrument)) {
            AddAutopilotOrderText(trade.Instrument, *minutes,
                                  plat::StrFormat("Error Closing Trade... %s!", error.Description().c_str()));
        } else {
            QueueMessageBox(CloseErrorText(id, error.Description()), kCloseErrorCaption);
        }
        return false;
    }
    // The trade leaves the cache only after the runtime accepted the close.
    Guard lock(m_OpenTradesLock);
    m_OpenTrades.erase(id);
    return true;
}

void apiPLYX::ClosePosition(const std::string& id) {
    CloseTrade(id);
}

void apiPLYX::ClosePositions(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        CloseTrade(id);
    }
}

bool apiPLYX::ReverseTrade(const std::string& id) {
    PLYX_Trade trade;
    {
        Guard lock(m_OpenTradesLock);
        const auto found = m_OpenTrades.find(id);
        if (found == m_OpenTrades.end()) {
            return false;
        }
        trade = found->second;
    }
    // One opposite market order for twice the lot, at the trade's open price and good till
    // cancelled. With a lot of 3, the order of 6 closes the 3 and opens 3 the other way.
    SendMarketOrder(trade.Instrument, !trade.IsBuy(), trade.Open, 2 * trade.Lot, true);
    return true;
}

void apiPLYX::ReversePosition(const std::string& id) {
    ReverseTrade(id);
}

void apiPLYX::ReversePositions(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        ReverseTrade(id);
    }
}

void apiPLYX::ExitAll(const std::string& symbol, int mode) {
    // An empty symbol matches every trade and order.
    const auto ofSymbol = [&](const Order& record) { return symbol.empty() || record.GetSymbol() == symbol; };
    // Ids are gathered under each lock and acted on only after it is released, since CloseTrade
    // and the order deletion take those same locks again.
    std::vector<std::string> trades;
    {
        Guard lock(m_OpenTradesLock);
        for (const auto& [id, trade] : m_OpenTrades) {
            if (ofSymbol(trade)) {
                trades.push_back(id);
            }
        }
    }
    ClosePositions(trades);
    std::vector<std::string> orders;
    {
        Guard lock(m_OrdersLock);
        for (const auto& [id, order] : m_Orders) {
            if (ofSymbol(order)) {
                orders.push_back(id);
            }
        }
    }
    DeleteOrders(orders, 1);
    // The autopilot note is written only for one named symbol, and only when something was there
    // to exit, e.g. "Exit All(2 filled, 1 entry) Orders.".
    if (!symbol.empty() && (!trades.empty() || !orders.empty())) {
        if (const std::optional<int> minutes = AutoPilotMinutes(symbol)) {
            AddAutopilotOrderText(symbol, *minutes,
                                  plat::StrFormat("Exit All(%d filled, %d entry) Orders.",
                                                  static_cast<int>(trades.size()), static_cast<int>(orders.size())));
        }
    }
    TradingApi::ExitAll(symbol, mode);
    NotifyAccountWindow();
}

bool apiPLYX::DeleteOrder(const std::string& id, int withPartner) {
    // The base class gets the first try. Only an id it does not take is looked for among the
    // runtime's working orders, then as a stop or limit id.
    if (TradingApi::DeleteOrder(id, withPartner)) {
        return true;
    }
    // The trades lock is never taken inside the orders lock: a trade's stop
    // or limit is looked up once the orders lock is released.
    std::unique_lock<Lock> ordersLock(m_OrdersLock);
    if (const auto found = m_Orders.find(id); found != m_Orders.end()) {
        // The order is copied so its fields stay readable while the cache is changed below.
        const PLYX_Order order = found->second;
        try {
            const std::shared_ptr<PLYXRT::PlyxDesk> desk = Desk();
            desk->DeleteOrder(id);
            if (order.InOcoGroup) {
                const bool stopOrder = order.GetOrderKind() == static_cast<int>(OrderKind::Stop);
                // A stop order's partner is the OCO limit, and a limit order's partner is the OCO
                // stop.
                const std::string partnerId = stopOrder ? order.OcoLimitOrderID : order.OcoStopOrderID;
                // A non-zero withPartner cancels the partner as well; zero keeps the partner
                // working on its own.
                if (withPartner != 0) {
                    desk->DeleteOrder(partnerId);
                } else {
                    // The partner stands alone from now on: its record is
                    // this one turned into the other member, until the
                    // runtime's change event reads its own row.
                    PLYX_Order partner = order;
                    partner.OrderID = partnerId;
                    if (stopOrder) {
                        partner.OcoLimitOrderID.clear();
                        // The partner's rate is the level this order held for it: the limit when a
                        // stop was cancelled, the stop when a limit was.
                        partner.Rate = order.Limit;
                    } else {
                        partner.OcoStopOrderID.clear();
                        partner.Rate = order.Stop;
                    }
                    partner.Stop = 0.0;
                    partner.Limit = 0.0;
                    // The side flips: 0 or below becomes 1, and anything above 0 becomes -1.
                    partner.Side = order.Side <= 0 ? 1 : -1;
                    // Alone from now on: no longer a member of the group.
                    partner.InOcoGroup = false;
                    m_Orders[partnerId] = partner;
                    desk->RemoveFromOcoGroup(partnerId);
                }
            }
        } catch (const plat::ComError& error) {
            // Said aloud and answered false: the order is still working.
            QueueMessageBox(plat::StrFormat("The order %s could not be cancelled. The message returned from PLYX "
                                        "was:\n\n\t%s",
                                        id.c_str(), error.Description().c_str()),
                        kCancelErrorCaption);
            return false;
        }
        return true;
    }
    // On a FIFO account no stop or limit id is tried.
    if (m_Fifo) {
        return false;
    }
    int which = 0;
    // An id containing "-S" names a stop (1) and one containing "-L" a limit (2). Any other id is
    // not cancellable here.
    if (id.find("-S") != std::string::npos) {
        which = 1;
    } else if (id.find("-L") != std::string::npos) {
        which = 2;
    } else {
        return false;
    }
    // The base id drops the last two characters, e.g. "123-S" gives "123".
    const std::string baseId = id.substr(0, id.size() - 2);
    // A working order's stop or limit is tried first, still under the orders lock. A missing
    // answer counts as false.
    if (RemoveStopLimitOfOrder(baseId, which).value_or(false)) {
        return true;
    }
    ordersLock.unlock();
    return RemoveStopLimitOfTrade(baseId, which).value_or(false);
}

}  // namespace TRAPI::PLYX
