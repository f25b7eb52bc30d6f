// A symbol's open positions and working orders as a whole: the watch-list
// cells, the end of automatic trailing, and exit-all.

#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/LocaleDateText.h"
#include "foundation/TimeZones.h"
#include "marketdata/BaseData.h"
#include "platform/StrFormat.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

namespace {

// Each position with a non-zero volume adds one of the long or short marks to the position cell.
// The profit cell takes one of the profit or loss marks by the sign of the sum.
constexpr const char* kLongMark = "~io>i~Long ";
constexpr const char* kShortMark = "~io<i~Short ";
constexpr const char* kProfitMark = "~io>i~$ ";
constexpr const char* kLossMark = "~io<i~$ ";

// The column numbers as GetPositionCellText receives them, 0 to 7 in this order; any other column
// gives an empty cell.
enum WatchColumn { kSymbol, kPosition, kProfit, kTime, kOpen, kHigh, kLow, kClose };

// The positions of the account in the contract named.
std::vector<std::shared_ptr<GVXAPICOM::GvxPosition>> PositionsIn(const GVXAPICOM::GvxAccount& account,
                                                                 const std::string& contractName) {
    // Null entries and positions without a contract are skipped, and the account's order is kept.
    std::vector<std::shared_ptr<GVXAPICOM::GvxPosition>> found;
    for (const std::shared_ptr<GVXAPICOM::GvxPosition>& position : account.Positions()) {
        const std::shared_ptr<GVXAPICOM::GvxContract> contract = position ? position->Contract() : nullptr;
        if (contract && contract->Name() == contractName) {
            found.push_back(position);
        }
    }
    return found;
}

}  // namespace

// The row is an index into m_watchList in its key order. The cell is empty when order charts are
// off, the row is out of range, or the broker knows no contract for the row's symbol.
std::string apiGVX::GetPositionCellText(int row, int column) {
    if (!GetOrderCharts()) {
        return std::string();
    }
    std::string symbol;
    {
        Guard lock(m_watchLock);
        // The bounds check and the copy of the symbol happen under m_watchLock, and the lock is
        // released before any broker lookup.
        if (row < 0 || row >= static_cast<int>(m_watchList.size())) {
            return std::string();
        }
        // std::next steps through the map, so reaching a row costs as many steps as its index.
        symbol = std::next(m_watchList.begin(), row)->first;
    }
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(symbol);
    if (!contract) {
        return std::string();
    }
    // A lambda, so the account is looked up only for the position and profit columns.
    const auto account = [&]() -> std::shared_ptr<GVXAPICOM::GvxAccount> {
        const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
        return api ? FindDraftAccount(*api) : nullptr;
    };
    switch (column) {
        case kSymbol:
            return contract->Description() + ": " + contract->Name();
        case kPosition: {
            const std::shared_ptr<GVXAPICOM::GvxAccount> held = account();
            if (!held) {
                return std::string();
            }
            std::string marks;
            int total = 0;
            for (const std::shared_ptr<GVXAPICOM::GvxPosition>& position :
                 PositionsIn(*held, contract->Name())) {
                // Flat positions add neither a mark nor volume. Short volumes are subtracted, so
                // the total is the sum of absolute sizes: positions of +2 and -3 give the long
                // mark, the short mark and "5".
                const int volume = position->Net().Volume();
                if (volume > 0) {
                    marks += kLongMark;
                    total += volume;
                } else if (volume < 0) {
                    marks += kShortMark;
                    total -= volume;
                }
            }
            // The cell stays empty when every position in the contract is flat.
            return total > 0 ? marks + std::to_string(total) : std::string();
        }
        case kProfit: {
            const std::shared_ptr<GVXAPICOM::GvxAccount> held = account();
            if (!held) {
                return std::string();
            }
            double sum = 0.0;
            for (const std::shared_ptr<GVXAPICOM::GvxPosition>& position :
                 PositionsIn(*held, contract->Name())) {
                // The profit of flat positions is left out of the sum.
                if (position->Net().Volume() != 0) {
                    sum += position->Profit();
                }
            }
            // A sum of exactly zero shows nothing, not "0.00".
            if (sum == 0.0) {
                return std::string();
            }
            // A sum of -12.5 gives the loss mark followed by "-12.50".
            return (sum > 0.0 ? kProfitMark : kLossMark) + plat::StrFormat("%.2f", sum);
        }
        case kTime:
        case kOpen:
        case kHigh:
        case kLow:
        case kClose: {
            const std::shared_ptr<GVXAPICOM::GvxPrice> price = contract->CurrentPrice();
            if (!price) {
                return std::string();
            }
            if (column == kTime) {
                return foundation::FormatLocaleDateTime(
                    UtcToZoneTime(price->LastTime(), GetDisplayTimeZone()));
            }
            // A negative decimal count falls back to 2, as in GetPriceDecimals.
            const int decimals = contract->Decimals() < 0 ? 2 : contract->Decimals();
            // kClose shows the last traded price.
            const double value = column == kOpen   ? price->Open()
                                 : column == kHigh ? price->High()
                                 : column == kLow  ? price->Low()
                                                   : price->LastPrice();
            return plat::StrFormat("%.*f", decimals, value);
        }
        default:
            return std::string();
    }
}

