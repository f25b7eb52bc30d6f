// Cell texts of the stocks back-end's seven account tables. Each cell is
// worked out from the live account data on request. Figures need quotes:
// a quote that is missing is subscribed (asynchronously; painting makes no
// network round trip) and the figure stays empty until it has arrived.

#include <strings.h>

#include <cstdio>
#include <optional>

#include "foundation/Formatting.h"
#include "foundation/RegisteredMessages.h"
#include "trading/backends/drv/DRVPositionCells.h"
#include "trading/backends/drv/DRVTransaction.h"
#include "trading/backends/drv/Dravik.h"
#include "trading/backends/drv/DravikCellTexts.h"
#include "trading/backends/drv/DravikOrderText.h"
#include "trading/backends/drv/DravikTexts.h"

namespace TRAPI::DRV {

namespace {

// Formats with the plain "%f" conversion: six decimals and no digit grouping. So 12.5 becomes
// "12.500000" and 250 becomes "250.000000"; snprintf cuts the text off at the 64-byte buffer.
std::string PercentF(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

// The format must hold exactly one int conversion, because the count is spliced into the caller's
// markup; a count of 45 ends the text in "Long:  45".
std::string CountText(const char* format, int count) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, count);
    return buffer;
}

// Maps the local order kind number to its table name. Any kind not listed, such as the one a
// market-if-touched order gets, yields an empty cell.
std::string LocalOrderKindText(int kind) {
    switch (kind) {
        case 0:
            return "Market";
        case 1:
            return "Market On Open";
        case 2:
            return "Market On Close";
        case 4:
            return "Limit";
        case 5:
            return "Stop";
        default:
            return {};
    }
}

// Prepends the caller's markup to the price formatted with two decimals and digit grouping, so
// 1234.5 is shown as "1,234.50" after the given prefix.
std::string DollarFigure(const char* markup, double value) {
    return markup + FormatBrokerPrice(value, 2);
}

}  // namespace

// Both forwarders hand the account's own records to the shared cell-text helpers, so overview, key
// information and any other caller format the same field the same way.
std::string DRVAccount::BalanceFieldText(int code) const {
    return TRAPI::DRV::BalanceFieldText(balances, code);
}

std::string DRVAccount::InfoFieldText(int code) const {
    return AccountInfoFieldText(info, code);
}

// A last price of zero is read as "no quote has arrived yet". The caller gets zero back and must
// treat the figure as unknown, while the symbol is passed on for a one-time subscription.
double Dravik::LastPriceOrSubscribe(const std::string& symbol, bool postUpdate) {
    double bid = 0.0, ask = 0.0, last = 0.0;
    GetQuote(symbol, bid, ask, last);
    if (last == 0.0)
        SubscribeMissingQuote(symbol, postUpdate);
    return last;
}

void Dravik::SubscribeMissingQuote(const std::string& symbol, bool postUpdate) {
    // Once per symbol: the quote arrives by the stream, and a symbol the
    // broker does not know must not make every repaint ask again.
    if (symbol.empty() || !m_missingQuoteRequests.insert(symbol).second)
        return;
    // Subscribing only starts the stream; the price lands in the quote map later, so the paint
    // under way still sees zero.
    SubscribeQuotes(symbol);
    // Table cells pass true so the main window gets RWM_DRV_UPDATE; the quick key information sums
    // pass false.
    if (postUpdate)
        PostToMainWindow(RWM_DRV_UPDATE);
}

