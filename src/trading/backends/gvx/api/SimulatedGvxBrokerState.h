#pragma once

// The simulated broker's state, shared by the broker and the objects it hands
// out. One mutex guards all of it; no event runs under it (events are posted
// to the sinks' dispatchers and run later).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "marketdata/PriceWalk.h"
#include "platform/Message.h"
#include "platform/OleDate.h"
#include "platform/StoreFile.h"
#include "trading/backends/gvx/api/GvxApi.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerConfig.h"

namespace GVXAPICOM::sim {

struct BaseState {
    GvxBaseContractSetup setup;
    std::vector<int> contracts;                         // indexes into SimState::contracts
    std::shared_ptr<const marketdata::PriceWalk> walk;  // every contract month of it follows
};

struct PriceState {
    double last = 0.0;
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double settlement = 0.0;
    std::int32_t lastSize = 1;
    std::int32_t volume = 0;
    std::int32_t tradeCount = 0;
    plat::OleDate time;
    std::map<std::int64_t, std::int32_t> volumeAtTick;  // for the histogram, by price in ticks
};

struct ContractState {
    int base = 0;
    std::string name;  // ESH9
    int year = 0;      // of its delivery month
    int month = 0;
    std::string description;
    plat::OleDate expiration;
    PriceState price;
    bool hasPrice = false;
    std::mt19937 walk;
};

struct AccountState {
    GvxAccountSetup setup;
    std::int32_t id = 0;
    double realized = 0.0;
    double fees = 0.0;
};

struct DraftState {
    std::string account;  // account name, empty when none
    bool hasAccount = false;
    int contract = -1;
    int side = -1;
    std::int32_t quantity = 0;
    int type = kTypeUnset;
    double price = 0.0;
    bool hasPrice = false;
    double limitPrice = 0.0;
    int goodTillCancelled = 0;
    std::string comments;
    int modifies = 0;  // order number a modify draft changes, 0 for none
};

struct OrderState {
    std::int32_t number = 0;
    std::string account;
    int side = kSideBuy;
    int contract = 0;
    plat::OleDate time;
    std::string comments;
    int state = kStateNone;
    std::int32_t quantity = 0;
    std::int32_t filled = 0;
    int type = kTypeMarket;
    double price = 0.0;
    double limitPrice = 0.0;
    bool triggered = false;  // a stop-limit or touched order whose trigger was met
    int duration = kDurationDay;
    std::vector<std::string> commentEntries;
    std::string reason;
    std::vector<plat::OleDate> history;
    std::vector<int> executions;  // indexes into SimState::executions
    std::int32_t ocoPartner = 0;
    std::vector<DraftState> sendOnFill;  // OSO child or bracket exits
    bool bracket = false;                // sendOnFill holds a stop and a limit that go as a pair
};

struct ExecutionState {
    std::int32_t order = 0;
    std::int32_t quantity = 0;
    double price = 0.0;
    plat::OleDate time;
};

struct FillState {
    std::int32_t quantity = 0;
    std::int32_t signedQuantity = 0;
    double price = 0.0;
    int execution = -1;                 // index into SimState::executions, -1 for none
    std::optional<GvxSummary> summary;  // a carried position's summary
};

struct PositionState {
    std::int32_t serial = 0;  // stable identity of the position object
    std::string account;
    int contract = 0;
    std::int32_t net = 0;
    double averagePrice = 0.0;
    plat::OleDate time;
    double fees = 0.0;
    double totalFees = 0.0;
    std::vector<FillState> fills;
};

struct SubscriptionState {
    std::int32_t serial = 0;
    int contract = 0;
    int kind = kSubscriptionQuotes;
    bool active = true;
    int barMinutes = 0;
    plat::OleDate start;
    plat::OleDate end;
    bool stream = false;
    GvxBar streamBar;  // the stream's bar of the current period
    bool hasStreamBar = false;
};

// One advised sink: its dispatcher-side receiver runs the posted events.
class SinkReceiver final : public plat::MessageReceiver, public std::enable_shared_from_this<SinkReceiver> {
public:
    using Event = std::function<void(CGVXAPIEvents&)>;
    explicit SinkReceiver(CGVXAPIEvents& sink) : m_sink(sink) {}
    LRESULT OnMessage(plat::Message& message) override;

private:
    CGVXAPIEvents& m_sink;
};

struct SinkState {
    std::uint32_t cookie = 0;
    std::shared_ptr<SinkReceiver> receiver;
    plat::WindowHandle handle;
};

struct ScriptedError {
    std::string description;
    int remaining = 1;
};

struct SimState {
    std::mutex mutex;
    SimulatedGvxBrokerConfig config;

    std::vector<BaseState> bases;
    std::vector<ContractState> contracts;
    std::map<std::string, int> contractByName;
    std::vector<AccountState> accounts;

    std::vector<OrderState> orders;  // by number - 1
    std::vector<ExecutionState> executions;
    std::vector<PositionState> positions;            // open, not flat
    std::vector<std::vector<PositionState>> closed;  // per contract index, in closing order
    std::int32_t nextPositionSerial = 1;
    std::vector<SubscriptionState> subscriptions;
    std::int32_t nextSubscriptionSerial = 1;

    std::vector<SinkState> sinks;
    std::uint32_t nextCookie = 1;
    bool eventsEnabled = false;
    int batchInterval = 0;

    bool connected = false;
    bool loggedIn = false;
    std::string user;
    std::optional<std::string> connectFailure;
    std::map<std::string, ScriptedError> errors;
    std::optional<std::string> rejectNext;
    bool declineNextSend = false;  // the next send answers null
    plat::OleDate now;             // the broker's clock: moved by each step

    // The store file, which knows what it was last written with: a call that
    // leaves the accounts, orders and positions as they were writes nothing.
    plat::StoreFile store;

    // Throws the scripted error of the call, if any (mutex held).
    void CheckScripted(const std::string& call);
    // Posts the event to every advised sink when events are enabled (mutex
    // held; the event runs later on each sink's thread).
    void Raise(SinkReceiver::Event event);

    OrderState* FindOrder(std::int32_t number);
    AccountState* FindAccount(const std::string& name);
    PositionState* FindPosition(const std::string& account, int contract);
    double TickOf(int contract) const;
    double BidOf(int contract) const;
    double AskOf(int contract) const;
    // Rounds a price to the contract's minimum move.
    double RoundToTick(int contract, double price) const;
};

}  // namespace GVXAPICOM::sim
