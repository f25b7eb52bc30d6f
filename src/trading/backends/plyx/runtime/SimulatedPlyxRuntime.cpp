/*
 * Builds the simulated runtime's shared state from a config and exposes the test controls, each of
 * which takes the state's mutex before touching it. Empty users or instruments are replaced by the
 * default lists. A non-positive unit size becomes 10000. Engines and OCO parts made here hold the
 * same state pointer, so every desk, order and control sees one set of accounts, offers and desks.
 * Create is the only way to build one: it constructs the object, then starts the optional stepping
 * thread, which calls Step each interval until the destructor stops and joins it. Every price move
 * runs quoting, order working, publishing and the store write, in that order.
 */
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntime.h"

#include <algorithm>

#include "trading/backends/plyx/runtime/SimulatedPlyxRuntimeObjects.h"
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntimeStore.h"

namespace PLYXRT::sim {

// Three users. Only "fifo" has the first-in-first-out flag set, and only "real" logs in with the
// "Real" connection and owns two accounts.
std::vector<PlyxUserSetup> DefaultPlyxUsers() {
    return {
        {"demo", "demo", "Demo", false, {{"5521001", "Demo Account", 50000.0, "32"}}},
        {"fifo", "fifo", "Demo", true, {{"5521002", "Demo FIFO Account", 50000.0, "32"}}},
        {"real",
         "real",
         "Real",
         false,
         {{"1730001", "Trading Account", 25000.0, "32"}, {"1730002", "Managed Account", 100000.0, "36"}}},
    };
}

// The last two numbers of each entry are buy and sell interest, following the setup struct's field
// order. contractSize keeps its default 0, so each of these offers uses the base unit size.
std::vector<PlyxInstrumentSetup> DefaultPlyxInstruments() {
    // The pair, its level, spread in pips and margin per 10,000 units.
    return {
        {"EUR/USD", 1.1050, 1.2, 50.0, -0.45, 0.15},     {"USD/JPY", 145.20, 1.3, 50.0, 0.60, -1.10},
        {"GBP/USD", 1.2650, 1.8, 60.0, -0.35, 0.05},     {"USD/CHF", 0.8840, 1.8, 50.0, 0.40, -0.90},
        {"AUD/USD", 0.6620, 1.5, 40.0, -0.20, 0.02},     {"USD/CAD", 1.3580, 2.0, 40.0, 0.10, -0.40},
        {"NZD/USD", 0.6120, 2.2, 40.0, -0.15, 0.01},     {"EUR/JPY", 160.40, 2.0, 60.0, 0.30, -0.80},
        {"AUD/CAD", 0.8990, 2.6, 40.0, 0.05, -0.30},     {"AUD/CHF", 0.5850, 2.6, 40.0, 0.20, -0.50},
        {"AUD/JPY", 96.100, 2.4, 40.0, 0.35, -0.70},     {"AUD/NZD", 1.0810, 3.0, 40.0, -0.10, -0.10},
        {"CAD/JPY", 106.90, 2.6, 40.0, 0.30, -0.70},     {"CHF/JPY", 164.20, 3.0, 60.0, -0.20, -0.30},
        {"EUR/AUD", 1.6690, 2.8, 60.0, -0.70, 0.20},     {"EUR/CAD", 1.5000, 2.8, 60.0, -0.50, 0.10},
        {"EUR/CHF", 0.9760, 2.0, 60.0, 0.05, -0.40},     {"EUR/GBP", 0.8730, 1.6, 60.0, -0.30, 0.05},
        {"EUR/NZD", 1.8050, 3.5, 60.0, -0.80, 0.20},     {"GBP/AUD", 1.9100, 3.5, 60.0, -0.40, 0.05},
        {"GBP/CHF", 1.1180, 3.0, 60.0, 0.20, -0.60},     {"GBP/JPY", 183.70, 3.0, 70.0, 0.50, -1.00},
        {"NZD/JPY", 88.850, 3.0, 40.0, 0.30, -0.70},     {"USD/ZAR", 18.6500, 90.0, 100.0, -2.50, 1.20},
        {"USD/TRY", 29.0500, 120.0, 150.0, -6.00, 3.00}, {"GBP/CAD", 1.7180, 3.5, 60.0, -0.20, 0.01},
        {"GBP/NZD", 2.0660, 4.5, 60.0, -0.40, 0.05},     {"USD/SGD", 1.3390, 3.0, 50.0, 0.10, -0.30},
        {"USD/HKD", 7.8150, 6.0, 50.0, 0.05, -0.20},     {"EUR/TRY", 32.1000, 150.0, 150.0, -7.00, 3.50},
    };
}

std::shared_ptr<SimulatedPlyxRuntime> SimulatedPlyxRuntime::Create(SimulatedPlyxRuntimeConfig config) {
    // The constructor is private, so make_shared cannot reach it. Stepping starts only after
    // construction has built the market and read the store, because StepLoop calls Step on that
    // state.
    std::shared_ptr<SimulatedPlyxRuntime> runtime(new SimulatedPlyxRuntime(std::move(config)));
    runtime->StartStepping();
    return runtime;
}

SimulatedPlyxRuntime::SimulatedPlyxRuntime(SimulatedPlyxRuntimeConfig config)
    : m_state(std::make_shared<SimState>()) {
    if (config.users.empty()) {
        config.users = DefaultPlyxUsers();
    }
    if (config.instruments.empty()) {
        config.instruments = DefaultPlyxInstruments();
    }
    // A positive unit is required by the desk's amount % unit checks, which would otherwise divide
    // by zero.
    if (config.baseUnitSize <= 0) {
        config.baseUnitSize = 10000;
    }
    m_state->config = std::move(config);
    m_state->fixedNow = m_state->config.now;
    for (const PlyxUserSetup& user : m_state->config.users) {
        for (const PlyxAccountSetup& setup : user.accounts) {
            // One account state is made for each account setup. It carries its owner's user name
            // and fifo flag and starts from the setup's balance.
            m_state->accounts.push_back({setup, user.user, user.fifo, setup.balance, 0.0});
        }
    }
    BuildMarket(*m_state);
    ReadStore(*m_state);
}

SimulatedPlyxRuntime::~SimulatedPlyxRuntime() {
    {
        // The flag is set under m_stepMutex so the wait's predicate cannot miss it. The notify
        // wakes the loop at once instead of after the rest of the interval.
        std::lock_guard lock(m_stepMutex);
        m_stopStepping = true;
    }
    m_stepWake.notify_all();
    if (m_stepThread.joinable()) {
        m_stepThread.join();
    }
}

void SimulatedPlyxRuntime::StartStepping() {
    // With a zero or negative interval no thread is made, so m_stepThread stays unjoinable and the
    // destructor skips the join.
    if (m_state->config.stepInterval.count() > 0) {
        m_stepThread = std::thread([this] { StepLoop(); });
    }
}

void SimulatedPlyxRuntime::StepLoop() {
    auto interval = m_state->config.stepInterval;
    // Whole seconds per tick, at least one. For example, 250 ms gives 0, clamped to 1, so a fixed
    // clock runs ahead of real time; 2500 ms gives 2.
    int seconds = std::max(1, static_cast<int>(interval.count() / 1000));
    std::unique_lock lock(m_stepMutex);
    // wait_for returns false on a timeout while the stop flag is unset, which runs one Step. It
    // returns true once the flag is set, ending the loop. The lock is dropped during Step so the
    // destructor can set the flag meanwhile.
    while (!m_stepWake.wait_for(lock, interval, [this] { return m_stopStepping; })) {
        lock.unlock();
        Step(seconds);
        lock.lock();
    }
}

std::shared_ptr<PlyxEngine> SimulatedPlyxRuntime::CreateEngine() {
    std::lock_guard lock(m_state->mutex);
    try {
        // A scripted failure makes this factory return null instead of throwing.
        m_state->CheckScripted({"CreateEngine"});
    } catch (const plat::ComError&) {
        return nullptr;
    }
    return std::make_shared<SimEngine>(m_state);
}

std::shared_ptr<PlyxOcoParts> SimulatedPlyxRuntime::CreateOcoParts() {
    std::lock_guard lock(m_state->mutex);
    try {
        m_state->CheckScripted({"CreateOcoParts"});
    } catch (const plat::ComError&) {
        return nullptr;
    }
    return std::make_shared<SimOcoParts>(m_state);
}

void SimulatedPlyxRuntime::Step(int seconds) {
    std::lock_guard lock(m_state->mutex);
    // Only a valid fixed clock is moved. The span is in days, so 60 seconds adds 60 / 86400 ≈
    // 0.000694.
    if (m_state->fixedNow.IsValid()) {
        m_state->fixedNow += plat::OleDateSpan(seconds / 86400.0);
    }
    QuoteOffers(*m_state);
    WorkOrders(*m_state);
    Publish(*m_state);
    WriteStore(*m_state);
}

bool SimulatedPlyxRuntime::SetPrice(const std::string& instrument, double bid) {
    std::lock_guard lock(m_state->mutex);
    OfferState* offer = m_state->FindOffer(instrument);
    if (!offer) {
        return false;
    }
    // The shift gathers the gap between the wanted bid and the current one. For example, bid
    // 1.1050 set to 1.1100 adds 0.0050, and a second call adds only the new gap.
    offer->shift += bid - offer->bid;
    QuoteOffers(*m_state);
    WorkOrders(*m_state);
    Publish(*m_state);
    WriteStore(*m_state);
    return true;
}

double SimulatedPlyxRuntime::Bid(const std::string& instrument) const {
    std::lock_guard lock(m_state->mutex);
    const OfferState* offer = m_state->FindOffer(instrument);
    // An unknown pair gives 0.0 rather than a refusal; Ask, ModelBid behave the same.
    return offer ? offer->bid : 0.0;
}

double SimulatedPlyxRuntime::Ask(const std::string& instrument) const {
    std::lock_guard lock(m_state->mutex);
    const OfferState* offer = m_state->FindOffer(instrument);
    return offer ? offer->ask : 0.0;
}

plat::OleDate SimulatedPlyxRuntime::Now() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->Now();
}

