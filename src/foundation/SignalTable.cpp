/*
 * Clears and queries a bar's SignalTable: each query walks the two fixed grids directly, with buy
 * checked before sell, so a cell holding the mask bit in both grids reads as a buy.
 */
#include "foundation/SignalTable.h"

#include <algorithm>

void SignalTable::Clear() {
    for (Grid* grid : {&buy, &sell}) {
        for (auto& row : *grid) {
            row.fill(0);
        }
    }
}

int SignalTable::GetSignal(std::uint32_t mask, int pane, int slot) const {
    if (pane < 0 || pane >= kPanes || slot < 0 || slot >= kSlots) {
        return 0;
    }
    const auto row = static_cast<size_t>(pane);
    const auto column = static_cast<size_t>(slot);
    if (buy[row][column] & mask) {
        return 1;
    }
    if (sell[row][column] & mask) {
        return -1;
    }
    return 0;
}

bool SignalTable::HasAny(std::uint32_t mask) const {
    const auto hasBit = [mask](const auto& row) {
        return std::any_of(row.begin(), row.end(), [mask](std::uint32_t cell) { return (cell & mask) != 0; });
    };
    // Sell is scanned only when no buy cell has a bit.
    return std::any_of(buy.begin(), buy.end(), hasBit) || std::any_of(sell.begin(), sell.end(), hasBit);
}
