/*
 * Builds and fills the PLYX backend's account tables: fixed column layouts, row counts, cell text,
 * group headers, summed footers, row marks and context-menu flags. SetUpAccountTables registers
 * the columns; after that the host asks for counts and cells by table, row and column. No row list
 * is stored, so every cell lookup walks the locked maps again and counts to the wanted row; each
 * count and its matching lookup must therefore apply the same filter and the same order. The
 * working orders table joins four kinds of row: local orders, broker orders, one partner row per
 * OCO order, and a stop and a limit row per protected open trade.
 */
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Formatting.h"
#include "foundation/LocaleDateText.h"
#include "foundation/TimeZones.h"
#include "platform/StrFormat.h"
#include "trading/TradingSettings.h"
#include "trading/backends/plyx/PlyxCellTexts.h"
#include "trading/backends/plyx/apiPLYX.h"

namespace TRAPI::PLYX {

namespace {

// A column's heading and default width; MakeColumns turns an array of these into table columns, in
// array order.
struct ColumnLayout {
    const char* title;
    std::int32_t width;
};

constexpr ColumnLayout kQuickKeyColumns[] = {{"Field1", 50}, {"Field2", 50}, {"Field3", 50}, {"Field4", 50}};
// Nine columns, matching cases 0 to 8 of WorkingOrderCellText.
constexpr ColumnLayout kWorkingOrderColumns[] = {{"Ticket", 70},   {"Symbol", 70}, {"Date/Time", 140},
                                                 {"Buy/Sell", 70}, {"Qty", 65},    {"Type", 65},
                                                 {"Rate", 65},     {"Current", 65}, {"Status", 85}};
// The ticket is there for the context menu, not to be seen.
constexpr ColumnLayout kOpenOrderColumns[] = {{"Ticket", 0},  {"Symbol", 70},  {"Date/Time", 140}, {"Buy/Sell", 75},
                                              {"Qty", 65},    {"Paid", 65},    {"Current", 65},    {"Fees", 65},
                                              {"Margin", 70}, {"Gain $", 65},  {"Total Gain", 75}};
// Each of "Date/Time" and "Rate" appears twice: the first pair describes the opening and the
// second the closing, and GetAcctTableSuperHeader groups them under "Opened" and "Closed".
constexpr ColumnLayout kClosedOrderColumns[] = {{"Symbol", 70},    {"Qty", 60},   {"Date/Time", 140}, {"Rate", 60},
                                                {"Type", 60},      {"Date/Time", 140}, {"Rate", 60},  {"Amount", 80},
                                                {"Fees", 80},      {"Total", 80}};
// Twelve columns, matching cases 0 to 11 of OfferCellText.
constexpr ColumnLayout kOfferColumns[] = {{"Symbol", 70},      {"Time", 75},        {"Bid", 65},
                                          {"Ask", 65},         {"High", 65},        {"Low", 65},
                                          {"PipCost", 65},     {"Spread Pips", 75}, {"Spread Cost", 75},
                                          {"Buy Interest", 75}, {"Sell Interest", 75}, {"MMR", 65}};
// Fourteen columns; unlike the other tables, their widths and order can be replaced by stored
// settings in SetUpAccountTables.
constexpr ColumnLayout kWatchColumns[] = {{"Instrument", 110},   {"Position", 115},     {"Profit", 65},
                                          {"PipCost", 65},       {"Spread Pips", 65},   {"Spread Cost", 65},
                                          {"Buy Interest", 65},  {"Sell Interest", 65}, {"Margin", 65},
                                          {"Bid", 65},           {"Ask", 65},           {"High", 65},
                                          {"Low", 110},          {"Time", 110}};
// Sizes the width and order arrays that are read from settings.
constexpr int kWatchColumnCount = static_cast<int>(std::size(kWatchColumns));

// Each column's flag holds its position.
template <std::size_t N>
std::vector<AcctTableColumn> MakeColumns(const ColumnLayout (&layout)[N]) {
    std::vector<AcctTableColumn> columns;
    for (std::size_t i = 0; i < N; ++i) {
        columns.emplace_back(layout[i].title, layout[i].width, static_cast<std::int32_t>(i));
    }
    return columns;
}

std::string BuySellText(bool buy) {
    return buy ? "Buy" : "Sell";
}

std::string QuantityText(double quantity) {
    // Quantities are shown with no decimals.
    return FormatBrokerPrice(quantity, 0);
}

// A closed trade's profit per lot; a trade of no lots has none to share out.
double AmountPerLot(const PLYX_CTrade& trade) {
    // For example, GrossPL 50 on 2 lots gives 25.
    return trade.Lot != 0 ? trade.GrossPL / trade.Lot : 0.0;
}

}  // namespace

// Registers the columns of every table and starts on Working Orders. The quick key table gets
// columns but no title.
void apiPLYX::SetUpAccountTables() {
    const std::string prefix = GetSettingsPrefix();
    // Defaults: each layout width, and the identity order 0 to 13.
    std::array<std::int32_t, kWatchColumnCount> widths{};
    std::array<std::int32_t, kWatchColumnCount> order{};
    for (int i = 0; i < kWatchColumnCount; ++i) {
        widths[static_cast<std::size_t>(i)] = kWatchColumns[i].width;
        order[static_cast<std::size_t>(i)] = i;
    }
    // Both settings are keyed from the settings prefix and are read over the default arrays built
    // above.
    foundation::Setting<decltype(widths)>(WatchWidthsKey(prefix), widths).ReadOver(widths);
    foundation::Setting<decltype(order)>(WatchOrderKey(prefix), order).ReadOver(order);
    std::vector<AcctTableColumn> watch;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Here the column's flag is the stored order entry, not its index as in MakeColumns.
        watch.emplace_back(kWatchColumns[i].title, widths[i], order[i]);
    }
    AccountTables& tables = AcctTables();
    tables.SetWatchColumns(std::move(watch));

