// The broker's order, position, account and price events: each rebuilds the
// record maps and tells the windows.

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/LocaleDateText.h"
#include "foundation/TimeZones.h"
#include "marketdata/BaseData.h"
#include "marketdata/MarketDataQuote.h"
#include "marketdata/QuoteTick.h"
#include "platform/Prompter.h"
#include "platform/StrFormat.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

namespace {

// Yields the name of the order's contract, or empty text when the order or its contract is null,
// so every handler can pass its result straight on.
std::string SymbolOf(const std::shared_ptr<GVXAPICOM::GvxOrder>& order) {
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = order ? order->Contract() : nullptr;
    return contract ? contract->Name() : std::string();
}

}  // namespace

// Rebuilds the position map and then the order map before telling the windows about the order's
// symbol. It always tells the account window; the state-change handler below does so only while an
// order table is selected.
void apiGVX::HandleOrderChanged(const std::shared_ptr<GVXAPICOM::GvxOrder>& order) {
    RefreshPositions();
    RefreshOrders();
    NotifyOrdersChanged(SymbolOf(order));
    NotifyAccountWindow();
}

// Does the same as HandleOrderChanged, except that the account window is told only when it lists
// working or open orders.
void apiGVX::HandleOrderStateChanged(const std::shared_ptr<GVXAPICOM::GvxOrder>& order) {
    RefreshPositions();
    RefreshOrders();
    NotifyOrdersChanged(SymbolOf(order));
    NotifyAccountWindowIfListingOrders();
}

void apiGVX::HandleOrderRejected(const std::shared_ptr<GVXAPICOM::GvxOrder>& order) {
    // Only an order whose state really is rejected gets the reason handled; any other call just
    // refreshes and notifies below.
    if (order && order->State() == GVXAPICOM::kStateRejected) {
        const std::string reason = order->CommentReason();
        const std::string symbol = SymbolOf(order);
        const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
        // An auto-traded symbol is flattened with ExitAll(symbol, 0), and the reason is written on
        // the set's first drawn interval instead of a box.
        if (set && set->IsAutoTraded()) {
            ExitAll(symbol, 0);
            AddAutopilotOrderText(symbol, SmallestDrawnInterval(*set),
                                  plat::StrFormat("Rejected Order... %s Exited All!", reason.c_str()));
        } else {
            // Shown once the event is over (QueueMessageBox waits for the loop):
            // the box's own message loop must not run inside whatever
            // operation the event arrived in.
            QueueMessageBox(reason, "Order Rejected");
        }
    }
    // Runs for null and non-rejected orders too, so any rejection event rebuilds both maps.
    RefreshPositions();
    RefreshOrders();
    NotifyOrdersChanged(SymbolOf(order));
    NotifyAccountWindow();
}

void apiGVX::HandleOrderFilled(const std::shared_ptr<GVXAPICOM::GvxOrder>& order) {
    // A null order returns before the sound and before any refresh. This differs from the other
    // handlers, which refresh first.
    if (!order) {
        return;
    }
    PlaySoundEvent(kOrderFilledSound);
    const std::string symbol = SymbolOf(order);
    // Of these handlers, only the fill handler also rebuilds the closed-position map, ahead of the
    // open positions and orders.
    RefreshClosedPositions();
    RefreshPositions();
    RefreshOrders();
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
    if (set && set->IsAutoTraded()) {
        const std::shared_ptr<GVXAPICOM::GvxContract> contract = order->Contract();
        // Prices are printed with two decimals when the order has no contract.
        const int decimals = contract ? contract->Decimals() : 2;
        const char* side = order->Side() == GVXAPICOM::kSideBuy ? "Buy" : "Sell";
        const std::string zone = GetDisplayTimeZone();
        std::string list;
        // Each non-null execution adds one bracketed entry, with its UTC time moved to the display
        // zone. Example: a buy order with executions of 2 at 101.25 and 1 at 101.5, with 2
        // decimals, gives " [Buy 2 @ 101.25 at …] [Buy 1 @ 101.50 at …]". The side is the order's
        // own side for every entry.
        for (const std::shared_ptr<GVXAPICOM::GvxExecution>& execution : order->Executions()) {
            if (!execution) {
                continue;
            }
            const plat::OleDate shown = UtcToZoneTime(execution->Time(), zone);
            list += plat::StrFormat(" [%s %d @ %.*f at %s]", side, execution->Quantity(), decimals,
                                    execution->Price(), foundation::FormatLocaleDateTime(shown).c_str());
        }
        // The signal reads "Order Filled <number>: <list>" and goes on the set's first drawn
        // interval. An order with no executions gets an empty list.
        AddAutopilotSignal(symbol, SmallestDrawnInterval(*set),
                           plat::StrFormat("Order Filled %d: %s", order->Number(), list.c_str()));
    }
    NotifyOrdersChanged(symbol);
    NotifyAccountWindow();
}