// Joins a closed trade's closing transaction with its opening side. The opening side is either a
// position held at the session start, looked up by the closing transaction's symbol, or an earlier
// transaction. It returns nothing when any part is missing or null, so callers skip the trade
// instead of showing half a row.
std::optional<Dravik::ClosedTradeFigures> Dravik::ReadClosedTrade(const DRVAccount& account,
                                                                  const ClosedTrade& trade) const {
    const auto closing = account.transactions.find(trade.closingKey);
    if (closing == account.transactions.end() || !closing->second)
        return std::nullopt;
    const DRVTransaction& c = *closing->second;
    ClosedTradeFigures f;
    f.closing = closing->second;
    // For a trade opened by a position, the price is the position's average price and no opening
    // fees are set. The side is +1 for LONG and -1 for SHORT.
    if (trade.opensByPosition) {
        const auto opening = account.openingPositions.find(c.FieldText(0));
        if (opening == account.openingPositions.end())
            return std::nullopt;
        f.openingPosition = opening->second;
        f.openPrice = ParsePriceText(PositionCellText(opening->second, 9));
        f.side = PositionSide(opening->second);
    } else {
        const auto opening = account.transactions.find(trade.openingReference);
        if (opening == account.transactions.end() || !opening->second)
            return std::nullopt;
        f.opening = opening->second;
        f.openPrice = ParsePriceText(f.opening->FieldText(40));
        f.openFees = ParsePriceText(f.opening->FieldText(41));
        // A trade opened by a sale, such as a short sold and later bought back, gets side -1. A
        // fall from 50 to 45 then counts as a gain.
        f.side = f.opening->IsBuy() ? 1 : -1;
    }
    // Field 23 is the ordered quantity, 40 the average fill price and 41 the total commission,
    // each parsed back from its marked-up text.
    f.quantity = ParsePriceText(c.FieldText(23));
    f.closePrice = ParsePriceText(c.FieldText(40));
    f.closeFees = ParsePriceText(c.FieldText(41));
    return f;
}

// Tables 0 to 2 are the fixed-layout overview and key information grids; the rest are row lists.
// Any other table number, negatives included, gives an empty cell.
std::string Dravik::GetAcctTableText(int table, int row, int column, const std::string& symbol) {
    switch (table) {
        case 0:
            return OverviewText(row, column);
        case 1:
            return KeyInfoText(row, column, symbol);
        case 2:
            return QuickKeyInfoText(row, column, symbol);
        case kLocalOrdersTable:
            return LocalOrderText(row, column);
        case kWorkingOrdersTable:
            return WorkingOrderText(row, column);
        case kOpenOrdersTable:
            return OpenOrderText(row, column);
        case kClosedOrdersTable:
            return ClosedOrderText(row, column);
        default:
            return {};
    }
}

// Column 0 is the field name and needs no account. Column 1 reads the selected account's balance
// under the accounts lock and is empty when no account is selected.
std::string Dravik::OverviewText(int row, int column) {
    if (column == 0)
        return BalanceFieldName(row);
    if (column != 1)
        return {};
    Guard lock(m_accountsLock);
    const std::shared_ptr<DRVAccount> account = SelectedAccountLocked();
    return account ? account->BalanceFieldText(row) : std::string();
}

std::string Dravik::KeyInfoText(int row, int column, const std::string& symbol) {
    // Row titles come from m_keyInfoRowTitles with a bounds check, so a row outside that list has
    // an empty title.
    if (column == 0)
        return row >= 0 && row < static_cast<int>(m_keyInfoRowTitles.size())
                   ? m_keyInfoRowTitles[static_cast<std::size_t>(row)]
                   : std::string();
    if (column != 1)
        return {};
    // Rows 1 to 5 come from the account, and kBalanceCodes is indexed by row - 1, so row 3 reads
    // balance code 20. Row 2 takes the account info field instead, so the -1 entry is never read.
    if (row >= 1 && row <= 5) {
        Guard lock(m_accountsLock);
        const std::shared_ptr<DRVAccount> account = SelectedAccountLocked();
        if (!account)
            return {};
        static constexpr int kBalanceCodes[] = {0, -1, 20, 6, 55};
        return row == 2 ? account->InfoFieldText(1) : account->BalanceFieldText(kBalanceCodes[row - 1]);
    }
    // Rows 7 to 11 show the chart symbol's quote, and kQuoteColumns is indexed by row - 7. Row 7
    // shows the symbol itself, so its -1 entry is never read. With no quote for the symbol all
    // five rows are empty; rows 0, 6 and past 11 are always empty.
    if (row >= 7 && row <= 11) {
        Guard lock(m_quotesLock);
        const auto found = m_quotes.find(symbol);
        if (found == m_quotes.end())
            return {};
        static constexpr int kQuoteColumns[] = {-1, 28, 39, 9, 10};
        return row == 7 ? "~R~" + symbol : FormatMarkupAmount(found->second, kQuoteColumns[row - 7]);
    }
    return {};
}

