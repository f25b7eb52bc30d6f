/*
 * Implements the shared state's helpers. Events are delivered to the advised sinks as posted
 * messages and run by each sink's receiver. Scripted errors are thrown from calls by name. Orders,
 * accounts and positions are looked up, and each contract's tick, bid and ask are derived from its
 * last price.
 */
#include "trading/backends/gvx/api/SimulatedGvxBrokerState.h"

#include <cmath>

#include "platform/MessageBus.h"

namespace GVXAPICOM::sim {

namespace {

UINT EventMessage() {
    // The message identifier is registered once, on first use, and reused for every event.
    static const UINT message = plat::RegisterWindowMessage("GVX_BROKER_EVENT");
    return message;
}

}  // namespace

LRESULT SinkReceiver::OnMessage(plat::Message& message) {
    auto* event = message.payload.Get<Event>();
    // A message that carries no event is left unhandled and answers 0.
    if (!event) {
        return 0;
    }
    // Keeps the receiver alive should the event withdraw the sink.
    auto self = shared_from_this();
    (*event)(m_sink);
    return 1;
}

// An entry with remaining 2 throws on the next two calls of that name and is then removed.
void SimState::CheckScripted(const std::string& call) {
    auto it = errors.find(call);
    if (it == errors.end()) {
        return;
    }
    // The text is copied before the erase, which destroys the entry it belongs to.
    std::string description = it->second.description;
    if (--it->second.remaining <= 0) {
        errors.erase(it);
    }
    throw plat::ComError(description, "IGvxApi");
}

void SimState::Raise(SinkReceiver::Event event) {
    if (!eventsEnabled) {
        return;
    }
    // Each advised sink gets its own message. With no sinks, nothing is posted.
    for (const SinkState& sink : sinks) {
        plat::Message message;
        message.message = EventMessage();
        message.payload = plat::Payload::Of(event);
        plat::MessageBus::Instance().Post(sink.handle, std::move(message));
    }
}

OrderState* SimState::FindOrder(std::int32_t number) {
    // Numbers start at 1; 0, negatives and numbers past the end give null.
    if (number < 1 || static_cast<std::size_t>(number) > orders.size()) {
        return nullptr;
    }
    return &orders[static_cast<std::size_t>(number) - 1];
}

AccountState* SimState::FindAccount(const std::string& name) {
    for (AccountState& account : accounts) {
        if (account.setup.name == name) {
            return &account;
        }
    }
    return nullptr;
}

// Only one open position per account and contract is expected; the first match is returned.
PositionState* SimState::FindPosition(const std::string& account, int contract) {
    for (PositionState& position : positions) {
        if (position.account == account && position.contract == contract) {
            return &position;
        }
    }
    return nullptr;
}

double SimState::TickOf(int contract) const {
    const double tick = bases[contracts[contract].base].setup.tickSize;
    // A negative minimum move is a denominator: -32 is 1/32.
    if (tick < 0.0) {
        return 1.0 / -tick;
    }
    // A minimum move of 0 falls back to 0.01.
    return tick > 0.0 ? tick : 0.01;
}

double SimState::BidOf(int contract) const {
    return contracts[contract].price.last;
}

double SimState::AskOf(int contract) const {
    // The spread is always one tick over the last price. With last 100 and tick 0.25, the bid is
    // 100 and the ask is 100.25.
    return contracts[contract].price.last + TickOf(contract);
}

double SimState::RoundToTick(int contract, double price) const {
    const double tick = TickOf(contract);
    // With a 0.25 tick, 100.3 is 401.2 ticks, which rounds to 401 and gives 100.25.
    return std::round(price / tick) * tick;
}

}  // namespace GVXAPICOM::sim
