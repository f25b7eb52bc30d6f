/*
 * Gathers this backend's local orders, working orders, open trades and closed trades into one
 * id-keyed map for the trading core. It also adds its trailing records to the core's counts,
 * switches their trailing off per symbol, and lists symbols for the account table filter. Each
 * source has its own lock, taken only while that source is read and released before the next is
 * taken. A bit mask picks the sources, and an empty symbol matches every record.
 */
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "trading/backends/plyx/apiPLYX.h"

namespace TRAPI::PLYX {

namespace {

constexpr int kAllRecords = 0x1;
constexpr int kLocalOrders = 0x4;
constexpr int kWorkingOrders = 0x8;
constexpr int kOpenTrades = 0x10;
constexpr int kClosedTrades = 0x20;

// A mask holding kAllRecords selects every source, otherwise only its own bit does: 0x18 picks
// working orders and open trades, 0x1 picks all four, and 0 picks none.
bool Selects(int mask, int bit) {
    return (mask & (bit | kAllRecords)) != 0;
}

bool OfSymbol(const Order& record, const std::string& symbol) {
    return symbol.empty() || record.GetSymbol() == symbol;
}

// A second copy of a closed trade that stands for the fill that closed it.
PLYX_CTrade ClosingRecordOf(const PLYX_CTrade& trade) {
    PLYX_CTrade closing = trade;
    closing.BS = trade.BS == "B" ? "S" : "B";
    closing.Open = trade.Close;
    closing.OpenTime = trade.CloseTime;
    return closing;
}

}  // namespace

// Clears the output first, so a mask that selects nothing returns 0. All sources share one map
// keyed by id, read in the order local, working, open, closed, so a later source overwrites an
// earlier record with the same id. Each entry is a fresh shared copy that callers can read without
// a lock.
int apiPLYX::CollectOrders(std::map<std::string, std::shared_ptr<Order>>& orders, const std::string& symbol,
                           int kindsMask) {
    orders.clear();
    // One source at a time, each under its own lock only while it is copied.
    if (Selects(kindsMask, kLocalOrders)) {
        LocalOrders().Walk(std::string(), [&](const Order_Local& order) {
            if (OfSymbol(order, symbol)) {
                orders[order.GetId()] = std::make_shared<Order_Local>(order);
            }
        });
    }
    if (Selects(kindsMask, kWorkingOrders)) {
        Guard guard(m_OrdersLock);
        for (const auto& [id, order] : m_Orders) {
            if (OfSymbol(order, symbol)) {
                orders[id] = std::make_shared<PLYX_Order>(order);
            }
        }
    }
    if (Selects(kindsMask, kOpenTrades)) {
        Guard guard(m_OpenTradesLock);
        for (const auto& [id, trade] : m_OpenTrades) {
            if (OfSymbol(trade, symbol)) {
                orders[id] = std::make_shared<PLYX_Trade>(trade);
            }
        }
    }
    if (Selects(kindsMask, kClosedTrades)) {
        Guard guard(m_ClosedTradesLock);
        for (const auto& [id, trade] : m_ClosedTrades) {
            if (OfSymbol(trade, symbol)) {
                // Each closed trade adds two entries, under its own id and under its CloseOrderID,
                // so the count can exceed the number of records read.
                orders[id] = std::make_shared<PLYX_CTrade>(trade);
                // The fill that closed it, shown at its own side, price and time.
                orders[trade.CloseOrderID] = std::make_shared<PLYX_CTrade>(ClosingRecordOf(trade));
            }
        }
    }
    return static_cast<int>(orders.size());
}

// Keeps the trading core's total and adds one to count for each open trade with a nonzero leg 0
// kind and each working order with a nonzero leg 0 or leg 1 kind. Returns true if the core
// reported any or any such record was found.
bool apiPLYX::CountOrders(int& total, int& count) {
    bool any = TradingApi::CountOrders(total, count);
    // Working orders and trades that trail add to the trailing count only.
    {
        Guard guard(m_OpenTradesLock);
        for (const auto& [id, trade] : m_OpenTrades) {
            if (trade.GetLegKind(0) != 0) {
                ++count;
                any = true;
            }
        }
    }
    Guard guard(m_OrdersLock);
    for (const auto& [id, order] : m_Orders) {
        if (order.GetLegKind(0) != 0 || order.GetLegKind(1) != 0) {
            ++count;
            any = true;
        }
    }
    return any;
}

// Symbols are matched exactly here, so an empty symbol touches only records whose symbol is empty.
// Listeners hear of a change only if a leg was cleared, but the account window is refreshed
// whenever the working orders table is shown.
void apiPLYX::StopTrailingOrders(const std::string& symbol) {
    TradingApi::StopTrailingOrders(symbol);
    bool changed = false;
    {
        Guard guard(m_OrdersLock);
        for (auto& [id, order] : m_Orders) {
            if (order.GetSymbol() == symbol && order.GetOrderKind() == static_cast<int>(OrderKind::Stop) &&
                order.GetLegKind(0) != 0) {
                order.SetLegKind(0, 0);
                changed = true;
            }
        }
    }
    {
        Guard guard(m_OpenTradesLock);
        for (auto& [id, trade] : m_OpenTrades) {
            if (trade.GetSymbol() == symbol && trade.GetStopPrice() > 0.0 && trade.GetLegKind(0) != 0) {
                trade.SetLegKindValue(0, 0, 0);
                changed = true;
            }
        }
    }
    if (changed) {
        NotifyOrdersChanged(std::string());
    }
    if (GetSelectedAcctTable() == kWorkingOrdersTable) {
        NotifyAccountWindow();
    }
}

// Open trades supply the symbols for the open orders table and closed trades for the closed orders
// table; any other table gives an empty list. The set removes duplicates and sorts the symbols.
std::vector<std::string> apiPLYX::GetAcctTableFilters() {
    std::set<std::string> symbols;
    const int shown = GetSelectedAcctTable();
    if (shown == kOpenOrdersTable) {
        Guard guard(m_OpenTradesLock);
        for (const auto& [id, trade] : m_OpenTrades) {
            symbols.insert(trade.GetSymbol());
        }
    } else if (shown == kClosedOrdersTable) {
        Guard guard(m_ClosedTradesLock);
        for (const auto& [id, trade] : m_ClosedTrades) {
            symbols.insert(trade.GetSymbol());
        }
    }
    return {symbols.begin(), symbols.end()};
}

}  // namespace TRAPI::PLYX
