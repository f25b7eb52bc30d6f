/*
 * Implements the simulated broker's handles. Contract, base, price and account objects keep a
 * shared state pointer and an index; orders keep their order number; subscriptions keep a serial.
 * Each getter locks the state's mutex and reads the live entry for that key. Contracts reach their
 * base entry for tick size, decimals, sessions and margins, and accounts total their positions
 * into balances. Orders are looked up by number on every read and throw once gone, while drafts
 * keep their own values and are checked for completeness by MissingPartsOf.
 */
#include "trading/backends/gvx/api/SimulatedGvxBrokerObjects.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace GVXAPICOM::sim {

namespace {

// Turns minutes after midnight into the fractional-day part of an OLE date, so 570 minutes gives
// 570 / 1440 = 0.395833, which reads as 09:30.
plat::OleDate TimeOfDay(int minutes) {
    return plat::OleDate(minutes / 1440.0);
}

}  // namespace

// True for every type except the three market kinds; used both for draft checks and for the " @
// price" suffix in SimOrder::Description.
bool TypeNeedsPrice(int type) {
    return type != kTypeMarket && type != kTypeMarketOnOpen && type != kTypeMarketOnClose;
}

// Builds a bit mask with one flag per gap, where zero means the draft is complete; flags combine,
// so a draft with no side and quantity 0 returns kMissingSide | kMissingQuantity.
int MissingPartsOf(const DraftState& draft) {
    int missing = 0;
    // A draft that modifies an order (modifies non-zero) keeps that order's account, so only a new
    // draft needs one.
    if (!draft.hasAccount && draft.modifies == 0) {
        missing |= kMissingAccount;
    }
    if (draft.contract < 0) {
        missing |= kMissingContract;
    }
    if (draft.side != kSideBuy && draft.side != kSideSell) {
        missing |= kMissingSide;
    }
    if (draft.quantity <= 0) {
        missing |= kMissingQuantity;
    }
    // A type outside kTypeMarket..kTypeLimitOnClose is flagged and the price check is skipped,
    // since whether it needs a price is unknown.
    if (draft.type < kTypeMarket || draft.type > kTypeLimitOnClose) {
        missing |= kMissingType;
    } else if (TypeNeedsPrice(draft.type) && (!draft.hasPrice || !(draft.price > 0.0))) {
        missing |= kMissingPrice;
    }
    // Stop-limit orders also need a positive limit price; this sets the same kMissingPrice bit, so
    // the mask does not tell which of the two prices is absent.
    if (draft.type == kTypeStopLimit && !(draft.limitPrice > 0.0)) {
        missing |= kMissingPrice;
    }
    return missing;
}

// Contract --------------------------------------------------------------------

std::string SimContract::Name() const {
    std::lock_guard lock(m_state->mutex);
    // Name is routed through CheckScripted with the lock held, before the value is read.
    m_state->CheckScripted("Contract.Name");
    return m_state->contracts[m_index].name;
}

std::string SimContract::Description() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->contracts[m_index].description;
}

std::string SimContract::BaseSymbol() const {
    std::lock_guard lock(m_state->mutex);
    // Per-product fields live on the base entry, reached through the contract's base index; the
    // getters below follow the same two-step lookup.
    return m_state->bases[m_state->contracts[m_index].base].setup.baseSymbol;
}

std::shared_ptr<GvxBaseContract> SimContract::BaseContract() const {
    std::lock_guard lock(m_state->mutex);
    // Each call hands out a new handle keyed by base index, so two calls give distinct objects
    // over the same entry.
    return std::make_shared<SimBaseContract>(m_state, m_state->contracts[m_index].base);
}

double SimContract::TickSize() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->bases[m_state->contracts[m_index].base].setup.tickSize;
}

double SimContract::ContractSize() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->bases[m_state->contracts[m_index].base].setup.contractSize;
}

int SimContract::Decimals() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->bases[m_state->contracts[m_index].base].setup.decimals;
}

plat::OleDate SimContract::Expiration() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->contracts[m_index].expiration;
}

plat::OleDate SimContract::SessionStart() const {
    std::lock_guard lock(m_state->mutex);
    // Session times are stored as minutes and converted to a time-of-day date on each call.
    return TimeOfDay(m_state->bases[m_state->contracts[m_index].base].setup.sessionStartMinutes);
}

plat::OleDate SimContract::SessionEnd() const {
    std::lock_guard lock(m_state->mutex);
    return TimeOfDay(m_state->bases[m_state->contracts[m_index].base].setup.sessionEndMinutes);
}

int SimContract::Venue() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->bases[m_state->contracts[m_index].base].setup.venue;
}

