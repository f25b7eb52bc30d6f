/*
 * Builds the text shown in the account tables from the backend's order and position maps. The four
 * tables are pending local orders, working orders, open positions, and closed positions followed
 * by rejected orders. A caller asks OrderTableRowCount for the number of rows, then
 * OrderTableCellText for each cell, which passes the request to one method per table. That method
 * finds the row's record, copies it out under the lock that guards it, and formats the fields
 * after the lock is released. The count and the lookup apply the same filters and orderings, so a
 * change to one must be matched in the other. Unknown tables, rows, columns or contracts give
 * empty text.
 */
#include <string>
#include <vector>

#include "foundation/Formatting.h"
#include "platform/StrFormat.h"
#include "trading/backends/gvx/GvxCellTexts.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {
namespace {

// Table id of the pending local orders. Their rows show a fixed WAITING state and a one-letter
// side.
constexpr int kLocalOrdersTable = 3;

const char* BuySell(bool buy) {
    return buy ? "Buy" : "Sell";
}

// Quantities go through the broker price formatter with zero decimals, so a quantity of 3 shows
// with no fraction part.
std::string QuantityText(std::int32_t quantity) {
    return FormatBrokerPrice(static_cast<double>(quantity), 0);
}

// The kind abbreviation a rejected order shows; Market If Touched has none
// there.
std::string RejectedKindText(int kind) {
    return kind == static_cast<int>(OrderKind::MarketIfTouched) ? std::string() : OrderKindText(kind, false);
}

}  // namespace

// Gives empty text when the symbol has no known contract. Otherwise it uses the contract's own
// price text, so each contract keeps its own price format.
std::string apiGVX::PriceText(const std::string& symbol, double price) {
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(symbol);
    return contract ? plat::StrFormat("%s", contract->PriceToText(price).c_str()) : std::string();
}

std::string apiGVX::ContractDescription(const std::string& symbol) {
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(symbol);
    return contract ? contract->Description() : std::string();
}

// Gives empty text when no last price is known for the symbol.
std::string apiGVX::LastPriceText(const std::string& symbol) {
    const std::optional<double> last = LastPriceOf(symbol);
    return last ? PriceText(symbol, *last) : std::string();
}

// With no filter set every record passes. Otherwise only records whose symbol equals the filter
// exactly pass.
bool apiGVX::PassesTableFilter(const Order& record) {
    const std::string filter = GetAcctTableFilter();
    return filter.empty() || record.GetSymbol() == filter;
}

std::string apiGVX::FilteredSymbolText(const std::string& symbol) {
    // Whenever a filter is set, the symbol gets a leading "* ", so "ES" shows as "* ES".
    return GetAcctTableFilter().empty() ? symbol : "* " + symbol;
}

// Counts rows by the same rules the cell methods use to find them. If the two disagree, rows shift
// or come out blank.
int apiGVX::OrderTableRowCount(int table) {
    switch (table) {
        case kLocalOrdersTable:
            return static_cast<int>(LocalOrders().Size());
        case kWorkingOrdersTable: {
            // Both locks are held so the local count and the broker count come from one state.
            // RefreshOrders replaces m_orders under the same locks.
            Guard orders(m_ordersLock);
            std::lock_guard local(LocalOrders().Mutex());
            int count = static_cast<int>(LocalOrders().Size() + m_orders.size());
            // Each OCO broker order adds one extra row for its second leg. For example, 2 local
            // orders and 3 broker orders, 1 of them OCO, give 6 rows.
            for (const auto& [key, order] : m_orders) {
                count += order.IsOco() ? 1 : 0;
            }
            return count;
        }
        case kOpenOrdersTable: {
            int count = 0;
            // Counts only positions that pass the filter and have no closed lots, the same test
            // OpenPositionCellText uses.
            for (const GVX_Position& position : CopyPositions()) {
                count += PassesTableFilter(position) && position.closedCount == 0 ? 1 : 0;
            }
            return count;
        }
        case kClosedOrdersTable: {
            // Closed positions and rejected orders share this table. Each list is filtered and
            // counted under its own lock, one after the other.
            int count = 0;
            {
                Guard guard(m_closedLock);
                for (const auto& [key, position] : m_closedPositions) {
                    count += PassesTableFilter(position) ? 1 : 0;
                }
            }
            Guard guard(m_rejectedLock);
            for (const auto& [key, order] : m_rejectedOrders) {
                count += PassesTableFilter(order) ? 1 : 0;
            }
            return count;
        }
        default:
            return 0;
    }
}