std::string Dravik::QuickKeyInfoText(int row, int column, const std::string& symbol) {
    // Row titles follow the saved display choices. Any choice value other than the listed ones
    // falls to the last title, so a chart choice of 7 shows the points title.
    if (column == 0) {
        switch (row) {
            case 0:
                return m_whichDisplayChartPL == 0   ? "~L W2 h$h~Chart Open P/L: $"
                       : m_whichDisplayChartPL == 1 ? "~L W2 h% ROMh~Chart Open P/L: % ROM"
                                                    : "~L W2 hPtsh~Chart Open P/L: Pts";
            case 1:
                return m_whichDisplayOpenPL == 0 ? "~L W2 h$h~Total Open P/L: $"
                                                 : "~L W2 h% ROMh~Total Open P/L: % ROM";
            case 2:
                return m_whichDisplayRelizedPL == 0   ? "~L W2 h$h~Realized P/L: $"
                       : m_whichDisplayRelizedPL == 1 ? "~L W2 h% Totalh~Realized P/L: % Total"
                                                      : "~L W2 h% ROMh~Realized P/L: % ROM";
            case 3:
                return "~L W2~Usable Margin:";
            case 4:
                return "~L W2 B~Running Balance";
            case 5:
                return CountText("~C XbEEEEEE ^P~Long:  %d", DoneQuantity(true, symbol));
            default:
                return {};
        }
    }
    // Row 5 holds four done-order counts. Columns 0 and 1 count the chart symbol, matched without
    // case, and columns 2 and 3 count all symbols. Only column 2 first checks for a selected
    // account, so without one it is empty while the others show 0.
    if (row == 5) {
        if (column == 1)
            return CountText("~C XbEEEEEE ^N~Short:  %d", DoneQuantity(false, symbol));
        if (column == 3)
            return CountText("~C XbEEEEEE ^N~T-Short:  %d", DoneQuantity(false, std::string()));
        if (column != 2)
            return {};
        Guard lock(m_accountsLock);
        if (!SelectedAccountLocked())
            return {};
        return CountText("~C XbEEEEEE ^P~T-Long:  %d", DoneQuantity(true, std::string()));
    }
    // Only column 2 of rows 0 to 4 holds a figure; the rest of that grid is empty.
    if (column != 2 || row < 0 || row > 4)
        return {};

    // Before realized profit is summed, the closed-trade list is rebuilt when fewer than two ids
    // are held. This runs before the accounts lock is taken.
    if (row == 2 && m_closedTradeIds.size() < 2)
        BuildClosedTrades();
    Guard lock(m_accountsLock);
    const std::shared_ptr<DRVAccount> account = SelectedAccountLocked();
    if (!account)
        return {};
    switch (row) {
        case 0:
        case 1: {
            // A position's profit follows its side; without the quotes of
            // every position asked for, the figure is not known yet.
            double figure = 0.0;
            bool complete = true;
            // Row 0 takes only the first position whose symbol equals the chart symbol exactly;
            // row 1 sums every position. Long 100 at 10 with last 12.5 gives 1 * 2.5 * 100 = 250.
            // Short 50 at 20 with last 18 gives -1 * (18 - 20) * 50 = 100, so the total is 350.
            for (const auto& [key, position] : account->positions) {
                const std::string positionSymbol = PositionCellText(position, 1);
                if (row == 0 && positionSymbol != symbol)
                    continue;
                const double entry = ParsePriceText(PositionCellText(position, 9));
                // The quantity is made absolute because PositionSide already carries the sign.
                const double quantity = std::abs(ParsePriceText(PositionCellText(position, 10)));
                const double last = LastPriceOrSubscribe(positionSymbol, false);
                if (last == 0.0)
                    complete = false;
                figure += PositionSide(position) * (last - entry) * quantity;
                if (row == 0)
                    break;
            }
            // When no position matches, nothing is added and complete stays true, so the cell
            // shows 0.00 rather than staying empty.
            return complete ? DollarFigure("~R W2 +~$ ", figure) : std::string();
        }
        case 2: {
            double figure = 0.0;
            // Trades whose transactions or opening position can no longer be found are skipped, so
            // the sum covers only trades that can still be read.
            for (const ClosedTrade& trade : m_closedTrades) {
                if (const auto f = ReadClosedTrade(*account, trade))
                    figure += f->Total();
            }
            return DollarFigure("~R W2 +~$ ", figure);
        }
        // Code 55 is the available funds for trading and code 6 the cash balance, the same fields
        // the overview shows in rows 55 and 6.
        case 3:
            return DollarFigure("~W2 R~$ ", BalanceAmount(account->balances, 55));
        default:
            return DollarFigure("~R W2 + B~$ ", BalanceAmount(account->balances, 6));
    }
}

