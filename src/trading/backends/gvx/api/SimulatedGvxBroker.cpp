/*
 * Implements a simulated broker behind the GvxApi interface, keeping all of its data in one
 * SimState that this object shares with every view it hands out. Most calls lock the state's
 * mutex, run CheckScripted under their own call name so a test can script a failure, then read or
 * change the state and queue events to the advised sinks through Raise. Collection views hold only
 * the state pointer and build a small view object on each Item call, so they always show the
 * current data. Calls that touch orders or prices write the store file on return through
 * StoreOnReturn. An optional stepping thread advances the clock and walks prices one step per
 * interval, and the test hooks at the end script declines, rejections, connect failures and
 * dropped connections.
 */
#include "trading/backends/gvx/api/SimulatedGvxBroker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/MessageBus.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerEngine.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerObjects.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerState.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerStore.h"

namespace GVXAPICOM::sim {

namespace {

// Largest bar batch RaiseBarBatches raises; a batch of exactly this size means more batches
// follow.
constexpr std::size_t kBatchBars = 1440;
// Largest trade batch SubscribeTicks raises per event.
constexpr std::size_t kBatchTicks = 1000;

// The root's collections: live views, empty until logged in.

class AccountsView final : public GvxAccounts {
public:
    // Keeps the shared state pointer, so Count and Item reflect the login state at the moment they
    // are called.
    explicit AccountsView(StatePtr state) : m_state(std::move(state)) {}
    // While logged out this reports zero, not the configured number of accounts.
    int Count() const override {
        std::lock_guard lock(m_state->mutex);
        return m_state->loggedIn ? static_cast<int>(m_state->accounts.size()) : 0;
    }
    std::shared_ptr<GvxAccount> Item(int index) const override {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->loggedIn || index < 0 || index >= static_cast<int>(m_state->accounts.size())) {
            return nullptr;
        }
        // A fresh SimAccount is made on each call; it refers to the account by its position in the
        // accounts vector.
        return std::make_shared<SimAccount>(m_state, index);
    }

private:
    StatePtr m_state;
};

class ContractsView final : public GvxContracts {
public:
    // Same pattern as AccountsView, with an extra lookup by contract name.
    explicit ContractsView(StatePtr state) : m_state(std::move(state)) {}
    int Count() const override {
        std::lock_guard lock(m_state->mutex);
        return m_state->loggedIn ? static_cast<int>(m_state->contracts.size()) : 0;
    }
    std::shared_ptr<GvxContract> ItemAt(int index) const override {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->loggedIn || index < 0 || index >= static_cast<int>(m_state->contracts.size())) {
            return nullptr;
        }
        return std::make_shared<SimContract>(m_state, index);
    }
    std::shared_ptr<GvxContract> Item(const std::string& name) const override {
        std::lock_guard lock(m_state->mutex);
        // The scripted-error check runs before the login check, so a scripted failure throws even
        // while logged out.
        m_state->CheckScripted("Contracts.Item");
        auto it = m_state->contractByName.find(name);
        // Both an unknown name and a logged-out state give null; the lookup result is only used
        // when both checks pass.
        if (!m_state->loggedIn || it == m_state->contractByName.end()) {
            return nullptr;
        }
        return std::make_shared<SimContract>(m_state, it->second);
    }

private:
    StatePtr m_state;
};

class BaseContractsView final : public GvxBaseContracts {
public:
    explicit BaseContractsView(StatePtr state) : m_state(std::move(state)) {}
    int Count() const override {
        std::lock_guard lock(m_state->mutex);
        return m_state->loggedIn ? static_cast<int>(m_state->bases.size()) : 0;
    }
    std::shared_ptr<GvxBaseContract> Item(int index) const override {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->loggedIn || index < 0 || index >= static_cast<int>(m_state->bases.size())) {
            return nullptr;
        }
        return std::make_shared<SimBaseContract>(m_state, index);
    }
    // Linear scan over the bases; if two share a symbol, the first one wins.
    std::shared_ptr<GvxBaseContract> ItemBySymbol(const std::string& baseSymbol) const override {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->loggedIn) {
            return nullptr;
        }
        for (std::size_t i = 0; i < m_state->bases.size(); ++i) {
            if (m_state->bases[i].setup.baseSymbol == baseSymbol) {
                return std::make_shared<SimBaseContract>(m_state, static_cast<int>(i));
            }
        }
        return nullptr;
    }

private:
    StatePtr m_state;
};

class SubscriptionsView final : public GvxSubscriptions {
public:
    explicit SubscriptionsView(StatePtr state) : m_state(std::move(state)) {}
    // Unlike the other views, this count does not depend on login; Logout and DropConnection empty
    // the list instead.
    int Count() const override {
        std::lock_guard lock(m_state->mutex);
        return static_cast<int>(m_state->subscriptions.size());
    }
    std::shared_ptr<GvxSubscription> Item(int index) const override {
        std::lock_guard lock(m_state->mutex);
        if (index < 0 || index >= static_cast<int>(m_state->subscriptions.size())) {
            return nullptr;
        }
        // The view is built from the stored subscription entry at this position.
        return std::make_shared<SimSubscription>(m_state, m_state->subscriptions[index]);
    }

private:
    StatePtr m_state;
};

