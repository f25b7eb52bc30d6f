// Account tables of the stocks back-end: their layout, row counts, super-
// headers and footers, the watch list, and the pairing of the closed-orders
// rows. Cell texts are in Dravik_TableText.cpp.

#include <array>
#include <cmath>
#include <set>

#include "foundation/Level1QuoteText.h"
#include "platform/StrFormat.h"
#include "trading/TradingSettings.h"
#include "trading/backends/drv/DRVPositionCells.h"
#include "trading/backends/drv/DRVTransaction.h"
#include "trading/backends/drv/Dravik.h"
#include "trading/backends/drv/DravikCellTexts.h"
#include "trading/backends/drv/DravikOrderText.h"
#include "trading/backends/drv/DravikTexts.h"

namespace TRAPI::DRV {

namespace {

// The width every watch column starts with before saved settings are read over it.
constexpr int kDefaultWatchWidth = 65;

// Each entry is a title, a width and a third value. That value is 0 here, while the quick key-info
// and watch columns set it to the column's index.
std::vector<AcctTableColumn> WorkingOrderColumns() {
    return {{"Ticket", 70, 0},   {"Symbol", 70, 0},   {"Name", 250, 0}, {"Date/Time", 140, 0},
            {"Buy/Sell", 70, 0}, {"Quantity", 70, 0}, {"Type", 70, 0},  {"Rate", 70, 0},
            {"Current", 70, 0},  {"Status", 70, 0}};
}

std::vector<AcctTableColumn> OpenOrderColumns() {
    return {{"CUSIP", 65, 0},    {"Symbol", 65, 0},    {"Name", 250, 0},   {"Buy/Sell", 65, 0},
            {"Quantity", 65, 0}, {"Paid", 65, 0},      {"Current", 65, 0}, {"Used Margin", 65, 0},
            {"Gain $", 65, 0},   {"Total Gain", 65, 0}};
}

// The super-headers and footers look these columns up by index: 3 and 5 are the two rates, and 6
// to 8 are amount, fees and total.
std::vector<AcctTableColumn> ClosedOrderColumns() {
    // Columns 3 and 5 are the opening and the closing price.
    return {{"Symbol", 70, 0}, {"Name", 250, 0},  {"Quantity", 70, 0}, {"Rate", 70, 0}, {"Type", 70, 0},
            {"Rate", 70, 0},   {"Amount", 70, 0}, {"Fees", 70, 0},     {"Total", 70, 0}};
}

std::vector<AcctTableColumn> QuickKeyInfoColumns() {
    return {{"Field1", 50, 0}, {"Field2", 50, 1}, {"Field3", 50, 2}, {"Field4", 50, 3}};
}

// The threshold a transaction's reported time is compared with: the session
// start as the number yyyymmddhhmmss.
double SessionThreshold(const std::tm& start) {
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted first. Each later part then
    // moves the value two decimal places left. With month index 2 and day 5, the value after two
    // steps is year * 10000 + 305. The full 14-digit number stays below 2^53, so a double holds it
    // exactly.
    double value = start.tm_year + 1900;
    for (const int part : {start.tm_mon + 1, start.tm_mday, start.tm_hour, start.tm_min, start.tm_sec})
        value = value * 100 + part;
    return value;
}

bool SamePositions(const std::map<std::string, PositionRecord>& a,
                   const std::map<std::string, PositionRecord>& b) {
    if (a.size() != b.size())
        return false;
    // std::map iterates in key order, so once the sizes are equal a lockstep walk can compare pair
    // by pair. The first symbol or record that differs ends the walk with false.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || !PositionRecordEquals(i->second, j->second))
            return false;
    }
    return true;
}

// What pairing needs of a done transaction, read once.
struct DoneTransaction {
    std::string key;
    std::string symbol;
    std::string action;
    double quantity = 0.0;  // whole shares
    double remaining = 0.0;
    double time = 0.0;
};

// The fields are read once per BuildClosedTrades call, so the pairing loops compare plain values
// instead of re-parsing the transaction texts.
DoneTransaction Describe(const DRVTransaction& t) {
    DoneTransaction d;
    d.key = t.FieldText(8);
    d.symbol = t.FieldText(0);
    d.action = t.FieldText(21);
    // The cast through long long truncates toward zero, so "12.7" counts as 12 shares. A text with
    // no number gives 0.
    d.quantity = static_cast<double>(static_cast<long long>(ParsePriceText(t.FieldText(23))));
    d.remaining = ParsePriceText(t.FieldText(3));
    // The reported time is read as a plain number and compared with SessionThreshold. A time that
    // has no number reads 0.0 and so falls before any session.
    d.time = ParsePriceText(t.GetReportedTime());
    return d;
}

}  // namespace

