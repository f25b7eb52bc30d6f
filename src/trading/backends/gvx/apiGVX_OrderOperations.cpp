// The order operations of the trading interface over the broker's records:
// each lets the trading core try the id as a local order first.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "platform/ComError.h"
#include "platform/Services.h"
#include "platform/StrFormat.h"
#include "trading/DrawnOrder.h"
#include "trading/TrailingRules.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

namespace {

// Prefixes the id of an edit copy: CreateTempOrder names the copy of broker order 1234
// "TEMP-1234".
constexpr const char* kTempPrefix = "TEMP-";

// An empty symbol matches every order; any other symbol is compared without regard to case.
bool OfSymbol(const Order& order, const std::string& symbol) {
    return symbol.empty() || plat::EqualsIgnoringCase(order.GetSymbol(), symbol);
}

// The first key of base, base_0, base_1 ... the map does not hold.
std::string FreeKey(const std::map<std::string, std::shared_ptr<Order>>& orders, const std::string& base) {
    // Example: with "C1" and "C1_0" already held, the result is "C1_1". The loop ends because the
    // map is finite.
    if (!orders.contains(base)) {
        return base;
    }
    for (int n = 0;; ++n) {
        std::string key = plat::StrFormat("%s_%d", base.c_str(), n);
        if (!orders.contains(key)) {
            return key;
        }
    }
}

// A function-local static, built on first use and shared by every apiGVX object. It is read and
// replaced only while HooksMutex is held.
apiGVX::ProgramHooks& Hooks() {
    static apiGVX::ProgramHooks hooks;
    return hooks;
}

std::mutex& HooksMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

// --- Helpers of the order code.

void apiGVX::BindProgramHooks(ProgramHooks hooks) {
    std::lock_guard lock(HooksMutex());
    // Replaces every hook at once, including any that the new value leaves empty.
    Hooks() = std::move(hooks);
}

void apiGVX::PlaySoundEvent(int event) {
    std::function<void(int)> play;
    {
        std::lock_guard lock(HooksMutex());
        // The callback is copied under the lock and called after the lock is released. A hook that
        // rebinds the hooks therefore does not block on the non-recursive mutex. A rebinding
        // during the call also leaves the running copy intact.
        play = Hooks().playSoundEvent;
    }
    if (play) {
        play(event);
    }
}

std::optional<int> apiGVX::CurrentTradeQuantity() {
    std::function<std::optional<int>()> quantity;
    {
        std::lock_guard lock(HooksMutex());
        quantity = Hooks().tradeQuantity;
    }
    // An unbound hook yields no quantity rather than a default.
    return quantity ? quantity() : std::nullopt;
}

int apiGVX::SmallestDrawnInterval(const BaseData& set) {
    const std::vector<int> intervals = set.GetDrawnIntervals();
    // Takes the first interval GetDrawnIntervals returns, or 0 when the set draws none.
    return intervals.empty() ? 0 : intervals.front();
}

std::optional<std::int32_t> apiGVX::BrokerOrderNumber(const std::string& id) {
    // Only a whole decimal number names an order: an empty or partly
    // numeric text must never reach the broker as order 0 or a prefix.
    if (id.empty() || id.front() < '0' || id.front() > '9') {
        return std::nullopt;
    }
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number);
    // Trailing text and out-of-range values both fail. Example: "12a" stops before its end, and
    // "99999999999" does not fit 32 bits.
    if (error != std::errc() || end != id.data() + id.size()) {
        return std::nullopt;
    }
    return number;
}

std::shared_ptr<GVXAPICOM::GvxOrder> apiGVX::FindBrokerOrder(const std::string& id) {
    const std::optional<std::int32_t> number = BrokerOrderNumber(id);
    if (!number) {
        return nullptr;
    }
    // Yields null when the id is not numeric, the API or its order list is unavailable, or the
    // broker has no order with that number.
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    const std::shared_ptr<GVXAPICOM::GvxOrders> orders = api ? api->Orders() : nullptr;
    return orders ? orders->ItemById(*number) : nullptr;
}