    tables.SetColumns(kQuickKeyTable, MakeColumns(kQuickKeyColumns));
    tables.SetTitle(kClosedOrdersTable, "Closed Orders");
    tables.SetColumns(kClosedOrdersTable, MakeColumns(kClosedOrderColumns));
    tables.SetTitle(kWorkingOrdersTable, "Working Orders");
    tables.SetColumns(kWorkingOrdersTable, MakeColumns(kWorkingOrderColumns));
    tables.SetTitle(kOpenOrdersTable, "Open Orders");
    tables.SetColumns(kOpenOrdersTable, MakeColumns(kOpenOrderColumns));
    tables.SetTitle(kOffersTable, "Offers");
    tables.SetColumns(kOffersTable, MakeColumns(kOfferColumns));
    // The working orders table is selected after all the tables are set up.
    tables.Select(kWorkingOrdersTable);
}

// Local orders have no table of their own here; they fill the first rows of the working orders
// table.
int apiPLYX::GetLocalOrdersTableIndex() {
    return kWorkingOrdersTable;
}

int apiPLYX::OfferDigits(const std::string& symbol) const {
    const std::optional<PLYX_OfferRow> offer = FindOffer(symbol);
    // An unknown symbol gives 0 digits.
    return offer ? offer->Digits : 0;
}

std::string apiPLYX::SymbolPriceText(const std::string& symbol, double price) const {
    return FormatBrokerPrice(price, OfferDigits(symbol));
}

std::string apiPLYX::DisplayTimeText(const plat::OleDate& utc) {
    // Converts the UTC time to the display time zone before formatting it for the locale.
    return foundation::FormatLocaleDateOrTime(UtcToZoneTime(utc, GetDisplayTimeZone()));
}

bool apiPLYX::PassesTableFilter(const Order& record) {
    const std::string& filter = AcctTables().Filter();
    // An empty filter passes every record; otherwise only an exact symbol match passes.
    return filter.empty() || record.GetSymbol() == filter;
}

std::string apiPLYX::FilteredSymbolText(const std::string& symbol) {
    // The "* " prefix appears on symbols only while a filter is set.
    return AcctTables().Filter().empty() ? symbol : "* " + symbol;
}