class OrdersView final : public GvxOrders {
public:
    explicit OrdersView(StatePtr state) : m_state(std::move(state)) {}
    int Count() const override {
        std::lock_guard lock(m_state->mutex);
        return m_state->loggedIn ? static_cast<int>(m_state->orders.size()) : 0;
    }
    std::shared_ptr<GvxOrder> Item(int index) const override {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->loggedIn || index < 0 || index >= static_cast<int>(m_state->orders.size())) {
            return nullptr;
        }
        // The SimOrder is keyed by order number rather than by position, so it keeps referring to
        // the same order if the vector changes.
        return std::make_shared<SimOrder>(m_state, m_state->orders[index].number);
    }
    std::shared_ptr<GvxOrder> ItemById(std::int32_t number) const override {
        std::lock_guard lock(m_state->mutex);
        // Scripted-error check first, as in ContractsView::Item, so it can throw while logged out.
        m_state->CheckScripted("Orders.ItemById");
        if (!m_state->loggedIn || !m_state->FindOrder(number)) {
            return nullptr;
        }
        return std::make_shared<SimOrder>(m_state, number);
    }

private:
    StatePtr m_state;
};

// Throws rather than returning null; subscribe and order calls use it, while the collection
// accessors just report empty instead.
void RequireLogin(const SimState& state) {
    if (!state.loggedIn) {
        throw plat::ComError("Not logged in", "IGvxApi");
    }
}

// Only contracts made by this simulator are accepted; a null pointer or one from another
// implementation throws "Invalid contract".
int ContractIndexOf(const std::shared_ptr<GvxContract>& contract) {
    auto* simContract = dynamic_cast<SimContract*>(contract.get());
    if (!simContract) {
        throw plat::ComError("Invalid contract", "IGvxApi");
    }
    return simContract->Index();
}

// Throws for null or foreign drafts, so every send and modify call rejects them before touching
// any orders.
const DraftState& DraftOf(const std::shared_ptr<GvxOrderDraft>& draft) {
    auto* simDraft = dynamic_cast<SimDraft*>(draft.get());
    if (!simDraft) {
        throw plat::ComError("Invalid order draft", "IGvxApi");
    }
    return simDraft->Values();
}

// Whether the broker takes the draft: complete, for a known account.
bool Takes(SimState& state, const DraftState& draft) {
    // MissingPartsOf of zero means the draft has every part it needs; the account must also exist
    // in the state.
    return MissingPartsOf(draft) == 0 && state.FindAccount(draft.account);
}

// Whether a send goes ahead, using up a scripted decline.
bool SendAccepted(SimState& state) {
    // std::exchange returns the old flag and clears it, so each DeclineNextSend declines exactly
    // one send. The flag is used up before the drafts are checked, so even a send with a bad draft
    // consumes it.
    return !std::exchange(state.declineNextSend, false);
}

// The serial comes from a running counter, so each subscription gets its own. The start defaults
// to the current simulated time, and callers overwrite it when they have their own.
SubscriptionState& AddSubscription(SimState& state, int contract, int kind) {
    SubscriptionState subscription;
    subscription.serial = state.nextSubscriptionSerial++;
    subscription.contract = contract;
    subscription.kind = kind;
    subscription.start = state.now;
    state.subscriptions.push_back(subscription);
    // The returned reference points into the vector and stays valid only until the subscriptions
    // vector next changes.
    return state.subscriptions.back();
}

// Raises history bars in batches of at most 1440; a last batch of fewer
// bars (possibly none) tells the request is complete.
void RaiseBarBatches(const StatePtr& state, const SubscriptionState& subscription, std::vector<GvxBar> bars) {
    // One subscription view is shared by every batch of this request.
    auto view = std::make_shared<SimSubscription>(state, subscription);
    std::size_t at = 0;
    while (true) {
        // Worked example: 3000 bars give batches of 1440, 1440 and 120, and the loop stops on the
        // short one. Exactly 2880 bars give 1440, 1440 and then an empty batch. No bars at all
        // give a single empty batch.
        const std::size_t count = std::min(kBatchBars, bars.size() - at);
        // The slice is copied into its own shared vector so the queued event owns its data after
        // this function returns.
        auto batch =
            std::make_shared<std::vector<GvxBar>>(bars.begin() + static_cast<std::ptrdiff_t>(at),
                                                  bars.begin() + static_cast<std::ptrdiff_t>(at + count));
        state->Raise([view, batch](CGVXAPIEvents& sink) { sink.OnBarsReceived(view, batch); });
        at += count;
        if (count < kBatchBars) {
            break;
        }
    }
}

// Writes what a call changed of the accounts, orders and positions to the
// store file when it returns; made after the lock, so it writes under it.
class StoreOnReturn {
public:
    // Declared right after the lock_guard, so it is destroyed first and WriteStore runs while the
    // mutex is still held. Because it is a destructor, it also runs when the call leaves through a
    // throw from CheckScripted, RequireLogin or DraftOf.
    explicit StoreOnReturn(SimState& state) : m_state(state) {}
    StoreOnReturn(const StoreOnReturn&) = delete;
    StoreOnReturn& operator=(const StoreOnReturn&) = delete;
    ~StoreOnReturn() { WriteStore(m_state); }

private:
    SimState& m_state;
};

}  // namespace

