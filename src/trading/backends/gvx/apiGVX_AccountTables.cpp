/*
 * Answers cell texts and row counts for the account panel's tables. Table 0 is the selected
 * account's overview, table 1 the key information for one contract symbol, table 2 the quick-key
 * P/L and margin grid, and any other index below kTableCount goes to the order tables.
 * GetAcctTableText is the single entry point: it bounds-checks the table, dispatches to the
 * builder for that table, and turns any plat::ComError thrown inside into the text "Value Error",
 * so builders throw when broker data is absent. The quick-key builder works on a copy of the
 * positions taken under m_positionsLock, and holds m_closedLock only while copying closed symbols
 * and quantities.
 */
#include <string>
#include <vector>

#include "foundation/DebugTrace.h"
#include "foundation/Formatting.h"
#include "foundation/LocaleDateText.h"
#include "platform/StrFormat.h"
#include "trading/backends/gvx/GvxCellTexts.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {
namespace {

// These indices match the dispatch in GetAcctTableText and GetAcctTableRowCount; every other index
// is treated as an order table.
constexpr int kOverviewTable = 0;
constexpr int kKeyInformationTable = 1;
constexpr int kQuickKeyTable = 2;
// The row counts bound both the label arrays and the row checks in each cell builder, so a new row
// needs a label, a count and a case together.
constexpr int kOverviewRows = 10;
constexpr int kKeyInformationRows = 18;
constexpr int kQuickKeyRows = 6;

// The index equals the row in OverviewCellText, from row 0 "Type" to row 9 "Balance".
const char* const kOverviewLabels[kOverviewRows] = {
    "Type",           "Account Name",       "Account ID", "Account Number", "Clearing House",
    "Initial Margin", "Maintenance Margin", "Open PL",    "Realized PL",    "Balance"};

// Row 0 is a header with its own prefix; KeyInformationCellText gives no value for it, since value
// cells need row 1 or more.
const char* const kKeyInformationLabels[kKeyInformationRows] = {"~C B W2 XBEEEEEE~Key Information",
                                                                "Name",
                                                                "Symbol",
                                                                "Base Symbol",
                                                                "Type",
                                                                "Contract Size",
                                                                "Contract Units",
                                                                "Tic Units",
                                                                "Minimum Move",
                                                                "Currency",
                                                                "Exchange",
                                                                "Expiration Date",
                                                                "Initial Margin",
                                                                "Maintenance Margin",
                                                                "Day Margin",
                                                                "Sunday Open Time",
                                                                "Open Time",
                                                                "Close Time"};

// An unknown kind gives an empty string, so the cell shows only its prefix.
std::string AccountTypeText(int code) {
    switch (code) {
        case GVXAPICOM::kAccountCustomer:
            return "Customer Account";
        case GVXAPICOM::kAccountHouse:
            return "House Account";
        case GVXAPICOM::kAccountCme106:
            return "CME106 Account";
        case GVXAPICOM::kAccountWash:
            return "Wash Account";
        default:
            return std::string();
    }
}

// Gives the text for the key-information "Type" row; an unknown venue code gives an empty string.
std::string VenueText(int code) {
    switch (code) {
        case GVXAPICOM::kVenueElectronic:
            return "Electronic";
        case GVXAPICOM::kVenuePit:
            return "Pit";
        case GVXAPICOM::kVenueRouted:
            return "Routed";
        case GVXAPICOM::kVenueSideBySide:
            return "Side by Side";
        default:
            return std::string();
    }
}

// A share of a divisor as "%.2f%%"; a zero divisor has no share to show.
std::string PercentText(const char* prefix, double amount, double divisor) {
    if (divisor == 0.0) {
        return std::string(prefix) + "n/a";
    }
    // For example, PercentText("~R W2 +~", 50, 2000) gives the prefix followed by "2.50%".
    return std::string(prefix) + plat::StrFormat("%.2f%%", amount / divisor * 100.0);
}

}  // namespace