std::string SimContract::Currency() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->bases[m_state->contracts[m_index].base].setup.currency;
}

std::string SimContract::Exchange() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->bases[m_state->contracts[m_index].base].setup.exchange;
}

std::shared_ptr<GvxPrice> SimContract::CurrentPrice() const {
    std::lock_guard lock(m_state->mutex);
    // Without a price yet, callers get null rather than a price object reading zeros.
    if (!m_state->contracts[m_index].hasPrice) {
        return nullptr;
    }
    // The SimPrice reads the contract's price entry on each call, so later ticks show through it.
    return std::make_shared<SimPrice>(m_state, m_index);
}

GvxDepth SimContract::Depth() const {
    std::lock_guard lock(m_state->mutex);
    GvxDepth depth;
    const ContractState& contract = m_state->contracts[m_index];
    // No price gives an empty ladder rather than levels around zero.
    if (!contract.hasPrice) {
        return depth;
    }
    const double tick = m_state->TickOf(m_index);
    const double bid = m_state->BidOf(m_index);
    const double ask = m_state->AskOf(m_index);
    // Sizes grow away from the market and vary with the price, so a ladder
    // looks alive and stays the same for the same price.
    const auto seed =
        static_cast<std::uint32_t>(std::llround(contract.price.last / tick)) ^ m_state->config.seed;
    // Five levels per side, stepping one tick outward from the best bid and ask. With seed 100,
    // level 0 bid size is 5 + 100 % 11 = 6 and ask size 5 + 100 % 13 = 14; level 1 bid size is 5 +
    // 7 + 113 % 11 = 15.
    for (int level = 0; level < 5; ++level) {
        depth.bidSizes.push_back(static_cast<std::int32_t>(5 + level * 7 + (seed + level * 13) % 11));
        depth.bidPrices.push_back(static_cast<float>(bid - level * tick));
        depth.askSizes.push_back(static_cast<std::int32_t>(5 + level * 7 + (seed + level * 17) % 13));
        depth.askPrices.push_back(static_cast<float>(ask + level * tick));
    }
    return depth;
}

std::string SimContract::PriceToText(double price) const {
    int decimals;
    {
        std::lock_guard lock(m_state->mutex);
        decimals = m_state->bases[m_state->contracts[m_index].base].setup.decimals;
    }
    char text[64];
    // Non-negative decimals are a plain fixed-point count, so 2 decimals turns 12.5 into 12.50.
    if (decimals >= 0) {
        std::snprintf(text, sizeof text, "%.*f", decimals, price);
        return text;
    }
    // A fraction: whole part, an apostrophe and the count of 1/denominator.
    const int denominator = -decimals;
    const double magnitude = std::fabs(price);
    // Negative decimals give the denominator: at -32, a price of 101.5 splits into whole 101 and
    // units lround(0.5 * 32) = 16, printed as 101'16.
    double whole = std::floor(magnitude);
    long units = std::lround((magnitude - whole) * denominator);
    // Rounding can reach a full unit: 101.99 in 32nds gives lround(31.68) = 32, which carries to
    // 102'00.
    if (units >= denominator) {
        whole += 1.0;
        units -= denominator;
    }
    // The sign comes from the original price because the parts were built from its magnitude;
    // units are padded to two digits.
    std::snprintf(text, sizeof text, "%s%.0f'%02ld", price < 0 ? "-" : "", whole, units);
    return text;
}

// Base contract -----------------------------------------------------------------

std::string SimBaseContract::BaseSymbol() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->bases[m_index].setup.baseSymbol;
}

std::string SimBaseContract::Name() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->bases[m_index].setup.name;
}

std::vector<std::shared_ptr<GvxContract>> SimBaseContract::Contracts() const {
    std::lock_guard lock(m_state->mutex);
    std::vector<std::shared_ptr<GvxContract>> contracts;
    // Before login the base lists no contracts, though its own fields stay readable.
    if (!m_state->loggedIn) {
        return contracts;
    }
    // Handles are built from the base's stored contract indexes, in their stored order.
    for (int index : m_state->bases[m_index].contracts) {
        contracts.push_back(std::make_shared<SimContract>(m_state, index));
    }
    return contracts;
}

double SimBaseContract::InitialMargin() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->bases[m_index].setup.initialMargin;
}

double SimBaseContract::MaintenanceMargin() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->bases[m_index].setup.maintenanceMargin;
}

// Price -------------------------------------------------------------------------------

template <typename F>
auto SimPrice::Read(F f) const {
    // Locks the state and hands the contract's price entry to f, returning whatever f yields; the
    // getters below each pull one field through it.
    std::lock_guard lock(m_state->mutex);
    return f(m_state->contracts[m_contract].price);
}

