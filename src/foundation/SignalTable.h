#pragma once

#include <array>
#include <cstdint>

// The buy and sell signals of one bar: for each pane (0 to 9 the indicator
// panes, 10 the price pane) and slot (0 to 3 the indicators of a pane, 4 the
// overlays) a mask in which every indicator kind owns one bit. Indicator
// computations set or clear their own bit in their own cell, as
// buy[pane][slot]; a plain value, 440 bytes as the series and files keep it.
struct SignalTable {
    static constexpr int kPanes = 11;
    static constexpr int kSlots = 5;
    using Grid = std::array<std::array<std::uint32_t, kSlots>, kPanes>;

    Grid buy{};  // a new table is cleared
    Grid sell{};

    void Clear();

    // 1 when the buy cell has a bit of the mask, else -1 when the sell cell
    // has one, else 0; 0 for a pane outside 0 .. 10 or a slot outside 0 .. 4.
    int GetSignal(std::uint32_t mask, int pane, int slot) const;

    // True when any cell of either grid has a bit of the mask.
    bool HasAny(std::uint32_t mask) const;
};

static_assert(sizeof(SignalTable) == 440);
