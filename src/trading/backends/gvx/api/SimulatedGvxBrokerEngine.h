#pragma once

// What the simulated broker does inside, on its state with the mutex held:
// prices moving, orders placed and filled, positions kept, history made.

#include <memory>
#include <vector>

#include "trading/backends/gvx/api/SimulatedGvxBrokerState.h"

namespace GVXAPICOM::sim {

using StatePtr = std::shared_ptr<SimState>;

// Builds the contracts of the table, the accounts and the first prices.
void BuildMarket(SimState& state);
// The index of the base contract's delivery month, made (priced from the
// base's walk now) when the broker does not list it yet.
int AddContract(SimState& state, int base, int year, int month);

// The contract's last price has changed: updates its day values, raises the
// price, depth, histogram and stream events of its subscriptions and works
// its orders against the new price.
void PriceMoved(const StatePtr& state, int contract, double last);

// Places an order from a taken draft; answers its number. The order is
// working, or rejected (event) when the broker refuses it; it is not yet
// worked against the price.
std::int32_t PlaceOrder(const StatePtr& state, const DraftState& draft,
                        const std::vector<std::string>& entries);
// Fills what the current prices reach of the contract's working orders.
void WorkOrders(const StatePtr& state, int contract);

// History bars of a contract: a pure function of the seed, the contract and
// each bar's time. barMinutes 0 gives daily bars. Weekends have none.
std::vector<GvxBar> MakeBars(const SimState& state, int contract, plat::OleDate start, plat::OleDate end,
                             int barMinutes);
GvxTicks MakeTicks(const SimState& state, int contract, plat::OleDate start, plat::OleDate end);

}  // namespace GVXAPICOM::sim