// Construction -----------------------------------------------------------------

std::shared_ptr<SimulatedGvxBroker> SimulatedGvxBroker::Create(SimulatedGvxBrokerConfig config) {
    // The stepping thread is started only after the object is fully built and owned by a
    // shared_ptr, so StepLoop never runs on a half-constructed broker.
    std::shared_ptr<SimulatedGvxBroker> broker(new SimulatedGvxBroker(std::move(config)));
    broker->StartStepping();
    return broker;
}

SimulatedGvxBroker::SimulatedGvxBroker(SimulatedGvxBrokerConfig config)
    : m_state(std::make_shared<SimState>()) {
    // Empty base-contract and account lists fall back to the defaults. Users have no default, so
    // with none configured every Connect fails with kLoginFailedPlain.
    if (config.baseContracts.empty()) {
        config.baseContracts = DefaultBaseContracts();
    }
    if (config.accounts.empty()) {
        config.accounts = DefaultAccounts();
    }
    m_state->config = std::move(config);
    // BuildMarket runs first and ReadStore second, so stored data is read onto an already-built
    // market.
    BuildMarket(*m_state);
    ReadStore(*m_state);
}

SimulatedGvxBroker::~SimulatedGvxBroker() {
    {
        // The stop flag is set under the step mutex, so the wait predicate in StepLoop cannot miss
        // it.
        std::lock_guard lock(m_stepMutex);
        m_stopStepping = true;
    }
    m_stepWake.notify_all();
    // Joining here means no Step is still running while the sinks below are torn down.
    if (m_stepThread.joinable()) {
        m_stepThread.join();
    }
    std::vector<SinkState> sinks;
    {
        std::lock_guard lock(m_state->mutex);
        // The sinks are moved out under the state lock and unregistered outside it, in the same
        // way Unadvise does.
        sinks.swap(m_state->sinks);
    }
    for (const SinkState& sink : sinks) {
        plat::MessageBus::Instance().Unregister(sink.handle);
    }
}

void SimulatedGvxBroker::StartStepping() {
    // A zero or negative interval starts no thread; time and prices then move only when Step is
    // called directly.
    if (m_state->config.stepInterval.count() > 0) {
        m_stepThread = std::thread([this] { StepLoop(); });
    }
}

void SimulatedGvxBroker::StepLoop() {
    std::unique_lock lock(m_stepMutex);
    while (!m_stopStepping) {
        // The predicate makes the wait return early as soon as the destructor sets the stop flag
        // and notifies.
        m_stepWake.wait_for(lock, m_state->config.stepInterval, [this] { return m_stopStepping; });
        if (m_stopStepping) {
            break;
        }
        // The step mutex is released while Step runs, so the destructor can set the flag at once
        // and then wait in join for the step to finish.
        lock.unlock();
        Step();
        lock.lock();
    }
}

// Events ------------------------------------------------------------------------------

std::uint32_t SimulatedGvxBroker::Advise(CGVXAPIEvents& sink, plat::Dispatcher& dispatcher) {
    // Registration with the message bus happens before the state lock is taken. On failure it
    // throws and nothing is stored.
    auto receiver = std::make_shared<SinkReceiver>(sink);
    const plat::WindowHandle handle = plat::MessageBus::Instance().Register(*receiver, dispatcher);
    if (!handle) {
        throw plat::ComError("Cannot advise the event sink", "IGvxApi");
    }
    std::lock_guard lock(m_state->mutex);
    SinkState state;
    // The cookie comes from a running counter, and Unadvise uses it to find this sink again.
    state.cookie = m_state->nextCookie++;
    state.receiver = std::move(receiver);
    state.handle = handle;
    m_state->sinks.push_back(std::move(state));
    return m_state->sinks.back().cookie;
}

void SimulatedGvxBroker::Unadvise(std::uint32_t cookie) {
    // An unknown cookie returns quietly without unregistering anything.
    SinkState removed;
    {
        std::lock_guard lock(m_state->mutex);
        auto it = std::find_if(m_state->sinks.begin(), m_state->sinks.end(),
                               [cookie](const SinkState& sink) { return sink.cookie == cookie; });
        if (it == m_state->sinks.end()) {
            return;
        }
        removed = std::move(*it);
        m_state->sinks.erase(it);
    }
    // Outside the lock: from another thread this waits for an event in
    // progress, which may itself call the broker.
    plat::MessageBus::Instance().Unregister(removed.handle);
}

bool SimulatedGvxBroker::GetEventsEnabled() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->eventsEnabled;
}

void SimulatedGvxBroker::SetEventsEnabled(bool enabled) {
    std::lock_guard lock(m_state->mutex);
    m_state->eventsEnabled = enabled;
}

int SimulatedGvxBroker::GetEventBatchInterval() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->batchInterval;
}

void SimulatedGvxBroker::SetEventBatchInterval(int milliseconds) {
    std::lock_guard lock(m_state->mutex);
    // Negative intervals are clamped to zero.
    m_state->batchInterval = std::max(0, milliseconds);
}

// Connection ----------------------------------------------------------------------

bool SimulatedGvxBroker::IsDisconnected() const {
    std::lock_guard lock(m_state->mutex);
    return !m_state->connected;
}

