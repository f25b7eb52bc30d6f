// Changing working orders and open trades from a drawn order's edits:
// stops, limits, entry prices and trailing legs, removing a stop or limit,
// and the trailing step over every order.

#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "marketdata/DrawnData.h"
#include "platform/ComError.h"
#include "platform/StrFormat.h"
#include "trading/DrawnOrder.h"
#include "trading/TrailingRules.h"
#include "trading/backends/plyx/apiPLYX.h"

namespace TRAPI::PLYX {

namespace {

// Caption of every box raised when the runtime refuses to move an order's prices, whether through
// ReportMoveError or an OCO grouping error.
constexpr const char* kMoveErrorCaption = "Error Moving Order";
// Prefix of the local placeholder ids that MakeTempLocalOrder builds; IsTempId compares against
// these five characters.
constexpr const char* kTempPrefix = "TEMP-";

// One mask per leg index, each joining that leg's four change flags, so a single test tells
// whether a drawn edit touched any part of leg 0 or leg 1.
constexpr std::uint32_t kLegBits[2] = {
    kChangedLeg0Kind | kChangedLeg0Amount | kChangedLeg0TimeFrame | kChangedLeg0Flag,
    kChangedLeg1Kind | kChangedLeg1Amount | kChangedLeg1TimeFrame | kChangedLeg1Flag,
};

// Compares without regard to case, so "temp-42" and "TEMP-42" both match, while "TEMP" (four
// characters) is turned away before any index is read.
bool IsTempId(const std::string& id) {
    if (id.size() < 5) {
        return false;
    }
    for (std::size_t i = 0; i < 5; ++i) {
        if (std::toupper(static_cast<unsigned char>(id[i])) != kTempPrefix[i]) {
            return false;
        }
    }
    return true;
}

// Copies all four parts of one leg from the drawn edit into the cached order; leg is 0 or 1.
void SetLegFromDrawn(Order& order, const DrawnOrder& drawn, int leg) {
    order.SetLegAmount(leg, drawn.GetDrawnLegPrice(leg));
    order.SetLegTimeFrame(leg, drawn.GetDrawnLegTimeFrame(leg));
    order.SetLegKind(leg, drawn.GetDrawnLegKind(leg));
    order.SetLegBreakEven(leg, drawn.GetDrawnLegFlag(leg));
}

}  // namespace

void apiPLYX::ReportMoveError(const plat::ComError& error) {
    QueueMessageBox(error.Description(), kMoveErrorCaption);
}

// When the base class takes the change (returns true), this backend does nothing more and answers
// false.
bool apiPLYX::ChangeOrder(const DrawnOrder& drawn, int value) {
    if (TradingApi::ChangeOrder(drawn, value)) {
        return false;
    }
    const std::string id = drawn.GetOrderId();
    // Placeholders built by MakeTempLocalOrder stand for orders the runtime already holds, so
    // their edits are never sent.
    if (IsTempId(id)) {
        return false;
    }
    const std::uint32_t flags = drawn.GetChangeFlags();
    bool changed = false;
    {
        // Working orders are looked up first and their lock is released before the open trades
        // lock is taken, so the two are never held together here.
        Guard lock(m_OrdersLock);
        if (const auto found = m_Orders.find(id); found != m_Orders.end()) {
            // A working order with no change flags answers false without telling the windows; a
            // trade with none goes on, and both trade paths then answer false.
            if (flags == 0) {
                return false;
            }
            changed = ChangeWorkingOrder(found->second, drawn, flags);
            DataChange(drawn.GetSymbol(), true);
            return changed;
        }
    }
    {
        Guard lock(m_OpenTradesLock);
        if (const auto trade = m_OpenTrades.find(id); trade != m_OpenTrades.end()) {
            // A FIFO account has no stop or limit on the trade itself, so its exits go through
            // separate entry orders instead.
            changed = m_Fifo ? ChangeFifoTrade(trade->second, drawn, flags) : ChangeTrade(trade->second, drawn, flags);
        }
    }
    DataChange(drawn.GetSymbol(), true);
    return changed;
}

// Called with the orders lock held; each price step touches the runtime first and updates the
// cached value only on success, and any step that succeeds makes the answer true.
bool apiPLYX::ChangeWorkingOrder(PLYX_Order& order, const DrawnOrder& drawn, std::uint32_t flags) {
    const std::string id = order.OrderID;
    bool changed = false;
    // Under FIFO a folded OCO pair holds its limit and stop as separate runtime orders, so those
    // orders' rates are moved rather than a stop or limit attached to this order.
    const bool pair = m_Fifo && order.InOcoGroup;
    // A failed step leaves its cached value and the next steps still run.
    if (flags & kChangedLimitPrice) {
        const double limit = drawn.GetDrawnLimitPrice();
        // A zero or negative price, or the price already cached, sends nothing: for example a
        // drawn limit of 1.1000 on an order whose Limit is 1.1000 is skipped.
        if (limit > 0.0 && limit != order.Limit) {
            try {
                if (pair) {
                    Desk()->ChangeOrderRate(order.OcoLimitOrderID, limit, 0.0);
                } else {
                    Desk()->SetOrderStopLimit(id, limit, false, 0.0);
                }
                order.SetLimitRate(limit);
                changed = true;
            } catch (const plat::ComError& error) {
                ReportMoveError(error);
            }
        }
    }
    if (flags & kChangedStopPrice) {
        const double stop = drawn.GetDrawnStopPrice();
        if (stop > 0.0 && stop != order.Stop) {
            try {
                if (pair) {
                    Desk()->ChangeOrderRate(order.OcoStopOrderID, stop, 0.0);
                } else {
                    Desk()->SetOrderStopLimit(id, stop, true, 0.0);
                }
                order.SetStopRate(stop);
                changed = true;
            } catch (const plat::ComError& error) {
                ReportMoveError(error);
            }
        }
    }
    if (flags & kChangedEntryPoint) {
        // The cached rate follows with the runtime's change event.
        try {
            Desk()->ChangeOrderRate(id, drawn.GetDrawnEntryPoint().price, 0.0);
        } catch (const plat::ComError& error) {
            ReportMoveError(error);
        }
    }
    // Legs live only in this program, so no runtime call is made and a leg edit always counts as a
    // change.
    for (const int leg : {0, 1}) {
        if ((flags & kLegBits[leg]) == 0) {
            continue;
        }
        SetLegFromDrawn(order, drawn, leg);
        // The trail lock is taken inside the orders lock the caller holds.
        Guard lock(m_TrailLock);
        // An existing record takes only the edited leg and keeps the other as it was.
        if (const auto found = m_TrailRecords.find(id); found != m_TrailRecords.end()) {
            TrailRecord& record = found->second;
            record.LegKind[leg] = drawn.GetDrawnLegKind(leg);
            record.LegIndex[leg] = drawn.GetDrawnLegTimeFrame(leg);
            record.LegPrice[leg] = drawn.GetDrawnLegPrice(leg);
            record.LegActive[leg] = drawn.GetDrawnLegFlag(leg);
        } else {
            // A new record copies both legs from the order, which SetLegFromDrawn has just
            // updated, so the untouched leg keeps the cached values.
            TrailRecord record;
            for (const int slot : {0, 1}) {
                record.LegKind[slot] = order.LegKind[slot];
                record.LegIndex[slot] = order.LegIndex[slot];
                record.LegPrice[slot] = order.LegPrice[slot];
                record.LegActive[slot] = order.LegActive[slot];
            }
            m_TrailRecords.emplace(id, record);
        }
        changed = true;
    }
    return changed;
}

// Stop and limit are attached to the trade itself; a trade carries only leg 1 here, so flags for
// leg 0 are ignored.
bool apiPLYX::ChangeTrade(PLYX_Trade& trade, const DrawnOrder& drawn, std::uint32_t flags) {
    const std::string id = trade.TradeID;
    bool changed = false;
    if (flags & kChangedLimitPrice) {
        const double limit = drawn.GetDrawnLimitPrice();
        if (limit > 0.0 && limit != trade.Limit) {
            try {
                Desk()->SetTradeStopLimit(id, limit, false, 0.0);
                trade.SetLimitRate(limit);
                changed = true;
            } catch (const plat::ComError& error) {
                ReportMoveError(error);
            }
        }
    }
    if (flags & kChangedStopPrice) {
        const double stop = drawn.GetDrawnStopPrice();
        if (stop > 0.0 && stop != trade.Stop) {
            try {
                Desk()->SetTradeStopLimit(id, stop, true, 0.0);
                trade.SetStopRate(stop);
                changed = true;
            } catch (const plat::ComError& error) {
                ReportMoveError(error);
            }
        }
    }
    if (flags & kLegBits[1]) {
        trade.SetLegAmount(1, drawn.GetDrawnLegPrice(1));
        trade.SetLegTimeFrame(1, drawn.GetDrawnLegTimeFrame(1));
        trade.SetLegKindValue(1, drawn.GetDrawnLegKind(1), 0);
        trade.SetLegBreakEven(1, drawn.GetDrawnLegFlag(1));
        changed = true;
    }
    return changed;
}

// A folded OCO member is not a key in the cache, since its pair is stored under its partner's id;
// such ids are found by scanning the pairs.
bool apiPLYX::IsWorkingOrderId(const std::string& id) const {
    if (id.empty()) {
        return false;
    }
    Guard lock(m_OrdersLock);
    if (m_Orders.count(id) != 0) {
        return true;
    }
    for (const auto& [key, order] : m_Orders) {
        if (order.InOcoGroup && (order.OcoStopOrderID == id || order.OcoLimitOrderID == id)) {
            return true;
        }
    }
    return false;
}

// Called with the open trades lock held; IsWorkingOrderId takes the orders lock inside it.
bool apiPLYX::ChangeFifoTrade(PLYX_Trade& trade, const DrawnOrder& drawn, std::uint32_t flags) {
    // On such an account a trade's stop and limit are opposite entry orders.
    // The ones placed for this trade are moved; only a side that has none
    // gets a new order, so that a change never leaves two exits working.
    const bool stopChanged = (flags & kChangedStopPrice) != 0 && drawn.GetDrawnStopPrice() > 0.0;
    const bool limitChanged = (flags & kChangedLimitPrice) != 0 && drawn.GetDrawnLimitPrice() > 0.0;
    if (!stopChanged && !limitChanged) {
        return false;
    }
    FifoExits exits;
    {
        Guard lock(m_FifoExitsLock);
        // The exit orders are remembered under the id of the order that opened the trade; a trade
        // with no entry starts from empty ids.
        if (const auto found = m_FifoExits.find(trade.OpenOrderID); found != m_FifoExits.end()) {
            exits = found->second;
        }
    }
    // An exit that was filled, deleted or never stored no longer counts, so its side gets a fresh
    // order below.
    if (!IsWorkingOrderId(exits.stopId)) {
        exits.stopId.clear();
    }
    if (!IsWorkingOrderId(exits.limitId)) {
        exits.limitId.clear();
    }
    const bool hadStop = !exits.stopId.empty();
    const bool hadLimit = !exits.limitId.empty();
    try {
        const std::shared_ptr<PLYXRT::PlyxDesk> desk = Desk();
        const std::optional<std::int32_t> amount = UnitsOf(trade.Lot);
        // The amount is checked before anything is sent, so a trade whose lots cannot be converted
        // leaves both sides untouched.
        if ((!hadStop && stopChanged) || (!hadLimit && limitChanged)) {
            if (!amount) {
                throw plat::ComError("The trade's amount is not one the runtime can take.");
            }
        }
        // The limit is handled before the stop.
        if (limitChanged) {
            if (hadLimit) {
                desk->ChangeOrderRate(exits.limitId, drawn.GetDrawnLimitPrice(), 0.0);
            } else {
                // The exit trades against the trade: a buy trade gets a sell limit entry order,
                // and the same amount of units.
                exits.limitId = PlaceOrder(*desk, desk->GetLimitEntryKind(), drawn.GetDrawnLimitPrice(),
                                           trade.Instrument, !trade.IsBuy(), *amount);
            }
        }
        if (stopChanged) {
            if (hadStop) {
                desk->ChangeOrderRate(exits.stopId, drawn.GetDrawnStopPrice(), 0.0);
            } else {
                // For a buy trade with a new stop at 1.0950 and no stop order yet, a sell stop
                // entry order at 1.0950 is placed for the trade's units.
                exits.stopId = PlaceOrder(*desk, desk->GetStopEntryKind(), drawn.GetDrawnStopPrice(),
                                          trade.Instrument, !trade.IsBuy(), *amount);
                // A trailing leg drawn with the stop is kept under the new stop order's id, so it
                // is found when that order's events arrive.
                if (flags & kLegBits[1]) {
                    TrailRecord record;
                    for (const int slot : {0, 1}) {
                        // The trade holds a single leg, copied into both slots of the record.
                        record.LegKind[slot] = trade.LegKind;
                        record.LegIndex[slot] = trade.LegIndex;
                        record.LegPrice[slot] = trade.LegPrice;
                        record.LegActive[slot] = trade.LegActive;
                    }
                    StoreTrailRecord(exits.stopId, record);
                }
            }
        }
        {
            // The map is written once both sides have been moved or placed.
            Guard lock(m_FifoExitsLock);
            m_FifoExits[trade.OpenOrderID] = exits;
        }
        const bool placedOne = (stopChanged && !hadStop) || (limitChanged && !hadLimit);
        // Two orders that were only moved are already paired; grouping happens only when this call
        // placed one and both sides now exist.
        if (placedOne && !exits.stopId.empty() && !exits.limitId.empty()) {
            JoinOcoGroup(*desk, exits.limitId, exits.stopId);
        }
    } catch (const plat::ComError& error) {
        ReportMoveError(error);
        return false;
    } catch (const OcoPartsError& error) {
        QueueMessageBox(error.what(), kMoveErrorCaption);
        return false;
    }
    return true;
}

// which 1 means the stop, any other value the limit; the base class answering true ends the call
// with success.
bool apiPLYX::RemoveStopLimit(const std::string& id, int which) {
    if (TradingApi::RemoveStopLimit(id, which)) {
        return true;
    }
    // A working order with this id decides the answer; nullopt means none was found, and the open
    // trades are tried next.
    if (const std::optional<bool> removed = RemoveStopLimitOfOrder(id, which)) {
        return *removed;
    }
    // An id that is neither a working order nor an open trade answers false.
    return RemoveStopLimitOfTrade(id, which).value_or(false);
}

std::optional<bool> apiPLYX::RemoveStopLimitOfOrder(const std::string& id, int which) {
    // The orders lock is held through the runtime calls and the cache update.
    const bool stop = which == 1;
    Guard lock(m_OrdersLock);
    const auto found = m_Orders.find(id);
    if (found == m_Orders.end()) {
        return std::nullopt;
    }
    PLYX_Order& order = found->second;
    try {
        const std::shared_ptr<PLYXRT::PlyxDesk> desk = Desk();
        if (m_Fifo && order.InOcoGroup) {
            // The stop or limit is its own runtime order here, deleted outright, and the order
            // left behind is then taken out of the OCO group.
            desk->DeleteOrder(stop ? order.OcoStopOrderID : order.OcoLimitOrderID);
            order.InOcoGroup = false;
            desk->RemoveFromOcoGroup(order.OrderID);
        } else {
            desk->RemoveOrderStopLimit(id, stop);
        }
    } catch (const plat::ComError& error) {
        ReportRemoveError(error, stop);
        return false;
    }
    // The cached price is cleared only after the runtime accepted the removal, so a refusal leaves
    // the record as it was.
    if (stop) {
        order.SetStopRate(0.0);
        // Without a stop there is nothing left to trail.
        order.SetLegKind(1, 0);
    } else {
        order.SetLimitRate(0.0);
    }
    DataChange(id, true);
    NotifyAccountWindow();
    return true;
}

std::optional<bool> apiPLYX::RemoveStopLimitOfTrade(const std::string& id, int which) {
    const bool stop = which == 1;
    Guard lock(m_OpenTradesLock);
    const auto found = m_OpenTrades.find(id);
    if (found == m_OpenTrades.end()) {
        return std::nullopt;
    }
    PLYX_Trade& trade = found->second;
    try {
        Desk()->RemoveTradeStopLimit(id, stop);
    } catch (const plat::ComError& error) {
        ReportRemoveError(error, stop);
        return false;
    }
    // Removing a trade's stop also clears its leg 1, whose trail would have moved that stop.
    if (stop) {
        trade.SetStopRate(0.0);
        trade.SetLegKindValue(1, 0, 0);
    } else {
        trade.SetLimitRate(0.0);
    }
    DataChange(id, true);
    NotifyAccountWindow();
    return true;
}

// The caption names the side that could not be removed, following the same stop flag as the
// removal.
void apiPLYX::ReportRemoveError(const plat::ComError& error, bool stop) {
    QueueMessageBox(error.Description() + "\n\nPlease try again.", stop ? "Couldn't remove stop." : "Couldn't remove limit.");
}

// Builds a drawn edit on a copy of the cached record and sends it through ChangeOrder; leg -1
// means the stop price itself, 0 or 1 a trailing leg.
bool apiPLYX::SetLocalOrderBracket(const std::string& id, int trailKind, int timeFrame, double amount,
                                   bool breakEven, int leg) {
    if (TradingApi::SetLocalOrderBracket(id, trailKind, timeFrame, amount, breakEven, leg)) {
        return false;
    }
    std::shared_ptr<Order> record;
    bool stopOnly = false;
    bool legZero = false;
    {
        Guard lock(m_OrdersLock);
        if (const auto found = m_Orders.find(id); found != m_Orders.end()) {
            const PLYX_Order& order = found->second;
            const bool stopKind = order.GetOrderKind() == static_cast<int>(OrderKind::Stop);
            // On a stop entry order, leg -1 moves the order's stop and leg 0 sets its own leg.
            if (stopKind && leg == -1) {
                stopOnly = true;
            } else if (stopKind && leg == 0) {
                legZero = true;
            } else if (!(order.HasStop() && leg == 1)) {
                return false;
            }
            record = std::make_shared<PLYX_Order>(order);
        }
    }
    // No working order with this id: an open trade with a stop is tried, taking only leg -1 (its
    // stop) or leg 1.
    if (!record) {
        Guard lock(m_OpenTradesLock);
        const auto trade = m_OpenTrades.find(id);
        if (trade == m_OpenTrades.end() || !trade->second.HasStop() || (leg != -1 && leg != 1)) {
            return false;
        }
        stopOnly = leg == -1;
        record = std::make_shared<PLYX_Trade>(trade->second);
    }
    // The change is made on a copy and applied by id: ChangeOrder takes the
    // cache locks itself.
    DrawnOrder drawn;
    drawn.SetOrder(record, weak_from_this());
    drawn.Activate();
    if (stopOnly) {
        drawn.SetStopPrice(amount);
    } else {
        // A stop entry order's leg 0 was chosen above; every other case sets leg 1.
        const int target = legZero ? 0 : 1;
        drawn.SetLegPrice(target, amount);
        drawn.SetLegKind(target, trailKind);
        drawn.SetLegTimeFrame(target, timeFrame);
        drawn.SetLegFlag(target, breakEven);
    }
    drawn.Deactivate();
    // The answer is whether the change was applied, so that a refused one is
    // not taken for done.
    const bool changed = ChangeOrder(drawn, 1);
    if (changed) {
        DataChange(id, false);
    }
    return changed;
}

// Steps every local order, working order and open trade once, in that order, through
// MoveTrailingOrders; force is passed on unchanged.
void apiPLYX::UpdateTrailingOrders(bool force) {
    std::vector<std::pair<std::string, int>> barDriven;
    const auto step = [&](std::shared_ptr<Order> order) {
        const int leg = trailing::TrailingLeg(*order);
        // Series read by bar-driven legs with a time frame above zero are remembered so their
        // change flags can be cleared after the pass.
        if (trailing::CanTrail(*order) && trailing::IsBarDriven(order->GetLegKind(leg)) &&
            order->GetLegTimeFrame(leg) > 0) {
            barDriven.emplace_back(order->GetSymbol(), order->GetLegTimeFrame(leg));
        }
        MoveTrailingOrders(std::move(order), force);
    };
    // Each step changes orders by id through ChangeOrder and reads the
    // positions, which take the cache locks themselves: the steps run on
    // copies taken under each lock in turn, none held while stepping.
    std::vector<std::shared_ptr<Order>> locals;
    // An empty symbol is passed to Walk for the local orders.
    LocalOrders().Walk(std::string(),
                       [&](const Order_Local& order) { locals.push_back(std::make_shared<Order_Local>(order)); });
    for (std::shared_ptr<Order>& order : locals) {
        step(std::move(order));
    }
    // The caches are copied under their locks; changes the steps make reach the cache through
    // ChangeOrder, not through these copies.
    std::map<std::string, PLYX_Order> orders;
    {
        Guard lock(m_OrdersLock);
        orders = m_Orders;
    }
    for (const auto& [key, order] : orders) {
        step(std::make_shared<PLYX_Order>(order));
    }
    std::map<std::string, PLYX_Trade> trades;
    {
        Guard lock(m_OpenTradesLock);
        trades = m_OpenTrades;
    }
    for (const auto& [key, trade] : trades) {
        step(std::make_shared<PLYX_Trade>(trade));
    }
    // Flags are cleared only after every order has stepped, so each order on a series sees the
    // same changes in this pass; a series listed twice is cleared twice.
    for (const auto& [symbol, minutes] : barDriven) {
        GetBarSeries(symbol, minutes)->ClearChangeFlags(kTrailingConsumer);
    }
}

// Returns the new placeholder's id, or an empty string when none was made.
std::string apiPLYX::MakeTempLocalOrder(const std::string& id) {
    // The cache lock comes first, as everywhere else: the trading core's
    // orders lock is taken inside it.
    std::string localId;
    {
        Guard ordersLock(m_OrdersLock);
        std::lock_guard localLock(LocalOrders().Mutex());
        const auto found = m_Orders.find(id);
        // A placeholder is made only when the local store's Copy of this id fails and the runtime
        // order is cached.
        if (!LocalOrders().Copy(id) && found != m_Orders.end()) {
            const PLYX_Order& order = found->second;
            Order_Local local;
            // For an order id 12345 the placeholder is "TEMP-12345", which ChangeOrder then turns
            // away through IsTempId.
            local.SetId(kTempPrefix + id);
            local.SetSymbol(order.GetSymbol());
            local.SetBuy(order.IsBuy());
            local.SetOrderKind(order.GetOrderKind());
            local.SetLocal(false);
            // A copy of an order the runtime already holds: counted as
            // executed, so that no submission pass ever sends it again.
            local.CountExecution();
            // The entry point is the cached order's own, with its flag field set to 1.
            OrderPoint entry = order.GetEntryPoint();
            entry.flag = 1;
            local.SetEntryPoint(entry);
            localId = LocalOrders().Add(std::move(local));
        }
    }
    DataChange(std::string(), false);
    return localId;
}

}  // namespace TRAPI::PLYX