// Builds the column and row layout of every table this back-end overrides. The watch widths start
// at 65 and the positions at 0, 1, 2 and so on, and the arrays stored under the settings prefix's
// keys are read over these defaults.
void Dravik::SetUpAccountTables() {
    std::array<std::int32_t, kWatchColumnCount> widths{};
    std::array<std::int32_t, kWatchColumnCount> positions{};
    for (int i = 0; i < kWatchColumnCount; ++i) {
        widths[static_cast<std::size_t>(i)] = kDefaultWatchWidth;
        positions[static_cast<std::size_t>(i)] = i;
    }
    const std::string prefix = GetSettingsPrefix();
    foundation::Setting<decltype(widths)>(WatchWidthsKey(prefix), widths).ReadOver(widths);
    foundation::Setting<decltype(positions)>(WatchOrderKey(prefix), positions).ReadOver(positions);
    std::vector<AcctTableColumn> watch;
    for (int i = 0; i < kWatchColumnCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        watch.emplace_back(L1QuoteColumnTitle(i), widths[at], positions[at]);
    }
    AcctTables().SetWatchColumns(std::move(watch));

    m_keyInfoRowTitles = {"~C B W2 XBEEEEEE~Account Information",
                          "Account Number",
                          "Description",
                          "Account Value",
                          "Cash Balance",
                          "Available Funds",
                          "~C B W2 XBEEEEEE~Market Information",
                          "Symbol",
                          "Name",
                          "Exchange Name",
                          "52 Week High",
                          "52 Week Low"};

    m_tableTitles = {{kWorkingOrdersTable, "Working Orders"},
                     {kOpenOrdersTable, "Open Orders"},
                     {kClosedOrdersTable, "Closed Orders"}};
    std::vector<AcctTableColumn> overview;
    // Table 0 copies whatever columns AcctTables already holds and widens the first column to 200.
    // If none are held yet, Columns returns null and table 0 keeps an empty column list.
    if (const auto* base = AcctTables().Columns(0))
        overview = *base;
    if (!overview.empty())
        overview[0].width = 200;
    m_tableColumns = {{0, std::move(overview)},
                      {kWorkingOrdersTable, WorkingOrderColumns()},
                      {kOpenOrdersTable, OpenOrderColumns()},
                      {kClosedOrdersTable, ClosedOrderColumns()},
                      {2, QuickKeyInfoColumns()}};
}

// A table with no entry in m_tableTitles falls back to the base TradingApi answer.
std::string Dravik::GetAcctTableName(int table) {
    const auto found = m_tableTitles.find(table);
    return found != m_tableTitles.end() ? found->second : TradingApi::GetAcctTableName(table);
}

std::string Dravik::GetAcctTableColTitle(int table, int column) {
    const auto found = m_tableColumns.find(table);
    if (found == m_tableColumns.end())
        return TradingApi::GetAcctTableColTitle(table, column);
    // For a table this back-end lays out, a column index out of range answers empty instead of
    // asking the base class.
    if (column < 0 || column >= static_cast<int>(found->second.size()))
        return {};
    return found->second[static_cast<std::size_t>(column)].title;
}

int Dravik::GetAcctTableColWidth(int table, int column) {
    const auto found = m_tableColumns.find(table);
    if (found == m_tableColumns.end())
        return TradingApi::GetAcctTableColWidth(table, column);
    if (column < 0 || column >= static_cast<int>(found->second.size()))
        return 0;
    return found->second[static_cast<std::size_t>(column)].width;
}

int Dravik::GetAcctTableColCount(int table) {
    const auto found = m_tableColumns.find(table);
    return found != m_tableColumns.end() ? static_cast<int>(found->second.size())
                                         : TradingApi::GetAcctTableColCount(table);
}