// Converts a UTC moment to its time of day in the display zone, passing the current moment to
// ZoneTimeOfDay along with it, then formats it in the locale.
std::string apiGVX::TimeOfDayText(const plat::OleDate& utcTime) {
    return foundation::FormatLocaleDateOrTime(
        ZoneTimeOfDay(utcTime, plat::OleDate::Now(), GetDisplayTimeZone()));
}

// The copy lets callers make broker lookups for each position without holding m_positionsLock; the
// guard is released on return.
std::vector<GVX_Position> apiGVX::CopyPositions() const {
    Guard guard(m_positionsLock);
    std::vector<GVX_Position> positions;
    positions.reserve(m_positions.size());
    for (const auto& [key, position] : m_positions) {
        positions.push_back(position);
    }
    return positions;
}

// Empty when the symbol has no contract or the contract has no current price.
std::optional<double> apiGVX::LastPriceOf(const std::string& symbol) {
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(symbol);
    const std::shared_ptr<GVXAPICOM::GvxPrice> price = contract ? contract->CurrentPrice() : nullptr;
    if (!price) {
        return std::nullopt;
    }
    return price->LastPrice();
}

// Empty when the symbol has no contract; otherwise GainPerContract works from that contract's tick
// size and contract size.
std::optional<double> apiGVX::PositionGain(const std::string& symbol, double last, double average, bool buy) {
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(symbol);
    if (!contract) {
        return std::nullopt;
    }
    return GainPerContract(last, average, contract->TickSize(), contract->ContractSize(), buy);
}

std::string apiGVX::GetAcctTableText(int table, int row, int column, const std::string& key) {
    // An out-of-range index is answered before any broker lookup.
    if (table < 0 || table >= kTableCount) {
        return "Unknown Table";
    }
    // The try covers every builder, including the order tables, so one failing cell does not stop
    // the rest of the table.
    try {
        switch (table) {
            case kOverviewTable:
                return OverviewCellText(row, column);
            case kKeyInformationTable:
                return KeyInformationCellText(row, column, key);
            case kQuickKeyTable:
                return QuickKeyCellText(row, column, key);
            default:
                return OrderTableCellText(table, row, column);
        }
    } catch (const plat::ComError& error) {
        // A cell the broker cannot answer says so; the table goes on.
        if (error.Description().empty()) {
            DebugTrace("GetAcctTableText(%d,%d,%d) failed! No text from GVX\n", table, row, column);
        } else {
            DebugTrace("GetAcctTableText(%d,%d,%d) failed! Text from GVX: %s\n", table, row, column,
                       error.Description().c_str());
        }
        return "Value Error";
    }
}

// Unlike GetAcctTableText, this checks no range; every index other than 0 to 2 is passed to
// OrderTableRowCount.
int apiGVX::GetAcctTableRowCount(int table) {
    switch (table) {
        case kOverviewTable:
            return kOverviewRows;
        case kKeyInformationTable:
            return kKeyInformationRows;
        case kQuickKeyTable:
            return kQuickKeyRows;
        default:
            return OrderTableRowCount(table);
    }
}