void apiGVX::StopTrailingOrders(const std::string& symbol) {
    // The base class runs first, and then the broker's own leg kinds are cleared.
    TradingApi::StopTrailingOrders(symbol);
    std::map<std::string, std::shared_ptr<Order>> orders;
    CollectOrders(orders, symbol, 24);
    bool positionsChanged = false;
    bool ordersChanged = false;
    for (const auto& [key, order] : orders) {
        // A filled order stands for a position. It trails while it has a stop price and a non-zero
        // first leg kind. A working order trails when it is a stop order with a non-zero first leg
        // kind.
        const bool position = order->IsFilledAt(plat::OleDate());
        const bool trails = position ? order->GetStopPrice() > 0.0 && order->GetLegKind(0) != 0
                                     : order->GetOrderKind() == static_cast<int>(OrderKind::Stop) &&
                                           order->GetLegKind(0) != 0;
        if (!trails) {
            continue;
        }
        // Clearing the local leg alone would not last. Setting the tag's firstKind to 0 as well is
        // what keeps the next refresh from bringing the leg back.
        order->SetLegKind(0, 0);
        // The leg comes back from the tag on the next refresh.
        if (const std::shared_ptr<GVXAPICOM::GvxOrder> brokerOrder = FindBrokerOrder(order->GetId())) {
            Guard lock(m_orderTagsLock);
            if (const auto found = m_orderTags.find(TagOf(*brokerOrder)); found != m_orderTags.end()) {
                found->second.firstKind = 0;
            }
        }
        (position ? positionsChanged : ordersChanged) = true;
    }
    // Only the table that changed is refreshed, and one notification covers both.
    if (positionsChanged) {
        RefreshPositions();
    }
    if (ordersChanged) {
        RefreshOrders();
    }
    if (positionsChanged || ordersChanged) {
        NotifyOrdersChanged(std::string());
    }
    // The account window is notified whenever the working-orders table is selected, even if no
    // order trailed.
    if (AcctTables().Selected() == kWorkingOrdersTable) {
        NotifyAccountWindow();
    }
}

void apiGVX::ExitAll(const std::string& symbol, int mode) {
    // m_exitState maps mode 3 to 2, mode 2 to 3 and every other mode to 1. Modes 0 and 3 close
    // positions and modes 0 and 2 delete orders, so any other mode only reaches the base ExitAll.
    // An empty symbol means every symbol.
    m_exitState = mode == 3 ? 2 : mode == 2 ? 3 : 1;
    m_exitSymbol = symbol;

    // The keys are collected under the locks and the orders sent without
    // them: closing may show boxes, and the events that follow rebuild the
    // maps. Positions go by key, as two positions may share an id.
    std::vector<std::string> positionKeys;
    if (mode == 0 || mode == 3) {
        Guard lock(m_positionsLock);
        for (const auto& [key, record] : m_positions) {
            // Closed position records are skipped. Orders are taken whatever their state.
            if (!record.IsClosed() && (symbol.empty() || record.symbol == symbol)) {
                positionKeys.push_back(key);
            }
        }
    }
    std::vector<std::string> orderIds;
    if (mode == 0 || mode == 2) {
        Guard lock(m_ordersLock);
        for (const auto& [id, record] : m_orders) {
            if (symbol.empty() || record.symbol == symbol) {
                orderIds.push_back(id);
            }
        }
    }
    if (!positionKeys.empty()) {
        // Sent only after both locks are released, as the comment above explains.
        ClosePositions(positionKeys);
    }
    if (!orderIds.empty()) {
        DeleteOrders(orderIds, 1);
    }

    // These counts are what was requested, not what the broker confirmed.
    const int filled = static_cast<int>(positionKeys.size());
    const int entries = static_cast<int>(orderIds.size());
    // Autopilot text is added only for one named symbol whose data is auto-traded. Two positions
    // and one order give "Exit All(2 filled, 1 entry) Orders."
    if (!symbol.empty() && (filled > 0 || entries > 0)) {
        const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
        if (set && set->IsAutoTraded()) {
            AddAutopilotOrderText(symbol, SmallestDrawnInterval(*set),
                                  plat::StrFormat("Exit All(%d filled, %d entry) Orders.", filled, entries));
        }
    }
    TradingApi::ExitAll(symbol, mode);
    NotifyAccountWindow();
}

}  // namespace TRAPI::GVX
