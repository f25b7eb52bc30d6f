/*
 * Simulates how the practice broker handles orders. PlaceOrder checks a draft against the account,
 * the tick size and the market, then stores it as working or rejected. WorkOrders, run for one
 * contract, uses FillPriceOf to ask whether each working order fills at the current bid and ask. A
 * fill completes the whole remaining quantity and books it into the account's position, realizing
 * profit on any closing part. It then cancels the OCO partner and places the orders that wait on
 * it, which may fill in the same WorkOrders call. All of this works on the shared SimState and
 * reports through Raise, so the events run later on the sinks' threads.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "trading/backends/gvx/api/SimulatedGvxBrokerEngine.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerObjects.h"

namespace GVXAPICOM::sim {

namespace {

// Tests that the price is a whole number of the contract's ticks, allowing 1e-6 of a tick for
// rounding. With a 0.25 tick, 100.5 is 402 ticks and passes, while 100.1 is 400.4 ticks and fails.
bool OnTick(const SimState& state, int contract, double price) {
    const double ticks = price / state.TickOf(contract);
    return std::fabs(ticks - std::round(ticks)) < 1e-6;
}

// Why the broker refuses a taken order, empty when it does not.
std::string RefusalOf(SimState& state, const OrderState& order) {
    // A scripted rejection comes before every other check and is used up by the first order that
    // reaches it.
    if (state.rejectNext) {
        std::string reason = *state.rejectNext;
        state.rejectNext.reset();
        return reason;
    }
    if (!state.FindAccount(order.account)) {
        return "Unknown account";
    }
    if (TypeNeedsPrice(order.type) && !OnTick(state, order.contract, order.price)) {
        return "Price is not a multiple of the minimum move";
    }
    if (order.type == kTypeStopLimit && !OnTick(state, order.contract, order.limitPrice)) {
        return "Limit price is not a multiple of the minimum move";
    }
    const bool buy = order.side == kSideBuy;
    if (order.type == kTypeStop || order.type == kTypeStopLimit) {
        // A stop at or through the market is refused. With last 100 and tick 0.25 the ask is
        // 100.25, so a buy stop at 100.25 is refused and one at 100.5 is taken.
        if (buy && order.price <= state.AskOf(order.contract)) {
            return "Buy stop price must be above the market";
        }
        if (!buy && order.price >= state.BidOf(order.contract)) {
            return "Sell stop price must be below the market";
        }
    }
    return {};
}

void RaiseOrderEvent(const StatePtr& state, std::int32_t number,
                     void (CGVXAPIEvents::*event)(std::shared_ptr<GvxOrder>)) {
    auto view = std::make_shared<SimOrder>(state, number);
    state->Raise([view, event](CGVXAPIEvents& sink) { (sink.*event)(view); });
}

// Assumes the contract index is valid; there is no bounds check.
double Fee(const SimState& state, int contract) {
    return state.bases[state.contracts[contract].base].setup.feePerLot;
}

// Books a fill of `quantity` lots (signed: positive buys) into the account's
// position of the contract; a position that goes flat moves to the history.
void Book(const StatePtr& state, const std::string& accountName, int contract, std::int32_t signedQuantity,
          double price, int execution) {
    // Example: long 3 at 100, contract size 50, and a sell of 5 at 102. This closes 3, realizing
    // (102-100)*1*3*50 = 300, and the position goes flat and moves to the history. The remaining
    // -2 then opens a fresh short of 2 at 102.
    SimState& s = *state;
    AccountState* account = s.FindAccount(accountName);
    const double size = s.bases[s.contracts[contract].base].setup.contractSize;
    const double fee = Fee(s, contract);
    const auto lots = std::abs(signedQuantity);
    // Every lot pays the fee on the account, whether it closes or opens.
    if (account) {
        account->fees += fee * lots;
    }

    PositionState* position = s.FindPosition(accountName, contract);
    std::int32_t opening = signedQuantity;
    // Positions in the open list are never flat, so net is nonzero and its sign gives the held
    // side. A fill of the opposite sign closes first.
    if (position && (position->net > 0) != (signedQuantity > 0)) {
        const std::int32_t closing = std::min(std::abs(position->net), lots);
        const int direction = position->net > 0 ? 1 : -1;
        if (account) {
            account->realized += (price - position->averagePrice) * direction * closing * size;
        }
        position->fills.push_back(FillState{closing, -direction * closing, price, execution, std::nullopt});
        position->totalFees += fee * closing;
        position->net -= direction * closing;
        // Adds back what was closed. In the example, -5 + 1*3 = -2 lots are left to open.
        opening = signedQuantity + direction * closing;
        if (position->net == 0) {
            // The position is copied before erasing it, because the erase invalidates the pointer
            // and shifts later positions.
            PositionState flat = *position;
            flat.time = s.now;
            s.positions.erase(s.positions.begin() + (position - s.positions.data()));
            s.closed[contract].push_back(flat);
            auto view = std::make_shared<SimPosition>(state, flat);
            s.Raise([view](CGVXAPIEvents& sink) { sink.OnPositionClosed(view); });
            position = nullptr;
        }
    }
    if (opening == 0) {
        return;
    }
    const std::int32_t openLots = std::abs(opening);
    if (!position) {
        PositionState fresh;
        fresh.serial = s.nextPositionSerial++;
        fresh.account = accountName;
        fresh.contract = contract;
        s.positions.push_back(fresh);
        position = &s.positions.back();
    }
    // The new average is weighted by lots. Long 2 at 100 plus a buy of 2 at 104 gives (200+208)/4
    // = 102. A fresh position starts at 0 net, so only the new price counts.
    const double cost = position->averagePrice * std::abs(position->net) + price * openLots;
    position->net += opening;
    position->averagePrice = cost / std::abs(position->net);
    position->time = s.now;
    // fees holds only the opening lots' fees, while totalFees also takes the closing lots' fees
    // above.
    position->fees += fee * openLots;
    position->totalFees += fee * openLots;
    position->fills.push_back(FillState{openLots, opening, price, execution, std::nullopt});
}

void Cancel(const StatePtr& state, OrderState& order) {
    order.state = kStateCancelled;
    order.history.push_back(state->now);
    RaiseOrderEvent(state, order.number, &CGVXAPIEvents::OnOrderStateChanged);
}

// The number must name an existing order: FindOrder's result is used without a check.
void Fill(const StatePtr& state, std::int32_t number, double price) {
    SimState& s = *state;
    OrderState* order = s.FindOrder(number);
    // Whatever is left fills at once as one execution. There are no partial fills, so filled jumps
    // straight to quantity.
    const std::int32_t quantity = order->quantity - order->filled;
    const int execution = static_cast<int>(s.executions.size());
    s.executions.push_back(ExecutionState{number, quantity, price, s.now});
    order->executions.push_back(execution);
    order->filled = order->quantity;
    order->state = kStateCompleted;
    order->history.push_back(s.now);
    // The order's fields are copied out now, because PlaceOrder below appends to s.orders, which
    // can reallocate and leave the order pointer dangling.
    const std::string account = order->account;
    const int contract = order->contract;
    const std::int32_t signedQuantity = order->side == kSideBuy ? quantity : -quantity;
    const std::int32_t partner = order->ocoPartner;
    const std::vector<DraftState> children = std::move(order->sendOnFill);
    const bool bracket = order->bracket;
    // Clears the moved-from vector so the completed order is left with no children that could be
    // sent again.
    order->sendOnFill.clear();

    // The events are posted in this order: the fill, then any position closing from Book, then the
    // account change, then the partner's cancel and the children's placement.
    RaiseOrderEvent(state, number, &CGVXAPIEvents::OnOrderFilled);
    Book(state, account, contract, signedQuantity, price, execution);
    if (AccountState* owner = s.FindAccount(account)) {
        auto view = std::make_shared<SimAccount>(state, static_cast<int>(owner - s.accounts.data()));
        s.Raise([view](CGVXAPIEvents& sink) { sink.OnAccountDataChanged(view); });
    }

    // The other leg of a pair goes when one is filled.
    if (OrderState* other = s.FindOrder(partner);
        other && (other->state == kStateWorking || other->state == kStateHeld)) {
        // Only a working or held partner is cancelled. One that is already filled, cancelled or
        // rejected is left as it is.
        Cancel(state, *other);
    }

    // Orders that wait for this fill go now, linked to it by their remark.
    const std::string placedBy = "Placed by #" + std::to_string(number) + " ";
    std::vector<std::int32_t> placed;
    for (const DraftState& child : children) {
        // Children are placed even if some are refused. A refused child still gets a number and
        // stays in the list.
        placed.push_back(PlaceOrder(state, child, {placedBy}));
    }
    // Bracket exits are taken as stop first and limit second, in the order of sendOnFill, and each
    // is made the other's OCO partner.
    if (bracket && placed.size() == 2) {
        OrderState* stop = s.FindOrder(placed[0]);
        OrderState* limit = s.FindOrder(placed[1]);
        stop->ocoPartner = placed[1];
        limit->ocoPartner = placed[0];
        stop->commentEntries.push_back("OCO with #" + std::to_string(placed[1]) + " ");
        limit->commentEntries.push_back("OCO with #" + std::to_string(placed[0]) + " ");
    }
}

// The price at which the order fills now, or NaN when it does not.
double FillPriceOf(SimState& s, OrderState& order) {
    const double bid = s.BidOf(order.contract);
    const double ask = s.AskOf(order.contract);
    const bool buy = order.side == kSideBuy;
    // Buys trade at the ask and sells at the bid.
    const double market = buy ? ask : bid;
    const double none = std::nan("");
    // A limit order fills at the market side when it is at least as good as the limit. A buy limit
    // at 100 with the ask at 99.75 fills at 99.75, not at 100.
    auto limitFill = [&](double limit) {
        return buy ? (ask <= limit ? ask : none) : (bid >= limit ? bid : none);
    };
    switch (order.type) {
        case kTypeMarket:
        case kTypeMarketOnOpen:
        case kTypeMarketOnClose:
            return market;
        case kTypeLimit:
        case kTypeLimitOnOpen:
        case kTypeLimitOnClose:
            return limitFill(order.price);
        case kTypeStop:
            // A buy stop fires when the ask reaches the stop price, and a sell stop fires when the
            // bid falls to it. It then fills at the market.
            return (buy ? ask >= order.price : bid <= order.price) ? market : none;
        case kTypeStopLimit:
            // The trigger is stored on the order, so once it has been met, later passes check only
            // the limit, even if the market moves back.
            if (!order.triggered && (buy ? ask >= order.price : bid <= order.price)) {
                order.triggered = true;
            }
            return order.triggered ? limitFill(order.limitPrice) : none;
        case kTypeMarketIfTouched:
            // A touched order is the mirror of a stop: a buy fires when the ask drops to the
            // price, and a sell fires when the bid rises to it.
            return (buy ? ask <= order.price : bid >= order.price) ? market : none;
        case kTypeMarketIfTouchedLimit:
            if (!order.triggered && (buy ? ask <= order.price : bid >= order.price)) {
                order.triggered = true;
            }
            return order.triggered ? limitFill(order.limitPrice) : none;
        default:
            // Unknown types return NaN, so such orders stay working and never fill.
            return none;
    }
}

}  // namespace

std::int32_t PlaceOrder(const StatePtr& state, const DraftState& draft,
                        const std::vector<std::string>& entries) {
    SimState& s = *state;
    OrderState order;
    // Numbers run from 1 in order of placement, matching FindOrder's lookup by number minus one.
    order.number = static_cast<std::int32_t>(s.orders.size()) + 1;
    order.account = draft.account;
    order.side = draft.side;
    order.contract = draft.contract;
    order.time = s.now;
    order.comments = draft.comments;
    order.quantity = draft.quantity;
    order.type = draft.type;
    // Types without a price store 0, so the tick and stop checks, which apply only to priced
    // types, ignore any price the draft carries.
    order.price = TypeNeedsPrice(draft.type) ? draft.price : 0.0;
    order.limitPrice = draft.limitPrice;
    order.duration = draft.goodTillCancelled ? kDurationGoodTillCancelled : kDurationDay;
    order.commentEntries = entries;
    order.history.push_back(s.now);
    // The order is marked working before RefusalOf runs and switched to rejected only if a reason
    // comes back.
    order.state = kStateWorking;
    const std::string refusal = RefusalOf(s, order);
    if (!refusal.empty()) {
        order.state = kStateRejected;
        order.reason = refusal;
        // A rejected order is still stored and numbered, with its reason both in reason and among
        // the comment entries.
        order.commentEntries.push_back(refusal);
    }
    s.orders.push_back(std::move(order));
    // Taken from the vector size after the push, which equals the number given above.
    const std::int32_t number = static_cast<std::int32_t>(s.orders.size());
    RaiseOrderEvent(state, number,
                    refusal.empty() ? &CGVXAPIEvents::OnOrderStateChanged : &CGVXAPIEvents::OnOrderRejected);
    return number;
}

void WorkOrders(const StatePtr& state, int contract) {
    SimState& s = *state;
    // Fills may place further orders (and those may fill): walk by number
    // until a pass fills nothing.
    bool filled = true;
    while (filled) {
        filled = false;
        // The size is read again on each step, so orders placed by a fill during this pass are
        // reached in the same pass.
        for (std::size_t i = 0; i < s.orders.size(); ++i) {
            // This reference can dangle once Fill places new orders, so it is not used after the
            // Fill call.
            OrderState& order = s.orders[i];
            // Held orders and those of other contracts are skipped.
            if (order.contract != contract || order.state != kStateWorking) {
                continue;
            }
            const double price = FillPriceOf(s, order);
            if (!std::isnan(price)) {
                Fill(state, order.number, price);
                filled = true;
            }
        }
    }
}

}  // namespace GVXAPICOM::sim
