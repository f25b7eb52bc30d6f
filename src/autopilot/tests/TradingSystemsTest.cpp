// The signal rules of the trading systems.
#include <gtest/gtest.h>

#include "autopilot/TradingSystems.h"

namespace {

TEST(TradingSystemsTest, EachSystemReadsItsOwnBitInItsCell) {
    const struct {
        int system;
        std::uint32_t bit;
        bool overlay;
    } systems[] = {{0, 0x100000, true},   {1, 0x80000, true},   {2, 0x20000, true}, {4, 0x400000, true},
                   {5, 0x10, false},      {7, 0x200, false},    {10, 0x1, false},   {22, 0x4000, false},
                   {23, 0x1000000, true}, {25, 0x2000000, true}};
    for (const auto& c : systems) {
        const autopilot::SignalCell cell = autopilot::CellOf(c.system, 2, 1);
        SignalTable table;
        table.sell[static_cast<std::size_t>(cell.pane)][static_cast<std::size_t>(cell.slot)] = c.bit;
        EXPECT_EQ(autopilot::SystemSignal(table, c.system, cell), -1) << c.system;
        table.buy[static_cast<std::size_t>(cell.pane)][static_cast<std::size_t>(cell.slot)] = c.bit;
        EXPECT_EQ(autopilot::SystemSignal(table, c.system, cell), 1)
            << c.system << ": both bits read as a buy";
        EXPECT_EQ(cell.pane, c.overlay ? 10 : 2) << c.system;
        // Another kind's bit in the same cell is no signal of this system.
        SignalTable other;
        other.buy[static_cast<std::size_t>(cell.pane)][static_cast<std::size_t>(cell.slot)] = ~c.bit;
        EXPECT_EQ(autopilot::SystemSignal(other, c.system, cell), 0) << c.system;
    }
}

TEST(TradingSystemsTest, SystemsWithoutIndicatorAndBadPlacesNeverSignal) {
    SignalTable table;
    for (auto& pane : table.buy) {
        pane.fill(0xFFFFFFFF);
    }
    for (const int system : {3, 24, 26, -1, 99}) {
        EXPECT_EQ(autopilot::SystemSignal(table, system, autopilot::CellOf(system, 0, 0)), 0) << system;
        EXPECT_TRUE(autopilot::SeriesToTouch(system).empty()) << system;
    }
    EXPECT_EQ(autopilot::SystemSignal(table, 7, autopilot::CellOf(7, 11, 0)), 0);
    EXPECT_EQ(autopilot::SystemSignal(table, 7, autopilot::CellOf(7, 0, 5)), 0);
    EXPECT_EQ(autopilot::SeriesToTouch(23), (std::vector<int>{95, 96}));
    EXPECT_EQ(autopilot::SeriesToTouch(7), (std::vector<int>{16}));
}

}  // namespace
