#pragma once

// The simulated broker's practice accounts kept between runs: each account's
// booked profit and fees, every order with its executions, the open
// positions and the closed ones. The file is written whole after each change
// (temporary file and rename) and read back when the broker is made.

#include <stdexcept>
#include <string>
#include <string_view>

#include "trading/backends/gvx/api/SimulatedGvxBrokerState.h"

namespace GVXAPICOM::sim {

// A file that is not the broker's or is damaged.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The accounts, orders and positions of the state as the file holds them
// (mutex held).
std::string SaveAccounts(const SimState& state);

// Takes the file's accounts, orders and positions into a state just built
// (mutex held); a contract month the broker no longer lists comes back for
// them. Throws StoreError, leaving the state as it was, for bytes that are
// not a whole file of ours.
void LoadAccounts(SimState& state, std::string_view bytes);

// Reads the config's store file into the state (a missing file is a first
// run). A file that cannot be read is set aside, never overwritten, and the
// config's trouble callback hears why.
void ReadStore(SimState& state);
// Writes the store file when the state changed since it was last written;
// a failure is told through the trouble callback once, until a write works.
void WriteStore(SimState& state);

}  // namespace GVXAPICOM::sim
