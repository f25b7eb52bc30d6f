/*
 * Keeps the program's locally held orders in m_localOrders and drives their whole life: creating,
 * editing, sending, cancelling and deleting them. Each edit goes through the container's Update,
 * Walk, Erase or EraseIf by id, then notifies the windows. A new order is marked local, so the
 * submission passes skip it until SendLocalOrder clears that mark and starts a pass. Each pass
 * sends a plain open order at once and a held one only when the last tick or a completed chart bar
 * triggers it; otherwise the order gets a trailing step. Close confirmation and bar-driven
 * trailing each read the bar series' change flags under their own consumer number, so neither
 * clears the other's.
 */
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "foundation/RegisteredMessages.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "marketdata/QuoteTick.h"
#include "platform/MessageBus.h"
#include "platform/StrFormat.h"
#include "trading/DrawnOrder.h"
#include "trading/HeldOrderTriggers.h"
#include "trading/OrderCharts.h"
#include "trading/TradingApi.h"
#include "trading/TrailingRules.h"

namespace TRAPI {

namespace {

// The series change-flag consumer of the held-order triggers; the trailing
// step's is kTrailingConsumer.
constexpr int kLocalOrdersConsumer = 2;

// Lets ChangeOrder loop over both legs with one body, pairing each leg index with its own four
// change-flag bits.
struct LegChangeBits {
    int leg;
    std::uint32_t kind;
    std::uint32_t timeFrame;
    std::uint32_t amount;
    std::uint32_t breakEven;
};
constexpr LegChangeBits kLegChangeBits[] = {
    {0, kChangedLeg0Kind, kChangedLeg0TimeFrame, kChangedLeg0Amount, kChangedLeg0Flag},
    {1, kChangedLeg1Kind, kChangedLeg1TimeFrame, kChangedLeg1Amount, kChangedLeg1Flag},
};

// An empty symbol selects every order.
bool OfSymbol(const Order& order, const std::string& symbol) {
    return symbol.empty() || plat::EqualsIgnoringCase(order.GetSymbol(), symbol);
}

// Submitted, not being changed, and neither executed nor canceled: an order
// a submission pass may still send.
bool IsOpen(const Order_Local& order) {
    return !order.IsPendingChange() && !order.IsLocal() && order.GetExecutionCount() == 0 &&
           !order.IsCanceled();
}

// Open and held until its trigger fires: what the program still owes the
// broker.
bool IsWaiting(const Order_Local& order) {
    return IsOpen(order) && order.IsHeldLocally();
}

// The series of the chart showing the order's symbol at the order's time
// frame; null when no open chart shows the symbol.
std::shared_ptr<DrawnData> ChartSeries(TradingApi& api, const Order& order) {
    const std::shared_ptr<OrderCharts> charts = api.GetOrderCharts();
    // Checking for a chart first keeps GetBarSeries from being reached for a symbol no chart
    // shows, since it creates the set and series when they are missing.
    if (!charts || order.GetTimeFrame() <= 0 || !charts->HasChart(order.GetSymbol())) {
        return nullptr;
    }
    return api.GetBarSeries(order.GetSymbol(), order.GetTimeFrame());
}

// A held stop: with close confirmation, crossing the price only arms it;
// it fires when a later completed bar also closes beyond the price.
bool IsStopTriggered(TradingApi& api, Order_Local& order, const QuoteTick& tick) {
    const bool buy = order.IsBuy();
    const double price = order.GetEntryPoint().price;
    // An armed stop has already crossed its price and now waits for a completed bar, not for
    // ticks.
    if (order.GetCloseConfirm() && order.IsArmed()) {
        const std::shared_ptr<DrawnData> series = ChartSeries(api, order);
        // Until a new bar appears for this consumer there is nothing new to judge, so the order
        // stays armed.
        if (!series || !series->HasNewBar(kLocalOrdersConsumer)) {
            return false;
        }
        PriceRecord bar;
        // The last bar is the one still forming, so the one before it is the latest completed bar.
        const bool completed = series->GetBar(series->GetBarCount() - 2, bar);
        // Cleared at once so that the same bar is judged only once; the next call waits for the
        // next bar.
        series->ClearChangeFlags(kLocalOrdersConsumer);
        // Without a completed bar there is no close to confirm or refute.
        const double close =
            completed ? bar.GetField(buy ? PriceField::kAskClose : PriceField::kBidClose) : 0.0;
        // The order stays armed, and the next completed bar decides.
        if (close <= 0) {
            return false;
        }
        if (held_order::IsBeyondStop(buy, price, close)) {
            return true;
        }
        // The bar closed back inside the price, so the crossing is void and a fresh tick crossing
        // must arm the order again.
        order.SetArmed(false);
        return false;
    }
    if (!held_order::IsBeyondStop(buy, price, held_order::StopSidePrice(buy, tick))) {
        return false;
    }
    if (!order.GetCloseConfirm()) {
        return true;
    }
    // Bars completed before the crossing must not confirm it.
    if (const std::shared_ptr<DrawnData> series = ChartSeries(api, order)) {
        series->ClearChangeFlags(kLocalOrdersConsumer);
    }
    // From here on, calls take the armed branch above.
    order.SetArmed(true);
    return false;
}

// Decides whether a held order fires now. With no last tick for the symbol nothing fires, and any
// kind outside the switch never fires.
bool IsTriggered(TradingApi& api, Order_Local& order) {
    QuoteTick tick;
    if (!api.GetLastPrice(order.GetSymbol(), tick)) {
        return false;
    }
    const OrderPoint entry = order.GetEntryPoint();
    switch (static_cast<OrderKind>(order.GetOrderKind())) {
        case OrderKind::Market:
            return true;
        case OrderKind::MarketOnOpen: {
            int start = 0;
            int end = 0;
            // The returned flag is ignored, so start and end stay 0 unless GetSessionHours fills
            // them.
            api.GetSessionHours(order.GetSymbol(), start, end);
            return held_order::IsOpenDue(entry.dateTime, tick.time, start);
        }
        case OrderKind::MarketOnClose: {
            int start = 0;
            int end = 0;
            api.GetSessionHours(order.GetSymbol(), start, end);
            return held_order::IsCloseDue(entry.dateTime, tick.time, end);
        }
        case OrderKind::MarketIfTouched:
        case OrderKind::Limit:
            return held_order::IsTouched(order.IsBuy(), entry.price, tick);
        case OrderKind::Stop:
            return IsStopTriggered(api, order, tick);
    }
    return false;
}

}  // namespace

void TradingApi::ExitAll(const std::string& symbol, int mode) {
    // Only modes 0 and 2 erase anything; any other mode only sends the notification. The symbol
    // match here is exact and case-sensitive, unlike OfSymbol, and an empty symbol erases every
    // local order.
    if (mode == 0 || mode == 2) {
        m_localOrders.EraseIf(
            [&](const Order_Local& order) { return symbol.empty() || order.GetSymbol() == symbol; });
    }
    NotifyOrdersChanged(std::string());
}

// Copies onto the stored order only the fields whose change bit the drawn order has set, so
// untouched fields keep their values. An unknown id returns false and notifies nothing; the second
// argument is ignored.
bool TradingApi::ChangeOrder(const DrawnOrder& drawn, int /*value*/) {
    const bool found = m_localOrders.Update(drawn.GetOrderId(), [&](Order_Local& order) {
        const std::uint32_t flags = drawn.GetChangeFlags();
        if (flags & kChangedBuy) {
            order.SetBuy(drawn.IsDrawnBuy());
        }
        if (flags & kChangedEntryPoint) {
            order.SetEntryPoint(drawn.GetDrawnEntryPoint());
        }
        if (flags & kChangedKind) {
            order.SetOrderKind(drawn.GetDrawnOrderKind());
        }
        if (flags & kChangedLimitPrice) {
            order.SetLimitPrice(drawn.GetDrawnLimitPrice());
        }
        if (flags & kChangedStopPrice) {
            order.SetStopPrice(drawn.GetDrawnStopPrice());
        }
        for (const LegChangeBits& bits : kLegChangeBits) {
            if (flags & bits.kind) {
                order.SetLegKind(bits.leg, drawn.GetDrawnLegKind(bits.leg));
            }
            if (flags & bits.timeFrame) {
                order.SetLegTimeFrame(bits.leg, drawn.GetDrawnLegTimeFrame(bits.leg));
            }
            if (flags & bits.amount) {
                order.SetLegAmount(bits.leg, drawn.GetDrawnLegPrice(bits.leg));
            }
            if (flags & bits.breakEven) {
                order.SetLegBreakEven(bits.leg, drawn.GetDrawnLegFlag(bits.leg));
            }
        }
        if (flags & kChangedHeldLocally) {
            order.SetHeldLocally(drawn.IsDrawnHeldLocally());
        }
        if (flags & kChangedGoodTillCancel) {
            order.SetGoodTillCancel(drawn.IsDrawnGoodTillCancel());
        }
        if (flags & kChangedTimeFrame) {
            order.SetTimeFrame(drawn.GetDrawnTimeFrame());
        }
    });
    if (!found) {
        return false;
    }
    NotifyAccountWindow();
    return true;
}

std::string TradingApi::CreateLocalOrder(const std::string& symbol, bool buy, OrderKind kind,
                                         const OrderPoint& entry, int timeFrame, bool goodTillCancel) {
    // A local order fails IsOpen, so no submission pass can send it before SendLocalOrder. Both
    // legs start with the given time frame, no trailing kind and a zero amount, and the order is
    // not held.
    Order_Local order;
    order.SetLocal(true);
    order.SetBuy(buy);
    order.SetEntryPoint(entry);
    order.SetSymbol(symbol);
    order.SetOrderKind(static_cast<int>(kind));
    for (const int leg : {0, 1}) {
        order.SetLegTimeFrame(leg, timeFrame);
        order.SetLegKind(leg, 0);
        order.SetLegAmount(leg, 0.0);
    }
    order.SetHeldLocally(false);
    order.SetGoodTillCancel(goodTillCancel);
    return m_localOrders.Add(std::move(order));
}

void TradingApi::SendLocalOrder(const std::string& id) {
    {
        // The lock covers clearing the local mark and the submission pass together; the
        // notifications are sent after it is released.
        std::lock_guard lock(m_localOrders.Mutex());
        if (m_localOrders.Update(id, [](Order_Local& order) { order.SetLocal(false); })) {
            // The pass starts at this order and goes on to the last, so open orders stored after
            // it are handled too.
            SubmitLocalOrder(id);
        }
    }
    NotifyOrdersChanged(std::string());
    NotifyAccountWindow();
}

// Walks from the order of the id to the last; an empty id walks from the
// first order, an unknown one walks nowhere.
void TradingApi::SubmitLocalOrder(const std::string& id) {
    m_localOrders.Walk(id, [this](Order_Local& order) {
        if (!IsOpen(order)) {
            return;
        }
        if (!order.IsHeldLocally()) {
            ExecuteOrder(order);
        } else if (IsTriggered(*this, order)) {
            // Converted to Market so that, once sent, it fills at once instead of waiting at its
            // old price.
            order.SetOrderKind(static_cast<int>(OrderKind::Market));
            ExecuteOrder(order);
        } else {
            // The step works on a copy; MoveTrailingOrders applies any move through ChangeOrder by
            // id, which reaches the stored order.
            MoveTrailingOrders(std::make_shared<Order_Local>(order), false);
        }
    });
}

void TradingApi::UpdateTrailingOrders(bool force) {
    // The set keeps each symbol and time-frame pair once, however many orders trail on it.
    std::set<std::pair<std::string, int>> barDrivenSeries;
    m_localOrders.Walk(std::string(), [&](const Order_Local& order) {
        const int leg = trailing::TrailingLeg(order);
        if (trailing::CanTrail(order) && trailing::IsBarDriven(order.GetLegKind(leg)) &&
            order.GetLegTimeFrame(leg) > 0) {
            barDrivenSeries.emplace(order.GetSymbol(), order.GetLegTimeFrame(leg));
        }
        // The flags are not cleared inside the walk: clearing them after the first order on a
        // series would hide the new bar from the later orders on the same series.
        MoveTrailingOrders(std::make_shared<Order_Local>(order), force);
    });
    // The bars seen now are handled; the bar-driven kinds wait for the next.
    for (const auto& [symbol, minutes] : barDrivenSeries) {
        GetBarSeries(symbol, minutes)->ClearChangeFlags(kTrailingConsumer);
    }
}

bool TradingApi::SetLocalOrderHeld(const std::string& id, bool held) {
    return m_localOrders.Update(id, [&](Order_Local& order) { order.SetHeldLocally(held); });
}

bool TradingApi::SetLocalOrderLimit(const std::string& id, double price) {
    return m_localOrders.Update(id, [&](Order_Local& order) { order.SetLimitPrice(price); });
}

bool TradingApi::SetLocalOrderBracket(const std::string& id, int trailKind, int timeFrame, double amount,
                                      bool breakEven, int leg) {
    return m_localOrders.Update(id, [&](Order_Local& order) {
        // With leg -1 only leg 0's kind and the order's stop price change; timeFrame and breakEven
        // are not used.
        if (leg == -1) {
            order.SetLegKind(0, trailKind);
            order.SetStopPrice(amount);
            return;
        }
        order.SetLegKind(leg, trailKind);
        order.SetLegTimeFrame(leg, timeFrame);
        order.SetLegAmount(leg, amount);
        order.SetLegBreakEven(leg, breakEven);
    });
}

bool TradingApi::SetLocalOrderTrailing(const std::string& id, bool trailing) {
    return m_localOrders.Update(id, [&](Order_Local& order) { order.SetTrailing(trailing); });
}

bool TradingApi::RemoveStopLimit(const std::string& id, int which) {
    const bool found = m_localOrders.Update(id, [&](Order_Local& order) {
        // Any value other than 1 clears the limit price.
        if (which == 1) {
            order.SetStopPrice(0.0);
        } else {
            order.SetLimitPrice(0.0);
        }
    });
    if (!found) {
        return false;
    }
    NotifyOrdersChanged(id);
    NotifyAccountWindow();
    return true;
}

// The flag is ignored; an unknown id returns false and notifies nothing.
bool TradingApi::DeleteOrder(const std::string& id, int /*flag*/) {
    if (!m_localOrders.Erase(id)) {
        return false;
    }
    NotifyOrdersChanged(id);
    NotifyAccountWindow();
    return true;
}

void TradingApi::DeleteOrders(const std::vector<std::string>& ids, int flag) {
    for (const std::string& id : ids) {
        // Each id is deleted on its own; unknown ids are skipped without a report.
        DeleteOrder(id, flag);
    }
}

bool TradingApi::CancelOrder(const std::string& id) {
    // A canceled order stays stored, stamped with the server time, but fails IsOpen from now on.
    // Only the orders notification is sent, not the account window one.
    const bool found = m_localOrders.Update(id, [this](Order_Local& order) {
        order.SetCanceled(true);
        order.SetOrderTime(GetServerTime());
    });
    if (!found) {
        return false;
    }
    NotifyOrdersChanged(id);
    return true;
}

void TradingApi::CancelOrders(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        CancelOrder(id);
    }
}