std::string apiGVX::TagOf(const GVXAPICOM::GvxOrder& order) {
    const std::string text = order.Comments();
    // Example: comments "T17;note" give "T17". Text without ';' is returned whole, because find
    // yields npos.
    return text.substr(0, text.find(';'));
}

int apiGVX::AskUser(const std::string& text, const std::string& caption) {
    // Callers compare the prompter's answer with IDYES.
    return plat::Services::GetPrompter().MessageBox(text, caption, MB_YESNO | MB_ICONQUESTION);
}

void apiGVX::ReportBrokerError(const std::string& what, const plat::ComError& error) {
    // The box is queued rather than shown, as with the other order messages.
    QueueMessageBox(what + "\n\n" + error.Description(), kOrderErrorCaption);
}

void apiGVX::NotifyAccountWindowIfListingOrders() {
    // The account window is told only while its selected table lists working or open orders.
    const int shown = AcctTables().Selected();
    if (shown == kWorkingOrdersTable || shown == kOpenOrdersTable) {
        NotifyAccountWindow();
    }
}

int apiGVX::CountWorkingOrders(const std::string& symbol) {
    Guard lock(m_ordersLock);
    int count = 0;
    for (const auto& [id, record] : m_orders) {
        // The symbol must match exactly, case included, unlike OfSymbol. An empty symbol counts
        // only records whose symbol is empty.
        if (record.symbol == symbol) {
            ++count;
        }
    }
    return count;
}

std::map<std::string, GVX_Order> apiGVX::GetRejectedOrders() const {
    Guard lock(m_rejectedLock);
    // Returns a copy taken under the lock, so the caller reads it without holding the lock.
    return m_rejectedOrders;
}

std::optional<OrderRequestLeg> apiGVX::GetOrderTag(const std::string& tag) const {
    Guard lock(m_orderTagsLock);
    const auto found = m_orderTags.find(tag);
    return found == m_orderTags.end() ? std::nullopt : std::optional<OrderRequestLeg>(found->second);
}

std::pair<int, std::string> apiGVX::GetPendingExit() const {
    Guard lock(m_ordersLock);
    // Both values are read under the same lock, so the state and symbol belong together.
    return {m_exitState, m_exitSymbol};
}

// --- Closing and reversing positions.

void apiGVX::ClosePosition(const std::string& id) {
    std::optional<GVX_Position> position;
    {
        Guard lock(m_positionsLock);
        // Unknown ids and positions already closed are ignored.
        if (const auto found = m_positions.find(id);
            found != m_positions.end() && !found->second.IsClosed()) {
            position = found->second;
        }
    }
    if (!position) {
        return;
    }
    // The position is a copy: sending may show a box, and the events that
    // arrive meanwhile rebuild the position map.
    OrderPoint entry;
    // A market order for the full quantity on the opposite side, priced at the position's price.
    entry.Set(plat::OleDate(), position->price, position->quantity, 1);
    const std::string localId =
        CreateLocalOrder(position->symbol, !position->buy, OrderKind::Market, entry, 0, false);
    Guard lock(LocalOrders().Mutex());
    // The order goes out at once, under the local-order mutex, through ExecuteOrder rather than
    // SendLocalOrder.
    LocalOrders().Update(localId, [this](Order_Local& order) { ExecuteOrder(order); });
}

void apiGVX::ClosePositions(const std::vector<std::string>& ids) {
    // Each id is handled on its own; one that is unknown or closed does not stop the rest.
    for (const std::string& id : ids) {
        ClosePosition(id);
    }
}