bool SimulatedGvxBroker::IsLoggedIn() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->loggedIn;
}

// Connect works in a fixed order: the scripted error, then a one-shot connect failure, then the
// user and password check. The server and port appear only in the connect-failure text, and the
// bool argument is ignored.
void SimulatedGvxBroker::Connect(const std::string& server, int port, const std::string& user,
                                 const std::string& password, bool /*flag*/) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("Connect");
    // The queued failure is reset before the event is raised, so only one Connect fails this way.
    if (m_state->connectFailure) {
        auto error =
            std::make_shared<GvxErrorInfo>(*m_state->connectFailure, server + ":" + std::to_string(port));
        m_state->connectFailure.reset();
        m_state->Raise([error](CGVXAPIEvents& sink) { sink.OnConnectFailed(error); });
        return;
    }
    const GvxUserSetup* found = nullptr;
    // Users are matched by name, and the first matching entry wins.
    for (const GvxUserSetup& setup : m_state->config.users) {
        if (setup.user == user) {
            found = &setup;
            break;
        }
    }
    int reason = 0;
    // A wrong password is treated the same as an unknown user. A configured failReason applies
    // only when the credentials match.
    if (!found || found->password != password) {
        reason = kLoginFailedPlain;
    } else if (found->failReason != 0) {
        reason = found->failReason;
    }
    // A failed login leaves connected and loggedIn as they were.
    if (reason != 0) {
        m_state->Raise([reason](CGVXAPIEvents& sink) { sink.OnLoginFailed(reason); });
        return;
    }
    m_state->connected = true;
    m_state->loggedIn = true;
    m_state->user = user;
    m_state->Raise([](CGVXAPIEvents& sink) { sink.OnLoginComplete(); });
}

void SimulatedGvxBroker::Logout() {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("Logout");
    // Subscriptions are cleared on every Logout. OnDisconnected, with reason 0, is raised only if
    // a connection existed, so logging out twice is quiet the second time.
    const bool wasConnected = m_state->connected;
    m_state->connected = false;
    m_state->loggedIn = false;
    m_state->subscriptions.clear();
    if (wasConnected) {
        m_state->Raise([](CGVXAPIEvents& sink) { sink.OnDisconnected(0); });
    }
}

// Collections ------------------------------------------------------------------------

std::shared_ptr<GvxAccounts> SimulatedGvxBroker::Accounts() {
    // The view is returned even while logged out; it then simply reports no accounts.
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("Accounts");
    return std::make_shared<AccountsView>(m_state);
}

std::shared_ptr<GvxContracts> SimulatedGvxBroker::Contracts() {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("Contracts");
    return std::make_shared<ContractsView>(m_state);
}

std::shared_ptr<GvxBaseContracts> SimulatedGvxBroker::BaseContracts() {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("BaseContracts");
    return std::make_shared<BaseContractsView>(m_state);
}

std::shared_ptr<GvxSubscriptions> SimulatedGvxBroker::Subscriptions() {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("Subscriptions");
    return std::make_shared<SubscriptionsView>(m_state);
}

std::shared_ptr<GvxOrders> SimulatedGvxBroker::Orders() {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("Orders");
    return std::make_shared<OrdersView>(m_state);
}

bool SimulatedGvxBroker::LoadContracts(const std::shared_ptr<GvxBaseContract>& base) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("LoadContracts");
    auto* simBase = dynamic_cast<SimBaseContract*>(base.get());
    // Returns false for a logged-out state or a base from another implementation. On success the
    // event carries a new view with the same index.
    if (!m_state->loggedIn || !simBase) {
        return false;
    }
    auto view = std::make_shared<SimBaseContract>(m_state, simBase->Index());
    m_state->Raise([view](CGVXAPIEvents& sink) { sink.OnContractsReceived(view); });
    return true;
}

// Market data ----------------------------------------------------------------------------

std::shared_ptr<GvxSubscription> SimulatedGvxBroker::SubscribeQuotes(
    const std::shared_ptr<GvxContract>& contract) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("SubscribeQuotes");
    // The login check comes after CheckScripted, so a scripted error takes precedence over "Not
    // logged in".
    RequireLogin(*m_state);
    const int index = ContractIndexOf(contract);
    const SubscriptionState& subscription = AddSubscription(*m_state, index, kSubscriptionQuotes);
    auto result = std::make_shared<SimSubscription>(m_state, subscription);
    // The current price at once, as a fresh subscriber needs it.
    if (m_state->contracts[index].hasPrice) {
        auto contractView = std::make_shared<SimContract>(m_state, index);
        auto priceView = std::make_shared<SimPrice>(m_state, index);
        m_state->Raise(
            [contractView, priceView](CGVXAPIEvents& sink) { sink.OnPriceChanged(contractView, priceView); });
    }
    return result;
}

void SimulatedGvxBroker::UnsubscribeQuotes(const std::shared_ptr<GvxContract>& contract) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("UnsubscribeQuotes");
    const int index = ContractIndexOf(contract);
    // There is no login check here. Every quote subscription for this contract is removed, not
    // just one.
    std::erase_if(m_state->subscriptions, [index](const SubscriptionState& s) {
        return s.contract == index && s.kind == kSubscriptionQuotes;
    });
}

