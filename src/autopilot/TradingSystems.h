#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/SignalColumns.h"

namespace autopilot {

// One trading system: the indicator whose arrows it trades and the bit its
// arrows set in the bar's signals. Overlays sit in the price pane's
// overlay cell; pane indicators in the pane and slot the strategy records.
struct TradingSystem {
    int typeCode = -1;      // indicator or overlay type; -1 none
    std::uint32_t bit = 0;  // 0: the system never signals
    bool overlay = false;
    const char* name = "";   // short name of the description
    const char* label = "";  // first field of the order's log line
};

// Systems 0 .. 25; any other number (26 is none) answers the empty system.
// Systems 3 and 24 have no indicator of their own and never signal in the
// back-test; live trading reads system 3 (SystemReading::Live).
const TradingSystem& SystemOf(int system);

// How a system's signals are read. The back-test gives system 3 no signals;
// live trading reads it as the zig zag's arrows, else the ADV's, in the
// overlay cell. Every other system reads alike.
enum class SystemReading { BackTest, Live };

// The price pane's overlay cell, where the overlays sit.
inline constexpr int kPricePane = 10;
inline constexpr int kOverlaySlot = 4;

// Where a system reads its cell: overlays pane 10 slot 4, pane indicators
// the recorded place.
struct SignalCell {
    int pane = -1;
    int slot = -1;
};
SignalCell CellOf(int system, int recordedPane, int recordedSlot);

// +1 buy, -1 sell, 0 none on one bar; a cell with both bits reads as a buy,
// a bar outside the signals as none.
int SystemSignal(const SignalColumns& signals, std::size_t bar, int system, SignalCell cell,
                 SystemReading reading = SystemReading::BackTest);

// The output series to read once so the system's indicator is computed with
// its arrows (the two averages for the moving averages); empty for a system
// without an indicator.
std::vector<int> SeriesToTouch(int system, SystemReading reading = SystemReading::BackTest);

}  // namespace autopilot
