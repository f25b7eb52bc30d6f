// The event thread's handlers of the "Orders", "Trades" and "Closed Trades"
// tables: they keep the three caches current, fold the two orders of an OCO
// pair into one record, give new orders and trades the legs, stops and
// limits remembered for them, drop the local placeholders the runtime's
// orders replace, and tell the windows once per changed symbol and batch.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/LocaleDateText.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/TimeZones.h"
#include "marketdata/BaseData.h"
#include "platform/ComError.h"
#include "platform/StrFormat.h"
#include "trading/backends/plyx/apiPLYX.h"

namespace TRAPI::PLYX {

namespace {

bool IsStopOrder(const Order& order) {
    return order.GetOrderKind() == static_cast<int>(OrderKind::Stop);
}

}  // namespace

std::int32_t apiPLYX::LotsOf(std::int32_t units) {
    const int lotSize = GetLotSize();
    return lotSize > 0 ? units / lotSize : units;
}

void apiPLYX::NotifyAccountWindowShowing(std::initializer_list<int> tables) {
    const int shown = GetSelectedAcctTable();
    for (const int table : tables) {
        if (table == shown) {
            NotifyAccountWindow();
            return;
        }
    }
}

void apiPLYX::RemovePlaceholder(const std::vector<std::string>& runtimeIds) {
    // The trading core's orders lock first: placement holds it from sending
    // the order until the order's id and remembered stops are stored, so an
    // event that overtakes it waits here and then finds them.
    std::lock_guard localLock(LocalOrders().Mutex());
    std::string localId;
    {
        Guard lock(m_LocalOrderIdsLock);
        for (const std::string& id : runtimeIds) {
            if (const auto found = m_LocalOrderIds.find(id); !id.empty() && found != m_LocalOrderIds.end()) {
                localId = found->second;
                m_LocalOrderIds.erase(found);
                break;
            }
        }
    }
    if (!localId.empty()) {
        LocalOrders().Erase(localId);
    }
}

void apiPLYX::ApplyTrailRecord(PLYX_Order& order, const std::string& id) {
    Guard lock(m_TrailLock);
    const auto found = m_TrailRecords.find(id);
    if (found == m_TrailRecords.end() || found->second.Applied) {
        return;
    }
    TrailRecord& record = found->second;
    for (const int leg : {0, 1}) {
        order.SetLegKind(leg, record.LegKind[leg]);
        order.SetLegAmount(leg, record.LegPrice[leg]);
        order.SetLegTimeFrame(leg, record.LegIndex[leg]);
    }
    record.Applied = true;
}

void apiPLYX::AutoPilotFillLine(const FillLine& fill) {
    const std::optional<int> minutes = AutoPilotMinutes(fill.symbol);
    if (!minutes) {
        return;
    }
    const std::string when = foundation::FormatLocaleDateTime(UtcToZoneTime(fill.time, GetDisplayTimeZone()));
    const char* side = fill.buy ? "Buy" : "Sell";
    const int decimals = GetPriceDecimals(fill.symbol);
    AddAutopilotSignal(fill.symbol, *minutes,
                       fill.offset ? plat::StrFormat("Order Offset Filled %s-%s: [%s %d @ %.*f at %s]", fill.symbol.c_str(),
                                                     fill.id.c_str(), side, fill.lots, decimals, fill.price, when.c_str())
                                   : plat::StrFormat("Order Filled %s-%s: [%s %d @ %.*f at %s]", fill.symbol.c_str(),
                                                     fill.id.c_str(), side, fill.lots, decimals, fill.price, when.c_str()));
}

void apiPLYX::HandleOrdersEvent(PLYXRT::PlyxTable& table, int kind, const std::string& rowId, EventBatch& batch) {
    ++batch.ordersHandled;
    Guard lock(m_OrdersLock);
    std::string symbol;
    try {
        if (table.GetRowCount() <= 0) {
            m_Orders.clear();
            DataChange(std::string(), true);
            NotifyAccountWindowShowing({kWorkingOrdersTable});
            return;
        }
        switch (kind) {
            case PLYXRT::kEventAdd:
                symbol = AddOrder(table, rowId);
                break;
            case PLYXRT::kEventChange:
                symbol = ChangeCachedOrder(table, rowId);
                break;
            case PLYXRT::kEventRemove:
                symbol = RemoveCachedOrder(rowId);
                break;
            default:
                break;
        }
    } catch (const plat::ComError&) {
        // The symbol as far as it was known is reported below.
    }
    if (kind == PLYXRT::kEventAdd || kind == PLYXRT::kEventChange || kind == PLYXRT::kEventRemove) {
        batch.orderSymbols[symbol] = true;
    }
    if (batch.ordersHandled == batch.ordersEvents) {
        for (const auto& [changed, flag] : batch.orderSymbols) {
            DataChange(changed, flag);
        }
        NotifyAccountWindowShowing({kWorkingOrdersTable});
    }
}

std::string apiPLYX::AddOrder(PLYXRT::PlyxTable& table, const std::string& rowId) {
    PLYX_Order added;
    added.ReadRow(table.FindRow("OrderID", PLYXRT::PlyxCell(rowId)));
    // The second member of an OCO pair folds into the first: the pair is
    // cached as one order carrying both prices.
    if (FoldIntoPartner(added, std::string())) {
        return std::string();
    }
    PLYX_Order& order = m_Orders[rowId] = added;
    order.Lot = LotsOf(order.Lot);
    ConvertBrokerTime(order.Time, false);
    RemovePlaceholder({rowId});
    ApplyTrailRecord(order, rowId);
    std::optional<PendingStopLimit> pending;
    {
        Guard pendingLock(m_PendingStopLimitLock);
        if (const auto found = m_PendingStopLimits.find(rowId);
            found != m_PendingStopLimits.end() && !found->second.FromMarketOrder) {
            pending = found->second;
            m_PendingStopLimits.erase(found);
        }
    }
    // Entry orders take the limit first; a market order's stop and limit
    // wait for its trade.
    if (pending && !m_Fifo) {
        if (pending->LimitRate != 0.0) {
            AttachStopLimit(order.Instrument, false, rowId, pending->LimitRate, false);
        }
        if (pending->StopRate != 0.0) {
            AttachStopLimit(order.Instrument, true, rowId, pending->StopRate, false);
        }
    }
    return order.GetSymbol();
}

bool apiPLYX::FoldIntoPartner(const PLYX_Order& member, const std::string& ownKey) {
    if (member.OCOBulkID == 0) {
        return false;
    }
    for (auto& [key, cached] : m_Orders) {
        if (key == ownKey || cached.OCOBulkID != member.OCOBulkID) {
            continue;
        }
        if (IsStopOrder(cached)) {
            cached.OcoLimitOrderID = member.OrderID;
            cached.Limit = member.Rate;
        } else {
            cached.OcoStopOrderID = member.OrderID;
            cached.Stop = member.Rate;
            if (!ownKey.empty()) {
                // The stop member was cached on its own and has its legs.
                for (const int leg : {0, 1}) {
                    cached.SetLegKind(leg, member.LegKind[leg]);
                    cached.SetLegAmount(leg, member.LegPrice[leg]);
                    cached.SetLegTimeFrame(leg, member.LegIndex[leg]);
                }
            }
            ApplyTrailRecord(cached, member.OrderID);
        }
        return true;
    }
    return false;
}

std::string apiPLYX::ChangeCachedOrder(PLYXRT::PlyxTable& table, const std::string& rowId) {
    const std::shared_ptr<PLYXRT::PlyxRow> row = table.FindRow("OrderID", PLYXRT::PlyxCell(rowId));
    if (const auto found = m_Orders.find(rowId); found != m_Orders.end()) {
        // Read into a copy: a row that fails half-way leaves the record whole.
        PLYX_Order order = found->second;
        order.ReadRow(row);
        order.Lot = LotsOf(order.Lot);
        ConvertBrokerTime(order.Time, false);
        // Joined in a group after both members were reported: the pair
        // becomes one record as when the second member arrives grouped.
        if (!found->second.IsOco() && FoldIntoPartner(order, rowId)) {
            m_Orders.erase(found);
            return order.GetSymbol();
        }
        found->second = order;
        return order.GetSymbol();
    }
    // A member folded into its partner: the partner carries its price.
    PLYX_Order changed;
    changed.ReadRow(row);
    if (changed.OCOBulkID != 0) {
        for (auto& [key, cached] : m_Orders) {
            if (cached.OCOBulkID != changed.OCOBulkID) {
                continue;
            }
            if (IsStopOrder(cached) && cached.OcoLimitOrderID == changed.OrderID) {
                cached.Limit = changed.Rate;
            } else if (!IsStopOrder(cached) && cached.OcoStopOrderID == changed.OrderID) {
                cached.Stop = changed.Rate;
            }
            break;
        }
    }
    return changed.GetSymbol();
}

std::string apiPLYX::RemoveCachedOrder(const std::string& rowId) {
    if (const auto found = m_Orders.find(rowId); found != m_Orders.end()) {
        const std::string symbol = found->second.GetSymbol();
        m_Orders.erase(found);
        return symbol;
    }
    // The folded member of a pair went: the pair goes with it.
    for (auto it = m_Orders.begin(); it != m_Orders.end(); ++it) {
        const PLYX_Order& cached = it->second;
        const std::string& partner = IsStopOrder(cached) ? cached.OcoLimitOrderID : cached.OcoStopOrderID;
        if (cached.IsOco() && cached.OCOBulkID != 0 && partner == rowId) {
            const std::string symbol = cached.GetSymbol();
            m_Orders.erase(it);
            return symbol;
        }
    }
    return std::string();
}

void apiPLYX::HandleTradesEvent(PLYXRT::PlyxTable& table, int kind, const std::string& rowId, EventBatch& batch) {
    ++batch.tradesHandled;
    std::optional<FillLine> fill;
    std::unique_lock<Lock> lock(m_OpenTradesLock);
    std::string symbol;
    const bool flag = kind != PLYXRT::kEventChange;
    try {
        if (table.GetRowCount() <= 0) {
            m_OpenTrades.clear();
            DataChange(std::string(), true);
            NotifyAccountWindowShowing({kOpenOrdersTable});
            return;
        }
        if (kind == PLYXRT::kEventChange || kind == PLYXRT::kEventAdd) {
            PLYX_Trade& trade = StoreTrade(table, rowId, symbol);
            if (kind == PLYXRT::kEventAdd) {
                fill = OnTradeAdded(trade);
            }
        } else if (const auto found = m_OpenTrades.find(rowId); found != m_OpenTrades.end()) {
            symbol = found->second.GetSymbol();
            m_OpenTrades.erase(found);
        }
    } catch (const plat::ComError&) {
        // The symbol as far as it was known is reported below.
    }
    batch.tradeSymbols[symbol] = flag;
    if (batch.tradesHandled == batch.tradesEvents) {
        for (const auto& [changed, changedFlag] : batch.tradeSymbols) {
            DataChange(changed, changedFlag);
        }
        NotifyAccountWindowShowing({kOpenOrdersTable, kWorkingOrdersTable});
        PostToSymbolList(RWM_API_CHARTS_LIST, symbol, 0);
    }
    lock.unlock();
    // The Auto Pilot line reads the offers: written once the trades lock is
    // released, which the offers lock must never be taken inside.
    if (fill) {
        AutoPilotFillLine(*fill);
    }
}

PLYX_Trade& apiPLYX::StoreTrade(PLYXRT::PlyxTable& table, const std::string& rowId, std::string& symbol) {
    const std::shared_ptr<PLYXRT::PlyxRow> row = table.FindRow("TradeID", PLYXRT::PlyxCell(rowId));
    // Read into a copy: a row that fails half-way leaves no half record.
    const auto found = m_OpenTrades.find(rowId);
    PLYX_Trade trade = found != m_OpenTrades.end() ? found->second : PLYX_Trade();
    trade.ReadRow(row);
    trade.Lot = LotsOf(trade.Lot);
    symbol = trade.GetSymbol();
    ConvertBrokerTime(trade.Time, false);
    return m_OpenTrades[rowId] = trade;
}

apiPLYX::FillLine apiPLYX::OnTradeAdded(PLYX_Trade& trade) {
    const std::string tradeId = trade.TradeID;
    RemovePlaceholder({tradeId, trade.OpenOrderID});
    {
        // Legs kept under the trade itself are its own; those kept under the
        // order that opened it are that order's stop leg.
        Guard trailLock(m_TrailLock);
        auto found = m_TrailRecords.find(tradeId);
        int leg = 0;
        if (found == m_TrailRecords.end()) {
            found = m_TrailRecords.find(trade.OpenOrderID);
            leg = 1;
        }
        if (found != m_TrailRecords.end()) {
            trade.SetLegKindValue(0, found->second.LegKind[leg], 0);
            trade.SetLegAmount(0, found->second.LegPrice[leg]);
            trade.SetLegTimeFrame(0, found->second.LegIndex[leg]);
            m_TrailRecords.erase(found);
        }
    }
    std::optional<PendingStopLimit> pending;
    {
        Guard pendingLock(m_PendingStopLimitLock);
        if (const auto found = m_PendingStopLimits.find(trade.OpenOrderID);
            found != m_PendingStopLimits.end() && found->second.FromMarketOrder) {
            pending = found->second;
            m_PendingStopLimits.erase(found);
        }
    }
    // A trade takes its stop first.
    if (pending && !m_Fifo) {
        if (pending->StopRate != 0.0) {
            AttachStopLimit(trade.Instrument, true, tradeId, pending->StopRate, true);
        }
        if (pending->LimitRate != 0.0) {
            AttachStopLimit(trade.Instrument, false, tradeId, pending->LimitRate, true);
        }
    }
    return FillLine{false, trade.Instrument, tradeId, trade.IsBuy(), trade.Lot,
                    trade.Open, trade.Time};
}

void apiPLYX::HandleClosedTradesEvent(PLYXRT::PlyxTable& table, int kind, const std::string& rowId) {
    std::optional<FillLine> fill;
    std::unique_lock<Lock> lock(m_ClosedTradesLock);
    std::string symbol;
    try {
        if (kind == PLYXRT::kEventAdd || kind == PLYXRT::kEventChange) {
            const std::shared_ptr<PLYXRT::PlyxRow> row = table.FindRow("TradeID", PLYXRT::PlyxCell(rowId));
            const auto found = m_ClosedTrades.find(rowId);
            PLYX_CTrade closed = found != m_ClosedTrades.end() ? found->second : PLYX_CTrade();
            closed.ReadRow(row);
            closed.Lot = LotsOf(closed.Lot);
            symbol = closed.GetSymbol();
            ConvertBrokerTime(closed.OpenTime, false);
            ConvertBrokerTime(closed.CloseTime, false);
            m_ClosedTrades[rowId] = closed;
            RemovePlaceholder({rowId, closed.OpenOrderID, closed.CloseOrderID});
            if (kind == PLYXRT::kEventAdd) {
                // The closing side is the opposite of the trade's.
                fill = FillLine{true, symbol, closed.CloseOrderID,
                                !closed.IsBuy(), closed.Lot, closed.Close, closed.CloseTime};
            }
        } else if (const auto found = m_ClosedTrades.find(rowId); found != m_ClosedTrades.end()) {
            symbol = found->second.GetSymbol();
        }
    } catch (const plat::ComError&) {
        // Reported below like any other closed trade event.
    }
    DataChange(symbol, true);
    NotifyAccountWindowShowing({kClosedOrdersTable});
    lock.unlock();
    if (fill) {
        AutoPilotFillLine(*fill);
    }
}

}  // namespace TRAPI::PLYX