std::shared_ptr<GvxSubscription> SimulatedGvxBroker::SubscribeDepth(
    const std::shared_ptr<GvxContract>& contract) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("SubscribeDepth");
    RequireLogin(*m_state);
    const int index = ContractIndexOf(contract);
    const SubscriptionState& subscription = AddSubscription(*m_state, index, kSubscriptionDepth);
    auto contractView = std::make_shared<SimContract>(m_state, index);
    // Every new depth subscription raises one OnDomUpdate at once.
    m_state->Raise([contractView](CGVXAPIEvents& sink) { sink.OnDomUpdate(contractView); });
    return std::make_shared<SimSubscription>(m_state, subscription);
}

void SimulatedGvxBroker::CancelDepth(const std::shared_ptr<GvxContract>& contract) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("CancelDepth");
    const int index = ContractIndexOf(contract);
    std::erase_if(m_state->subscriptions, [index](const SubscriptionState& s) {
        return s.contract == index && s.kind == kSubscriptionDepth;
    });
}

std::shared_ptr<GvxSubscription> SimulatedGvxBroker::SubscribeHistogram(
    const std::shared_ptr<GvxContract>& contract) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("SubscribeHistogram");
    RequireLogin(*m_state);
    const int index = ContractIndexOf(contract);
    // Adds the subscription and returns its view without raising any event.
    return std::make_shared<SimSubscription>(m_state,
                                             AddSubscription(*m_state, index, kSubscriptionHistogram));
}

std::shared_ptr<GvxSubscription> SimulatedGvxBroker::SubscribeTicks(
    const std::shared_ptr<GvxContract>& contract, plat::OleDate start, plat::OleDate end) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("SubscribeTicks");
    RequireLogin(*m_state);
    const int index = ContractIndexOf(contract);
    // The start and end given by the caller replace the defaults that AddSubscription set.
    SubscriptionState& subscription = AddSubscription(*m_state, index, kSubscriptionTicks);
    subscription.start = start;
    subscription.end = end;
    auto view = std::make_shared<SimSubscription>(m_state, subscription);
    const GvxTicks all = MakeTicks(*m_state, index, start, end);
    // Batches of at most 1000 trades, then an empty one: the request is over.
    std::size_t at = 0;
    while (true) {
        auto batch = std::make_shared<GvxTicks>();
        // Worked example: 2500 trades raise batches of 1000, 1000, 500 and then 0. Unlike the
        // bars, a short batch does not end the loop; only an empty one does.
        const std::size_t count = std::min(kBatchTicks, all.dates.size() - at);
        for (std::size_t i = at; i < at + count; ++i) {
            batch->dates.push_back(all.dates[i]);
            batch->prices.push_back(all.prices[i]);
            batch->volumes.push_back(all.volumes[i]);
        }
        m_state->Raise([view, batch](CGVXAPIEvents& sink) { sink.OnTicksReceived(view, batch); });
        at += count;
        if (count == 0) {
            break;
        }
    }
    return view;
}

std::shared_ptr<GvxSubscription> SimulatedGvxBroker::SubscribeBars(
    const std::shared_ptr<GvxContract>& contract, plat::OleDate start, plat::OleDate end,
    plat::OleDateSpan barLength) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("SubscribeBars");
    RequireLogin(*m_state);
    const int index = ContractIndexOf(contract);
    // The bar length is a span in days, so multiplying by 1440 gives minutes, rounded to the
    // nearest one. For example, 15 minutes (0.0104167 days) gives 15. A span under half a minute
    // rounds to 0 and is raised to 1.
    const int minutes = std::max(1, static_cast<int>(std::lround(barLength.Raw() * 1440.0)));
    SubscriptionState& subscription = AddSubscription(*m_state, index, kSubscriptionBars);
    subscription.barMinutes = minutes;
    subscription.start = start;
    subscription.end = end;
    // Passing a copy on means nothing after this point reads through the reference into the
    // subscriptions vector.
    const SubscriptionState copy = subscription;
    RaiseBarBatches(m_state, copy, MakeBars(*m_state, index, start, end, minutes));
    return std::make_shared<SimSubscription>(m_state, copy);
}

std::shared_ptr<GvxSubscription> SimulatedGvxBroker::SubscribeDailyBars(
    const std::shared_ptr<GvxContract>& contract, plat::OleDate start, plat::OleDate end) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("SubscribeDailyBars");
    RequireLogin(*m_state);
    const int index = ContractIndexOf(contract);
    SubscriptionState& subscription = AddSubscription(*m_state, index, kSubscriptionBars);
    // A bar length of 0 minutes is what this call passes for daily bars, both in the subscription
    // and to MakeBars.
    subscription.barMinutes = 0;
    subscription.start = start;
    subscription.end = end;
    const SubscriptionState copy = subscription;
    RaiseBarBatches(m_state, copy, MakeBars(*m_state, index, start, end, 0));
    return std::make_shared<SimSubscription>(m_state, copy);
}