double SimPrice::LastPrice() const {
    return Read([](const PriceState& p) { return p.last; });
}
plat::OleDate SimPrice::LastTime() const {
    return Read([](const PriceState& p) { return p.time; });
}
double SimPrice::Open() const {
    return Read([](const PriceState& p) { return p.open; });
}
double SimPrice::High() const {
    return Read([](const PriceState& p) { return p.high; });
}
double SimPrice::Low() const {
    return Read([](const PriceState& p) { return p.low; });
}
// Bid and ask come from the state's BidOf and AskOf rather than from a price field, so they lock
// and call those directly.
double SimPrice::Bid() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->BidOf(m_contract);
}
double SimPrice::Ask() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->AskOf(m_contract);
}
std::int32_t SimPrice::LastSize() const {
    return Read([](const PriceState& p) { return p.lastSize; });
}
std::int32_t SimPrice::BidSize() const {
    // Sizes are derived from the trade count, bid within 10..16 and ask within 12..16; 23 trades
    // give 10 + 23 % 7 = 12 and 12 + 23 % 5 = 15.
    return Read([](const PriceState& p) { return 10 + p.tradeCount % 7; });
}
std::int32_t SimPrice::AskSize() const {
    return Read([](const PriceState& p) { return 12 + p.tradeCount % 5; });
}
std::int32_t SimPrice::Volume() const {
    return Read([](const PriceState& p) { return p.volume; });
}
std::int32_t SimPrice::TradeCount() const {
    return Read([](const PriceState& p) { return p.tradeCount; });
}
double SimPrice::SettlementPrice() const {
    return Read([](const PriceState& p) { return p.settlement; });
}

// Account -------------------------------------------------------------------------------

std::string SimAccount::Name() const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("Account.Name");
    return m_state->accounts[m_index].setup.name;
}

std::string SimAccount::DisplayName() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->accounts[m_index].setup.displayName;
}

std::string SimAccount::Number() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->accounts[m_index].setup.number;
}

std::int32_t SimAccount::Id() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->accounts[m_index].id;
}

int SimAccount::Kind() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->accounts[m_index].setup.kind;
}

std::string SimAccount::ClearingFirm() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->accounts[m_index].setup.clearingFirm;
}

std::shared_ptr<GvxBalance> SimAccount::Balance() const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("Account.Balance");
    const AccountState& account = m_state->accounts[m_index];
    GvxBalanceValues values;
    values.realizedProfit = account.realized;
    // Cash balance is the starting balance plus realized profit minus fees charged.
    values.balance = account.setup.balance + account.realized - account.fees;
    for (const PositionState& position : m_state->positions) {
        // Positions belong to the account by name, not by index.
        if (position.account != account.setup.name) {
            continue;
        }
        const BaseState& base = m_state->bases[m_state->contracts[position.contract].base];
        const double last = m_state->contracts[position.contract].price.last;
        // Open profit marks each position to the last price: last 101, average 100, net -2 and
        // contract size 50 give (101 - 100) * -2 * 50 = -100.
        values.openProfit += (last - position.averagePrice) * position.net * base.setup.contractSize;
        // Margin is charged per lot on long and short positions alike, hence the absolute net.
        const double lots = std::abs(position.net);
        values.initialMargin += lots * base.setup.initialMargin;
        values.maintenanceMargin += lots * base.setup.maintenanceMargin;
    }
    return std::make_shared<GvxBalance>(values);
}

std::vector<std::shared_ptr<GvxPosition>> SimAccount::Positions() const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("Account.Positions");
    std::vector<std::shared_ptr<GvxPosition>> positions;
    const std::string& name = m_state->accounts[m_index].setup.name;
    for (const PositionState& position : m_state->positions) {
        if (position.account == name) {
            // Each SimPosition gets a copy of the position entry, so it does not follow later
            // fills.
            positions.push_back(std::make_shared<SimPosition>(m_state, position));
        }
    }
    return positions;
}

std::vector<std::vector<std::shared_ptr<GvxPosition>>> SimAccount::PositionHistory() const {
    std::lock_guard lock(m_state->mutex);
    std::vector<std::vector<std::shared_ptr<GvxPosition>>> history;
    const std::string& name = m_state->accounts[m_index].setup.name;
    // One inner list per group in the closed history, keeping only this account's entries.
    for (const auto& perContract : m_state->closed) {
        std::vector<std::shared_ptr<GvxPosition>> list;
        for (const PositionState& position : perContract) {
            if (position.account == name) {
                list.push_back(std::make_shared<SimPosition>(m_state, position));
            }
        }
        // Groups with no entries for this account are dropped, so outer indexes need not line up
        // with the state's closed groups.
        if (!list.empty()) {
            history.push_back(std::move(list));
        }
    }
    return history;
}

