// The signal rules of the trading systems.
#include <gtest/gtest.h>

#include "autopilot/TradingSystems.h"

namespace {

TEST(TradingSystemsTest, EachSystemReadsItsOwnBitInItsCell) {
    // Each row is a system, the bit it reads and whether its cell is the overlay pane 10 rather
    // than the pane asked for, 2.
    const struct {
        int system;
        std::uint32_t bit;
        bool overlay;
    } systems[] = {{0, 0x100000, true},   {1, 0x80000, true},   {2, 0x20000, true}, {4, 0x400000, true},
                   {5, 0x10, false},      {7, 0x200, false},    {10, 0x1, false},   {22, 0x4000, false},
                   {23, 0x1000000, true}, {25, 0x2000000, true}};
    for (const auto& c : systems) {
        const autopilot::SignalCell cell = autopilot::CellOf(c.system, 2, 1);
        // Two bars, so index 2 lies beyond them.
        SignalColumns signals(2);
        signals.Column(cell.pane, cell.slot)[1].sell = c.bit;
        EXPECT_EQ(autopilot::SystemSignal(signals, 1, c.system, cell), -1) << c.system;
        signals.Column(cell.pane, cell.slot)[1].buy = c.bit;
        EXPECT_EQ(autopilot::SystemSignal(signals, 1, c.system, cell), 1)
            << c.system << ": both bits read as a buy";
        EXPECT_EQ(autopilot::SystemSignal(signals, 0, c.system, cell), 0) << c.system << ": an unmarked bar";
        EXPECT_EQ(autopilot::SystemSignal(signals, 2, c.system, cell), 0) << c.system << ": beyond the bars";
        EXPECT_EQ(cell.pane, c.overlay ? 10 : 2) << c.system;
        // Another kind's bit in the same cell is no signal of this system.
        SignalColumns other(2);
        // Every bit of the buy mask but the system's own is set, so only that bit can count.
        other.Column(cell.pane, cell.slot)[1].buy = ~c.bit;
        EXPECT_EQ(autopilot::SystemSignal(other, 1, c.system, cell), 0) << c.system;
    }
}

TEST(TradingSystemsTest, SystemsWithoutIndicatorAndBadPlacesNeverSignal) {
    // One bar with every buy bit set in every pane and slot, so a system reading any cell would
    // signal.
    SignalColumns signals(1);
    for (int pane = 0; pane < SignalColumns::kPanes; ++pane) {
        for (int slot = 0; slot < SignalColumns::kSlots; ++slot) {
            signals.Column(pane, slot)[0].buy = 0xFFFFFFFF;
        }
    }
    for (const int system : {3, 24, 26, -1, 99}) {
        EXPECT_EQ(autopilot::SystemSignal(signals, 0, system, autopilot::CellOf(system, 0, 0)), 0) << system;
        EXPECT_TRUE(autopilot::SeriesToTouch(system).empty()) << system;
    }
    // Asked for pane 11 or slot 5, system 7 gives no signal.
    EXPECT_EQ(autopilot::SystemSignal(signals, 0, 7, autopilot::CellOf(7, 11, 0)), 0);
    EXPECT_EQ(autopilot::SystemSignal(signals, 0, 7, autopilot::CellOf(7, 0, 5)), 0);
    // The series lists are compared whole, order included.
    EXPECT_EQ(autopilot::SeriesToTouch(23), (std::vector<int>{95, 96}));
    EXPECT_EQ(autopilot::SeriesToTouch(7), (std::vector<int>{16}));
}

TEST(TradingSystemsTest, LiveTradingReadsSystemThreeAsTheZigZagThenTheAdv) {
    const autopilot::SignalCell cell = autopilot::CellOf(3, 0, 0);
    EXPECT_EQ(cell.pane, 10);
    EXPECT_EQ(cell.slot, 4);
    SignalColumns signals(3);
    SignalMasks* overlays = signals.Column(cell.pane, cell.slot);
    overlays[0].sell = 0x20000;   // a zig zag sell
    overlays[0].buy = 0x100000;   // and an ADV buy: the zig zag decides
    overlays[1].buy = 0x100000;   // an ADV buy alone
    overlays[2].buy = 0x1000000;  // another overlay's arrow
    const auto live = autopilot::SystemReading::Live;
    EXPECT_EQ(autopilot::SystemSignal(signals, 0, 3, cell, live), -1);
    EXPECT_EQ(autopilot::SystemSignal(signals, 1, 3, cell, live), 1);
    EXPECT_EQ(autopilot::SystemSignal(signals, 2, 3, cell, live), 0);
    // In the live reading system 3 touches two series, 39 then 35, in that order.
    EXPECT_EQ(autopilot::SeriesToTouch(3, live), (std::vector<int>{39, 35}));
    // The back-test gives it no signals, and the reading changes no other system.
    EXPECT_EQ(autopilot::SystemSignal(signals, 0, 3, cell), 0);
    // System 2 reads 0x20000, the same bit as the zig zag sell, so bar 0 gives it -1 under the
    // live reading too.
    EXPECT_EQ(autopilot::SystemSignal(signals, 0, 2, cell, live), -1);
    EXPECT_EQ(autopilot::SystemSignal(signals, 1, 24, cell, live), 0);
    EXPECT_TRUE(autopilot::SeriesToTouch(24, live).empty());
}

}  // namespace