std::shared_ptr<GvxSubscription> SimulatedGvxBroker::SubscribeBarStream(
    const std::shared_ptr<GvxContract>& contract, plat::OleDate start, plat::OleDateSpan barLength) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("SubscribeBarStream");
    RequireLogin(*m_state);
    const int index = ContractIndexOf(contract);
    SubscriptionState& subscription = AddSubscription(*m_state, index, kSubscriptionBars);
    subscription.barMinutes = std::max(1, static_cast<int>(std::lround(barLength.Raw() * 1440.0)));
    subscription.start = start;
    // No history is raised here. The end is not set and keeps the value AddSubscription gave it.
    subscription.stream = true;
    return std::make_shared<SimSubscription>(m_state, subscription);
}

std::shared_ptr<GvxSubscription> SimulatedGvxBroker::RequestBars(const std::shared_ptr<GvxContract>& contract,
                                                                 plat::OleDate from, plat::OleDate to) {
    {
        // The lock is dropped before the call because SubscribeDailyBars takes it itself. Scripted
        // errors for both "RequestBars" and "SubscribeDailyBars" therefore apply.
        std::lock_guard lock(m_state->mutex);
        m_state->CheckScripted("RequestBars");
    }
    return SubscribeDailyBars(contract, from, to);
}

void SimulatedGvxBroker::CancelSubscription(const std::shared_ptr<GvxSubscription>& subscription) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("CancelSubscription");
    auto* simSubscription = dynamic_cast<SimSubscription*>(subscription.get());
    // A null or foreign subscription is ignored. There is no login check, and removal is by
    // serial, so only that one entry goes.
    if (!simSubscription) {
        return;
    }
    const std::int32_t serial = simSubscription->Serial();
    std::erase_if(m_state->subscriptions,
                  [serial](const SubscriptionState& s) { return s.serial == serial; });
}

// Orders ---------------------------------------------------------------------------------

std::shared_ptr<GvxOrderDraft> SimulatedGvxBroker::CreateOrderDraft() {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("CreateOrderDraft");
    // Starts from an empty draft that has no modify target.
    return std::make_shared<SimDraft>(m_state);
}

std::shared_ptr<GvxOrderDraft> SimulatedGvxBroker::CreateModifyDraft(const std::shared_ptr<GvxOrder>& order) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted("CreateModifyDraft");
    // A null order or an unknown number throws "No such order".
    const OrderState* found = order ? m_state->FindOrder(order->Number()) : nullptr;
    if (!found) {
        throw plat::ComError("No such order", "IGvxApi");
    }
    DraftState draft;
    draft.account = found->account;
    draft.hasAccount = true;
    draft.contract = found->contract;
    draft.side = found->side;
    draft.quantity = found->quantity;
    draft.type = found->type;
    draft.price = found->price;
    // hasPrice is set even when the order type takes no price; ModifyOrder then zeroes the price
    // for such types.
    draft.hasPrice = true;
    draft.limitPrice = found->limitPrice;
    draft.goodTillCancelled = found->duration == kDurationGoodTillCancelled ? 1 : 0;
    draft.comments = found->comments;
    // ModifyOrder looks the order up by this number.
    draft.modifies = found->number;
    return std::make_shared<SimDraft>(m_state, draft);
}

std::shared_ptr<GvxOrder> SimulatedGvxBroker::SendOrder(const std::shared_ptr<GvxOrderDraft>& draft) {
    std::lock_guard lock(m_state->mutex);
    const StoreOnReturn store(*m_state);
    m_state->CheckScripted("SendOrder");
    RequireLogin(*m_state);
    // A scripted decline is consumed before the draft is examined, and the call returns null
    // without placing anything.
    if (!SendAccepted(*m_state)) {
        return nullptr;
    }
    const DraftState& values = DraftOf(draft);
    // An incomplete draft or an unknown account gives null rather than a throw.
    if (!Takes(*m_state, values)) {
        return nullptr;
    }
    const std::int32_t number = PlaceOrder(m_state, values, {});
    // WorkOrders runs on the order's contract before the view is returned.
    WorkOrders(m_state, values.contract);
    return std::make_shared<SimOrder>(m_state, number);
}

std::shared_ptr<GvxOrder> SimulatedGvxBroker::ModifyOrder(const std::shared_ptr<GvxOrderDraft>& draft) {
    std::lock_guard lock(m_state->mutex);
    const StoreOnReturn store(*m_state);
    m_state->CheckScripted("ModifyOrder");
    RequireLogin(*m_state);
    const DraftState& values = DraftOf(draft);
    // There is no scripted-decline check here, unlike the send calls. Only working or held orders
    // can be changed.
    OrderState* order = m_state->FindOrder(values.modifies);
    if (!order || MissingPartsOf(values) != 0 ||
        (order->state != kStateWorking && order->state != kStateHeld)) {
        return nullptr;
    }
    // The account and contract are kept from the existing order; the draft's account and contract
    // are not applied.
    order->side = values.side;
    order->quantity = values.quantity;
    order->type = values.type;
    order->price = TypeNeedsPrice(values.type) ? values.price : 0.0;
    order->limitPrice = values.limitPrice;
    order->duration = values.goodTillCancelled ? kDurationGoodTillCancelled : kDurationDay;
    order->comments = values.comments;
    // triggered is reset, and the modify time is added to the order's history.
    order->triggered = false;
    order->history.push_back(m_state->now);
    // The number and contract are copied out so the code below does not read through the order
    // pointer.
    const std::int32_t number = order->number;
    const int contract = order->contract;
    auto view = std::make_shared<SimOrder>(m_state, number);
    m_state->Raise([view](CGVXAPIEvents& sink) { sink.OnOrderChanged(view); });
    WorkOrders(m_state, contract);
    return view;
}

