#pragma once

// The simulated runtime's state, shared by the runtime and every object it
// hands out, and what happens inside it. One mutex guards all of it; the
// functions below run with it held.
//
// Operations change the books (offers, accounts, orders, trades, closed
// trades, messages); Publish then compares each logged-in desk's view of the
// seven tables with what that desk saw last and queues the adds, changes and
// removes, so the events always say what the tables say.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/NamedEvent.h"
#include "platform/OleDate.h"
#include "platform/StoreFile.h"
#include "trading/backends/plyx/runtime/PlyxRuntime.h"
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntimeConfig.h"

namespace PLYXRT::sim {

// Kind codes of CreateOrder.
inline constexpr std::int32_t kKindMarket = 1;
inline constexpr std::int32_t kKindLimitEntry = 2;
inline constexpr std::int32_t kKindStopEntry = 3;

// Bits of the event kinds in a mask.
inline constexpr std::int32_t kMaskAdd = 0x1;
inline constexpr std::int32_t kMaskChange = 0x2;
inline constexpr std::int32_t kMaskRemove = 0x4;
inline constexpr std::int32_t kMaskConnection = 0x8;

struct OfferState {
    PlyxInstrumentSetup setup;
    std::string offerId;
    int index = 0;  // place in the instrument list: part of the price model's key
    int digits = 5;
    double pip = 0.0001;
    bool enabled = false;
    double shift = 0.0;  // SetPrice's move away from the model
    double bid = 0.0;
    double ask = 0.0;
    double hi = 0.0;
    double low = 0.0;
    std::int32_t bidDirection = 0;
    std::int32_t askDirection = 0;
    std::int32_t hiDirection = 0;
    std::int32_t lowDirection = 0;
    std::int32_t quoteId = 0;
    plat::OleDate time;
    std::int64_t day = -1;  // the UTC day whose high and low hi and low are
};

struct AccountState {
    PlyxAccountSetup setup;
    std::string user;
    bool fifo = false;
    double balance = 0.0;
    double dayRealized = 0.0;
};

struct OrderState {
    std::string orderId;
    std::string requestId;
    std::string accountId;
    std::string instrument;
    std::int32_t kind = kKindLimitEntry;
    bool buy = true;
    std::int32_t amount = 0;
    double rate = 0.0;
    double stop = 0.0;
    double limit = 0.0;
    std::int32_t ocoGroup = 0;
    plat::OleDate time;
    // The market when the order was placed or last moved.
    double sellRate = 0.0;
    double buyRate = 0.0;
    std::int32_t distance = 0;  // pips from the market to the rate
};

struct TradeState {
    std::string tradeId;
    std::string accountId;
    std::string instrument;
    bool buy = true;
    std::int32_t amount = 0;
    double open = 0.0;
    double stop = 0.0;
    double limit = 0.0;
    plat::OleDate time;
    std::string openOrderId;
    std::string openOrderRequestId;
};

struct ClosedTradeState {
    std::string tradeId;
    std::string accountId;
    std::string instrument;
    bool buy = true;
    std::int32_t amount = 0;
    double open = 0.0;
    double close = 0.0;
    double pips = 0.0;
    double money = 0.0;
    plat::OleDate openTime;
    plat::OleDate closeTime;
    std::string openOrderId;
    std::string openOrderRequestId;
    std::string closeOrderId;
    std::string closeOrderRequestId;
};

struct MessageState {
    std::string msgId;
    std::string user;  // empty: for every user
    plat::OleDate time;
    std::string from;
    std::string type;
    std::string feature;
    std::string text;
    std::int32_t mailType = 1;
};

using Cells = std::vector<std::pair<std::string, PlyxCell>>;

struct RowData {
    std::string id;
    Cells cells;
};

struct EventData {
    std::int32_t kind = 0;
    std::string rowId;
    std::string table;
    std::string status;
};

// One desk: its session and its queue of pending events.
struct DeskState {
    std::unique_ptr<plat::NamedEvent> event;
    bool loggedIn = false;
    std::string user;
    std::int32_t mask = 0;
    std::vector<EventData> queue;
    // What the desk saw last of each table: row id to cells.
    std::map<std::string, std::map<std::string, Cells>> seen;
};

struct ScriptedFailure {
    std::string description;
    int remaining = 1;
    int skip = 0;
};

struct SimState {
    std::mutex mutex;
    SimulatedPlyxRuntimeConfig config;