// The caller must already hold m_accountsLock. The result is null when no account carries the
// selected id.
std::shared_ptr<DRVAccount> Dravik::SelectedAccountLocked() {
    const auto found = m_accounts.find(m_selectedAccountId);
    return found != m_accounts.end() ? found->second : nullptr;
}

// The counts by table are: 0 is the 56 balance fields, 1 is the twelve key-info titles, and 2 is a
// fixed six rows. Working orders are the transactions that still have a remaining quantity.
int Dravik::GetAcctTableRowCount(int table) {
    switch (table) {
        case 0:
            return BalanceFieldCount();
        case 1:
            return static_cast<int>(m_keyInfoRowTitles.size());
        case 2:
            return 6;
        case kLocalOrdersTable:
            return static_cast<int>(LocalOrders().Size());
        case kWorkingOrdersTable: {
            Guard lock(m_accountsLock);
            const std::shared_ptr<DRVAccount> account = SelectedAccountLocked();
            if (!account)
                return 0;
            // Locks are taken in this order: m_accountsLock, then the account's dataLock.
            // BuildClosedTrades takes them in the same order.
            Guard data(account->dataLock);
            int count = 0;
            for (const auto& [key, transaction] : account->transactions)
                count += transaction && transaction->HasRemainingQuantity() ? 1 : 0;
            return count;
        }
        case kOpenOrdersTable: {
            Guard lock(m_accountsLock);
            const std::shared_ptr<DRVAccount> account = SelectedAccountLocked();
            return account ? static_cast<int>(account->positions.size()) : 0;
        }
        // Asking for this count rebuilds the pairing, so each call refreshes m_closedTrades and
        // m_closedTradeIds as a side effect.
        case kClosedOrdersTable:
            return BuildClosedTrades();
        default:
            return 0;
    }
}

int Dravik::BuildClosedTrades() {
    // Both lists are cleared before the account check, so a call with no selected account leaves
    // no rows from an earlier account behind.
    m_closedTradeIds.clear();
    m_closedTrades.clear();
    const double threshold = SessionThreshold(GetSessionStartTime());

    Guard lock(m_accountsLock);
    const std::shared_ptr<DRVAccount> account = SelectedAccountLocked();
    if (!account)
        return 0;
    Guard data(account->dataLock);

    std::vector<std::pair<DoneTransaction, std::shared_ptr<DRVTransaction>>> done;
    for (const auto& [key, transaction] : account->transactions) {
        if (transaction && !transaction->HasRemainingQuantity())
            done.emplace_back(Describe(*transaction), transaction);
    }
    std::set<std::string> listed;
    // Each trade pushes two ids, opening then closing, so the ids of row r sit at 2r and 2r + 1.
    // The listed set keeps any transaction key from being paired twice across both passes.
    const auto add = [&](ClosedTrade trade) {
        m_closedTradeIds.push_back(trade.openingReference);
        m_closedTradeIds.push_back(trade.closingKey);
        listed.insert(trade.openingReference);
        listed.insert(trade.closingKey);
        m_closedTrades.push_back(std::move(trade));
    };

    // Positions the session started with and has closed (some of) since.
    if (!SamePositions(account->positions, account->openingPositions)) {
        int index = 0;
        for (const auto& [symbol, opening] : account->openingPositions) {
            // The position is looked up by its symbol: a position opened in
            // the session must not hide the ones after it.
            double closed = std::trunc(opening.quantity);
            if (const auto now = account->positions.find(symbol); now != account->positions.end())
                closed -= std::trunc(now->second.quantity);
            // Side and symbol come from the position's cell texts 8 and 1. Only "LONG" pairs with
            // sells "S", and only "SHORT" pairs with buys "B".
            const std::string side = PositionCellText(opening, 8);
            const std::string openingSymbol = PositionCellText(opening, 1);
            for (const auto& [x, transaction] : done) {
                if (closed <= 0)
                    break;
                if (x.symbol != openingSymbol || x.time < threshold || listed.count(x.key))
                    continue;
                if (!((side == "LONG" && x.action == "S") || (side == "SHORT" && x.action == "B")))
                    continue;
                closed -= x.quantity;
                // The opening reference is the position's index as text, such as "0" or "1". The
                // third value is true in this pass and false in the next.
                add({NumberText(index), x.key, true});
            }
            // The index grows for every opening position, even one with no match, so it stays the
            // position's place in the map's order.
            ++index;
        }
    }

    // Trades opened and closed within the session.
    for (std::size_t a = 0; a < done.size(); ++a) {
        const DoneTransaction& open = done[a].first;
        if (open.time < threshold || listed.count(open.key))
            continue;
        // The opened quantity is the whole shares less the truncated remainder. Closing candidates
        // come only later in key order, must take the opposite action on the same symbol, and must
        // have a strictly later time. A buy of 100 then pairs with sells of 60 and 50, one row
        // each, and stops at -10.
        double openQuantity = open.quantity - std::trunc(open.remaining);
        for (std::size_t b = a + 1; b < done.size(); ++b) {
            const DoneTransaction& close = done[b].first;
            const bool opposite =
                (open.action == "B" && close.action == "S") || (open.action == "S" && close.action == "B");
            if (!opposite || close.symbol != open.symbol || !(open.time < close.time) ||
                listed.count(close.key))
                continue;
            add({open.key, close.key, false});
            openQuantity -= close.quantity;
            if (openQuantity <= 0)
                break;
        }
    }
    return static_cast<int>(m_closedTrades.size());
}