std::string apiGVX::OverviewCellText(int row, int column) {
    // Column 0 holds the labels; a row outside 0 to 9 gets an empty label.
    if (column == 0) {
        return row >= 0 && row < kOverviewRows ? kOverviewLabels[row] : std::string();
    }
    if (column != 1) {
        return "Unknown Column";
    }
    const std::shared_ptr<GVXAPICOM::GvxAccount> account = FindSelectedAccount();
    // When no account is selected, the value cells are blank rather than errors.
    if (!account || row < 0 || row >= kOverviewRows) {
        return std::string();
    }
    const std::shared_ptr<GVXAPICOM::GvxBalance> balance = account->Balance();
    // Rows 0 to 4 come from the account itself, so only rows 5 to 9 need a balance; the throw
    // makes those cells show "Value Error".
    if (!balance && row >= 5) {
        throw plat::ComError("The account has no balance.");
    }
    switch (row) {
        case 0:
            return "~R~" + AccountTypeText(account->Kind());
        case 1:
            return "~R~" + account->DisplayName();
        case 2:
            // The numeric ID goes through the price formatter with 0 decimals.
            return "~R~" + FormatBrokerPrice(static_cast<double>(account->Id()), 0);
        case 3:
            return "~R~" + account->Number();
        case 4:
            return "~R~" + account->ClearingFirm();
        case 5:
            return "~$+~" + FormatBrokerPrice(balance->InitialMargin(), 2);
        case 6:
            return "~$+~" + FormatBrokerPrice(balance->MaintenanceMargin(), 2);
        case 7:
            return "~$+~" + FormatBrokerPrice(balance->OpenProfit(), 2);
        case 8:
            return "~$+~" + FormatBrokerPrice(balance->RealizedProfit(), 2);
        // Because the row is already bounded, only row 9 reaches this case.
        default:
            return "~$+~" + FormatBrokerPrice(balance->Balance(), 2);
    }
}

std::string apiGVX::KeyInformationCellText(int row, int column, const std::string& symbol) {
    if (column == 0) {
        return row >= 0 && row < kKeyInformationRows ? kKeyInformationLabels[row] : std::string();
    }
    // Row 0 is the header and has no value; an empty symbol leaves the whole value column blank.
    if (column != 1 || row < 1 || row >= kKeyInformationRows || symbol.empty()) {
        return std::string();
    }
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(symbol);
    // An unknown symbol blanks the values rather than raising an error.
    if (!contract) {
        return std::string();
    }
    switch (row) {
        case 1:
            return "~R~" + contract->Description();
        case 2:
            return "~R~" + contract->Name();
        case 3:
            return "~R~" + contract->BaseSymbol();
        case 4:
            return "~R~" + VenueText(contract->Venue());
        case 5:
            return "~R~" + FormatBrokerPrice(contract->ContractSize(), 2);
        case 6:
            return "~R~" + GetContractUnitsText(symbol);
        case 7:
            return "~R~" + GetTickUnitsText(symbol);
        case 8: {
            const int decimals = contract->Decimals();
            // A negative Decimals() value falls back to 2 places here; for example, -32 shows the
            // tick size as a 2-place decimal.
            return "~R~" + FormatBrokerPrice(contract->TickSize(), decimals < 0 ? 2 : decimals);
        }
        case 9:
            return "~R~" + contract->Currency();
        case 10:
            return "~R~" + contract->Exchange();
        case 11:
            return "~R~" + foundation::FormatLocaleDateOrTime(contract->Expiration());
        case 12:
        case 13: {
            const std::shared_ptr<GVXAPICOM::GvxBaseContract> base = contract->BaseContract();
            // Both margin rows need the base contract; without it the cell shows "Value Error".
            if (!base) {
                throw plat::ComError("The contract has no base contract.");
            }
            return "~R~$ " +
                   FormatBrokerPrice(row == 12 ? base->InitialMargin() : base->MaintenanceMargin(), 2);
        }
        case 14:
            return "~R~$ " + FormatBrokerPrice(GetDayMargin(contract->Name()), 2);
        case 15: {
            const plat::OleDate open = GetSundayOpenTime(contract->Name());
            // A Null date means the contract has no Sunday open, so the cell shows "n/a".
            return open.GetStatus() == plat::OleStatus::Null ? std::string("~R~n/a")
                                                             : "~R~" + TimeOfDayText(open);
        }
        // Only rows 16 and 17 reach this case: row 16 shows the session start and row 17 the
        // session end.
        default: {
            plat::OleDate start;
            plat::OleDate end;
            GetSessionTimes(start, end, symbol);
            return "~R~" + TimeOfDayText(row == 16 ? start : end);
        }
    }
}