void apiGVX::ReversePosition(const std::string& id) {
    std::optional<GVX_Position> position;
    {
        Guard lock(m_positionsLock);
        if (const auto found = m_positions.find(id);
            found != m_positions.end() && !found->second.IsClosed()) {
            position = found->second;
        }
    }
    if (!position) {
        return;
    }
    // Asked with no lock held and from a copy of the position.
    if (CountWorkingOrders(position->symbol) > 0 &&
        AskUser("After reversing your position, open working orders\nmay no longer be as you intended.\n\n"
                "Would you like to delete them now?",
                "Working orders on chart") == IDYES) {
        ExitAll(position->symbol, 2);
    }
    OrderPoint entry;
    // Twice the quantity on the opposite side reverses the position. Example: long 3 becomes a
    // market sell of 6, which leaves short 3.
    entry.Set(plat::OleDate(), position->price, 2 * position->quantity, 1);
    const std::string localId =
        CreateLocalOrder(position->symbol, !position->buy, OrderKind::Market, entry, 0, true);
    SendLocalOrder(localId);
}

void apiGVX::ReversePositions(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        ReversePosition(id);
    }
}

// --- Cancelling and deleting broker orders.

bool apiGVX::CancelOrder(const std::string& id) {
    // The base class gets the id first; a local order it handles never reaches the broker.
    if (TradingApi::CancelOrder(id)) {
        return true;
    }
    try {
        {
            Guard lock(m_ordersLock);
            // The id must be a known working order and also a numeric broker id.
            if (!m_orders.contains(id)) {
                return false;
            }
            const std::shared_ptr<GVXAPICOM::GvxOrder> order = FindBrokerOrder(id);
            if (!order) {
                return false;
            }
            // The broker is called while m_ordersLock is held; the windows are told after the lock
            // is released.
            EnsureComApi()->CancelOrder(order);
        }
        NotifyOrdersChanged(id);
        return true;
    } catch (const plat::ComError& error) {
        ReportBrokerError("Cannot cancel order.", error);
        return false;
    }
}

bool apiGVX::DeleteOrder(const std::string& id, int flag) {
    if (TradingApi::DeleteOrder(id, flag)) {
        return true;
    }
    try {
        {
            Guard lock(m_ordersLock);
            const auto found = m_orders.find(id);
            if (found == m_orders.end()) {
                return false;
            }
            const std::shared_ptr<GVXAPICOM::GvxOrder> order = FindBrokerOrder(id);
            if (!order) {
                return false;
            }
            // The record is copied before the cancel, since the cancel's events may rebuild the
            // map.
            const GVX_Order record = found->second;
            const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
            api->CancelOrder(order);
            // For an OCO order with a non-zero flag, the partner is cancelled too. A stop's
            // partner is its linked limit, and any other kind's partner is its linked stop. A
            // partner id that is empty or unknown is skipped.
            if (record.oco && flag != 0) {
                const std::string& partnerId = record.kind == static_cast<int>(OrderKind::Stop)
                                                   ? record.linkedLimitId
                                                   : record.linkedStopId;
                if (const std::shared_ptr<GVXAPICOM::GvxOrder> partner = FindBrokerOrder(partnerId)) {
                    api->CancelOrder(partner);
                }
            }
        }
        NotifyOrdersChanged(id);
        return true;
    } catch (const plat::ComError& error) {
        ReportBrokerError("Cannot delete order.", error);
        return false;
    }
}

bool apiGVX::RemoveStopLimit(const std::string& id, int which) {
    if (TradingApi::RemoveStopLimit(id, which)) {
        return true;
    }
    // A value of 1 selects the stop, and any other value selects the limit.
    const bool stop = which == 1;
    bool found = false;
    bool cancelled = false;
    try {
        Guard ordersLock(m_ordersLock);
        std::string legId;
        if (const auto order = m_orders.find(id); order != m_orders.end()) {
            found = true;
            // The working-order map is searched first, then the position map. The locks nest in
            // the same order as in SetLocalOrderBracket and CreateTempOrder. The price is zeroed
            // in the map before the broker call, so it stays zero even when the cancel throws or
            // no leg order is found.
            legId = stop ? order->second.linkedStopId : order->second.linkedLimitId;
            (stop ? order->second.stopPrice : order->second.limitPrice) = 0.0;
        } else {
            Guard positionsLock(m_positionsLock);
            if (const auto position = m_positions.find(id); position != m_positions.end()) {
                found = true;
                legId = stop ? position->second.stopOrderId : position->second.limitOrderId;
                (stop ? position->second.stopPrice : position->second.limitPrice) = 0.0;
            }
        }
        if (found) {
            if (const std::shared_ptr<GVXAPICOM::GvxOrder> leg = FindBrokerOrder(legId)) {
                EnsureComApi()->CancelOrder(leg);
                cancelled = true;
            }
        }
    } catch (const plat::ComError& error) {
        ReportBrokerError(stop ? "Cannot remove the stop." : "Cannot remove the limit.", error);
    }
    // The windows are told whenever the record was found. The result is true only when a broker
    // cancel returned without throwing.
    if (found) {
        NotifyOrdersChanged(id);
        NotifyAccountWindow();
    }
    return cancelled;
}