// Sums the entry quantity of every order of one side that has no quantity left, so working orders
// are not counted. An empty symbol counts every symbol; otherwise the match ignores case. Without
// a selected account the count is 0.
int Dravik::DoneQuantity(bool buys, const std::string& symbol) {
    Guard lock(m_accountsLock);
    const std::shared_ptr<DRVAccount> account = SelectedAccountLocked();
    if (!account)
        return 0;
    // The account's data lock is held while the transaction map is walked, inside the accounts
    // lock.
    Guard data(account->dataLock);
    long long sum = 0;
    for (const auto& [key, transaction] : account->transactions) {
        if (!transaction || transaction->HasRemainingQuantity() || transaction->IsBuy() != buys)
            continue;
        if (!symbol.empty() && strcasecmp(transaction->GetSymbol().c_str(), symbol.c_str()) != 0)
            continue;
        sum += transaction->GetEntryPoint().quantity;
    }
    // The sum is built in 64 bits and clamped to INT32_MAX, so a very large total cannot wrap to a
    // negative count.
    return sum > INT32_MAX ? INT32_MAX : static_cast<int>(sum);
}

// Walks every local order and copies the one at position row. A row past the end leaves order
// empty, and so the cell.
std::string Dravik::LocalOrderText(int row, int column) {
    if (row < 0)
        return {};
    std::optional<Order_Local> order;
    std::string id;
    int index = 0;
    LocalOrders().Walk(std::string(), [&](Order_Local& each) {
        if (index++ == row) {
            order = each;
            id = each.GetId();
        }
    });
    if (!order)
        return {};
    switch (column) {
        case 0:
            return order->GetSymbol();
        case 1:
            return id;
        case 2:
            // NumberText prints the price without markup, so 12.25 shows as "12.25".
            return NumberText(order->GetEntryPoint().price);
        case 3:
            return LocalOrderKindText(order->GetOrderKind());
        default:
            return {};
    }
}

// Only columns 0 to 9 are valid. Rows count only transactions with quantity still remaining, in
// the map's order, so the row index skips finished orders.
std::string Dravik::WorkingOrderText(int row, int column) {
    if (row < 0 || column < 0 || column > 9)
        return {};
    Guard lock(m_accountsLock);
    const std::shared_ptr<DRVAccount> account = SelectedAccountLocked();
    if (!account)
        return {};
    std::shared_ptr<DRVTransaction> found;
    int index = 0;
    for (const auto& [key, transaction] : account->transactions) {
        if (transaction && transaction->HasRemainingQuantity() && index++ == row) {
            found = transaction;
            break;
        }
    }
    if (!found)
        return {};
    const DRVTransaction& t = *found;
    switch (column) {
        case 0:
            return t.FieldText(8);
        case 1:
            return t.FieldText(0);
        // The name comes from the symbol's quote. While it has not arrived, the quote is
        // subscribed and the cell stays empty.
        case 2: {
            const std::string name = GetVenueText(t.FieldText(0));
            if (name.empty())
                SubscribeMissingQuote(t.FieldText(0), true);
            return name;
        }
        case 3:
            return t.FieldText(1);
        case 4:
            // Any action starting with B, "BC" included, counts as a buy; every other action is a
            // sale.
            return t.FieldText(21).rfind('B', 0) == 0 ? "Buy" : "Sell";
        case 5:
            return t.FieldText(3);
        case 6:
            return t.FieldText(2);
        case 7:
            return t.FieldText(4);
        case 8:
            // Without a quote this shows "0.000000" while the quote is subscribed.
            return PercentF(LastPriceOrSubscribe(t.FieldText(0), true));
        // Column 9, the order's status text.
        default:
            return t.FieldText(6);
    }
}

