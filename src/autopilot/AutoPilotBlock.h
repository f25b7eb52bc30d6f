#pragma once

#include <cstddef>
#include <cstdint>

#include "autopilot/Strategy.h"

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

namespace autopilot {

// The Auto Pilot block of a chart in the workspace file: "<Autopilot>" and
// two NULs, the strategy's fields at fixed offsets (little-endian integers,
// bool bytes, doubles, OLE dates as a double and a 32-bit status), then
// "</Autopilot>" and two NULs. 153 bytes from file version 17 on, 144 in
// version 16 (no profit filter fields).
inline constexpr std::uint8_t kBlockFirstVersion = 16;
inline constexpr std::uint8_t kBlockProfitVersion = 17;
inline constexpr std::size_t kBlockBytes = 153;
inline constexpr std::size_t kBlockBytesWithoutProfit = 144;

// Always the version 17 layout.
void WriteAutoPilotBlock(plat::ArchiveWriter& out, const Auto_Pilot_Strategy& strategy);

// Reads a block of version 16 or 17 over the strategy. Both tags must be
// there; a bool byte is true when non-zero; systems, kinds, styles and sides
// out of their range, quantities below 1, negative bar and pip counts and
// amounts that are no finite number take their factory value; a version 16
// block leaves the profit fields as they were. Throws plat::ArchiveError for
// a damaged block (a tag wrong, the bytes cut short, another version),
// leaving the strategy as it was.
void ReadAutoPilotBlock(plat::ArchiveReader& in, std::uint8_t version, Auto_Pilot_Strategy& strategy);

}  // namespace autopilot