    std::vector<OfferState> offers;  // the instrument list, in its order
    std::vector<AccountState> accounts;
    std::vector<OrderState> orders;  // waiting entry orders
    std::vector<TradeState> trades;
    std::vector<ClosedTradeState> closedTrades;
    std::vector<MessageState> messages;
    std::vector<std::shared_ptr<DeskState>> desks;

    std::int64_t nextOrder = 100001;
    std::int64_t nextTrade = 200001;
    std::int64_t nextRequest = 1;
    std::int64_t nextMessage = 1;
    std::int32_t nextOcoGroup = 1;
    std::map<std::string, ScriptedFailure> failures;
    std::vector<PlyxDeskCall> calls;
    plat::OleDate fixedNow{0.0, plat::OleStatus::Invalid};

    // The store file, which knows what it was last written with: a call that
    // leaves the accounts, orders and trades as they were writes nothing.
    plat::StoreFile store;

    // Throws the first scripted failure of the named calls, if any.
    void CheckScripted(std::initializer_list<std::string> calls);
    plat::OleDate Now() const;

    OfferState* FindOffer(const std::string& instrument);
    const OfferState* FindOffer(const std::string& instrument) const;
    AccountState* FindAccount(const std::string& accountId);
    const AccountState* FindAccount(const std::string& accountId) const;
    OrderState* FindOrder(const std::string& orderId);
    TradeState* FindTrade(const std::string& tradeId);
    const PlyxUserSetup* FindUser(const std::string& user) const;
    bool OwnsAccount(const std::string& user, const std::string& accountId) const;
    std::string NewOrderId() { return std::to_string(nextOrder++); }
    std::string NewTradeId() { return std::to_string(nextTrade++); }
    std::string NewRequestId() { return "RQ-" + std::to_string(nextRequest++); }
};

using StatePtr = std::shared_ptr<SimState>;

// The error every refusal throws.
[[noreturn]] void Refuse(const std::string& description);

// Market ----------------------------------------------------------------------

// Builds the offers of the instrument list at the runtime's clock.
void BuildMarket(SimState& state);
// The model's bid of the offer at a time: a pure function of the seed, the
// offer and the time. While the market is closed (Friday 22:00 to Sunday
// 22:00 UTC) it stays at the last price before the close.
double ModelBid(const SimState& state, const OfferState& offer, plat::OleDate time);
// Moves every offer to the runtime's clock (each offer's bid is the model's
// plus its shift); answers the offers whose prices changed.
std::vector<int> QuoteOffers(SimState& state);
// The bars of a period ending at to; throws on an unknown period.
std::vector<PlyxPriceBar> MakeBars(const SimState& state, const OfferState& offer, const std::string& period,
                                   plat::OleDate from, plat::OleDate to, int count, bool withBid,
                                   bool withAsk);
double RoundToDigits(double price, int digits);

// Orders ----------------------------------------------------------------------

// Fills what the prices reach: entry orders, then stops and limits of trades.
void WorkOrders(SimState& state);
// Opens or (on a first-in-first-out account) nets a fill of amount units.
void Fill(SimState& state, const OrderState& order, double price);
// Closes amount units of the trade at the price by the closing order.
void CloseTradeAt(SimState& state, const std::string& tradeId, std::int32_t amount, double price,
                  const std::string& closeOrderId, const std::string& closeRequestId);
// The trade's profit in pips and in USD at a closing price.
double TradePips(const SimState& state, const TradeState& trade, double closePrice);
double TradeMoney(const SimState& state, const TradeState& trade, double closePrice);
// The market price that closes the trade (bid for a buy, ask for a sell).
double ClosingPrice(const SimState& state, const TradeState& trade);
// The value of one pip of one lot of the base unit size, in USD.
double PipCost(const SimState& state, const OfferState& offer);

// Tables ----------------------------------------------------------------------

// The rows of the named table as the user sees it; throws on an unknown name.
std::vector<RowData> RenderTable(const SimState& state, const std::string& user, const std::string& table);
// Queues the differences of every logged-in desk's tables and signals.
void Publish(SimState& state);
// Takes the desk's current view as seen, queuing nothing.
void MarkSeen(SimState& state, DeskState& desk);
// Queues an event on the desk when its mask allows, and signals.
void Queue(DeskState& desk, EventData event);

}  // namespace PLYXRT::sim