// Walks every local order and keeps a copy of the row-th one visited; the walk continues past the
// match. A row beyond the end leaves the result empty.
std::optional<Order_Local> apiGVX::LocalOrderAt(int row) {
    std::optional<Order_Local> found;
    int index = 0;
    LocalOrders().Walk(std::string(), [&](Order_Local& order) {
        if (index++ == row) {
            found = order;
        }
    });
    return found;
}

std::string apiGVX::OrderTableCellText(int table, int row, int column) {
    // A negative row gives empty text for every table.
    if (row < 0) {
        return std::string();
    }
    switch (table) {
        case kLocalOrdersTable:
            return LocalOrderCellText(row, column);
        case kWorkingOrdersTable:
            return WorkingOrderCellText(row, column);
        case kOpenOrdersTable:
            return OpenPositionCellText(row, column);
        case kClosedOrdersTable:
            return ClosedOrderCellText(row, column);
        default:
            return std::string();
    }
}

std::string apiGVX::LocalOrderCellText(int row, int column) {
    const std::optional<Order_Local> order = LocalOrderAt(row);
    if (!order) {
        return std::string();
    }
    // The entry point supplies the time, quantity and price columns.
    const OrderPoint entry = order->GetEntryPoint();
    switch (column) {
        case 0:
            return order->GetId();
        case 1:
            return order->GetSymbol();
        case 2:
            return ZoneDateTimeText(entry.dateTime, GetDisplayTimeZone());
        case 3:
            return "WAITING";
        case 4:
            return order->IsBuy() ? "B" : "S";
        case 5:
            return QuantityText(entry.quantity);
        case 6:
            return OrderKindText(order->GetOrderKind(), false);
        case 7:
            return PriceText(order->GetSymbol(), entry.price);
        case 8:
            return PriceText(order->GetSymbol(), order->GetLimitPrice());
        case 10:
            return PriceText(order->GetSymbol(), order->GetStopPrice());
        default:
            return std::string();
    }
}

