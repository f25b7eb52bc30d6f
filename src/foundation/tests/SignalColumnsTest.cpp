/*
 * Checks SignalColumns, which keeps buy and sell bit masks per row for each grid cell named by a
 * pane and a slot. A cell's column exists only after a mark sets a bit there or Column asks for
 * it. Mark sets or clears one kind's bit for one row, and Column and Find hand out a cell's
 * per-row array. GetSignal, HasAny and Combined read the masks back. Unmarked cells, off-grid
 * cells and rows past size() all read as zero, and Resize keeps or drops rows.
 */
#include "foundation/SignalColumns.h"

#include <gtest/gtest.h>

namespace {

// Every bit is set, so the reads that take this mask look at every kind at once.
constexpr std::uint32_t kAll = 0xFFFFFFFF;

TEST(SignalColumns, UnmarkedCellsReadAsZero) {
    const SignalColumns signals(4);
    EXPECT_EQ(signals.size(), 4u);
    EXPECT_EQ(signals.Find(10, 4), nullptr);
    EXPECT_EQ(signals.GetSignal(2, kAll, 10, 4), 0);
    EXPECT_EQ(signals.At(2, 3, 1).buy, 0u);
    EXPECT_EQ(signals.At(2, 3, 1).sell, 0u);
    EXPECT_FALSE(signals.HasAny(2, kAll));
}

TEST(SignalColumns, FirstMarkMakesTheCellsColumnForEveryRow) {
    SignalColumns signals(6);
    signals.Mark(3, 2, 1, 0x8, 0);  // clearing needs no column
    EXPECT_EQ(signals.Find(2, 1), nullptr);
    // Side 1 sets the bit in buy, and the column this creates spans all six rows; every row but 4
    // stays zero.
    signals.Mark(4, 2, 1, 0x8, 1);
    const SignalMasks* column = signals.Find(2, 1);
    ASSERT_NE(column, nullptr);
    for (std::size_t row = 0; row < 6; ++row) {
        EXPECT_EQ(column[row].buy, row == 4 ? 0x8u : 0u) << row;
        EXPECT_EQ(column[row].sell, 0u) << row;
    }
    EXPECT_EQ(signals.Find(2, 2), nullptr) << "only the marked cell has a column";
    EXPECT_EQ(signals.Column(2, 1), column) << "a cell keeps its column";
}

TEST(SignalColumns, MarksDecideOnlyTheirKindsBit) {
    // The overlay cell is shared by many kinds: each mark clears and sets its
    // own bit, whichever grid the others' bits are in.
    constexpr std::uint32_t kMine = 0x20000;
    constexpr std::uint32_t kOther = 0x400000;
    SignalColumns signals(3);
    // Column creates the cell's column here, so row 1 can be seeded with another kind's bit in
    // both masks before any mark.
    SignalMasks* column = signals.Column(10, 4);
    column[1] = {kOther, kOther};
    struct Step {
        int side;
        std::uint32_t buy;
        std::uint32_t sell;
    };
    // Side 1 moves kMine into buy and out of sell, and -1 does the reverse. Repeating a side
    // changes nothing, and 0 clears the bit from both masks. kOther stays in both masks at every
    // step.
    const Step steps[] = {
        {1, kOther | kMine, kOther}, {-1, kOther, kOther | kMine}, {-1, kOther, kOther | kMine},
        {1, kOther | kMine, kOther}, {0, kOther, kOther},
    };
    for (const Step& step : steps) {
        signals.Mark(1, 10, 4, kMine, step.side);
        EXPECT_EQ(signals.At(1, 10, 4).buy, step.buy) << step.side;
        EXPECT_EQ(signals.At(1, 10, 4).sell, step.sell) << step.side;
    }
    EXPECT_EQ(signals.GetSignal(1, kOther, 10, 4), 1) << "a cell with the bit in both masks reads as a buy";
    EXPECT_EQ(signals.GetSignal(1, kMine, 10, 4), 0);
}

TEST(SignalColumns, MarksOutsideTheRowsOrTheGridMarkNothing) {
    struct Case {
        std::size_t row;
        int pane;
        int slot;
    };
    // Row 3 is one past the three rows. Panes run 0 to 10 and slots 0 to 4, so 11, 5 and -1 fall
    // off the grid.
    const Case cases[] = {{3, 0, 0}, {0, 11, 0}, {0, -1, 0}, {0, 0, 5}, {0, 0, -1}};
    for (const Case& c : cases) {
        SignalColumns signals(3);
        signals.Mark(c.row, c.pane, c.slot, 0x1, 1);
        signals.Mark(c.row, c.pane, c.slot, 0x2, -1);
        for (std::size_t row = 0; row < 3; ++row) {
            EXPECT_FALSE(signals.HasAny(row, kAll)) << c.row << " " << c.pane << "," << c.slot;
        }
        EXPECT_EQ(signals.GetSignal(c.row, kAll, c.pane, c.slot), 0);
        // For a cell on the grid, Column must hand back the same array Find sees; off the grid it
        // gives nullptr.
        EXPECT_EQ(signals.Column(c.pane, c.slot),
                  SignalColumns::IsCell(c.pane, c.slot) ? signals.Find(c.pane, c.slot) : nullptr);
    }
    SignalColumns none;
    EXPECT_EQ(none.Column(0, 0), nullptr) << "no rows, no column";
}

TEST(SignalColumns, SignalOfACellAndAnyCellOfARow) {
    SignalColumns signals(2);
    // Row 1 gets kind 0x200 as a buy at 3,1 and in both masks at 10,4; 0x400 and 0x1 are sells at
    // 0,0.
    signals.Column(3, 1)[1].buy = 0x200;
    signals.Column(10, 4)[1] = {0x200, 0x200};
    signals.Column(0, 0)[1].sell = 0x400 | 0x1;
    struct Case {
        std::uint32_t mask;
        int pane;
        int slot;
        int signal;
    };
    // Mask 0x0FF against sell 0x401 at 0,0 shares bit 0x1, so the signal is -1. Mask 0x200 there
    // shares nothing, so it is 0. Cell 1,3 is not 3,1 and has no column.
    const Case cases[] = {
        {0x200, 3, 1, 1},  {0x200, 1, 3, 0},  {0x100, 3, 1, 0},  {0x200, 10, 4, 1},
        {0x400, 0, 0, -1}, {0x0FF, 0, 0, -1}, {0x200, 0, 0, 0},  {0x200, 11, 1, 0},
        {0x200, -1, 1, 0}, {0x200, 3, 5, 0},  {0x200, 3, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(signals.GetSignal(1, c.mask, c.pane, c.slot), c.signal)
            << std::hex << c.mask << std::dec << " " << c.pane << "," << c.slot;
        EXPECT_EQ(signals.GetSignal(0, c.mask, c.pane, c.slot), 0) << "row 0 has no marks";
        EXPECT_EQ(signals.GetSignal(2, c.mask, c.pane, c.slot), 0) << "beyond the rows";
    }
    EXPECT_TRUE(signals.HasAny(1, 0x200));
    EXPECT_TRUE(signals.HasAny(1, 0x1));
    EXPECT_FALSE(signals.HasAny(1, 0x800));
    EXPECT_FALSE(signals.HasAny(0, kAll));
    // Combined ORs each cell's masks for the row. Buy is 0x200, from two cells; sell is 0x200 from
    // 10,4 plus 0x401 from 0,0.
    EXPECT_EQ(signals.Combined(1).buy, 0x200u);
    EXPECT_EQ(signals.Combined(1).sell, 0x200u | 0x400u | 0x1u);
}

TEST(SignalColumns, GrowingKeepsMarksAndShorteningDropsThem) {
    SignalColumns signals(2);
    signals.Mark(1, 4, 2, 0x10, -1);
    // Growing to 100000 rows lengthens the existing 4,2 column. Row 1 keeps its mark and every new
    // row reads zero.
    signals.Resize(100000);
    EXPECT_EQ(signals.GetSignal(1, 0x10, 4, 2), -1) << "an earlier mark stays";
    EXPECT_EQ(signals.GetSignal(99999, 0x10, 4, 2), 0) << "new rows are clear";
    signals.Mark(99999, 4, 2, 0x10, 1);
    EXPECT_EQ(signals.GetSignal(99999, 0x10, 4, 2), 1);

    // Cutting to one row drops row 1's mark, so growing back to three rows does not restore it.
    signals.Resize(1);
    signals.Resize(3);
    EXPECT_EQ(signals.GetSignal(1, 0x10, 4, 2), 0) << "a row cut off comes back clear";
    // Zero rows leaves no column at all, not an empty one.
    signals.Resize(0);
    EXPECT_EQ(signals.Find(4, 2), nullptr) << "no rows: no cell is marked";
    signals.Resize(5);
    EXPECT_FALSE(signals.HasAny(1, kAll));
}

}  // namespace
