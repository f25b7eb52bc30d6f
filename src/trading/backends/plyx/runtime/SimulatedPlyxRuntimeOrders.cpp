/*
 * Executes the simulated book. WorkOrders scans the waiting entry orders against the current
 * offers, removes each reached order along with the rest of its one-cancels-other group, and
 * passes it to Fill. It then closes every trade whose stop or limit the market has crossed. Fill
 * first nets against opposite trades on first-in-first-out accounts and then opens a trade for
 * whatever is left. Every close here goes through CloseTradeAt, which records a closed trade and
 * credits its USD result to the account, using pips and money priced from the pair's own offer and
 * converted to USD through a pair joining the quote currency to USD.
 */
#include <algorithm>
#include <cmath>

#include "trading/backends/plyx/runtime/SimulatedPlyxRuntimeState.h"

namespace PLYXRT::sim {

namespace {

// USD per unit of the currency, from the pair that joins them (1 when none).
double UsdPerUnit(const SimState& state, const std::string& currency) {
    if (currency == "USD") {
        return 1.0;
    }
    // A CCY/USD pair gives USD per unit directly from its bid; a zero bid falls through to the
    // inverse pair.
    if (const OfferState* offer = state.FindOffer(currency + "/USD"); offer && offer->bid > 0.0) {
        return offer->bid;
    }
    if (const OfferState* offer = state.FindOffer("USD/" + currency); offer && offer->bid > 0.0) {
        // Example: a USD/JPY bid of 150.0 gives 1/150, about 0.00667 USD per yen.
        return 1.0 / offer->bid;
    }
    // With no priced pair joining the currency to USD, the amount is treated as already in USD,
    // which also covers an empty quote currency.
    return 1.0;
}

// Returns the text after the first slash, so "USD/JPY" gives "JPY"; with no slash it returns an
// empty string.
std::string QuoteCurrency(const std::string& instrument) {
    std::size_t slash = instrument.find('/');
    return slash == std::string::npos ? std::string() : instrument.substr(slash + 1);
}

// Buys compare the ask and sells the bid, the side each would fill at. A stop entry triggers when
// the price moves through the rate, and any other kind triggers when the price reaches the rate or
// betters it. Example: a buy stop at 1.1050 fires once the ask is 1.1050 or higher.
bool EntryReached(const OrderState& order, const OfferState& offer) {
    bool stop = order.kind == kKindStopEntry;
    if (order.buy) {
        return stop ? offer.ask >= order.rate : offer.ask <= order.rate;
    }
    return stop ? offer.bid <= order.rate : offer.bid >= order.rate;
}

}  // namespace

double ClosingPrice(const SimState& state, const TradeState& trade) {
    const OfferState* offer = state.FindOffer(trade.instrument);
    if (!offer) {
        // Without an offer the trade closes at its open price, so its pips and money come out as
        // zero.
        return trade.open;
    }
    return trade.buy ? offer->bid : offer->ask;
}

double TradePips(const SimState& state, const TradeState& trade, double closePrice) {
    const OfferState* offer = state.FindOffer(trade.instrument);
    // Falls back to a pip of 0.0001 when the pair has no offer.
    double pip = offer ? offer->pip : 0.0001;
    // The sign flips for sells so that a gain is positive. Example: a buy opened at 1.10000 and
    // closed at 1.10235 with pip 0.0001 gives 23.5 pips after rounding to one decimal.
    double pips = (closePrice - trade.open) / pip * (trade.buy ? 1.0 : -1.0);
    return std::round(pips * 10.0) / 10.0;
}

double TradeMoney(const SimState& state, const TradeState& trade, double closePrice) {
    // Price move times units gives the profit in the quote currency, which UsdPerUnit converts to
    // USD before rounding to cents. Example: a sell of 10000 EUR/USD opened at 1.1000 and closed
    // at 1.0980 gives 0.0020*10000 = 20.00 USD.
    double money = (closePrice - trade.open) * trade.amount * (trade.buy ? 1.0 : -1.0) *
                   UsdPerUnit(state, QuoteCurrency(trade.instrument));
    return std::round(money * 100.0) / 100.0;
}

double PipCost(const SimState& state, const OfferState& offer) {
    // The value of one pip on config.baseUnitSize units, converted from the quote currency to USD
    // and rounded to four decimals.
    double cost =
        offer.pip * state.config.baseUnitSize * UsdPerUnit(state, QuoteCurrency(offer.setup.instrument));
    return std::round(cost * 10000.0) / 10000.0;
}

void CloseTradeAt(SimState& state, const std::string& tradeId, std::int32_t amount, double price,
                  const std::string& closeOrderId, const std::string& closeRequestId) {
    TradeState* trade = state.FindTrade(tradeId);
    if (!trade) {
        return;
    }
    // An amount at or above the trade's size closes the trade whole under its own id. A smaller
    // amount closes a copy of that many units under a fresh trade id and shrinks the open trade by
    // the same amount.
    bool whole = amount >= trade->amount;
    TradeState part = *trade;
    part.amount = whole ? trade->amount : amount;

    ClosedTradeState closed;
    closed.tradeId = whole ? trade->tradeId : state.NewTradeId();
    closed.accountId = part.accountId;
    closed.instrument = part.instrument;
    closed.buy = part.buy;
    closed.amount = part.amount;
    closed.open = part.open;
    closed.close = price;
    // Profit is computed on the copy, so a partial close prices only the units it closes.
    closed.pips = TradePips(state, part, price);
    closed.money = TradeMoney(state, part, price);
    closed.openTime = part.time;
    closed.closeTime = state.Now();
    closed.openOrderId = part.openOrderId;
    closed.openOrderRequestId = part.openOrderRequestId;
    closed.closeOrderId = closeOrderId;
    closed.closeOrderRequestId = closeRequestId;

    // On an account the runtime lacks, the closed trade is still recorded but no balance is
    // credited.
    if (AccountState* account = state.FindAccount(part.accountId)) {
        account->balance += closed.money;
        account->dayRealized += closed.money;
    }
    if (whole) {
        // The pointer difference turns the found trade back into an index; trade must not be used
        // after this erase, since the erase invalidates it.
        state.trades.erase(state.trades.begin() + (trade - state.trades.data()));
    } else {
        trade->amount -= amount;
    }
    state.closedTrades.push_back(std::move(closed));
}

void Fill(SimState& state, const OrderState& order, double price) {
    const AccountState* account = state.FindAccount(order.accountId);
    std::int32_t remaining = order.amount;
    if (account && account->fifo) {
        // Opposite trades of the pair close first, oldest first.
        std::vector<std::string> opposite;
        // Ids are collected first because CloseTradeAt erases from state.trades, which would break
        // a loop running over it.
        for (const TradeState& trade : state.trades) {
            if (trade.accountId == order.accountId && trade.instrument == order.instrument &&
                trade.buy != order.buy) {
                opposite.push_back(trade.tradeId);
            }
        }
        for (const std::string& tradeId : opposite) {
            if (remaining <= 0) {
                break;
            }
            // take never exceeds a trade's size, so every close is whole except possibly the last.
            // Example: a 15000 sell against opposite buys of 10000 and 10000 closes the first
            // whole and 5000 of the second.
            std::int32_t take = std::min(remaining, state.FindTrade(tradeId)->amount);
            CloseTradeAt(state, tradeId, take, price, order.orderId, order.requestId);
            remaining -= take;
        }
    }
    // A fill fully absorbed by netting opens nothing; on an account that is not
    // first-in-first-out, remaining is the whole order.
    if (remaining <= 0) {
        return;
    }
    TradeState trade;
    trade.tradeId = state.NewTradeId();
    trade.accountId = order.accountId;
    trade.instrument = order.instrument;
    trade.buy = order.buy;
    trade.amount = remaining;
    trade.open = price;
    // The new trade inherits the order's stop and limit, which the second half of WorkOrders then
    // watches.
    trade.stop = order.stop;
    trade.limit = order.limit;
    trade.time = state.Now();
    trade.openOrderId = order.orderId;
    trade.openOrderRequestId = order.requestId;
    state.trades.push_back(std::move(trade));
}

void WorkOrders(SimState& state) {
    // Reached orders are gathered before any fill, so every order is judged against the same
    // prices and no fill disturbs the loop over state.orders.
    std::vector<std::string> reached;
    for (const OrderState& order : state.orders) {
        const OfferState* offer = state.FindOffer(order.instrument);
        if (offer && EntryReached(order, *offer)) {
            reached.push_back(order.orderId);
        }
    }
    for (const std::string& orderId : reached) {
        OrderState* found = state.FindOrder(orderId);
        if (!found) {
            continue;  // cancelled by an earlier fill of its group
        }
        // Copied before the erase, because erasing invalidates found.
        OrderState order = *found;
        state.orders.erase(state.orders.begin() + (found - state.orders.data()));
        // Group 0 means no group; otherwise every other order sharing the group is dropped
        // unfilled.
        if (order.ocoGroup != 0) {
            std::erase_if(state.orders,
                          [&](const OrderState& other) { return other.ocoGroup == order.ocoGroup; });
        }
        const OfferState* offer = state.FindOffer(order.instrument);
        Fill(state, order, order.buy ? offer->ask : offer->bid);
    }

    // Stops and limits are checked after the entry fills, so a trade opened in this pass can also
    // close in it.
    std::vector<std::string> hit;
    for (const TradeState& trade : state.trades) {
        const OfferState* offer = state.FindOffer(trade.instrument);
        if (!offer) {
            continue;
        }
        // A zero stop or limit means none is set. A buy's stop fires on a bid at or below it and a
        // sell's on an ask at or above it; limits work the other way round.
        bool stop = trade.stop > 0.0 && (trade.buy ? offer->bid <= trade.stop : offer->ask >= trade.stop);
        bool limit = trade.limit > 0.0 && (trade.buy ? offer->bid >= trade.limit : offer->ask <= trade.limit);
        if (stop || limit) {
            hit.push_back(trade.tradeId);
        }
    }
    for (const std::string& tradeId : hit) {
        TradeState* trade = state.FindTrade(tradeId);
        if (trade) {
            // Each automatic close gets a fresh order id and request id as its closing order.
            std::string orderId = state.NewOrderId();
            CloseTradeAt(state, tradeId, trade->amount, ClosingPrice(state, *trade), orderId,
                         state.NewRequestId());
        }
    }
}

}  // namespace PLYXRT::sim