std::shared_ptr<GvxOrder> SimulatedGvxBroker::SendOSOOrder(const std::shared_ptr<GvxOrderDraft>& first,
                                                           const std::shared_ptr<GvxOrderDraft>& second) {
    std::lock_guard lock(m_state->mutex);
    const StoreOnReturn store(*m_state);
    m_state->CheckScripted("SendOSOOrder");
    RequireLogin(*m_state);
    if (!SendAccepted(*m_state)) {
        return nullptr;
    }
    const DraftState& entry = DraftOf(first);
    const DraftState& follower = DraftOf(second);
    // Both drafts are checked before anything is placed, so a bad second draft leaves no stray
    // first order.
    if (!Takes(*m_state, entry) || !Takes(*m_state, follower)) {
        return nullptr;
    }
    const std::int32_t number = PlaceOrder(m_state, entry, {});
    // The follower is not placed now; it is kept in sendOnFill on the entry order.
    m_state->FindOrder(number)->sendOnFill.push_back(follower);
    WorkOrders(m_state, entry.contract);
    return std::make_shared<SimOrder>(m_state, number);
}

std::shared_ptr<GvxOrder> SimulatedGvxBroker::SendOCOOrder(const std::shared_ptr<GvxOrderDraft>& first,
                                                           const std::shared_ptr<GvxOrderDraft>& second) {
    std::lock_guard lock(m_state->mutex);
    const StoreOnReturn store(*m_state);
    m_state->CheckScripted("SendOCOOrder");
    RequireLogin(*m_state);
    if (!SendAccepted(*m_state)) {
        return nullptr;
    }
    const DraftState& one = DraftOf(first);
    const DraftState& other = DraftOf(second);
    if (!Takes(*m_state, one) || !Takes(*m_state, other)) {
        return nullptr;
    }
    const std::int32_t a = PlaceOrder(m_state, one, {});
    const std::int32_t b = PlaceOrder(m_state, other, {});
    OrderState* orderA = m_state->FindOrder(a);
    OrderState* orderB = m_state->FindOrder(b);
    // Each order records the other as its partner, and each gets a comment entry naming the
    // partner's number.
    orderA->ocoPartner = b;
    orderB->ocoPartner = a;
    orderA->commentEntries.push_back("OCO with #" + std::to_string(b) + " ");
    orderB->commentEntries.push_back("OCO with #" + std::to_string(a) + " ");
    WorkOrders(m_state, one.contract);
    // WorkOrders runs once per distinct contract.
    if (other.contract != one.contract) {
        WorkOrders(m_state, other.contract);
    }
    // Only the first order's view is returned.
    return std::make_shared<SimOrder>(m_state, a);
}

std::shared_ptr<GvxOrder> SimulatedGvxBroker::SendBracketOrder(const std::shared_ptr<GvxOrderDraft>& entry,
                                                               const std::shared_ptr<GvxOrderDraft>& stop,
                                                               const std::shared_ptr<GvxOrderDraft>& limit) {
    std::lock_guard lock(m_state->mutex);
    const StoreOnReturn store(*m_state);
    m_state->CheckScripted("SendBracketOrder");
    RequireLogin(*m_state);
    if (!SendAccepted(*m_state)) {
        return nullptr;
    }
    const DraftState& opening = DraftOf(entry);
    const DraftState& stopExit = DraftOf(stop);
    const DraftState& limitExit = DraftOf(limit);
    if (!Takes(*m_state, opening) || !Takes(*m_state, stopExit) || !Takes(*m_state, limitExit)) {
        return nullptr;
    }
    const std::int32_t number = PlaceOrder(m_state, opening, {});
    OrderState* order = m_state->FindOrder(number);
    // Both exits are kept on the entry order, stop first and then limit, and the bracket flag
    // marks the entry.
    order->sendOnFill = {stopExit, limitExit};
    order->bracket = true;
    WorkOrders(m_state, opening.contract);
    return std::make_shared<SimOrder>(m_state, number);
}

void SimulatedGvxBroker::CancelOrder(const std::shared_ptr<GvxOrder>& order) {
    std::lock_guard lock(m_state->mutex);
    const StoreOnReturn store(*m_state);
    m_state->CheckScripted("CancelOrder");
    RequireLogin(*m_state);
    OrderState* found = order ? m_state->FindOrder(order->Number()) : nullptr;
    // A null, unknown, or no longer working or held order is left alone without an error. The
    // store file is still written on return.
    if (!found || (found->state != kStateWorking && found->state != kStateHeld)) {
        return;
    }
    found->state = kStateCancelled;
    found->history.push_back(m_state->now);
    auto view = std::make_shared<SimOrder>(m_state, found->number);
    m_state->Raise([view](CGVXAPIEvents& sink) { sink.OnOrderStateChanged(view); });
}

// For tests and demonstrations ------------------------------------------------------

GvxVersion SimulatedGvxBroker::Version() const {
    // Reads the config without the lock; in the code shown, only the constructor sets config.
    return m_state->config.version;
}