// Row counts for the tables. Open and closed trades count only the rows that pass the filter, so
// they agree with OpenTradeRowAt and ClosedOrderCellText. Offers and working orders count every
// entry. Any unknown table has no rows.
int apiPLYX::GetAcctTableRowCount(int table) {
    switch (table) {
        case kQuickKeyTable:
            return kQuickKeyRows;
        case kLocalOrdersTable:
            return static_cast<int>(LocalOrders().Size());
        case kWorkingOrdersTable:
            return WorkingOrderRowCount();
        case kOpenOrdersTable: {
            // The lock is held for the whole count so the map cannot change while it is walked.
            Guard guard(m_OpenTradesLock);
            int rows = 0;
            for (const auto& [id, trade] : m_OpenTrades) {
                rows += PassesTableFilter(trade) ? 1 : 0;
            }
            return rows;
        }
        case kClosedOrdersTable: {
            Guard guard(m_ClosedTradesLock);
            int rows = 0;
            for (const auto& [id, trade] : m_ClosedTrades) {
                rows += PassesTableFilter(trade) ? 1 : 0;
            }
            return rows;
        }
        case kOffersTable: {
            Guard guard(m_OffersLock);
            return static_cast<int>(m_Offers.size());
        }
        default:
            return 0;
    }
}

// Routes a cell request to the table's own text function. The overview table always returns empty
// text, and an unknown table shows "Unknown Table" in the cell.
std::string apiPLYX::GetAcctTableText(int table, int row, int column, const std::string& key) {
    switch (table) {
        case kOverviewTable:
            return std::string();
        case kQuickKeyTable:
            return QuickKeyCellText(row, column, key);
        case kLocalOrdersTable:
            return LocalOrderCellText(row, column);
        case kWorkingOrdersTable:
            return WorkingOrderCellText(row, column);
        case kOpenOrdersTable:
            return OpenOrderCellText(row, column);
        case kClosedOrdersTable:
            return ClosedOrderCellText(row, column);
        case kOffersTable:
            return OfferCellText(row, column);
        default:
            return "Unknown Table";
    }
}

// Walks every local order in Walk's order and copies the one at position row. The result is empty
// when row is at or past the end, so each call costs a full walk.
std::optional<Order_Local> apiPLYX::LocalOrderAt(int row) {
    std::optional<Order_Local> found;
    int index = 0;
    LocalOrders().Walk(std::string(), [&](const Order_Local& order) {
        if (index++ == row) {
            found = order;
        }
    });
    return found;
}

// Columns 3 and 4 show the fixed "WAITING" and a one-letter side. Column 9 and any other unlisted
// column are empty, and column 10 shows the stop price.
std::string apiPLYX::LocalOrderCellText(int row, int column) {
    const std::optional<Order_Local> order = row >= 0 ? LocalOrderAt(row) : std::nullopt;
    if (!order) {
        return std::string();
    }
    const std::string symbol = order->GetSymbol();
    const OrderPoint entry = order->GetEntryPoint();
    switch (column) {
        case 0:
            return order->GetId();
        case 1:
            return symbol;
        case 2:
            return DisplayTimeText(entry.dateTime);
        case 3:
            return "WAITING";
        case 4:
            return order->IsBuy() ? "B" : "S";
        case 5:
            return QuantityText(entry.quantity);
        case 6:
            return OrderKindText(order->GetOrderKind(), false);
        case 7:
            return "~R~" + SymbolPriceText(symbol, entry.price);
        case 8:
            return "~R~" + SymbolPriceText(symbol, order->GetLimitPrice());
        case 10:
            return "~R~" + SymbolPriceText(symbol, order->GetStopPrice());
        default:
            return std::string();
    }
}

// Total rows: every local and broker order, plus one more per OCO order, plus one per stop and one
// per limit of each open trade. For example, 2 local orders, 3 orders of which 1 is OCO, and one
// trade with both stop and limit give 2 + 3 + 1 + 2 = 8.
int apiPLYX::WorkingOrderRowCount() {
    // Log-out's order: trades, then orders, then the trading core's lock.
    Guard tradesGuard(m_OpenTradesLock);
    Guard ordersGuard(m_OrdersLock);
    std::lock_guard localGuard(LocalOrders().Mutex());
    int rows = static_cast<int>(LocalOrders().Size() + m_Orders.size());
    for (const auto& [id, order] : m_Orders) {
        rows += order.InOcoGroup ? 1 : 0;
    }
    for (const auto& [id, trade] : m_OpenTrades) {
        rows += (trade.HasStop() ? 1 : 0) + (trade.HasLimit() ? 1 : 0);
    }
    return rows;
}