// total is reset, but count is only added to. For example, with 3 waiting orders of which 1 has a
// trailing leg, total becomes 3 and count grows by 1. With no waiting order the result is false
// and count is left as it was.
bool TradingApi::CountOrders(int& total, int& count) {
    total = 0;
    int trailing = 0;
    m_localOrders.Walk(std::string(), [&](const Order_Local& order) {
        if (!IsWaiting(order)) {
            return;
        }
        ++total;
        if (order.GetLegKind(0) != 0 || order.GetLegKind(1) != 0) {
            ++trailing;
        }
    });
    if (total < 1) {
        return false;
    }
    count += trailing;
    return true;
}

void TradingApi::SendLocalOrders(const std::string& symbol) {
    m_localOrders.Walk(std::string(), [&](Order_Local& order) {
        // Every waiting order of the symbol is sent without checking its trigger, and its kind is
        // kept as it is.
        if (IsWaiting(order) && OfSymbol(order, symbol)) {
            ExecuteOrder(order);
        }
    });
    NotifyOrdersChanged(std::string());
    NotifyAccountWindow();
}

bool TradingApi::HasTrailingOrders(const std::string& symbol) {
    std::map<std::string, std::shared_ptr<Order>> orders;
    CollectOrders(orders, symbol, 28);
    for (const auto& [id, order] : orders) {
        // Only orders with a trailing kind on leg 0 count. A filled order counts when it has a
        // stop price, and an unfilled one when it is a stop order.
        if (order->GetLegKind(0) == 0) {
            continue;
        }
        const bool filled = order->IsFilledAt(plat::OleDate());
        if (filled ? order->GetStopPrice() > 0 : order->GetOrderKind() == static_cast<int>(OrderKind::Stop)) {
            return true;
        }
    }
    return false;
}