// Order ---------------------------------------------------------------------------------

template <typename F>
auto SimOrder::Read(F f) const {
    // Looks the order up by number on every read, so each getter sees current values and throws a
    // ComError once the number is no longer found.
    std::lock_guard lock(m_state->mutex);
    const OrderState* order = m_state->FindOrder(m_number);
    if (!order) {
        throw plat::ComError("No such order", "IGvxOrder");
    }
    return f(*order);
}

std::string SimOrder::AccountName() const {
    return Read([](const OrderState& o) { return o.account; });
}
int SimOrder::Side() const {
    return Read([](const OrderState& o) { return o.side; });
}
std::shared_ptr<GvxContract> SimOrder::Contract() const {
    // The lock is released inside Read before the contract handle is built from the index.
    const int index = Read([](const OrderState& o) { return o.contract; });
    return std::make_shared<SimContract>(m_state, index);
}
plat::OleDate SimOrder::Time() const {
    return Read([](const OrderState& o) { return o.time; });
}
std::string SimOrder::Comments() const {
    return Read([](const OrderState& o) { return o.comments; });
}
int SimOrder::State() const {
    return Read([](const OrderState& o) { return o.state; });
}
std::int32_t SimOrder::Quantity() const {
    return Read([](const OrderState& o) { return o.quantity; });
}
std::int32_t SimOrder::FilledQuantity() const {
    return Read([](const OrderState& o) { return o.filled; });
}
int SimOrder::Type() const {
    return Read([](const OrderState& o) { return o.type; });
}
double SimOrder::Price() const {
    return Read([](const OrderState& o) { return o.price; });
}
double SimOrder::LimitPrice() const {
    return Read([](const OrderState& o) { return o.limitPrice; });
}
int SimOrder::Duration() const {
    return Read([](const OrderState& o) { return o.duration; });
}

std::string SimOrder::Description() const {
    std::lock_guard lock(m_state->mutex);
    const OrderState* order = m_state->FindOrder(m_number);
    if (!order) {
        throw plat::ComError("No such order", "IGvxOrder");
    }
    // Names are indexed by the type value; anything outside 0..kTypeLimitOnClose prints "?".
    static const char* const kTypeNames[] = {"Market",    "Limit", "Stop", "Stop Limit", "MIT",
                                             "MIT Limit", "MOO",   "MOC",  "LOO",        "LOC"};
    const char* typeName =
        order->type >= 0 && order->type <= kTypeLimitOnClose ? kTypeNames[order->type] : "?";
    char text[160];
    // Gives text such as "#12 Buy 3 XYZ Limit"; any side other than kSideBuy prints as Sell.
    std::snprintf(text, sizeof text, "#%d %s %d %s %s", order->number,
                  order->side == kSideBuy ? "Buy" : "Sell", order->quantity,
                  m_state->contracts[order->contract].name.c_str(), typeName);
    std::string description = text;
    if (TypeNeedsPrice(order->type)) {
        const int decimals = m_state->bases[m_state->contracts[order->contract].base].setup.decimals;
        // Fractional contracts (negative decimals) use five decimals here rather than the
        // apostrophe form of PriceToText.
        std::snprintf(text, sizeof text, " @ %.*f", decimals >= 0 ? decimals : 5, order->price);
        description += text;
    }
    return description;
}

std::vector<std::string> SimOrder::CommentEntries() const {
    return Read([](const OrderState& o) { return o.commentEntries; });
}
std::string SimOrder::CommentReason() const {
    return Read([](const OrderState& o) { return o.reason; });
}
std::vector<plat::OleDate> SimOrder::HistoryEntries() const {
    return Read([](const OrderState& o) { return o.history; });
}

std::vector<std::shared_ptr<GvxExecution>> SimOrder::Executions() const {
    std::lock_guard lock(m_state->mutex);
    const OrderState* order = m_state->FindOrder(m_number);
    if (!order) {
        throw plat::ComError("No such order", "IGvxOrder");
    }
    std::vector<std::shared_ptr<GvxExecution>> executions;
    for (int index : order->executions) {
        // Execution handles get copies of the entries the order lists by index.
        executions.push_back(std::make_shared<SimExecution>(m_state, m_state->executions[index]));
    }
    return executions;
}

std::shared_ptr<GvxOrder> SimExecution::Order() const {
    // Only the order number is passed, so no lock is taken; the order's own reads throw if the
    // number is gone.
    return std::make_shared<SimOrder>(m_state, m_execution.order);
}