// --- Brackets of working orders and positions.

bool apiGVX::SetLocalOrderBracket(const std::string& id, int trailKind, int timeFrame, double amount,
                                  bool breakEven, int leg) {
    if (TradingApi::SetLocalOrderBracket(id, trailKind, timeFrame, amount, breakEven, leg)) {
        return true;
    }
    // For a working order, a Stop kind with leg -1 changes the stop price, and with leg 0 it
    // changes leg 0. Any order with a stop and leg 1 changes leg 1. A position needs a stop for
    // leg -1 or leg 1 and never allows leg 0.
    enum class Change { None, StopPrice, Leg0, Leg1 };
    Change change = Change::None;
    std::shared_ptr<Order> copy;
    {
        Guard ordersLock(m_ordersLock);
        if (const auto found = m_orders.find(id); found != m_orders.end()) {
            const GVX_Order& record = found->second;
            const bool stopKind = record.kind == static_cast<int>(OrderKind::Stop);
            if (stopKind && leg == -1) {
                change = Change::StopPrice;
            } else if (stopKind && leg == 0) {
                change = Change::Leg0;
            } else if (record.HasStop() && leg == 1) {
                change = Change::Leg1;
            }
            copy = std::make_shared<GVX_Order>(record);
        } else {
            Guard positionsLock(m_positionsLock);
            const auto position = m_positions.find(id);
            if (position == m_positions.end()) {
                // An id in neither map is refused.
                return false;
            }
            if (position->second.HasStop() && leg == -1) {
                change = Change::StopPrice;
            } else if (position->second.HasStop() && leg == 1) {
                change = Change::Leg1;
            }
            copy = std::make_shared<GVX_Position>(position->second);
        }
    }
    if (change == Change::None) {
        return false;
    }
    // The change goes out from a copy, with no lock held: sending it may
    // show a box.
    DrawnOrder drawn;
    // The edits land on the copy between Activate and Deactivate, and ChangeOrder then sends the
    // result.
    drawn.SetOrder(copy, weak_from_this());
    drawn.Activate();
    // The amount is the new stop price for a stop-price change. For a leg change, it is the price
    // of the chosen leg, together with its kind, time frame and break-even flag.
    if (change == Change::StopPrice) {
        drawn.SetStopPrice(amount);
    } else {
        const int changed = change == Change::Leg0 ? 0 : 1;
        drawn.SetLegKind(changed, trailKind);
        drawn.SetLegTimeFrame(changed, timeFrame);
        drawn.SetLegPrice(changed, amount);
        drawn.SetLegFlag(changed, breakEven);
    }
    drawn.Deactivate();
    const bool sent = ChangeOrder(drawn, 1);
    if (sent) {
        NotifyOrdersChanged(id);
    }
    return sent;
}

bool apiGVX::CountOrders(int& total, int& count) {
    // The base class counts local orders. Each working order with a non-zero kind on either leg
    // then adds one to count, and total is left alone. The result is true if either side found
    // any.
    bool result = TradingApi::CountOrders(total, count);
    Guard lock(m_ordersLock);
    for (const auto& [id, record] : m_orders) {
        if (record.legs[0].kind != 0 || record.legs[1].kind != 0) {
            ++count;
            result = true;
        }
    }
    return result;
}

