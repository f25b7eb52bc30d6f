#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "trading/backends/gvx/api/GvxApi.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerConfig.h"

namespace GVXAPICOM::sim {

struct SimState;

// Our own futures broker, in process: the accounts and contract months of a
// built-in table, log-in with the users it was given, market data from a
// seeded random walk per contract (history bars are a pure function of the
// seed, the contract and the bar's time), orders of every kind filled against
// its own prices, positions and closed positions, and the events a sink
// receives on its advising thread. Tests move prices with SetPrice and Step
// and script failures; the program lets a thread step the prices.
class SimulatedGvxBroker final : public GvxApi, public std::enable_shared_from_this<SimulatedGvxBroker> {
public:
    static std::shared_ptr<SimulatedGvxBroker> Create(SimulatedGvxBrokerConfig config);
    // Stops and joins the stepping thread.
    ~SimulatedGvxBroker() override;

    SimulatedGvxBroker(const SimulatedGvxBroker&) = delete;
    SimulatedGvxBroker& operator=(const SimulatedGvxBroker&) = delete;

    // GvxApi
    std::uint32_t Advise(CGVXAPIEvents& sink, plat::Dispatcher& dispatcher) override;
    void Unadvise(std::uint32_t cookie) override;
    bool GetEventsEnabled() const override;
    void SetEventsEnabled(bool enabled) override;
    int GetEventBatchInterval() const override;
    void SetEventBatchInterval(int milliseconds) override;

    bool IsDisconnected() const override;
    bool IsLoggedIn() const override;
    void Connect(const std::string& server, int port, const std::string& user, const std::string& password,
                 bool flag) override;
    void Logout() override;

    std::shared_ptr<GvxAccounts> Accounts() override;
    std::shared_ptr<GvxContracts> Contracts() override;
    std::shared_ptr<GvxBaseContracts> BaseContracts() override;
    std::shared_ptr<GvxSubscriptions> Subscriptions() override;
    std::shared_ptr<GvxOrders> Orders() override;
    bool LoadContracts(const std::shared_ptr<GvxBaseContract>& base) override;

    std::shared_ptr<GvxSubscription> SubscribeQuotes(const std::shared_ptr<GvxContract>& contract) override;
    void UnsubscribeQuotes(const std::shared_ptr<GvxContract>& contract) override;
    std::shared_ptr<GvxSubscription> SubscribeDepth(const std::shared_ptr<GvxContract>& contract) override;
    void CancelDepth(const std::shared_ptr<GvxContract>& contract) override;
    std::shared_ptr<GvxSubscription> SubscribeHistogram(
        const std::shared_ptr<GvxContract>& contract) override;
    std::shared_ptr<GvxSubscription> SubscribeTicks(const std::shared_ptr<GvxContract>& contract,
                                                    plat::OleDate start, plat::OleDate end) override;
    std::shared_ptr<GvxSubscription> SubscribeBars(const std::shared_ptr<GvxContract>& contract,
                                                   plat::OleDate start, plat::OleDate end,
                                                   plat::OleDateSpan barLength) override;
    std::shared_ptr<GvxSubscription> SubscribeDailyBars(const std::shared_ptr<GvxContract>& contract,
                                                        plat::OleDate start, plat::OleDate end) override;
    std::shared_ptr<GvxSubscription> SubscribeBarStream(const std::shared_ptr<GvxContract>& contract,
                                                        plat::OleDate start,
                                                        plat::OleDateSpan barLength) override;
    std::shared_ptr<GvxSubscription> RequestBars(const std::shared_ptr<GvxContract>& contract,
                                                 plat::OleDate from, plat::OleDate to) override;
    void CancelSubscription(const std::shared_ptr<GvxSubscription>& subscription) override;

    std::shared_ptr<GvxOrderDraft> CreateOrderDraft() override;
    std::shared_ptr<GvxOrderDraft> CreateModifyDraft(const std::shared_ptr<GvxOrder>& order) override;
    std::shared_ptr<GvxOrder> SendOrder(const std::shared_ptr<GvxOrderDraft>& draft) override;
    std::shared_ptr<GvxOrder> ModifyOrder(const std::shared_ptr<GvxOrderDraft>& draft) override;
    std::shared_ptr<GvxOrder> SendOSOOrder(const std::shared_ptr<GvxOrderDraft>& first,
                                           const std::shared_ptr<GvxOrderDraft>& second) override;
    std::shared_ptr<GvxOrder> SendOCOOrder(const std::shared_ptr<GvxOrderDraft>& first,
                                           const std::shared_ptr<GvxOrderDraft>& second) override;
    std::shared_ptr<GvxOrder> SendBracketOrder(const std::shared_ptr<GvxOrderDraft>& entry,
                                               const std::shared_ptr<GvxOrderDraft>& stop,
                                               const std::shared_ptr<GvxOrderDraft>& limit) override;
    void CancelOrder(const std::shared_ptr<GvxOrder>& order) override;

    // For tests and demonstrations -----------------------------------------
    GvxVersion Version() const;
    // Sets the contract's last price (rounded to its minimum move; bid = last,
    // ask = last + one move), raises the price events and fills what the new
    // price reaches. False for an unknown contract.
    bool SetPrice(const std::string& contract, double last);
    // One step of every contract's random walk (0 or one move up or down,
    // seeded), with the same consequences as SetPrice; moves the broker's
    // clock by one second, or to the computer's time when that is later and
    // the broker was made for today.
    void Step();
    // The contract's last price, 0 when unknown.
    double LastPrice(const std::string& contract) const;
    // The next `count` calls of the named operation ("SendOrder",
    // "Accounts", "Contracts.Item" ...) throw plat::ComError with the text.
    void FailCall(const std::string& call, const std::string& description, int count = 1);
    // The next Connect fails with this error text (connect-failed event).
    void FailNextConnect(const std::string& message);
    // The next send of an order (plain, one-sends-other, bracket, OCO)
    // takes nothing and answers null, as a broker that declines it at once.
    void DeclineNextSend();
    // The next order the broker takes is rejected with this reason.
    void RejectNextOrder(const std::string& reason);
    // The connection drops: disconnected and user-status events.
    void DropConnection();
    void SendNews(const std::string& headline, const std::string& text);

private:
    explicit SimulatedGvxBroker(SimulatedGvxBrokerConfig config);
    void StartStepping();
    void StepLoop();

    std::shared_ptr<SimState> m_state;
    std::mutex m_stepMutex;
    std::condition_variable m_stepWake;
    bool m_stopStepping = false;
    std::thread m_stepThread;
};

// The class of the component over one simulated broker.
class SimulatedGvxBrokerClass final : public GvxApiClass {
public:
    explicit SimulatedGvxBrokerClass(SimulatedGvxBrokerConfig config);
    GvxVersion Version() const override;
    std::shared_ptr<GvxApi> GetApi(bool create) override;
    // The broker, null until GetApi(true) made it.
    std::shared_ptr<SimulatedGvxBroker> Broker() const;

private:
    SimulatedGvxBrokerConfig m_config;
    mutable std::mutex m_mutex;
    std::shared_ptr<SimulatedGvxBroker> m_broker;
};

}  // namespace GVXAPICOM::sim