double SimulatedPlyxRuntime::ModelBid(const std::string& instrument, plat::OleDate time) const {
    std::lock_guard lock(m_state->mutex);
    const OfferState* offer = m_state->FindOffer(instrument);
    return offer ? sim::ModelBid(*m_state, *offer, time) : 0.0;
}

void SimulatedPlyxRuntime::FailCall(const std::string& call, const std::string& description, int count,
                                    int skip) {
    std::lock_guard lock(m_state->mutex);
    // Scripting the same call again replaces its entry, resetting both count and skip.
    m_state->failures[call] = {description, count, skip};
}

std::vector<PlyxDeskCall> SimulatedPlyxRuntime::DeskCalls() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->calls;
}

void SimulatedPlyxRuntime::ClearDeskCalls() {
    std::lock_guard lock(m_state->mutex);
    m_state->calls.clear();
}

void SimulatedPlyxRuntime::DropConnection() {
    std::lock_guard lock(m_state->mutex);
    for (const std::shared_ptr<DeskState>& desk : m_state->desks) {
        if (desk->loggedIn) {
            desk->loggedIn = false;
            // The seen set is cleared as Logout does; a later Login marks it anew.
            desk->seen.clear();
            Queue(*desk, {kEventConnection, {}, {}, kStatusDisconnected});
        }
    }
}

void SimulatedPlyxRuntime::SendConnectionStatus(const std::string& status) {
    std::lock_guard lock(m_state->mutex);
    for (const std::shared_ptr<DeskState>& desk : m_state->desks) {
        if (desk->loggedIn) {
            Queue(*desk, {kEventConnection, {}, {}, status});
        }
    }
}

void SimulatedPlyxRuntime::SendMessage(const std::string& from, const std::string& text) {
    std::lock_guard lock(m_state->mutex);
    MessageState message;
    // Message ids come from a counter, one per message, as decimal text.
    message.msgId = std::to_string(m_state->nextMessage++);
    message.time = m_state->Now();
    message.from = from;
    message.type = "Text";
    message.feature = "Broker";
    message.text = text;
    m_state->messages.push_back(std::move(message));
    Publish(*m_state);
}

}  // namespace PLYXRT::sim
