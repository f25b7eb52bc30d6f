/*
 * Checks SignalTable, a pair of buy and sell grids of bit masks indexed by pane and slot.
 * GetSignal reads a cell as 1 for buy, -1 for sell, and 0 for neither or for an off-grid cell; buy
 * wins when both match.
 */
#include "foundation/SignalTable.h"

#include <gtest/gtest.h>

namespace {

TEST(SignalTable, NewTableHasNoSignal) {
    const SignalTable table;
    EXPECT_FALSE(table.HasAny(0xFFFFFFFF));
    EXPECT_EQ(table.GetSignal(0xFFFFFFFF, 10, 4), 0);
}

TEST(SignalTable, SignalOfACell) {
    SignalTable table;
    table.buy[3][1] = 0x200;
    table.buy[10][4] = 0x200;
    table.sell[10][4] = 0x200;
    // Sell holds 0x401 at 0,0, so mask 0x0FF matches through bit 0x1 alone.
    table.sell[0][0] = 0x400 | 0x1;
    struct Case {
        std::uint32_t mask;
        int pane;
        int slot;
        int signal;
    };
    const Case cases[] = {
        {0x200, 3, 1, 1},
        {0x200, 1, 3, 0},
        {0x100, 3, 1, 0},
        {0x200, 10, 4, 1},  // set in both grids: buy
                            // wins
        {0x400, 0, 0, -1},
        {0x0FF, 0, 0, -1},
        {0x200, 0, 0, 0},
        {0x200, 11, 1, 0},
        {0x200, -1, 1, 0},
        {0x200, 3, 5, 0},
        {0x200, 3, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.GetSignal(c.mask, c.pane, c.slot), c.signal)
            << std::hex << c.mask << std::dec << " " << c.pane << "," << c.slot;
    }
    EXPECT_TRUE(table.HasAny(0x200));
    EXPECT_TRUE(table.HasAny(0x1));
    EXPECT_FALSE(table.HasAny(0x800));
}

TEST(SignalTable, ClearEmptiesBothGridsAndCopiesAreValues) {
    SignalTable table;
    table.buy[2][2] = 0x8;
    table.sell[9][3] = 0x10;
    // The copy is taken before Clear, so the values it keeps show that the grids are held by
    // value.
    const SignalTable copy = table;
    table.Clear();
    EXPECT_FALSE(table.HasAny(0xFFFFFFFF));
    EXPECT_EQ(copy.GetSignal(0x8, 2, 2), 1);
    EXPECT_EQ(copy.GetSignal(0x10, 9, 3), -1);
}

}  // namespace