std::string apiGVX::WorkingOrderCellText(int row, int column) {
    // Three blocks of rows: the local orders, the broker's orders, then the
    // second leg of each broker order of an OCO pair.
    std::optional<Order_Local> local;
    std::optional<GVX_Order> broker;
    bool secondLeg = false;
    {
        Guard orders(m_ordersLock);
        std::lock_guard localLock(LocalOrders().Mutex());
        const int localCount = static_cast<int>(LocalOrders().Size());
        const int brokerCount = static_cast<int>(m_orders.size());
        if (row < localCount) {
            local = LocalOrderAt(row);
        } else if (row < localCount + brokerCount) {
            // std::next steps through the map in key order, which matches the order in which the
            // rows were counted.
            broker = std::next(m_orders.begin(), row - localCount)->second;
        } else {
            // For example, with 2 local and 3 broker orders, row 5 gives pairs 0, which selects
            // the first OCO order in key order.
            int pairs = row - localCount - brokerCount;
            for (const auto& [key, order] : m_orders) {
                if (order.IsOco() && pairs-- == 0) {
                    broker = order;
                    secondLeg = true;
                    break;
                }
            }
        }
    }
    // The record has already been copied out, so formatting runs without holding either lock.
    if (local) {
        const OrderPoint entry = local->GetEntryPoint();
        switch (column) {
            case 0:
                return local->GetId();
            case 1:
                return local->GetSymbol();
            case 2:
                return ContractDescription(local->GetSymbol());
            case 3:
                return ZoneDateTimeText(entry.dateTime, GetDisplayTimeZone());
            case 4:
                return BuySell(local->IsBuy());
            case 5:
                return QuantityText(entry.quantity);
            case 6:
                return OrderKindText(local->GetOrderKind(), false);
            case 7:
                return PriceText(local->GetSymbol(), entry.price);
            case 8:
                return LastPriceText(local->GetSymbol());
            case 9:
                return "Local Order";
            default:
                return std::string();
        }
    }
    if (!broker) {
        return std::string();
    }
    const bool stopOrder = broker->GetOrderKind() == static_cast<int>(OrderKind::Stop);
    switch (column) {
        case 0:
            return broker->GetId();
        case 1:
            return broker->GetSymbol();
        case 2:
            return ContractDescription(broker->GetSymbol());
        case 3:
            return ZoneDateTimeText(broker->entryTime, GetDisplayTimeZone());
        case 4:
            return BuySell(broker->IsBuy());
        case 5:
            return QuantityText(broker->quantity);
        case 6:
            // A second leg shows the opposite kind to its order: a stop order's second leg is the
            // limit, and any other order's second leg is the stop.
            if (secondLeg) {
                return stopOrder ? "LMT" : "STP";
            }
            return OrderKindText(broker->GetOrderKind(), false);
        case 7:
            if (secondLeg) {
                // A stop order's second leg shows the limit price; any other order's second leg
                // shows the stop price.
                return PriceText(broker->GetSymbol(),
                                 stopOrder ? broker->GetLimitPrice() : broker->GetStopPrice());
            }
            return PriceText(broker->GetSymbol(), broker->entryPrice);
        case 8:
            return LastPriceText(broker->GetSymbol());
        case 9:
            // The broker state text, with " OCO" appended for paired orders.
            return BrokerStateText(broker->brokerState) + (broker->IsOco() ? " OCO" : "");
        default:
            return std::string();
    }
}

std::string apiGVX::OpenPositionCellText(int row, int column) {
    std::optional<GVX_Position> position;
    int index = 0;
    for (const GVX_Position& candidate : CopyPositions()) {
        // The index advances only on positions that pass both tests, so row n is the nth position
        // counted by OpenPositionCellText's counterpart in OrderTableRowCount.
        if (PassesTableFilter(candidate) && candidate.closedCount == 0 && index++ == row) {
            position = candidate;
            break;
        }
    }
    if (!position) {
        return std::string();
    }
    const std::string& symbol = position->symbol;
    // Computes the per-contract gain from the last price. There is no gain when no last price is
    // known.
    const auto gain = [&]() -> std::optional<double> {
        const std::optional<double> last = LastPriceOf(symbol);
        return last ? PositionGain(symbol, *last, position->price, position->IsBuy()) : std::nullopt;
    };
    switch (column) {
        case 0:
            return position->GetId();
        case 1:
            return FilteredSymbolText(symbol);
        case 2:
            return ContractDescription(symbol);
        case 3:
            return ZoneDateTimeText(position->time, GetDisplayTimeZone());
        case 4:
            return BuySell(position->IsBuy());
        case 5:
            return QuantityText(position->quantity);
        case 6:
            return PriceText(symbol, position->price);
        case 7:
            return LastPriceText(symbol);
        case 8:
            return plat::StrFormat("~$-~%.2f", position->fees);
        case 9:
            return "~$~" + FormatBrokerPrice(position->usedMargin, 2);
        case 10:
        case 11: {
            const std::optional<double> perContract = gain();
            if (!perContract) {
                return std::string();
            }
            // Column 10 is the gross amount and column 11 is net of fees. For example, a gain of
            // 12.5 per contract on 2 contracts with 4.0 in fees gives 25.00 and 21.00.
            const double amount = *perContract * position->quantity - (column == 11 ? position->fees : 0.0);
            return "~$+~" + FormatBrokerPrice(amount, 2);
        }
        default:
            return std::string();
    }
}

