/*
 * Builds the text of the position table's cells from offer rows and open trades, sums the long and
 * short totals of a symbol, and truncates a local order's entry price. A cell request copies the
 * offer at a row under the offers lock and then reads open trades under their own lock, so the two
 * locks are never held together. Position cells carry inline marks, and SignMark chooses the mark
 * that shows the sign.
 */
#include <cmath>
#include <string>

#include "foundation/Formatting.h"
#include "foundation/LocaleDateText.h"
#include "foundation/TimeZones.h"
#include "platform/StrFormat.h"
#include "trading/backends/plyx/apiPLYX.h"

namespace TRAPI::PLYX {

namespace {

// "<" below zero, ">" above, "|" at zero: the sign mark of the watch list.
const char* SignMark(double value) {
    if (value < 0.0) {
        return "<";
    }
    return value > 0.0 ? ">" : "|";
}

}  // namespace

// Row is a position in the offers' iteration order, reached with std::next; a negative or
// out-of-range row gives an empty string.
std::string apiPLYX::GetPositionCellText(int row, int column) {
    std::optional<PLYX_OfferRow> offer;
    if (row >= 0) {
        Guard guard(m_OffersLock);
        if (static_cast<std::size_t>(row) < m_Offers.size()) {
            offer = std::next(m_Offers.begin(), row)->second;
        }
    }
    return offer ? PositionCellText(*offer, column) : std::string();
}

// Column 0 is the symbol, columns 1 and 2 are the net position and profit from open trades, and
// columns 3 to 13 show values of the offer; any other column is empty.
std::string apiPLYX::PositionCellText(const PLYX_OfferRow& offer, int column) {
    const std::string& symbol = offer.Instrument;
    switch (column) {
        case 0:
            return symbol;
        case 1:
        case 2: {
            // The offer is a copy: the offers lock is taken under no other.
            Guard tradesGuard(m_OpenTradesLock);
            bool held = false;
            std::int64_t lots = 0;
            double profit = 0.0;
            for (const auto& [id, trade] : m_OpenTrades) {
                if (trade.GetSymbol() != symbol) {
                    continue;
                }
                held = true;
                // Buys add and sells subtract: buys of 5 and 3 with a sell of 2 give 6, shown as
                // "Long 6". A net zero with trades held shows "Even", and no trades at all give an
                // empty cell.
                lots += trade.IsBuy() ? trade.Lot : -static_cast<std::int64_t>(trade.Lot);
                profit += trade.GrossPL;
            }
            if (!held) {
                return std::string();
            }
            if (column == 2) {
                return std::string("~$io") + SignMark(profit) + "i~" + FormatBrokerPrice(profit, 2);
            }
            if (lots > 0) {
                return "~io>i~Long " + std::to_string(lots);
            }
            if (lots < 0) {
                return "~io<i~Short " + std::to_string(-lots);
            }
            return "~io|i~Even";
        }
        case 3:
            return plat::StrFormat("$ %.2f", offer.PipCost);
        case 4:
            return plat::StrFormat("%.1f", offer.SpreadPips);
        case 5:
            // The spread cost is pips times pip cost: 1.5 pips at 0.10 shows "$ 0.15".
            return plat::StrFormat("$ %.2f", offer.SpreadPips * offer.PipCost);
        case 6:
            return plat::StrFormat("$ %.2f", offer.IntrB);
        case 7:
            return plat::StrFormat("$ %.2f", offer.IntrS);
        case 8:
            return plat::StrFormat("$ %.2f", offer.MMR);
        case 9:
            // Prices use the offer's own digit count, so 5 digits show 1.23456.
            return plat::StrFormat("%.*f", offer.Digits, offer.Bid);
        case 10:
            return plat::StrFormat("%.*f", offer.Digits, offer.Ask);
        case 11:
            return plat::StrFormat("%.*f", offer.Digits, offer.Hi);
        case 12:
            return plat::StrFormat("%.*f", offer.Digits, offer.Low);
        case 13:
            return foundation::FormatLocaleDateOrTime(UtcToZoneTime(offer.Time, GetDisplayTimeZone()));
        default:
            return std::string();
    }
}

// Resets the totals, then folds in each open trade of the symbol using its exit point's quantity
// and price. Two longs, 2 at 1.10 and then 2 at 1.20, give a quantity of 4 at 0.5 × 1.10 + 0.5 ×
// 1.20 = 1.15.
void apiPLYX::AccumulatePositionTotals(const std::string& symbol, PositionTotals& totals) {
    totals = PositionTotals();
    Guard guard(m_OpenTradesLock);
    for (const auto& [id, trade] : m_OpenTrades) {
        if (trade.GetSymbol() != symbol) {
            continue;
        }
        const OrderPoint exit = trade.GetExitPoint();
        const double quantity = exit.quantity;
        // Quantity-weighted average of the opening prices, per side.
        if (trade.IsBuy()) {
            const double sum = totals.longQuantity + quantity;
            totals.SetLong(
                sum, totals.longQuantity / sum * totals.longAveragePrice + quantity / sum * exit.price, 0.0);
        } else {
            const double sum = totals.shortQuantity + quantity;
            totals.SetShort(
                sum, totals.shortQuantity / sum * totals.shortAveragePrice + quantity / sum * exit.price,
                0.0);
        }
    }
}

// Returns false when no local order has the id. The local orders' mutex is held across both the
// copy and the update, and DataChange runs after the update.
bool apiPLYX::SetLocalOrderEntryTruncated(const std::string& id, const OrderPoint& point, int /*value*/) {
    std::lock_guard localGuard(LocalOrders().Mutex());
    const std::optional<Order_Local> order = LocalOrders().Copy(id);
    if (!order) {
        return false;
    }
    // Cut, not rounded, to the pair's decimals; a tiny allowance keeps a
    // price such as 1.15 (1.1499999... in binary) from losing a point in its
    // last digit.
    constexpr double kAllowance = 1e-7;
    const double scale = std::pow(10.0, GetPriceDecimals(order->GetSymbol()));
    const double units = scale * point.price;
    OrderPoint entry = point;
    // With 4 decimals, 1.23456 scales to 12345.6 and truncates to 12345, giving 1.2345. copysign
    // points the allowance away from zero, so negative prices truncate the same way.
    entry.price = std::trunc(units + std::copysign(kAllowance, units)) / scale;
    LocalOrders().Update(id, [&](Order_Local& local) { local.SetEntryPoint(entry); });
    DataChange(std::string(), false);
    return true;
}

}  // namespace TRAPI::PLYX