void apiGVX::ResendOrders() {
    // The walk goes by id, so the sending, which removes each order it
    // sends, cannot lose its place.
    LocalOrders().Walk(std::string(), [this](Order_Local& order) { ExecuteOrder(order); });
}

int apiGVX::CollectOrders(std::map<std::string, std::shared_ptr<Order>>& orders, const std::string& symbol,
                          int kindsMask) {
    // The map is cleared first, so it holds only this call's records.
    orders.clear();
    // Bit 1 selects every group. Bits 4, 8, 16 and 32 select local orders, working orders,
    // positions and closed positions. A later group overwrites an earlier one with the same key,
    // except closed positions, which take free keys.
    const bool all = (kindsMask & 1) != 0;
    if (all || (kindsMask & 4) != 0) {
        LocalOrders().Walk(std::string(), [&](const Order_Local& order) {
            if (OfSymbol(order, symbol)) {
                orders.insert_or_assign(order.GetId(), std::make_shared<Order_Local>(order));
            }
        });
    }
    if (all || (kindsMask & 8) != 0) {
        Guard lock(m_ordersLock);
        for (const auto& [key, record] : m_orders) {
            if (OfSymbol(record, symbol)) {
                orders.insert_or_assign(key, std::make_shared<GVX_Order>(record));
            }
        }
    }
    if (all || (kindsMask & 16) != 0) {
        Guard lock(m_positionsLock);
        for (const auto& [key, record] : m_positions) {
            if (OfSymbol(record, symbol)) {
                orders.insert_or_assign(key, std::make_shared<GVX_Position>(record));
            }
        }
    }
    if (all || (kindsMask & 32) != 0) {
        Guard lock(m_closedLock);
        for (const auto& [key, record] : m_closedPositions) {
            if (!OfSymbol(record, symbol)) {
                continue;
            }
            // Each closed position yields two records: the opening side under its own key and the
            // closing side under otherId. Both go through FreeKey, so neither overwrites an entry.
            // Example: with "C1" already held, the opening side lands as "C1_0".
            orders.emplace(FreeKey(orders, key), std::make_shared<GVX_CPosition>(record));
            // The closing side as a record of its own.
            auto closing = std::make_shared<GVX_CPosition>(record);
            // The closing record takes the opposite side and uses the closing time and price as
            // its opening values.
            closing->buy = !record.buy;
            closing->openingTime = record.closingTime;
            closing->openingPrice = record.closingPrice;
            orders.emplace(FreeKey(orders, record.otherId), std::move(closing));
        }
    }
    return static_cast<int>(orders.size());
}

void apiGVX::UpdateTrailingOrders(bool force) {
    std::vector<std::pair<std::string, int>> barDriven;
    const auto step = [&](std::shared_ptr<Order> order) {
        const int leg = trailing::TrailingLeg(*order);
        // A pair is recorded for an order whose trailing leg can trail, is of a bar-driven kind
        // and has a positive time frame. Those bar series are cleared after all the steps.
        if (trailing::CanTrail(*order) && trailing::IsBarDriven(order->GetLegKind(leg)) &&
            order->GetLegTimeFrame(leg) > 0) {
            barDriven.emplace_back(order->GetSymbol(), order->GetLegTimeFrame(leg));
        }
        MoveTrailingOrders(std::move(order), force);
    };
    LocalOrders().Walk(std::string(),
                       [&](const Order_Local& order) { step(std::make_shared<Order_Local>(order)); });
    // Steps run on copies taken under the locks: a step changes orders
    // through the broker and may show a box, and the events that follow
    // rebuild the maps.
    std::map<std::string, GVX_Order> working;
    {
        Guard lock(m_ordersLock);
        working = m_orders;
    }
    for (const auto& [key, record] : working) {
        step(std::make_shared<GVX_Order>(record));
    }
    std::map<std::string, GVX_Position> positions;
    {
        Guard lock(m_positionsLock);
        positions = m_positions;
    }
    for (const auto& [key, record] : positions) {
        // Closed positions are not stepped.
        if (!record.IsClosed()) {
            step(std::make_shared<GVX_Position>(record));
        }
    }
    // The bars seen now are handled; the bar-driven kinds wait for the next.
    for (const auto& [symbol, minutes] : barDriven) {
        // A pair seen more than once is cleared again, which changes nothing more.
        GetBarSeries(symbol, minutes)->ClearChangeFlags(kTrailingConsumer);
    }
}