bool SimulatedGvxBroker::SetPrice(const std::string& contract, double last) {
    std::lock_guard lock(m_state->mutex);
    const StoreOnReturn store(*m_state);
    auto it = m_state->contractByName.find(contract);
    // Returns false for an unknown name or a non-finite price such as NaN or infinity.
    if (it == m_state->contractByName.end() || !std::isfinite(last)) {
        return false;
    }
    const int index = it->second;
    // The price is rounded with RoundToTick and floored at one tick, so zero or negative input
    // becomes one tick.
    PriceMoved(m_state, index, std::max(m_state->TickOf(index), m_state->RoundToTick(index, last)));
    return true;
}

void SimulatedGvxBroker::Step() {
    std::lock_guard lock(m_state->mutex);
    const StoreOnReturn store(*m_state);
    // A second a step; a broker on the real date keeps up with the clock.
    double next = m_state->now.Raw() + 1.0 / 86400.0;
    // A config without a valid today runs on the real date, so the clock jumps forward to the
    // current time whenever it lags behind.
    if (!m_state->config.today.IsValid()) {
        next = std::max(next, plat::OleDate::Now().Raw());
    }
    m_state->now = plat::OleDate(next);
    for (std::size_t i = 0; i < m_state->contracts.size(); ++i) {
        const int index = static_cast<int>(i);
        // The move in ticks is walk() modulo 3, less one. For example, 8 gives +1 and 7 gives 0. A
        // zero move leaves the contract alone and calls nothing.
        const int move = static_cast<int>(m_state->contracts[i].walk() % 3) - 1;
        if (move == 0) {
            continue;
        }
        const double tick = m_state->TickOf(index);
        // Flooring at one tick stops a walking price from reaching zero or going below it.
        const double last =
            std::max(tick, m_state->RoundToTick(index, m_state->contracts[i].price.last + move * tick));
        PriceMoved(m_state, index, last);
    }
}

double SimulatedGvxBroker::LastPrice(const std::string& contract) const {
    std::lock_guard lock(m_state->mutex);
    auto it = m_state->contractByName.find(contract);
    // Unknown contracts give 0.0. There is no login or scripted-error check here.
    return it == m_state->contractByName.end() ? 0.0 : m_state->contracts[it->second].price.last;
}

void SimulatedGvxBroker::FailCall(const std::string& call, const std::string& description, int count) {
    std::lock_guard lock(m_state->mutex);
    // The count is at least 1, and a new entry replaces any earlier one for the same call name.
    m_state->errors[call] = ScriptedError{description, std::max(1, count)};
}

void SimulatedGvxBroker::DeclineNextSend() {
    std::lock_guard lock(m_state->mutex);
    // One-shot: consumed by the next SendOrder, SendOSOOrder, SendOCOOrder or SendBracketOrder.
    // ModifyOrder does not consume it.
    m_state->declineNextSend = true;
}

void SimulatedGvxBroker::FailNextConnect(const std::string& message) {
    std::lock_guard lock(m_state->mutex);
    // Consumed by the next Connect that gets past its scripted-error check.
    m_state->connectFailure = message;
}

void SimulatedGvxBroker::RejectNextOrder(const std::string& reason) {
    std::lock_guard lock(m_state->mutex);
    // Only stores the reason; a second call before it is used replaces the first.
    m_state->rejectNext = reason;
}

void SimulatedGvxBroker::DropConnection() {
    std::lock_guard lock(m_state->mutex);
    // Quiet when not connected. Otherwise it clears the same state as Logout, but raises
    // OnDisconnected with reason 1 and then a user-status event.
    if (!m_state->connected) {
        return;
    }
    m_state->connected = false;
    m_state->loggedIn = false;
    m_state->subscriptions.clear();
    auto status = std::make_shared<GvxUserStatus>(false);
    m_state->Raise([](CGVXAPIEvents& sink) { sink.OnDisconnected(1); });
    m_state->Raise([status](CGVXAPIEvents& sink) { sink.OnUserStatusChanged(status); });
}

void SimulatedGvxBroker::SendNews(const std::string& headline, const std::string& text) {
    std::lock_guard lock(m_state->mutex);
    // Raised whether or not anyone is logged in.
    m_state->Raise([headline, text](CGVXAPIEvents& sink) { sink.OnNewsMessage(headline, text); });
}

// The class -------------------------------------------------------------------------------

SimulatedGvxBrokerClass::SimulatedGvxBrokerClass(SimulatedGvxBrokerConfig config)
    : m_config(std::move(config)) {}

GvxVersion SimulatedGvxBrokerClass::Version() const {
    return m_config.version;
}

std::shared_ptr<GvxApi> SimulatedGvxBrokerClass::GetApi(bool create) {
    std::lock_guard lock(m_mutex);
    // The broker is made on the first call with create true, from a copy of the stored config.
    // Later calls return that same broker, and create false before then returns null.
    if (!m_broker && create) {
        m_broker = SimulatedGvxBroker::Create(m_config);
    }
    return m_broker;
}

std::shared_ptr<SimulatedGvxBroker> SimulatedGvxBrokerClass::Broker() const {
    // Never creates a broker, so this stays null until GetApi has been called with create true.
    std::lock_guard lock(m_mutex);
    return m_broker;
}

}  // namespace GVXAPICOM::sim
