#pragma once

// The simulated forex runtime's practice accounts kept between runs: each
// account's balance and day's realized profit, the waiting entry orders, the
// open trades, the closed ones and the numbers the next ids take. The file is
// written whole after each change (temporary file and rename) and read back
// when the runtime is made.

#include <stdexcept>
#include <string>
#include <string_view>

#include "trading/backends/plyx/runtime/SimulatedPlyxRuntimeState.h"

namespace PLYXRT::sim {

// A file that is not the runtime's or is damaged.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The accounts, orders and trades of the state as the file holds them (mutex held).
std::string SaveAccounts(const SimState& state);

// Takes the file's accounts, orders and trades into a state just built (mutex
// held). Throws StoreError, leaving the state as it was, for bytes that are
// not a whole file of ours or that name accounts or pairs the runtime does
// not have.
void LoadAccounts(SimState& state, std::string_view bytes);

// Reads the config's store file into the state (a missing file is a first
// run). A file that cannot be read is set aside, never overwritten, and the
// config's trouble callback hears why.
void ReadStore(SimState& state);
// Writes the store file when the state changed since it was last written; a
// failure is told through the trouble callback once, until a write works.
void WriteStore(SimState& state);

}  // namespace PLYXRT::sim