// --- Edit copies of broker orders and their entry points.

std::string apiGVX::CreateTempOrder(const std::string& id, const OrderPoint& point, int& mode) {
    std::string result;
    {
        Guard localLock(LocalOrders().Mutex());
        // An id that is already a local order makes nothing: the result stays empty.
        if (!LocalOrders().Copy(id)) {
            Guard ordersLock(m_ordersLock);
            Order_Local copy;
            OrderPoint entry;
            bool made = false;
            if (const auto found = m_orders.find(id); found != m_orders.end()) {
                GVX_Order& record = found->second;
                entry.Set(record.entryTime, record.entryPrice, record.quantity, 1);
                // Modes 1 and 2 make an opposite-side Stop or Limit at the point's price, with the
                // broker entry price as its stop price. Any other mode copies the broker order's
                // kind and side.
                if (mode == 1 || mode == 2) {
                    copy.SetOrderKind(static_cast<int>(mode == 1 ? OrderKind::Stop : OrderKind::Limit));
                    entry.price = point.price;
                    copy.SetStopPrice(record.entryPrice);
                    copy.SetBuy(!record.buy);
                } else {
                    copy.SetOrderKind(record.kind);
                    copy.SetBuy(record.buy);
                }
                copy.SetSymbol(record.symbol);
                // The broker record itself is marked as working in the map.
                record.working = true;
                made = true;
            } else if (mode != 0) {
                Guard positionsLock(m_positionsLock);
                if (const auto position = m_positions.find(id); position != m_positions.end()) {
                    const GVX_Position& record = position->second;
                    copy.SetOrderKind(static_cast<int>(mode == 1 ? OrderKind::Stop : OrderKind::Limit));
                    entry.Set(record.time, point.price, record.quantity, 1);
                    copy.SetStopPrice(record.price);
                    copy.SetBuy(!record.buy);
                    copy.SetSymbol(record.symbol);
                    made = true;
                }
            }
            if (made) {
                copy.SetPendingChange(true);
                copy.SetLocal(false);
                // A copy under edit stands for a broker order; it is never
                // held and released by the program itself.
                copy.SetHeldLocally(false);
                copy.SetEntryPoint(entry);
                copy.SetId(kTempPrefix + id);
                // The id returned by Add is the result.
                result = LocalOrders().Add(std::move(copy));
            }
        }
    }
    // The windows are told even when no copy was made.
    NotifyOrdersChanged(std::string());
    return result;
}