// Rows index the positions in their container's order through std::next, so each cell walks from
// the start. A row past the end gives an empty cell.
std::string Dravik::OpenOrderText(int row, int column) {
    if (row < 0 || column < 0 || column > 9)
        return {};
    Guard lock(m_accountsLock);
    const std::shared_ptr<DRVAccount> account = SelectedAccountLocked();
    if (!account || row >= static_cast<int>(account->positions.size()))
        return {};
    const PositionRecord& p = std::next(account->positions.begin(), row)->second;
    switch (column) {
        case 0:
            return PositionCellText(p, 5);
        case 1:
            return PositionCellText(p, 1);
        case 2:
            return PositionCellText(p, 3);
        case 3:
            return PositionCellText(p, 8) == "LONG" ? "Buy" : "Sell";
        case 4:
            return PositionCellText(p, 10);
        case 5:
            return PositionCellText(p, 9);
        // Used margin is not worked out and stays empty.
        case 7:
            return {};
        default:
            break;
    }
    // Columns 6, 8 and 9 need the last price and stay empty until a quote arrives.
    const double last = LastPriceOrSubscribe(PositionCellText(p, 1), true);
    if (last == 0.0)
        return {};
    // The gain per share follows the side: short at 20 with last 18 gives -1 * (18 - 20) = 2.
    // Column 9 then multiplies by the absolute quantity; for 50 shares that is 100.
    const double gain = PositionSide(p) * (last - ParsePriceText(PositionCellText(p, 9)));
    if (column == 6)
        return PercentF(last);
    if (column == 8)
        return PercentF(gain);
    return PercentF(std::abs(ParsePriceText(PositionCellText(p, 10))) * gain);
}

std::string Dravik::ClosedOrderText(int row, int column) {
    // The row is checked against the closed-trade list before the lock is taken, and the list is
    // not rebuilt here.
    if (row < 0 || row >= static_cast<int>(m_closedTrades.size()) || column < 0 || column > 8)
        return {};
    Guard lock(m_accountsLock);
    const std::shared_ptr<DRVAccount> account = SelectedAccountLocked();
    if (!account)
        return {};
    const auto f = ReadClosedTrade(*account, m_closedTrades[static_cast<std::size_t>(row)]);
    if (!f)
        return {};
    const DRVTransaction& c = *f->closing;
    switch (column) {
        case 0:
            return c.FieldText(0);
        case 1: {
            const std::string name = GetVenueText(c.FieldText(0));
            if (name.empty())
                SubscribeMissingQuote(c.FieldText(0), true);
            return name;
        }
        case 2:
            return c.FieldText(23);
        case 3:
            // A position has no marked-up price text, so its average price gets the same "~$+~"
            // prefix the transaction's field carries.
            return f->opening ? f->opening->FieldText(40) : "~$+~" + PositionCellText(f->openingPosition, 9);
        case 4:
            // A trade opened by a transaction shows the opening order's type text here, such as
            // "Market". A trade opened by a position shows the position's side.
            if (f->opening)
                return f->opening->FieldText(2);
            return PositionCellText(f->openingPosition, 8) == "LONG" ? "Buy" : "Sell";
        case 5:
            return c.FieldText(40);
        case 6:
            // For 100 shares bought at 10 and sold at 12 with 5 in fees, the last three columns
            // read 200, 5 and 195.
            return PercentF(f->Amount());
        case 7:
            return PercentF(f->openFees + f->closeFees);
        default:
            return PercentF(f->Total());
    }
}

}  // namespace TRAPI::DRV