// Only the closed-orders table has super-headers. "Opened" and "Closed" sit over the two rate
// columns, and "Totals" spans amount, fees and total.
std::string Dravik::GetAcctTableSuperHeader(int table, int column) {
    if (table != kClosedOrdersTable)
        return {};
    if (column == 3)
        return "Opened";
    if (column == 5)
        return "Closed";
    if (column >= 6 && column <= 8)
        return "Totals";
    return {};
}

// Only the summed columns get a footer. For example, a sum of 1234.5 is written as "$ 1234.50".
std::string Dravik::GetAcctTableFooter(int table, int column) {
    const bool summed = (table == kOpenOrdersTable && column >= 8 && column <= 11) ||
                        (table == kClosedOrdersTable && column >= 6 && column <= 8);
    if (!summed)
        return {};
    return plat::StrFormat("$ %.2f", SumOfShownColumn(table, column));
}

bool Dravik::HasAcctTableSuperHeader(int table) {
    return table == kClosedOrdersTable;
}

bool Dravik::HasAcctTableFooter(int table) {
    return table == kOpenOrdersTable || table == kClosedOrdersTable;
}

bool Dravik::IsAcctTableColumnSortable(int /*table*/, int /*column*/) {
    return true;
}

// The working and open orders name their rows by their first column (the
// ticket, the CUSIP): a double click on a working order opens its symbol's
// chart.
int Dravik::GetAcctTableKeyColumn(int table) {
    // Tables other than these two answer -1, which means they have no key column.
    return table == kWorkingOrdersTable || table == kOpenOrdersTable ? 0 : -1;
}

// A working order is changed, cancelled and shown on its chart from its row,
// as in the other editions; a position's CUSIP names nothing an order
// command could act on.
int Dravik::GetAcctTableMenuFlags(int table) {
    return table == kWorkingOrdersTable ? kWorkingOrderCommands : 0;
}

// Steps through the quotes map in key order, index steps from the start. An index past the last
// quote gives an empty symbol.
std::string Dravik::GetWatchItemSymbol(int index) {
    Guard lock(m_quotesLock);
    auto it = m_quotes.begin();
    for (int i = 0; i < index && it != m_quotes.end(); ++i)
        ++it;
    return it != m_quotes.end() ? it->first : std::string();
}

std::string Dravik::GetPositionCellText(int row, int column) {
    Guard lock(m_quotesLock);
    auto it = m_quotes.begin();
    for (int i = 0; i < row && it != m_quotes.end(); ++i)
        ++it;
    return it != m_quotes.end() ? FormatMarkupAmount(it->second, column) : std::string();
}

std::string Dravik::GetWatchItemCell(const std::string& symbol, int column) {
    Guard lock(m_quotesLock);
    const auto found = m_quotes.find(symbol);
    if (found == m_quotes.end())
        return {};
    // The row is this symbol's distance from the start of the map, so GetPositionCellText walks to
    // the same entry. Both steps cost time linear in the number of quotes.
    const int row = static_cast<int>(std::distance(m_quotes.begin(), found));
    return GetPositionCellText(row, column);
}

}  // namespace TRAPI::DRV