bool apiGVX::SetLocalOrderPoint(const std::string& id, const OrderPoint& point, int& mode) {
    {
        Guard localLock(LocalOrders().Mutex());
        // A missing local order returns false without notifying anyone.
        const std::optional<Order_Local> order = LocalOrders().Copy(id);
        if (!order) {
            return false;
        }
        OrderPoint moved = point;
        // Only the price, and possibly the kind, move; the original time is kept.
        moved.dateTime = order->GetEntryPoint().dateTime;
        int kind = order->GetOrderKind();
        if (const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(order->GetSymbol())) {
            double ask = -1.0;
            double bid = -1.0;
            if (const std::shared_ptr<GVXAPICOM::GvxPrice> price = contract->CurrentPrice()) {
                ask = price->Ask();
                bid = price->Bid();
            }
            // In a non-zero mode, an order not yet filled at server time uses its own stop price
            // as both bid and ask.
            if (mode != 0 && !order->IsFilledAt(GetServerTime())) {
                ask = order->GetStopPrice();
                bid = ask;
            }
            // The price is rounded down to the contract's move before the side check.
            moved.price = RoundDownToMove(moved.price, contract->Decimals(), contract->TickSize());
            // Without real reference prices there is no side to check: the
            // price stays where the user put it, never -1 or 0.
            if (ask > 0.0 && bid > 0.0) {
                double& p = moved.price;
                const bool buy = order->IsBuy();
                // A buy limit at or above the bid becomes a stop (mode 1) when the mode is
                // non-zero and the price is above the ask; otherwise it is clamped to the bid.
                // Sells mirror this. Example: with bid 100.00 and ask 100.25, a buy limit dragged
                // to 100.50 becomes a stop in mode 2 but drops to 100.00 in mode 0.
                if (kind == static_cast<int>(OrderKind::Limit)) {
                    if (buy && p >= bid) {
                        if (mode != 0 && p > ask) {
                            mode = 1;
                            kind = static_cast<int>(OrderKind::Stop);
                        } else {
                            p = bid;
                        }
                    } else if (!buy && p <= ask) {
                        if (mode != 0 && p < bid) {
                            mode = 1;
                            kind = static_cast<int>(OrderKind::Stop);
                        } else {
                            p = ask;
                        }
                    }
                } else if (kind == static_cast<int>(OrderKind::Stop)) {
                    // A buy stop at or below the ask becomes a limit (mode 2) when the mode is
                    // non-zero and the price is below the bid; otherwise it is clamped to the ask.
                    // Sells mirror this.
                    if (buy && p <= ask) {
                        if (mode != 0 && p < bid) {
                            mode = 2;
                            kind = static_cast<int>(OrderKind::Limit);
                        } else {
                            p = ask;
                        }
                    } else if (!buy && p >= bid) {
                        if (mode != 0 && p > ask) {
                            mode = 2;
                            kind = static_cast<int>(OrderKind::Limit);
                        } else {
                            p = bid;
                        }
                    }
                }
            }
        }
        // The new point and kind are written back; the caller learns of a kind switch through
        // mode.
        LocalOrders().Update(id, [&](Order_Local& local) {
            local.SetEntryPoint(moved);
            local.SetOrderKind(kind);
        });
    }
    NotifyOrdersChanged(std::string());
    return true;
}

// Rounds toward minus infinity onto a multiple of the move, never to the nearest one. Example:
// decimals 2, move 0.25 and price 101.37 give scale 100, steps 25 and units 10137. Then
// floor(10137/25) is 405, and 405·25/100 is 101.25.
double apiGVX::RoundDownToMove(double price, int decimals, double minimumMove) {
    // A minimum move given as a negative denominator (-32 for 1/32).
    const double move = minimumMove < 0.0 ? -1.0 / minimumMove : minimumMove;
    // A zero or NaN move, or a non-finite price, returns the price unchanged.
    if (!(move > 0.0) || !std::isfinite(price)) {
        return price;
    }
    // In whole units of the last decimal when the move is one or more of
    // them; a tiny allowance keeps 0.29 from reading as 28.999... units.
    constexpr double kAllowance = 1e-7;
    if (decimals >= 0 && decimals <= 9) {
        const double scale = std::pow(10.0, decimals);
        const double steps = std::floor(move * scale + kAllowance);
        const double units = std::floor(price * scale + kAllowance);
        // The integer path needs at least one last-decimal unit per move. It also needs fewer than
        // 9e15 units, which stays inside the range where doubles hold whole numbers exactly.
        // Otherwise the price is divided by the move directly.
        if (steps >= 1.0 && std::abs(units) < 9e15) {
            return std::floor(units / steps) * steps / scale;
        }
    }
    return std::floor(price / move + kAllowance) * move;
}

std::vector<apiGVX::OptionEntry> apiGVX::GetOptionEntries(const std::string& symbol) {
    const std::string key = m_symbols.ToOptionSymbol(symbol);
    // A symbol with no option key has no chain and gets an empty list.
    if (key.empty()) {
        return {};
    }
    Guard lock(m_contractsLock);
    const auto found = m_optionChains.find(key);
    // A copy of the chain is returned while the contracts lock is held.
    return found == m_optionChains.end() ? std::vector<OptionEntry>() : found->second;
}

}  // namespace TRAPI::GVX