std::shared_ptr<GvxSummary> SimFill::Summary() const {
    // A fill without a summary gives null; otherwise the caller gets its own copy.
    if (!m_fill.summary) {
        return nullptr;
    }
    return std::make_shared<GvxSummary>(*m_fill.summary);
}

// Position ------------------------------------------------------------------------------

std::shared_ptr<GvxContract> SimPosition::Contract() const {
    return std::make_shared<SimContract>(m_state, m_position.contract);
}

GvxSummary SimPosition::Net() const {
    // Built from the snapshot taken when the position was handed out.
    return GvxSummary(m_position.net, m_position.averagePrice, m_position.time);
}

GvxSummary SimPosition::Prior() const {
    // Returns the summary of the first fill carrying one, or a default summary if none does.
    for (const FillState& fill : m_position.fills) {
        if (fill.summary) {
            return *fill.summary;
        }
    }
    return GvxSummary();
}

double SimPosition::Profit() const {
    std::lock_guard lock(m_state->mutex);
    const ContractState& contract = m_state->contracts[m_position.contract];
    const double size = m_state->bases[contract.base].setup.contractSize;
    // Marks the snapshot's net and average against the live last price, so the value moves with
    // the market while the position itself does not.
    return (contract.price.last - m_position.averagePrice) * m_position.net * size;
}

std::vector<std::shared_ptr<GvxFill>> SimPosition::Fills() const {
    std::lock_guard lock(m_state->mutex);
    std::vector<std::shared_ptr<GvxFill>> fills;
    for (const FillState& fill : m_position.fills) {
        std::shared_ptr<GvxExecution> execution;
        // A negative execution index means the fill has no execution, and its Execution then
        // returns null.
        if (fill.execution >= 0) {
            execution = std::make_shared<SimExecution>(m_state, m_state->executions[fill.execution]);
        }
        fills.push_back(std::make_shared<SimFill>(m_state, fill, std::move(execution)));
    }
    return fills;
}

// Subscription --------------------------------------------------------------------------

std::shared_ptr<GvxContract> SimSubscription::Contract() const {
    return std::make_shared<SimContract>(m_state, m_snapshot.contract);
}

bool SimSubscription::Active() const {
    std::lock_guard lock(m_state->mutex);
    // Activity is looked up live by serial; a subscription no longer in the state reads as
    // inactive.
    for (const SubscriptionState& subscription : m_state->subscriptions) {
        if (subscription.serial == m_snapshot.serial) {
            return subscription.active;
        }
    }
    return false;
}

// Draft ---------------------------------------------------------------------------------

void SimDraft::SetAccount(std::shared_ptr<GvxAccount> account) {
    // An account from another implementation, or null, clears the account and marks it unset.
    auto* simAccount = dynamic_cast<SimAccount*>(account.get());
    m_draft.hasAccount = simAccount != nullptr;
    m_draft.account.clear();
    if (simAccount) {
        std::lock_guard lock(m_state->mutex);
        // The draft stores the account's name; GetAccount finds the account again by that name.
        m_draft.account = m_state->accounts[simAccount->Index()].setup.name;
    }
}

std::shared_ptr<GvxAccount> SimDraft::GetAccount() const {
    if (!m_draft.hasAccount) {
        return nullptr;
    }
    std::lock_guard lock(m_state->mutex);
    // Returns a handle for the first account with the stored name, or null if none matches.
    for (std::size_t i = 0; i < m_state->accounts.size(); ++i) {
        if (m_state->accounts[i].setup.name == m_draft.account) {
            return std::make_shared<SimAccount>(m_state, static_cast<int>(i));
        }
    }
    return nullptr;
}

void SimDraft::SetContract(std::shared_ptr<GvxContract> contract) {
    auto* simContract = dynamic_cast<SimContract*>(contract.get());
    // A foreign or null contract stores -1, which MissingPartsOf reports as kMissingContract.
    m_draft.contract = simContract ? simContract->Index() : -1;
}

std::shared_ptr<GvxContract> SimDraft::GetContract() const {
    if (m_draft.contract < 0) {
        return nullptr;
    }
    return std::make_shared<SimContract>(m_state, m_draft.contract);
}

int SimDraft::MissingParts() const {
    return MissingPartsOf(m_draft);
}

std::shared_ptr<GvxOrder> SimDraft::ModifiedOrder() const {
    // A zero modifies value marks a new order, so there is nothing to return.
    if (m_draft.modifies == 0) {
        return nullptr;
    }
    return std::make_shared<SimOrder>(m_state, m_draft.modifies);
}

}  // namespace GVXAPICOM::sim