std::string apiGVX::QuickKeyCellText(int row, int column, const std::string& symbol) {
    // The grid has columns 0 to 3; out-of-range cells return before the positions are copied.
    if (row < 0 || row >= kQuickKeyRows || column < 0 || column > 3) {
        return std::string();
    }
    const std::vector<GVX_Position> positions = CopyPositions();
    // An empty symbol matches every position.
    const auto matches = [&symbol](const GVX_Position& position) {
        return symbol.empty() || position.GetSymbol() == symbol;
    };
    // Adds the entry-point quantity of each position on one side that passes pick; for example,
    // sells of 3 and 2 give 5.
    const auto sideQuantity = [&positions](bool buy, const auto& pick) {
        long long quantity = 0;
        for (const GVX_Position& position : positions) {
            if (position.IsBuy() == buy && pick(position)) {
                quantity += position.GetEntryPoint().quantity;
            }
        }
        return quantity;
    };
    // Used for the T-Long and T-Short cells, which count every symbol.
    const auto any = [](const GVX_Position&) { return true; };

    // Columns 1 and 3 hold text only on row 5: column 1 shows shorts for the symbol, column 3
    // shows shorts for all symbols.
    if (column == 1) {
        return row == 5 ? plat::StrFormat("~C XbEEEEEE ^N~Short:  %lld", sideQuantity(false, matches))
                        : std::string();
    }
    if (column == 3) {
        return row == 5 ? plat::StrFormat("~C XbEEEEEE ^N~T-Short:  %lld", sideQuantity(false, any))
                        : std::string();
    }

    const std::shared_ptr<GVXAPICOM::GvxAccount> account = FindSelectedAccount();
    const std::shared_ptr<GVXAPICOM::GvxBalance> balance = account ? account->Balance() : nullptr;
    // Used margin is summed over all positions, whatever the symbol.
    double usedMargin = 0.0;
    for (const GVX_Position& position : positions) {
        usedMargin += position.usedMargin;
    }
    // Usable margin: the running balance with the open profit, less what
    // the open positions tie up.
    const auto usable = [&]() {
        // Called only after a balance has been found. For example, a balance of 10000, an
        // adjustment of 0, an open profit of 500 and used margin of 3000 give 7500.
        return balance->Balance() - balance->Adjustment() + balance->OpenProfit() - usedMargin;
    };

    if (column == 0) {
        switch (row) {
            case 0:
                // Each label names the mode that column 2 uses for the same row: mode 0 is
                // dollars, mode 1 is % ROM, and any other mode is points.
                return m_chartPLMode == 0   ? "~L W2 h$h~Chart Open P/L: $"
                       : m_chartPLMode == 1 ? "~L W2 h% ROMh~Chart Open P/L: % ROM"
                                            : "~L W2 hPtsh~Chart Open P/L: Pts";
            case 1:
                return m_openPLMode == 0 ? "~L W2 h$h~Total Open P/L: $"
                                         : "~L W2 h% ROMh~Total Open P/L: % ROM";
            case 2:
                return m_realizedPLMode == 0   ? "~L W2 h$h~Realized P/L: $"
                       : m_realizedPLMode == 1 ? "~L W2 h% Totalh~Realized P/L: % Total"
                                               : "~L W2 h% ROMh~Realized P/L: % ROM";
            case 3: {
                std::string text = "~L W2~Usable Margin:";
                // The figure needs a symbol, a balance and a known contract; otherwise only the
                // label is shown.
                if (!symbol.empty() && balance && FindContract(symbol)) {
                    const std::optional<int> money = TruncatedInt(usable());
                    const double dayMargin = GetDayMargin(symbol);
                    const std::optional<int> count =
                        money && dayMargin > 0.0 ? TruncatedInt(*money / dayMargin) : money;
                    // When TruncatedInt yields nothing, no number is appended.
                    if (count) {
                        text += plat::StrFormat(" %d", *count);
                    }
                }
                return text;
            }
            case 4:
                return "~L W2 B~Running Balance";
            default:
                return plat::StrFormat("~C XbEEEEEE ^P~Long:  %lld", sideQuantity(true, matches));
        }
    }

    // Column 2: the account's figures.
    if (!balance) {
        return std::string();
    }
    switch (row) {
        case 0: {
            double sum = 0.0;
            double marginSum = 0.0;
            for (const GVX_Position& position : positions) {
                if (!matches(position)) {
                    continue;
                }
                // A position without a price or a contract adds nothing.
                const std::optional<double> last = LastPriceOf(position.GetSymbol());
                const std::optional<double> gain =
                    last ? PositionGain(position.GetSymbol(), *last, position.price, position.IsBuy())
                         : std::nullopt;
                if (!gain) {
                    continue;
                }
                // Points mode adds the per-contract gain alone. The other modes use gain ×
                // quantity − fees; for example, 12.5 × 4 − 5 gives 45.
                sum += m_chartPLMode == 2 ? *gain : *gain * position.quantity - position.fees;
                // Margin is collected only for a single symbol, because only then is a % ROM
                // shown.
                if (!symbol.empty()) {
                    marginSum += position.usedMargin;
                }
            }
            // A zero margin sum shows "n/a" through PercentText.
            if (m_chartPLMode == 1 && !symbol.empty()) {
                return PercentText("~R W2 +~", sum, marginSum);
            }
            if (m_chartPLMode == 2 && !symbol.empty()) {
                // Points mode converts the summed money to minimum moves of that symbol.
                return "~R W2 +~" + FormatPrice(symbol, MoneyToMoves(symbol, sum), GetPriceDecimals(symbol));
            }
            // With an empty symbol, modes 1 and 2 also fall back to dollars here.
            return "~R W2 +~$ " + FormatBrokerPrice(sum, 2);
        }
        case 1: {
            const double openProfit = balance->OpenProfit();
            if (m_openPLMode == 1) {
                // Total open profit is shown as a share of the margin used by all positions.
                return PercentText("~R W2 +~", openProfit, usedMargin);
            }
            return "~R W2 +~$ " + FormatBrokerPrice(openProfit, 2);
        }
        case 2: {
            const double realized = balance->RealizedProfit();
            if (m_realizedPLMode == 1) {
                // Realized profit is shown as a share of the balance less its adjustment.
                return PercentText("~R W2 +~", realized, balance->Balance() - balance->Adjustment());
            }
            if (m_realizedPLMode == 2) {
                // Only symbol and quantity are copied, so the day-margin lookups below run after
                // m_closedLock is released.
                std::vector<std::pair<std::string, int>> closed;
                {
                    Guard guard(m_closedLock);
                    for (const auto& [key, position] : m_closedPositions) {
                        closed.emplace_back(position.GetSymbol(), position.quantity);
                    }
                }
                double dayMargins = 0.0;
                for (const auto& [closedSymbol, quantity] : closed) {
                    // For example, 2 closed contracts at a day margin of 500 add 1000.
                    dayMargins += quantity * GetContractDayMargin(closedSymbol);
                }
                return PercentText("~R W2 +~", realized, dayMargins);
            }
            return "~R W2 +~$ " + FormatBrokerPrice(realized, 2);
        }
        case 3:
            return "~W2 R~$ " + FormatBrokerPrice(usable(), 2);
        case 4:
            // The running balance is the balance less its adjustment, the same base that usable()
            // and the % Total mode use.
            return "~R W2 + B~$ " + FormatBrokerPrice(balance->Balance() - balance->Adjustment(), 2);
        default:
            // Only row 5 reaches this case: the long quantity across every symbol.
            return plat::StrFormat("~C XbEEEEEE ^P~T-Long:  %lld", sideQuantity(true, any));
    }
}

}  // namespace TRAPI::GVX
