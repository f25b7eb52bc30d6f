#pragma once

// The simulated forex runtime's practice accounts kept between runs: each
// account's balance and day's realized profit, the waiting entry orders, the
// open trades, the closed ones and the numbers the next ids take. The file is
// written whole after each change (temporary file and rename) and read back
// when the runtime is made.

#include <string>
#include <string_view>

#include "platform/StoreFile.h"
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntimeState.h"

namespace PLYXRT::sim {

// A file that is not the runtime's or is damaged.
using plat::StoreError;

// The accounts, orders and trades of the state as the file holds them (mutex held).
std::string SaveAccounts(const SimState& state);

// Takes the file's accounts, orders and trades into a state just built (mutex
// held). Throws StoreError, leaving the state as it was, for bytes that are
// not a whole file of ours or that name accounts or pairs the runtime does
// not have.
void LoadAccounts(SimState& state, std::string_view bytes);

// Reads the config's store file into the state, as plat::StoreFile reads,
// telling the config's trouble callback what goes wrong.
void ReadStore(SimState& state);
// Writes the store file when the state changed since it was last written.
void WriteStore(SimState& state);

}  // namespace PLYXRT::sim
