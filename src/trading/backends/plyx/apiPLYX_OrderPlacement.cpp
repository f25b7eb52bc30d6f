// Placing a local order with the forex runtime: the order itself and, on a
// first-in-first-out account, its stop and limit as opposite entry orders;
// otherwise the stop and limit wait for the event thread, which attaches them
// once the runtime reports the order or its trade.

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "marketdata/BaseData.h"
#include "platform/ComError.h"
#include "platform/StrFormat.h"
#include "trading/backends/plyx/apiPLYX.h"

namespace TRAPI::PLYX {

namespace {

constexpr const char* kOrderErrorCaption = "Order Error";
constexpr const char* kNotPlacedCaption = "Order could not be placed";

// Copies the kind, time frame, amount and break-even of two chosen legs into record slots 0 and 1;
// one leg may fill both slots, as (1, 1) does.
TrailRecord TrailRecordOf(const Order& order, int firstLeg, int secondLeg) {
    TrailRecord record;
    const int legs[2] = {firstLeg, secondLeg};
    for (int slot = 0; slot < 2; ++slot) {
        record.LegKind[slot] = order.GetLegKind(legs[slot]);
        record.LegIndex[slot] = order.GetLegTimeFrame(legs[slot]);
        record.LegPrice[slot] = order.GetLegAmount(legs[slot]);
        record.LegActive[slot] = order.GetLegBreakEven(legs[slot]);
    }
    return record;
}

}  // namespace

// For example, 3 lots at a lot size of 1000 give 3000 units. A zero or negative product also gives
// no value, and ExecuteOrder then refuses the order.
std::optional<std::int32_t> apiPLYX::UnitsOf(std::int64_t lots) {
    // The runtime counts amounts in 32-bit units: a product beyond them must
    // be refused, not wrapped into a different order.
    const std::int64_t units = lots * static_cast<std::int64_t>(GetLotSize());
    if (units <= 0 || units > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(units);
}

// Empty when the symbol has no data set or the set is not auto-traded, and callers then fall back
// to a message box. An auto-traded set gives its first drawn interval, or 0 when it draws none.
std::optional<int> apiPLYX::AutoPilotMinutes(const std::string& symbol) {
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
    if (!set || !set->IsAutoTraded()) {
        return std::nullopt;
    }
    const std::vector<int> intervals = set->GetDrawnIntervals();
    return intervals.empty() ? 0 : intervals.front();
}

// The task keeps only a weak reference, so it does nothing if the interface is gone by the time
// the GUI thread runs it.
void apiPLYX::ExitAllLater(const std::string& symbol) {
    // The caller holds cache locks (or the trading core's orders lock) that
    // exit-all takes in another order: it runs on the GUI thread once they
    // are released, while this interface is still alive.
    RunOnGuiThread([self = weak_from_this(), symbol] {
        if (const std::shared_ptr<TradingApi> api = self.lock()) {
            api->ExitAll(symbol, 0);
        }
    });
}

// With no offer for the symbol, or an amount the runtime cannot take, a message box is queued and
// the order never reaches TradingApi::ExecuteOrder. Runtime failures are caught at the end: a
// ComError deletes the local order and is reported, and an OcoPartsError is only reported.
void apiPLYX::ExecuteOrder(Order_Local& order) {
    const std::string symbol = order.GetSymbol();
    const std::string localId = order.GetId();
    bool hasOffer = false;
    {
        // The offers lock is held only for the lookup.
        Guard lock(m_OffersLock);
        hasOffer = m_Offers.count(symbol) != 0;
    }
    if (!hasOffer) {
        QueueMessageBox(plat::StrFormat("PLYX::ExecuteOrder() Cannot attempt to place order with PLYX.\n\tOrder: "
                                    "%s\tInstrument: %s\n\tNo offer exists for specified instrument.\n",
                                    localId.c_str(), symbol.c_str()),
                    kOrderErrorCaption);
        return;
    }
    const OrderPoint entry = order.GetEntryPoint();
    const std::optional<std::int32_t> amount = UnitsOf(entry.quantity);
    if (!amount) {
        QueueMessageBox(plat::StrFormat("The order %s for %d lots of %s cannot be placed: the amount is not "
                                    "one the runtime can take.",
                                    localId.c_str(), entry.quantity, symbol.c_str()),
                    kOrderErrorCaption);
        return;
    }
    TradingApi::ExecuteOrder(order);

    // These values are read after the trading core has taken the order, and they serve both the
    // main order and its exits.
    const double stopPrice = order.GetStopPrice();
    const double limitPrice = order.GetLimitPrice();
    const bool buy = order.IsBuy();
    const int kind = order.GetOrderKind();
    try {
        const std::shared_ptr<PLYXRT::PlyxDesk> desk = Desk();
        std::int32_t code = 0;
        double rate = 0.0;
        // A market order is sent with rate 0, and limit and stop entries use the entry price. Any
        // other kind returns here with no runtime order, though the trading core already has it.
        switch (static_cast<OrderKind>(kind)) {
            case OrderKind::Market:
                code = desk->GetMarketKind();
                break;
            case OrderKind::Limit:
                code = desk->GetLimitEntryKind();
                rate = entry.price;
                break;
            case OrderKind::Stop:
                code = desk->GetStopEntryKind();
                rate = entry.price;
                break;
            default:
                return;
        }
        const std::string orderId = PlaceOrder(*desk, code, rate, symbol, buy, *amount);
        // A stop entry order keeps the trailing data of its legs 0 and 1 under its runtime id.
        if (kind == static_cast<int>(OrderKind::Stop)) {
            StoreTrailRecord(orderId, TrailRecordOf(order, 0, 1));
        }
        {
            // Maps the runtime id back to the local id, so the placeholder can be matched when the
            // runtime reports the order.
            Guard lock(m_LocalOrderIdsLock);
            m_LocalOrderIds[orderId] = localId;
        }
        if (stopPrice <= 0.0 && limitPrice <= 0.0) {
            return;
        }
        // Without FIFO, the stop and limit are stored under the runtime order id. After a market
        // order the stop's trail record uses leg 1 in both slots, otherwise legs 0 and 1.
        if (!m_Fifo) {
            const bool market = kind == static_cast<int>(OrderKind::Market);
            if (stopPrice > 0.0) {
                StoreTrailRecord(orderId, TrailRecordOf(order, market ? 1 : 0, 1));
            }
            PendingStopLimit pending;
            pending.LimitRate = limitPrice;
            pending.StopRate = stopPrice;
            pending.FromMarketOrder = market;
            Guard lock(m_PendingStopLimitLock);
            m_PendingStopLimits.emplace(orderId, pending);
            return;
        }
        // Recorded before the group is formed, so that later changes move
        // these exits even when joining them failed.
        FifoExits exits;
        // Exits are entry orders on the opposite side for the same amount, with the limit placed
        // before the stop. Only the stop gets a trail record, filled from leg 1 in both slots.
        if (limitPrice > 0.0) {
            exits.limitId = PlaceOrder(*desk, desk->GetLimitEntryKind(), limitPrice, symbol, !buy, *amount);
        }
        if (stopPrice > 0.0) {
            exits.stopId = PlaceOrder(*desk, desk->GetStopEntryKind(), stopPrice, symbol, !buy, *amount);
            StoreTrailRecord(exits.stopId, TrailRecordOf(order, 1, 1));
        }
        {
            Guard lock(m_FifoExitsLock);
            m_FifoExits[orderId] = exits;
        }
        // A group is formed only when both exits exist; a single exit stands alone.
        if (!exits.limitId.empty() && !exits.stopId.empty()) {
            JoinOcoGroup(*desk, exits.limitId, exits.stopId);
        }
    } catch (const plat::ComError& error) {
        LocalOrders().Erase(localId);
        if (const std::optional<int> minutes = AutoPilotMinutes(symbol)) {
            AddAutopilotOrderText(symbol, *minutes,
                                  plat::StrFormat("Rejected Order... %s Exit All!", error.Description().c_str()));
            ExitAllLater(symbol);
            return;
        }
        QueueMessageBox(plat::StrFormat("The order you were trying to place was not accepted by PLYX. The error "
                                    "was:\n\n%s\n\nThe order has been deleted. Please try again.",
                                    error.Description().c_str()),
                    kNotPlacedCaption);
    } catch (const OcoPartsError& error) {
        // The exits placed so far stand alone; the main order is placed and
        // its placeholder goes when the runtime reports it.
        QueueMessageBox(error.what(), kNotPlacedCaption);
    }
}

// Throws ComError when not logged in, so the callers' ComError handlers cover that case too.
std::shared_ptr<PLYXRT::PlyxDesk> apiPLYX::Desk() const {
    std::shared_ptr<PLYXRT::PlyxDesk> desk = GetDesk();
    if (!desk) {
        throw plat::ComError("The forex trading runtime is not logged in.");
    }
    return desk;
}

// The account id is copied under its lock, so that lock is not held during the runtime call. Only
// the order id cell is returned, as text; the request id is dropped.
std::string apiPLYX::PlaceOrder(PLYXRT::PlyxDesk& desk, std::int32_t code, double rate, const std::string& symbol,
                                bool buy, std::int32_t amount) {
    std::string account;
    {
        Guard lock(m_AccountsLock);
        account = m_AccountId;
    }
    PLYXRT::PlyxCell orderId;
    PLYXRT::PlyxCell requestId;
    desk.CreateOrder(code, std::string(), rate, 0.0, std::string(), account, symbol, buy, amount, std::string(),
                     orderId, requestId);
    return PLYXRT::CellText(orderId);
}

// Throws OcoPartsError before any grouping when the parts list cannot be created. The limit is
// added first, then the stop.
void apiPLYX::JoinOcoGroup(PLYXRT::PlyxDesk& desk, const std::string& limitId, const std::string& stopId) {
    const std::shared_ptr<PLYXRT::PlyxOcoParts> parts = PLYXRT::CreatePlyxOcoParts();
    if (!parts) {
        throw OcoPartsError();
    }
    parts->Add(limitId);
    parts->Add(stopId);
    desk.CreateOcoGroup(parts);
}

// Returns a copy, or a default FifoExits when nothing is recorded for the order.
apiPLYX::FifoExits apiPLYX::GetFifoExits(const std::string& openOrderId) const {
    Guard lock(m_FifoExitsLock);
    const auto found = m_FifoExits.find(openOrderId);
    return found == m_FifoExits.end() ? FifoExits() : found->second;
}

void apiPLYX::StoreTrailRecord(const std::string& orderId, const TrailRecord& record) {
    Guard lock(m_TrailLock);
    m_TrailRecords.emplace(orderId, record);
}

// Sets a stop (stop true) or a limit through the runtime, on a trade when toTrade is true and on
// an order otherwise. On a ComError it reports as ExecuteOrder does, in the autopilot text with
// exit-all scheduled or in a message box, and returns false.
bool apiPLYX::AttachStopLimit(const std::string& symbol, bool stop, const std::string& id, double rate,
                              bool toTrade) {
    const char* word = stop ? "stop" : "limit";
    try {
        const std::shared_ptr<PLYXRT::PlyxDesk> desk = Desk();
        if (toTrade) {
            desk->SetTradeStopLimit(id, rate, stop, 0.0);
        } else {
            desk->SetOrderStopLimit(id, rate, stop, 0.0);
        }
        return true;
    } catch (const plat::ComError& error) {
        const std::string description = error.Description();
        if (const std::optional<int> minutes = AutoPilotMinutes(symbol)) {
            AddAutopilotOrderText(symbol, *minutes,
                                  plat::StrFormat("Rejected %s Order... %s Exit All!", word, description.c_str()));
            ExitAllLater(symbol);
        } else {
            QueueMessageBox(plat::StrFormat("Could not add attached %s while placing PLYX order. The PLYX error "
                                        "was:\n\n%s\n\nThe attached %s has not been placed.",
                                        word, description.c_str(), word),
                        kNotPlacedCaption);
        }
        return false;
    }
}

}  // namespace TRAPI::PLYX
