#pragma once

// The simulated broker's practice accounts kept between runs: each account's
// booked profit and fees, every order with its executions, the open
// positions and the closed ones. The file is written whole after each change
// (temporary file and rename) and read back when the broker is made.

#include <string>
#include <string_view>

#include "platform/StoreFile.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerState.h"

namespace GVXAPICOM::sim {

// A file that is not the broker's or is damaged.
using plat::StoreError;

// The accounts, orders and positions of the state as the file holds them
// (mutex held).
std::string SaveAccounts(const SimState& state);

// Takes the file's accounts, orders and positions into a state just built
// (mutex held); a contract month the broker no longer lists comes back for
// them. Throws StoreError, leaving the state as it was, for bytes that are
// not a whole file of ours.
void LoadAccounts(SimState& state, std::string_view bytes);

// Reads the config's store file into the state, as plat::StoreFile reads,
// telling the config's trouble callback what goes wrong.
void ReadStore(SimState& state);
// Writes the store file when the state changed since it was last written.
void WriteStore(SimState& state);

}  // namespace GVXAPICOM::sim