bool TradingApi::HasLocalOrders(const std::string& symbol) {
    std::map<std::string, std::shared_ptr<Order>> orders;
    return CollectOrders(orders, symbol, 4) > 0;
}

void TradingApi::StopTrailingOrders(const std::string& symbol) {
    m_localOrders.Walk(std::string(), [&](Order_Local& order) {
        // Turns off leg-0 trailing on the symbol's stop orders; nothing is notified.
        if (OfSymbol(order, symbol) && order.GetOrderKind() == static_cast<int>(OrderKind::Stop) &&
            order.GetLegKind(0) != 0) {
            order.SetLegKind(0, 0);
        }
    });
}

void TradingApi::DeleteLocalOrders(const std::string& symbol) {
    // An empty symbol deletes every local order.
    m_localOrders.EraseIf([&](const Order_Local& order) { return OfSymbol(order, symbol); });
    NotifyOrdersChanged(std::string());
    NotifyAccountWindow();
}

bool TradingApi::SetLocalOrderEntry(const std::string& id, const OrderPoint& entry, int /*value*/) {
    if (!m_localOrders.Update(id, [&](Order_Local& order) { order.SetEntryPoint(entry); })) {
        return false;
    }
    // The change is posted straight to the main window, and only when there is one; no account
    // window notification follows.
    if (const HWND window = GetMainWindow()) {
        plat::MessageBus::Instance().Post(window, plat::Message{RWM_API_ORDERS_CHANGED, 0, 0, {}});
    }
    return true;
}

}  // namespace TRAPI