void apiGVX::HandlePositionClosed(const std::shared_ptr<GVXAPICOM::GvxPosition>& position) {
    // The maps are rebuilt before the null check, so even a null position refreshes them.
    RefreshPositions();
    RefreshOrders();
    if (!position) {
        return;
    }
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = position->Contract();
    const std::string symbol = contract ? contract->Name() : std::string();
    const int quantity = position->Net().Volume();

    // A close is the change from a non-zero to a zero net quantity between
    // two events of the symbol.
    bool closed = false;
    // The first event of a symbol only records its quantity and can never count as a close.
    // Example: events with 3 and then 0 give a close; 0 and then 0 do not; a first event with 0
    // does not either. Positions without a contract all share the empty-symbol entry.
    if (const auto known = m_lastNetQty.find(symbol); known == m_lastNetQty.end()) {
        m_lastNetQty.emplace(symbol, quantity);
    } else {
        closed = quantity == 0 && known->second != 0;
        known->second = quantity;
    }
    if (closed) {
        const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
        int working = 0;
        // The question is asked only when no exit is pending (m_exitState is 0) and the symbol is
        // not auto-traded. Otherwise working stays 0 and the box is skipped.
        if (m_exitState == 0 && !(set && set->IsAutoTraded())) {
            working = CountWorkingOrders(symbol);
        }
        // No lock is held while the user answers.
        if (working > 0 &&
            AskUser("After closing your position, open working orders\nmay no longer be as you "
                    "intended.\n\nWould you like to delete them now?",
                    "Working orders on chart") == IDYES) {
            // A yes answer exits with flag 2 and returns, so the notifications below are skipped
            // in that case.
            ExitAll(symbol, 2);
            return;
        }
    }
    // The empty symbol is passed here rather than the position's own symbol.
    NotifyOrdersChanged(std::string());
    NotifyAccountWindowIfListingOrders();
}

void apiGVX::HandleAccountDataChanged(const std::shared_ptr<GVXAPICOM::GvxAccount>& /*account*/) {
    RefreshPositions();
    RefreshOrders();
    NotifyOrdersChanged(std::string());
    NotifyAccountWindowIfListingOrders();
}

void apiGVX::HandlePriceChanged(const std::shared_ptr<GVXAPICOM::GvxContract>& contract,
                                const std::shared_ptr<GVXAPICOM::GvxPrice>& price) {
    if (!contract || !price) {
        return;
    }
    const std::string symbol = contract->Name();
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
    // Contracts without a symbol set are ignored, and any pending entry for them stays queued.
    if (!set) {
        return;
    }
    QuoteTick tick(price->LastTime(), price->Bid(), price->Ask(), price->LastPrice(), price->BidSize(),
                   price->AskSize(), price->LastSize(), price->SettlementPrice());
    set->PostQuoteChanged(tick);

    // A symbol waiting for its first quote gets it now.
    const auto waiting = std::find(m_pendingQuotes.begin(), m_pendingQuotes.end(), symbol);
    if (waiting != m_pendingQuotes.end()) {
        m_pendingQuotes.erase(waiting);
        RefreshQuote(symbol);
    }
}

// Fills a full quote from the contract's current price. With no price yet, it queues the symbol so
// the next price event for it retries. A missing set or contract returns without queuing.
void apiGVX::RefreshQuote(const std::string& symbol) {
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(symbol);
    if (!set || !contract) {
        return;
    }
    const std::shared_ptr<GVXAPICOM::GvxPrice> price = contract->CurrentPrice();
    if (!price) {
        m_pendingQuotes.push_back(symbol);
        return;
    }
    MarketDataQuote quote;
    quote.tradeOpen = price->Open();
    quote.tradeHigh = price->High();
    quote.tradeLow = price->Low();
    quote.last = price->LastPrice();
    quote.bid = price->Bid();
    quote.ask = price->Ask();
    quote.volume = price->Volume();
    // The trade count is stored in openInterest as a float. The last size goes in secondCount, and
    // the bid and ask sizes go in carriedInts 0 and 1.
    quote.openInterest = static_cast<float>(price->TradeCount());
    quote.secondCount = price->LastSize();
    quote.carriedInts[0] = price->BidSize();
    quote.carriedInts[1] = price->AskSize();
    quote.quoteTime = price->LastTime();
    quote.received = true;
    // The quote is added only when open, high, low and last are all above zero. Otherwise it is
    // dropped and not queued for a retry.
    if (quote.tradeOpen > 0.0 && quote.tradeHigh > 0.0 && quote.tradeLow > 0.0 && quote.last > 0.0) {
        set->AddQuote(quote);
    }
}

}  // namespace TRAPI::GVX