// Maps a working-orders row to its source in the same sequence the count uses: local orders, then
// broker orders, then OCO partners, then trade stops and limits. With the example counts, rows 0
// to 1 are local, 2 to 4 are orders, 5 is the OCO partner, 6 is the trade's stop, 7 is its limit,
// and 8 gives nothing. It takes the same three locks in the same order as WorkingOrderRowCount.
std::optional<apiPLYX::WorkingOrderRow> apiPLYX::WorkingOrderRowAt(int row) {
    if (row < 0) {
        return std::nullopt;
    }
    Guard tradesGuard(m_OpenTradesLock);
    Guard ordersGuard(m_OrdersLock);
    std::lock_guard localGuard(LocalOrders().Mutex());
    WorkingOrderRow found;
    const auto localCount = static_cast<int>(LocalOrders().Size());
    if (row < localCount) {
        found.kind = WorkingOrderRow::Kind::Local;
        found.local = LocalOrderAt(row);
        // If the walk did not reach the row, the result is empty.
        return found.local ? std::optional(found) : std::nullopt;
    }
    int index = row - localCount;
    if (index < static_cast<int>(m_Orders.size())) {
        found.kind = WorkingOrderRow::Kind::Order;
        // std::next steps through the map one entry at a time, so the cost grows with the row's
        // position.
        found.order = std::next(m_Orders.begin(), index)->second;
        return found;
    }
    index -= static_cast<int>(m_Orders.size());
    for (const auto& [id, order] : m_Orders) {
        // Only OCO orders reach the decrement, so index counts OCO orders alone.
        if (order.InOcoGroup && index-- == 0) {
            // The row stands for the pair's other member, which the stored
            // order carries: a stop order's partner is its limit.
            found.kind = WorkingOrderRow::Kind::OcoLeg;
            found.stopRow = order.GetOrderKind() != static_cast<int>(OrderKind::Stop);
            found.order = order;
            return found;
        }
    }
    for (const auto& [id, trade] : m_OpenTrades) {
        // Each trade's stop row comes before its limit row, and a missing stop or limit uses up no
        // index.
        for (const bool stopRow : {true, false}) {
            if ((stopRow ? trade.HasStop() : trade.HasLimit()) && index-- == 0) {
                found.kind = WorkingOrderRow::Kind::TradeLeg;
                found.stopRow = stopRow;
                found.trade = trade;
                return found;
            }
        }
    }
    return std::nullopt;
}

