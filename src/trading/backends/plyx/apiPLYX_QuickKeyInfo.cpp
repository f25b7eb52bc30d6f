/*
 * Builds the text of each cell of the quick-key account table. Column 0 holds labels, column 2
 * holds values, and the last row holds four lot counts. Values come from the runtime's account row
 * and from the open and closed trade caches, each read under its own lock. Each profit row shows
 * one unit, chosen by a mode member. SetPLDisplayMode cycles that mode and saves it, and the label
 * and the value read the same mode.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/DebugTrace.h"
#include "foundation/Formatting.h"
#include "platform/StrFormat.h"
#include "trading/TradingSettings.h"
#include "trading/backends/plyx/PlyxCellTexts.h"
#include "trading/backends/plyx/apiPLYX.h"

namespace TRAPI::PLYX {

namespace {

// Rows of the table. The lots row uses all four columns, where the other rows use only the label
// and value columns.
constexpr int kChartPLRow = 0;
constexpr int kOpenPLRow = 1;
constexpr int kRealizedPLRow = 2;
constexpr int kUsableMarginRow = 3;
constexpr int kBalanceRow = 4;
constexpr int kLotsRow = 5;
constexpr int kValueColumn = 2;

// Units of the open profit rows: 0 dollars, 1 % ROM, 2 pips.
constexpr int kOpenPLModes = 3;
// Units of the realised profit row: 0 dollars, 1 % of the balance, 2 % ROM, 3 pips.
constexpr int kRealizedPLModes = 4;

// Mode 0 is dollars and mode 1 is % ROM; any other mode, including an out-of-range one, falls to
// pips.
std::string OpenPLLabel(const char* name, int mode) {
    switch (mode) {
        case 0:
            return plat::StrFormat("~L W2 h$h~%s: $", name);
        case 1:
            return plat::StrFormat("~L W2 h%% ROMh~%s: %% ROM", name);
        default:
            return plat::StrFormat("~L W2 hPipsh~%s: Pips", name);
    }
}

// Modes 0 to 3 as listed above; any other value falls to pips, matching RealizedPLText's default
// only for mode 3.
std::string RealizedPLLabel(int mode) {
    switch (mode) {
        case 0:
            return "~L W2 h$h~Realized P/L: $";
        case 1:
            return "~L W2 h% of Totalh~Realized P/L: % of Total";
        case 2:
            return "~L W2 h% ROMh~Realized P/L: % ROM";
        default:
            return "~L W2 hPipsh~Realized P/L: Pips";
    }
}

std::string DollarValue(double value) {
    return "~R W2 +~$ " + FormatBrokerPrice(value, 2);
}

std::string PercentValue(double value) {
    return plat::StrFormat("~R W2 +~%.2f%%", value);
}

std::string PipsValue(double value) {
    return plat::StrFormat("~R W2 +~%.1f", value);
}

// The four lot counts of the last row, each with its label.
std::string LotCountText(int column, std::int64_t lots) {
    // Indexed by column, which QuickKeyCellText keeps within 0..3. Columns 0 and 1 count the
    // chart's trades, and columns 2 and 3 count all trades.
    static constexpr const char* kFormats[] = {"~C XbEEEEEE ^P~Long:  %lld", "~C XbEEEEEE ^N~Short:  %lld",
                                               "~C XbEEEEEE ^P~T-Long:  %lld", "~C XbEEEEEE ^N~T-Short:  %lld"};
    return plat::StrFormat(kFormats[column], static_cast<long long>(lots));
}

}  // namespace

// Usable margin divided by this gives the lot figure of the margin label. For example, 2600 of
// margin at lot size 10000 gives 2600 / 50 = 52.
double apiPLYX::MarginPerLot() {
    return GetLotSize() == 10000 ? 50.0 : 1000.0;
}

// Matching trades are copied out under the lock. An empty chartSymbol matches every trade. A buy
// is measured from the current bid and a sell from the ask. A trade whose symbol has no cached
// offer adds nothing.
double apiPLYX::OpenTradePips(const std::string& chartSymbol) {
    std::vector<PLYX_Trade> trades;
    {
        Guard guard(m_OpenTradesLock);
        for (const auto& [id, trade] : m_OpenTrades) {
            if (chartSymbol.empty() || trade.GetSymbol() == chartSymbol) {
                trades.push_back(trade);
            }
        }
    }
    // The offers are looked up after the trades' lock is released: the
    // offers lock is taken under no other.
    double pips = 0.0;
    for (const PLYX_Trade& trade : trades) {
        const std::optional<PLYX_OfferRow> offer = FindOffer(trade.GetSymbol());
        if (!offer) {
            continue;
        }
        const double distance = trade.IsBuy() ? offer->Bid - trade.Open : trade.Open - offer->Ask;
        pips += distance * PipsPerUnit(GetPriceDecimals(trade.GetSymbol()));
    }
    return pips;
}

std::string apiPLYX::QuickKeyCellText(int row, int column, const std::string& chartSymbol) {
    // Any row outside the table, or any column beyond 3, gets an empty text.
    if (row < 0 || row >= kQuickKeyRows || column < 0 || column > 3) {
        return std::string();
    }
    // Columns 0, 1 and 3 of the lots row need no account row. Column 2 goes through
    // QuickKeyValueText, so it is empty when no account row is found.
    if (row == kLotsRow && column != kValueColumn) {
        return LotCountText(column, LotCount(column, chartSymbol));
    }
    if (column == 0) {
        switch (row) {
            case kChartPLRow:
                return OpenPLLabel("Chart Open P/L", m_ChartPLMode);
            case kOpenPLRow:
                return OpenPLLabel("Total Open P/L", m_OpenPLMode);
            case kRealizedPLRow:
                return RealizedPLLabel(m_RealizedPLMode);
            case kUsableMarginRow: {
                std::string label = "~L W2~Usable Margin:";
                try {
                    if (const std::shared_ptr<PLYXRT::PlyxRow> account = FindAccountTableRow()) {
                        // The cast truncates toward zero, so 2620 / 50 = 52.4 shows as 52.
                        const double lots = PLYXRT::CellDouble(account->GetCell("UsableMargin")) / MarginPerLot();
                        label += plat::StrFormat(" %lld", static_cast<long long>(lots));
                    }
                } catch (const plat::ComError& error) {
                    DebugTrace("COM Error ( %s )\n", error.Description().c_str());
                }
                return label;
            }
            default:
                return "~L W2 B~Running Balance";
        }
    }
    // Column 1, and column 3 outside the lots row, stay empty.
    if (column != kValueColumn) {
        return std::string();
    }
    try {
        const std::shared_ptr<PLYXRT::PlyxRow> account = FindAccountTableRow();
        if (!account) {
            return std::string();
        }
        return QuickKeyValueText(row, chartSymbol, *account);
    } catch (const plat::ComError& error) {
        DebugTrace("COM Error ( %s )\n", error.Description().c_str());
        return std::string();
    }
}

std::int64_t apiPLYX::LotCount(int column, const std::string& chartSymbol) {
    // Column 0 counts chart buys, 1 chart sells, 2 all buys and 3 all sells. Entry quantities are
    // summed, not trades.
    const bool buys = column == 0 || column == 2;
    const bool chartOnly = column < 2;
    Guard guard(m_OpenTradesLock);
    std::int64_t lots = 0;
    for (const auto& [id, trade] : m_OpenTrades) {
        // With an empty chartSymbol, columns 0 and 1 count every trade as well.
        const bool matches = !chartOnly || chartSymbol.empty() || trade.GetSymbol() == chartSymbol;
        if (matches && trade.IsBuy() == buys) {
            lots += trade.GetEntryPoint().quantity;
        }
    }
    return lots;
}

std::string apiPLYX::QuickKeyValueText(int row, const std::string& chartSymbol, PLYXRT::PlyxRow& account) {
    switch (row) {
        // Chart trades add their GrossPL and lots. Other trades add only lots, which are used to
        // split the used margin.
        case kChartPLRow: {
            const double usedMargin = PLYXRT::CellDouble(account.GetCell("UsedMargin"));
            double profit = 0.0;
            double chartLots = 0.0;
            double otherLots = 0.0;
            {
                Guard guard(m_OpenTradesLock);
                for (const auto& [id, trade] : m_OpenTrades) {
                    if (chartSymbol.empty() || trade.GetSymbol() == chartSymbol) {
                        profit += trade.GrossPL;
                        chartLots += trade.GetEntryPoint().quantity;
                    } else {
                        otherLots += trade.GetEntryPoint().quantity;
                    }
                }
            }
            // With an empty chartSymbol, modes 1 and 2 fall through to dollars.
            if (m_ChartPLMode == 1 && !chartSymbol.empty()) {
                // The chart's share of the margin in use, by its lots.
                const double margin = chartLots > 0.0 ? chartLots * (usedMargin / (chartLots + otherLots)) : 0.0;
                if (margin != 0.0) {
                    profit = profit / margin * 100.0;
                }
                return PercentValue(profit);
            }
            if (m_ChartPLMode == 2 && !chartSymbol.empty()) {
                return PipsValue(OpenTradePips(chartSymbol));
            }
            return DollarValue(profit);
        }
        case kOpenPLRow: {
            double profit = PLYXRT::CellDouble(account.GetCell("GrossPL"));
            if (m_OpenPLMode == 1) {
                const double usedMargin = PLYXRT::CellDouble(account.GetCell("UsedMargin"));
                // With no margin in use, the dollar profit is shown unchanged under a percent
                // sign.
                if (usedMargin != 0.0) {
                    profit = profit / usedMargin * 100.0;
                }
                return PercentValue(profit);
            }
            if (m_OpenPLMode == 2) {
                return PipsValue(OpenTradePips(std::string()));
            }
            return DollarValue(profit);
        }
        case kRealizedPLRow:
            return RealizedPLText(account);
        case kUsableMarginRow:
            return "~W2 + R~$ " + FormatBrokerPrice(PLYXRT::CellDouble(account.GetCell("UsableMargin")), 2);
        case kBalanceRow:
            return "~R W2 + B~$ " + FormatBrokerPrice(PLYXRT::CellDouble(account.GetCell("Balance")), 2);
        default:
            // Only row 5, the lots row, reaches here, for its column 2 (all buys).
            return LotCountText(kValueColumn, LotCount(kValueColumn, chartSymbol));
    }
}

std::string apiPLYX::RealizedPLText(PLYXRT::PlyxRow& account) {
    // The mode is read once, so the balance read and the switch below agree.
    const int mode = m_RealizedPLMode;
    // The balance is read before the closed trades' lock is taken: no runtime
    // call runs under a cache lock.
    const double balance = mode == 1 ? PLYXRT::CellDouble(account.GetCell("Balance")) : 0.0;
    const double marginPerLot = MarginPerLot();
    double perLot = 0.0;
    double total = 0.0;
    double margin = 0.0;
    double pips = 0.0;
    {
        Guard guard(m_ClosedTradesLock);
        for (const auto& [id, trade] : m_ClosedTrades) {
            // A trade of no lots adds no profit per lot (rather than a
            // division by zero that would spoil the whole figure).
            perLot += trade.Lot != 0 ? trade.GrossPL / trade.Lot : 0.0;
            total += trade.GrossPL;
            margin += static_cast<double>(trade.Lot) * marginPerLot;
            // A buy gains when the close is above the open, and a sell when it is below.
            const double distance = trade.IsBuy() ? trade.Close - trade.Open : trade.Open - trade.Close;
            pips += distance * PipsPerUnit(GetPriceDecimals(trade.GetSymbol()));
        }
    }
    switch (mode) {
        case 1:
            // With a zero balance (or margin, below), the per-lot sum is shown unscaled.
            return PercentValue(balance != 0.0 ? perLot / balance * 100.0 : perLot);
        case 2:
            return PercentValue(margin != 0.0 ? perLot / margin * 100.0 : perLot);
        case 3:
            return PipsValue(pips);
        default:
            return DollarValue(total);
    }
}

void apiPLYX::SetPLDisplayMode(int table, int which, int mode) {
    // A click on the label (or the empty cell beside it) steps to the next unit.
    if (table != kQuickKeyTable || mode >= 2) {
        return;
    }
    const std::string prefix = GetSettingsPrefix();
    const auto step = [&](std::int32_t& value, int modes, ProfitRow row) {
        // Wraps to 0 after the last unit. For example, the realized row goes 3 → 0 and the open
        // rows go 2 → 0. The new value is saved at once.
        value = value + 1 >= modes ? 0 : value + 1;
        ProfitUnitSetting(prefix, row).Write(value);
    };
    switch (which) {
        case kChartPLRow:
            step(m_ChartPLMode, kOpenPLModes, ProfitRow::Chart);
            break;
        case kOpenPLRow:
            step(m_OpenPLMode, kOpenPLModes, ProfitRow::Open);
            break;
        case kRealizedPLRow:
            step(m_RealizedPLMode, kRealizedPLModes, ProfitRow::Realized);
            break;
        default:
            break;
    }
}

}  // namespace TRAPI::PLYX