std::string apiGVX::ClosedOrderCellText(int row, int column) {
    // Closed positions from the newest entry back, then the rejected orders.
    std::optional<GVX_CPosition> closed;
    std::optional<GVX_Order> rejected;
    // The index carries on from the closed loop into the rejected loop. With 3 shown closed
    // positions, row 4 skips the first shown rejected order (index 3) and picks the second (index
    // 4).
    int index = 0;
    {
        Guard guard(m_closedLock);
        for (auto it = m_closedPositions.rbegin(); it != m_closedPositions.rend(); ++it) {
            if (PassesTableFilter(it->second) && index++ == row) {
                closed = it->second;
                break;
            }
        }
    }
    if (!closed) {
        Guard guard(m_rejectedLock);
        for (const auto& [key, order] : m_rejectedOrders) {
            if (PassesTableFilter(order) && index++ == row) {
                rejected = order;
                break;
            }
        }
    }
    if (closed) {
        const std::string& symbol = closed->symbol;
        const auto amount = [&]() {
            return PositionGain(symbol, closed->closingPrice, closed->openingPrice, closed->IsBuy());
        };
        switch (column) {
            case 0:
                return FilteredSymbolText(symbol);
            case 1:
                return ContractDescription(symbol);
            case 2:
                return QuantityText(closed->quantity);
            case 3:
                return ZoneDateTimeText(closed->openingTime, GetDisplayTimeZone());
            case 4:
                return closed->GetId();
            case 5:
                return PriceText(symbol, closed->openingPrice);
            case 6:
                return BuySell(closed->IsBuy());
            case 7:
                return ZoneDateTimeText(closed->closingTime, GetDisplayTimeZone());
            case 8:
                return closed->otherId;
            case 9:
                return PriceText(symbol, closed->closingPrice);
            case 10:
            case 12: {
                // When PositionGain yields no value, both gain cells stay empty.
                const std::optional<double> perContract = amount();
                if (!perContract) {
                    return std::string();
                }
                const double value =
                    *perContract * closed->GetEntryPoint().quantity - (column == 12 ? closed->fees : 0.0);
                return plat::StrFormat("~$+~%.2f", value);
            }
            case 11:
                return plat::StrFormat("~$-~%.2f", closed->fees);
            default:
                return std::string();
        }
    }
    if (!rejected) {
        return std::string();
    }
    const OrderPoint entry = rejected->GetEntryPoint();
    switch (column) {
        case 0:
            return FilteredSymbolText(rejected->GetSymbol());
        case 1:
            return ContractDescription(rejected->GetSymbol());
        case 2:
            return QuantityText(entry.quantity);
        case 3:
            return ZoneDateTimeText(entry.dateTime, GetDisplayTimeZone());
        case 4:
            return rejected->GetId();
        case 5:
            return PriceText(rejected->GetSymbol(), entry.price);
        case 6:
            return BuySell(rejected->IsBuy());
        case 7: {
            const std::string kind = RejectedKindText(rejected->GetOrderKind());
            // A limit order shows its kind followed by "  --Rejected--". A Market If Touched order
            // shows only "--Rejected--".
            return kind.empty() ? std::string("--Rejected--") : kind + "  --Rejected--";
        }
        default:
            return std::string();
    }
}

std::string apiGVX::GetAcctTableSuperHeader(int table, int column) {
    // Only the closed table has super headers. They group the opening columns 3–6, the closing
    // columns 7–9 and the totals 10–12, as laid out in ClosedOrderCellText.
    if (table != kClosedOrdersTable) {
        return std::string();
    }
    if (column >= 3 && column <= 6) {
        return "Opened";
    }
    if (column >= 7 && column <= 9) {
        return "Closed";
    }
    if (column >= 10 && column <= 12) {
        return "Totals";
    }
    return std::string();
}

std::string apiGVX::GetAcctTableFooter(int table, int column) {
    // Only the money columns get a total. For open positions these are fees, margin and both
    // gains; for closed ones they are gain, fees and net.
    const bool totalled = (table == kOpenOrdersTable && column >= 8 && column <= 11) ||
                          (table == kClosedOrdersTable && column >= 10 && column <= 12);
    if (!totalled) {
        return std::string();
    }
    // However large the total, it is shown whole.
    return plat::StrFormat("$ %.2f", SumOfShownColumn(table, column));
}

}  // namespace TRAPI::GVX
