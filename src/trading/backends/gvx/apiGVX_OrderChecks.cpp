/*
 * Checks broker order drafts before sending, builds the texts shown on refusal, and derives
 * position and margin figures from the adapter's maps. CheckBrokerOrder turns the draft's
 * missing-part bits into a message through MissingPartsText. Market and Market If Touched drafts
 * are also refused when IsMarketOpen reports the market closed, with ClosedMarketText. Either
 * refusal erases the named local order. The remaining methods read m_positions, m_orders and the
 * closed and rejected maps, each under its own lock.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "foundation/LocaleDateText.h"
#include "foundation/TimeZones.h"
#include "marketdata/BaseData.h"
#include "marketdata/MarketDataQuote.h"
#include "platform/StrFormat.h"
#include "trading/backends/gvx/GvxCellTexts.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {
namespace {

// The parts a broker order may still miss, in the order the refusal lists
// them, with what each adds to it. The first six bits are the broker's own
// names; the broker names none of the rest.
struct MissingPart {
    int bit;
    const char* text;
};
// The refusal lists parts in this table's order, whatever order the bits are set in.
constexpr MissingPart kMissingParts[] = {
    {GVXAPICOM::kMissingAccount, " Account,"},
    {GVXAPICOM::kMissingSide, " Side,"},
    {GVXAPICOM::kMissingQuantity, " Quantity,"},
    {GVXAPICOM::kMissingContract, " Contract,"},
    {GVXAPICOM::kMissingType, " Type,"},
    {GVXAPICOM::kMissingPrice, " Price,"},
    {64, " Stop/Limt Price,"},
    {128, " Extended Parrams,"},
    {256, " Execution Time,"},
    {512, " Allocation Block,"},
};

// The broker's type codes of the orders the adapter sends as Market and
// Market If Touched: only these wait for an open market.
bool NeedsOpenMarket(int typeCode) {
    return typeCode == GVXAPICOM::kTypeMarket || typeCode == GVXAPICOM::kTypeMarketIfTouched;
}

}  // namespace

// Example: a mask with the Side and Price bits gives "Order missing part: Side, Price.". Each
// entry adds a leading space and a trailing comma.
std::string apiGVX::MissingPartsText(int mask) {
    std::string text = "Order missing part:";
    for (const MissingPart& part : kMissingParts) {
        if ((mask & part.bit) != 0) {
            text += part.text;
        }
    }
    // This removes the last comma. When no bit in the table is set, it removes the colon instead
    // and gives "Order missing part.".
    text.pop_back();
    return text + ".";
}

std::string apiGVX::ClosedMarketText(const std::string& symbol, const std::string& name,
                                     const plat::OleDate& now) {
    const std::string zone = GetDisplayTimeZone();
    // Times of day in the display zone, as the user's locale writes them.
    const auto shown = [&](const plat::OleDate& utcTime) {
        return foundation::FormatLocaleDateOrTime(ZoneTimeOfDay(utcTime, now, zone));
    };
    const plat::OleDate sundayOpen = GetSundayOpenTime(symbol);
    plat::OleDate open;
    plat::OleDate close;
    GetSessionTimes(open, close, symbol);
    const std::string sundayText =
        sundayOpen.GetStatus() == plat::OleStatus::Null ? std::string("n/a") : shown(sundayOpen);
    // Only symbols starting with "ES" get the extra line about the daily break.
    if (symbol.compare(0, 2, "ES") == 0) {
        // The daily maintenance break, 15:30 to 16:00 in Mountain Standard Time.
        const auto mountainTime = [&](int hour, int minute) {
            // The break times are built on the calendar day of now, read as Mountain Standard
            // Time, converted to UTC and then shown in the display zone.
            const plat::OleDate local(now.GetYear(), now.GetMonth(), now.GetDay(), hour, minute, 0);
            return shown(ZoneTimeToUtc(local, "Mountain Standard Time"));
        };
        return plat::StrFormat(
            "%s is currently closed.\n\n- This market opens at %s.\n- This market closes at %s.\n- Sunday's "
            "open "
            "is %s.\n\nAdditionally there is a shutdown period\nfrom %s to %s.\n",
            name.c_str(), shown(open).c_str(), shown(close).c_str(), sundayText.c_str(),
            mountainTime(15, 30).c_str(), mountainTime(16, 0).c_str());
    }
    return plat::StrFormat(
        "%s is currently closed.\n\n  - This market opens at %s.\n  - This market closes at %s.\n  - "
        "Sunday's open "
        "is %s.",
        name.c_str(), shown(open).c_str(), shown(close).c_str(), sundayText.c_str());
}

bool apiGVX::CheckBrokerOrder(const std::shared_ptr<GVXAPICOM::GvxOrderDraft>& draft,
                              const std::string& localOrderId) {
    // Missing parts are checked before the market hours, so an incomplete draft is never checked
    // against market hours.
    const int missing = draft->MissingParts();
    if (missing != 0) {
        if (!localOrderId.empty()) {
            // The local order named by the id is erased, so a refused draft leaves no local order
            // behind; an empty id erases nothing.
            LocalOrders().Erase(localOrderId);
        }
        QueueMessageBox(MissingPartsText(missing), "Order Error!");
        return false;
    }
    // Drafts of every other type pass without a market-hours check.
    if (!NeedsOpenMarket(draft->GetType())) {
        return true;
    }
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = draft->GetContract();
    if (!contract) {
        // The thrown ComError is caught by ChangeOrder, which shows its "Cannot modify order."
        // box.
        throw plat::ComError("The order has no contract.");
    }
    const std::string symbol = contract->Name();
    if (IsMarketOpen(symbol)) {
        return true;
    }
    const std::string text = ClosedMarketText(symbol, contract->Description(), plat::OleDate::Now());
    if (!localOrderId.empty()) {
        LocalOrders().Erase(localOrderId);
    }
    QueueMessageBox(text, plat::StrFormat("%s Is Closed.", symbol.c_str()));
    return false;
}

void apiGVX::AccumulatePositionTotals(const std::string& symbol, PositionTotals& totals) {
    // This overload writes the working buy and sell quantities into the totals' own fields.
    AccumulatePositionTotals(symbol, totals, totals.workingBuyQuantity, totals.workingSellQuantity);
}

void apiGVX::AccumulatePositionTotals(const std::string& symbol, PositionTotals& totals, double& workingBuy,
                                      double& workingSell) {
    double longQuantity = 0.0;
    double longValue = 0.0;
    double shortQuantity = 0.0;
    double shortValue = 0.0;
    // The working quantities are reset here, so callers need not clear them.
    workingBuy = 0.0;
    workingSell = 0.0;
    {
        Guard guard(m_positionsLock);
        for (const auto& [key, position] : m_positions) {
            if (!symbol.empty() && position.GetSymbol() != symbol) {
                continue;
            }
            // Each side's average is the quantity-weighted mean of the positions' exit prices.
            const OrderPoint exit = position.GetExitPoint();
            if (position.IsBuy()) {
                longQuantity += exit.quantity;
                longValue += exit.quantity * exit.price;
            } else {
                shortQuantity += exit.quantity;
                shortValue += exit.quantity * exit.price;
            }
        }
    }
    {
        Guard guard(m_ordersLock);
        for (const auto& [key, order] : m_orders) {
            if (!symbol.empty() && order.GetSymbol() != symbol) {
                continue;
            }
            (order.IsBuy() ? workingBuy : workingSell) += order.GetEntryPoint().quantity;
        }
    }
    MarketDataQuote quote;
    bool quoted = false;
    // An empty symbol matches every position and order but reads no quote, so the reference price
    // equals the average and the open profit is 0.
    if (!symbol.empty()) {
        if (const std::shared_ptr<BaseData> data = FindSymbolData(symbol, true)) {
            quoted = data->GetLastQuote(quote) && quote.received;
        }
    }
    // An empty side has no average and no open profit.
    const double longAverage = longQuantity != 0.0 ? longValue / longQuantity : 0.0;
    const double shortAverage = shortQuantity != 0.0 ? shortValue / shortQuantity : 0.0;
    const double longReference = quoted ? quote.bid : longAverage;
    const double shortReference = quoted ? quote.ask : shortAverage;
    totals.SetLong(longQuantity, longAverage,
                   longQuantity != 0.0 ? longQuantity * (longReference - longAverage) : 0.0);
    totals.SetShort(shortQuantity, shortAverage,
                    shortQuantity != 0.0 ? shortQuantity * (shortAverage - shortReference) : 0.0);
}

double apiGVX::GetUsableMargin(const std::string& accountId) {
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    const std::shared_ptr<GVXAPICOM::GvxAccounts> accounts = api ? api->Accounts() : nullptr;
    if (!accounts) {
        return 0.0;
    }
    std::shared_ptr<GVXAPICOM::GvxAccount> account;
    // The search stops at the first account whose name matches.
    for (int index = 0; index < accounts->Count() && !account; ++index) {
        std::shared_ptr<GVXAPICOM::GvxAccount> candidate = accounts->Item(index);
        if (candidate && candidate->Name() == accountId) {
            account = std::move(candidate);
        }
    }
    if (!account) {
        return 0.0;
    }
    const std::shared_ptr<GVXAPICOM::GvxBalance> balance = account->Balance();
    if (!balance) {
        throw plat::ComError("The account has no balance.");
    }
    // Example: a balance of 10000, an adjustment of 500 and an open profit of 200 give 9700 before
    // the margins are subtracted.
    double usable = balance->Balance() - balance->Adjustment() + balance->OpenProfit();
    Guard guard(m_positionsLock);
    // The used margin of every position in m_positions is subtracted, not only the positions of
    // this account.
    for (const auto& [key, position] : m_positions) {
        usable -= position.usedMargin;
    }
    return usable;
}

std::string apiGVX::GetSymbolOfOrderId(const std::string& id) {
    // m_ordersLock stays held while m_positionsLock is taken below, so orders are searched before
    // positions and the two locks nest in that order.
    Guard orders(m_ordersLock);
    for (const auto& [key, order] : m_orders) {
        if (order.GetId() == id) {
            return order.GetSymbol();
        }
    }
    Guard positions(m_positionsLock);
    for (const auto& [key, position] : m_positions) {
        if (position.GetId() == id) {
            return position.GetSymbol();
        }
    }
    return std::string();
}

std::vector<std::string> apiGVX::GetTableSymbols() {
    // The std::set removes duplicate symbols and returns them sorted. Any other selected table
    // gives an empty list.
    std::set<std::string> symbols;
    switch (GetSelectedAcctTable()) {
        case kOpenOrdersTable: {
            Guard guard(m_positionsLock);
            for (const auto& [key, position] : m_positions) {
                symbols.insert(position.GetSymbol());
            }
            break;
        }
        case kClosedOrdersTable: {
            {
                // The closed positions and the rejected orders are read under separate locks, one
                // after the other.
                Guard guard(m_closedLock);
                for (const auto& [key, position] : m_closedPositions) {
                    symbols.insert(position.GetSymbol());
                }
            }
            Guard guard(m_rejectedLock);
            for (const auto& [key, order] : m_rejectedOrders) {
                symbols.insert(order.GetSymbol());
            }
            break;
        }
        default:
            break;
    }
    return std::vector<std::string>(symbols.begin(), symbols.end());
}

}  // namespace TRAPI::GVX