// Builds one working-orders cell from the row found by WorkingOrderRowAt. Any row that cannot be
// found shows empty.
std::string apiPLYX::WorkingOrderCellText(int row, int column) {
    const std::optional<WorkingOrderRow> found = WorkingOrderRowAt(row);
    if (!found) {
        return std::string();
    }
    // A stop or limit row of a trade protects it: it reads as the opposite
    // side and as the stop or limit kind. An OCO row shows its order's pair.
    using Kind = WorkingOrderRow::Kind;
    // Local and trade rows read from their copied record; plain order rows and OCO rows read from
    // the stored order.
    const Order& record = found->kind == Kind::Local   ? static_cast<const Order&>(*found->local)
                          : found->kind == Kind::TradeLeg ? static_cast<const Order&>(*found->trade)
                                                         : static_cast<const Order&>(*found->order);
    const bool isLeg = found->kind == Kind::OcoLeg || found->kind == Kind::TradeLeg;
    const std::string symbol = record.GetSymbol();
    const OrderPoint entry = record.GetEntryPoint();
    const bool buy = found->kind == Kind::TradeLeg ? !record.IsBuy() : record.IsBuy();
    switch (column) {
        case 0:
            switch (found->kind) {
                case Kind::OcoLeg:
                    // OCO rows take their ID from the stored order's OCO fields. Trade rows add a
                    // suffix, so trade 123 shows "123-S" or "123-L".
                    return found->stopRow ? found->order->OcoStopOrderID : found->order->OcoLimitOrderID;
                case Kind::TradeLeg:
                    return record.GetId() + (found->stopRow ? "-S" : "-L");
                default:
                    return record.GetId();
            }
        case 1:
            return symbol;
        case 2:
            return DisplayTimeText(entry.dateTime);
        case 3:
            return BuySellText(buy);
        case 4:
            return QuantityText(entry.quantity);
        case 5:
            if (isLeg) {
                return found->stopRow ? "STP" : "LMT";
            }
            return WorkingOrderKindText(record.GetOrderKind());
        case 6: {
            double price = entry.price;
            if (found->kind == Kind::OcoLeg) {
                const bool stopOrder = record.GetOrderKind() == static_cast<int>(OrderKind::Stop);
                // stopRow is set only when the stored order is not a stop. So the branches
                // actually taken are Stop for a stored non-stop order and Limit for a stored stop
                // order: the partner's price, never the order's own Rate.
                price = found->stopRow ? (stopOrder ? found->order->Rate : found->order->Stop)
                                       : (stopOrder ? found->order->Limit : found->order->Rate);
            } else if (found->kind == Kind::TradeLeg) {
                price = found->stopRow ? record.GetStopPrice() : record.GetLimitPrice();
            }
            return "~R~" + SymbolPriceText(symbol, price);
        }
        case 7: {
            // What the order would fill at: the ask for a buy, the bid for a sell.
            const std::optional<PLYX_OfferRow> offer = FindOffer(symbol);
            // Trade legs use the flipped side from buy. A symbol with no offer shows 0 with no
            // decimals.
            const double current = offer ? (buy ? offer->Ask : offer->Bid) : 0.0;
            return "~R~" + FormatBrokerPrice(current, offer ? offer->Digits : 0);
        }
        case 8:
            if (found->kind == Kind::Local) {
                return "Local Order";
            }
            // isLeg is tested first, so a trade row, which carries no order, never reads
            // found->order.
            if (isLeg || found->order->InOcoGroup) {
                return "OCO Part";
            }
            return OrderStatusText(found->order->StatusCode);
        default:
            return std::string();
    }
}

// Returns a copy of the row-th open trade that passes the filter, in map order. This is the same
// filter GetAcctTableRowCount uses.
std::optional<PLYX_Trade> apiPLYX::OpenTradeRowAt(int row) {
    Guard guard(m_OpenTradesLock);
    for (const auto& [id, trade] : m_OpenTrades) {
        if (PassesTableFilter(trade) && row-- == 0) {
            return trade;
        }
    }
    return std::nullopt;
}

// Fees (column 7) are Com + Int, and Total Gain (column 10) adds GrossPL to them. Gain $ (column
// 9) uses one decimal.
std::string apiPLYX::OpenOrderCellText(int row, int column) {
    const std::optional<PLYX_Trade> trade = row >= 0 ? OpenTradeRowAt(row) : std::nullopt;
    if (!trade) {
        return std::string();
    }
    switch (column) {
        case 0:
            return trade->TradeID;
        case 1:
            return FilteredSymbolText(trade->Instrument);
        case 2:
            return DisplayTimeText(trade->Time);
        case 3:
            return BuySellText(trade->IsBuy());
        case 4:
            return "~R~" + QuantityText(trade->Lot);
        case 5:
            return "~R~" + SymbolPriceText(trade->Instrument, trade->Open);
        case 6:
            return "~R~" + SymbolPriceText(trade->Instrument, trade->Close);
        case 7:
            return "~$+~" + FormatBrokerPrice(trade->Com + trade->Int, 2);
        case 8: {
            const std::optional<PLYX_OfferRow> offer = FindOffer(trade->Instrument);
            // Margin is shown as a negative: 2 lots at an MMR of 50 give -100.00. With no offer it
            // shows 0.
            return "~$+~" + FormatBrokerPrice(-(trade->Lot * (offer ? offer->MMR : 0.0)), 2);
        }
        case 9:
            return "~R+~" + FormatBrokerPrice(trade->GrossPL, 1);
        case 10:
            return "~$+~" + FormatBrokerPrice(trade->GrossPL + trade->Com + trade->Int, 2);
        default:
            return std::string();
    }
}

// Finds the row-th closed trade that passes the filter and copies it. The lock is released before
// any text is built.
std::string apiPLYX::ClosedOrderCellText(int row, int column) {
    std::optional<PLYX_CTrade> trade;
    if (row >= 0) {
        Guard guard(m_ClosedTradesLock);
        int index = row;
        for (const auto& [id, closed] : m_ClosedTrades) {
            if (PassesTableFilter(closed) && index-- == 0) {
                trade = closed;
                break;
            }
        }
    }
    if (!trade) {
        return std::string();
    }
    switch (column) {
        case 0:
            return FilteredSymbolText(trade->Instrument);
        case 1:
            return QuantityText(trade->Lot);
        case 2:
            return DisplayTimeText(trade->OpenTime);
        case 3:
            return "~R~" + SymbolPriceText(trade->Instrument, trade->Open);
        case 4:
            return BuySellText(trade->IsBuy());
        case 5:
            return DisplayTimeText(trade->CloseTime);
        case 6:
            return "~R~" + SymbolPriceText(trade->Instrument, trade->Close);
        case 7:
            return "~$+~" + FormatBrokerPrice(AmountPerLot(*trade), 2);
        case 8:
            // Closed trades carry no fees.
            return "~$+~" + FormatBrokerPrice(0.0, 2);
        case 9:
            return "~$+~" + FormatBrokerPrice(trade->GrossPL, 2);
        default:
            return std::string();
    }
}

// Offers are taken by map position with no filter, which matches their unfiltered row count.
std::string apiPLYX::OfferCellText(int row, int column) {
    std::optional<PLYX_OfferRow> offer;
    if (row >= 0) {
        Guard guard(m_OffersLock);
        if (static_cast<std::size_t>(row) < m_Offers.size()) {
            offer = std::next(m_Offers.begin(), row)->second;
        }
    }
    if (!offer) {
        return std::string();
    }
    // Each price cell carries the sign for its change direction inside the ~R…~ tag. It is printed
    // at least 5 wide with the offer's decimals, so Digits 5 and 1.2345 give "1.23450".
    const auto price = [&](int direction, double value) {
        return plat::StrFormat("~R%s~%5.*f", ChangeDirectionSign(direction).c_str(), offer->Digits, value);
    };
    switch (column) {
        case 0:
            return offer->Instrument;
        case 1: {
            // Only the clock time is kept: the date is set to the OLE zero date, 1899-12-30. A
            // time that does not convert to a valid local time gives an empty cell.
            const plat::OleDate local = UtcToZoneTime(offer->Time, GetDisplayTimeZone());
            if (!local.IsValid()) {
                return std::string();
            }
            return foundation::FormatLocaleDateOrTime(
                plat::OleDate(1899, 12, 30, local.GetHour(), local.GetMinute(), local.GetSecond()));
        }
        case 2:
            return price(offer->BidChangeDirection, offer->Bid);
        case 3:
            return price(offer->AskChangeDirection, offer->Ask);
        case 4:
            return price(offer->HiChangeDirection, offer->Hi);
        case 5:
            return price(offer->LowChangeDirection, offer->Low);
        case 6:
            return "~$~" + FormatBrokerPrice(offer->PipCost, 2);
        case 7:
            return "~R~" + FormatBrokerPrice(offer->SpreadPips, 1);
        case 8:
            // Spread cost is pips times pip cost: 1.5 pips at 0.10 give "~R~$ 0.15".
            return "~R~$ " + FormatBrokerPrice(offer->SpreadPips * offer->PipCost, 2);
        case 9:
            // Interest is always printed with two decimals.
            return plat::StrFormat("~R~%4.2f", offer->IntrB);
        case 10:
            return plat::StrFormat("~R~%4.2f", offer->IntrS);
        case 11:
            return "~$~" + FormatBrokerPrice(offer->MMR, 2);
        default:
            return std::string();
    }
}

// Column group headings: closed columns 2 to 4, 5 to 6 and 7 to 9, and offer columns 2 to 5, 6 to
// 8 and 9 to 10. Every other cell has no heading.
std::string apiPLYX::GetAcctTableSuperHeader(int table, int column) {
    if (table == kClosedOrdersTable) {
        if (column >= 2 && column <= 4) {
            return "Opened";
        }
        if (column >= 5 && column <= 6) {
            return "Closed";
        }
        if (column >= 7 && column <= 9) {
            return "Totals";
        }
    } else if (table == kOffersTable) {
        if (column >= 2 && column <= 5) {
            return "Current Prices";
        }
        if (column >= 6 && column <= 8) {
            return "Spread";
        }
        if (column >= 9 && column <= 10) {
            return "Interest";
        }
    }
    return std::string();
}

std::string apiPLYX::GetAcctTableFooter(int table, int column) {
    // Only money columns are summed: margin, gain and total for open orders, and amount, fees and
    // total for closed orders.
    const bool summed = (table == kOpenOrdersTable && column >= 8 && column <= 10) ||
                        (table == kClosedOrdersTable && column >= 7 && column <= 9);
    if (!summed) {
        return std::string();
    }
    // The sum itself comes from SumOfShownColumn and is printed with a "$ " prefix and two
    // decimals.
    return "$ " + FormatBrokerPrice(SumOfShownColumn(table, column), 2);
}

// Looks up the row as a plain position in m_Orders or m_OpenTrades, checking it against the map's
// size. Other tables and negative rows are never marked.
bool apiPLYX::IsAcctTableRowMarked(int table, int row) {
    if (row < 0) {
        return false;
    }
    if (table == kWorkingOrdersTable) {
        Guard guard(m_OrdersLock);
        return static_cast<std::size_t>(row) < m_Orders.size() && std::next(m_Orders.begin(), row)->second.IsMarked();
    }
    if (table == kOpenOrdersTable) {
        Guard guard(m_OpenTradesLock);
        return static_cast<std::size_t>(row) < m_OpenTrades.size() &&
               std::next(m_OpenTrades.begin(), row)->second.IsMarked();
    }
    return false;
}

// Marks the entry at that map position. The command value is ignored, and rows out of range, like
// other tables, change nothing.
void apiPLYX::OnAcctTableCommand(int table, int row, int /*value*/) {
    if (row < 0) {
        return;
    }
    if (table == kWorkingOrdersTable) {
        Guard guard(m_OrdersLock);
        if (static_cast<std::size_t>(row) < m_Orders.size()) {
            std::next(m_Orders.begin(), row)->second.SetMarked(true);
        }
    } else if (table == kOpenOrdersTable) {
        Guard guard(m_OpenTradesLock);
        if (static_cast<std::size_t>(row) < m_OpenTrades.size()) {
            std::next(m_OpenTrades.begin(), row)->second.SetMarked(true);
        }
    }
}

int apiPLYX::GetAcctTableKeyColumn(int table) {
    // Column 0 holds the ID for the tables whose rows can be acted on; the others have no key
    // column (-1).
    return table == kLocalOrdersTable || table == kWorkingOrdersTable || table == kOpenOrdersTable ? 0 : -1;
}

int apiPLYX::GetAcctTableMenuFlags(int table) {
    // Bits: 1 Edit Order, 4 Delete Order, 8 Properties, 0x40 Close Position,
    // 0x80 Reverse Position. A first-in-first-out account closes only by
    // opposite orders, so it neither deletes nor closes from these tables.
    const bool fifo = IsStopLimitMarketOnly();
    switch (table) {
        case kLocalOrdersTable:
            // 13 is 1 + 4 + 8 (edit, delete, properties). The FIFO value 9 is 1 + 8, and 201 is 1
            // + 8 + 0x40 + 0x80.
            return 13;
        case kWorkingOrdersTable:
            return fifo ? 9 : 13;
        case kOpenOrdersTable:
            return fifo ? 9 : 201;
        case kClosedOrdersTable:
            // Closed orders offer only Properties, and offers no menu at all. An unknown table
            // sets every bit, 0xffff.
            return 8;
        case kOffersTable:
            return 0;
        default:
            return 0xffff;
    }
}

}  // namespace TRAPI::PLYX
