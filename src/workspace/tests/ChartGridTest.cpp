/*
 * Tests how the chart grid places, compacts and hit-tests charts. The grid holds only its size,
 * and each call is given a map from chart ids to cells. MakeGrid reaches a wanted size through
 * real placements, then sets the caller's map from the setup. Each case runs one step and checks
 * the cell answered, the new size and the flags. A cell is written column first, and {-1, -1}
 * marks a chart that holds no cell.
 */
#include "workspace/ChartGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A grid of the size with charts 1, 2, ... in the cells given.
struct GridSetup {
    int rows;
    int columns;
    std::vector<GridCell> cells;
};

// Place grows the grid one row or column at a time, so it can overshoot. For {1, 2} the sizes go
// 1x1, 2x1, 2x2, and Compact with filler in row 0 removes the empty row 1, leaving 1x2. For {2, 3}
// the grid reaches 3x3, and compaction drops row 2.
ChartGrid MakeGrid(const GridSetup& setup, GridCells& cells) {
    // Grow through the placements a grid goes through until it is large
    // enough, then compact it around charts filling the wanted size.
    ChartGrid grid;
    GridCells placed;
    int id = 1;
    while (grid.Rows() < setup.rows || grid.Columns() < setup.columns) {
        placed[id++] = grid.Place(placed).cell;
    }
    GridCells filler;
    id = 1;
    for (int row = 0; row < setup.rows; ++row) {
        for (int column = 0; column < setup.columns; ++column) {
            // GridCell takes the column before the row.
            filler[id++] = GridCell{column, row};
        }
    }
    grid.Compact(filler);
    EXPECT_EQ(grid.Rows(), setup.rows);
    EXPECT_EQ(grid.Columns(), setup.columns);
    // The setup's cells become charts 1, 2, ... in order. They are separate from the filler, so
    // tests start from exactly these placements.
    int chart = 1;
    for (const GridCell& cell : setup.cells) {
        cells[chart++] = cell;
    }
    return grid;
}

// The setup before one Place, then the cell, size and resize flags it must give.
struct PlaceCase {
    std::string name;
    GridSetup before;
    GridCell expected;
    int rowsAfter;
    int columnsAfter;
    bool resized;
    bool addedColumn;
};

class PlaceTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTest, GivesTheNextCell) {
    const PlaceCase& c = GetParam();
    GridCells cells;
    // A zero-row setup stands for a freshly constructed grid, with no chart in any cell.
    ChartGrid grid = c.before.rows == 0 ? ChartGrid{} : MakeGrid(c.before, cells);
    const ChartGrid::Placement placement = grid.Place(cells);
    EXPECT_EQ(placement.cell, c.expected);
    EXPECT_EQ(grid.Rows(), c.rowsAfter);
    EXPECT_EQ(grid.Columns(), c.columnsAfter);
    EXPECT_EQ(placement.resized, c.resized);
    EXPECT_EQ(placement.addedColumn, c.addedColumn);
}

// A full grid adds a row when it is square and a column when it has more rows: 1x1 gives 2x1, 2x1
// gives 2x2, and 2x2 gives 3x2. A hole is filled before any growth, and a chart at {-1, -1} does
// not occupy the hole.
INSTANTIATE_TEST_SUITE_P(
    ChartGrid, PlaceTest,
    testing::Values(
        PlaceCase{"EmptyGridBecomesOneByOne", {0, 0, {}}, {0, 0}, 1, 1, true, false},
        PlaceCase{"FullOneByOneAddsARow", {1, 1, {{0, 0}}}, {0, 1}, 2, 1, true, false},
        PlaceCase{"FullTwoByOneAddsAColumn", {2, 1, {{0, 0}, {0, 1}}}, {1, 0}, 2, 2, true, true},
        PlaceCase{
            "FullTwoByTwoAddsARow", {2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, {0, 2}, 3, 2, true, false},
        PlaceCase{"HoleIsFilledFirst", {2, 2, {{0, 0}, {0, 1}, {1, 1}}}, {1, 0}, 2, 2, false, false},
        PlaceCase{"ChartsOutsideTheGridHoldNoCell",
                  {2, 2, {{0, 0}, {-1, -1}, {0, 1}, {1, 1}}},
                  {1, 0},
                  2,
                  2,
                  false,
                  false}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

// The pairs are (rows, columns). The second chart adds a row, the third adds a column, and the
// fourth fills the remaining hole without resizing.
TEST(ChartGridTest, GrowsOneRowOrColumnAtATime) {
    ChartGrid grid;
    GridCells cells;
    std::vector<std::pair<int, int>> sizes;
    for (int id = 1; id <= 9; ++id) {
        cells[id] = grid.Place(cells).cell;
        sizes.emplace_back(grid.Rows(), grid.Columns());
    }
    const std::vector<std::pair<int, int>> expected{{1, 1}, {2, 1}, {2, 2}, {2, 2}, {3, 2},
                                                    {3, 2}, {3, 3}, {3, 3}, {3, 3}};
    EXPECT_EQ(sizes, expected);
}

// Charts sit in column 0 at rows 0 and 2, so columns 1 and 2 and row 1 are empty. Compaction
// leaves 1x2 and moves chart 2 up from row 2 to row 1. A second call has nothing to remove and
// answers false.
TEST(ChartGridTest, CompactionRemovesEveryEmptyColumnAndRow) {
    GridCells cells;
    ChartGrid grid = MakeGrid({3, 3, {{0, 0}, {0, 2}}}, cells);
    cells[3] = GridCell{-1, -1};
    EXPECT_TRUE(grid.Compact(cells));
    EXPECT_EQ(grid.Columns(), 1);  // two adjacent empty columns, both gone
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(cells[1], (GridCell{0, 0}));
    EXPECT_EQ(cells[2], (GridCell{0, 1}));
    EXPECT_EQ(cells[3], (GridCell{-1, -1}));  // never moved
    EXPECT_FALSE(grid.Compact(cells));
}

// Column 1 is empty, so the two charts in column 2 shift to column 1 and keep their rows.
TEST(ChartGridTest, CompactionMovesChartsRightOfARemovedColumnLeft) {
    GridCells cells;
    ChartGrid grid = MakeGrid({2, 3, {{0, 0}, {2, 0}, {2, 1}}}, cells);
    EXPECT_TRUE(grid.Compact(cells));
    EXPECT_EQ(grid.Columns(), 2);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(cells[2], (GridCell{1, 0}));
    EXPECT_EQ(cells[3], (GridCell{1, 1}));
}

// Both charts hold no cell, so every row and column is empty and removed.
TEST(ChartGridTest, GridWithoutChartsShrinksToNothing) {
    GridCells cells;
    ChartGrid grid = MakeGrid({1, 2, {{-1, -1}, {-1, -1}}}, cells);
    EXPECT_TRUE(grid.Compact(cells));
    EXPECT_TRUE(grid.IsEmpty());
}

struct PointCase {
    std::string name;
    int rows;
    int columns;
    RECT client;
    int x;
    int y;
    std::optional<GridCell> expected;
};

class CellAtPointTest : public testing::TestWithParam<PointCase> {};

TEST_P(CellAtPointTest, FindsTheTile) {
    const PointCase& c = GetParam();
    GridCells cells;
    const ChartGrid grid = c.rows == 0 ? ChartGrid{} : MakeGrid({c.rows, c.columns, {}}, cells);
    EXPECT_EQ(grid.CellAtPoint(c.client, c.x, c.y), c.expected);
}

// In a 200x100 client with 2x2 tiles, each tile is 100 by 50, so (100, 49) is column 1, row 0. The
// right and bottom edges are outside. In the remainder case, 200 does not split evenly into 3
// columns, nor 101 into 2 rows, and the last pixels fall in column 2 and row 1. A rectangle with
// swapped edges covers the same area. An empty grid counts as one tile, a window too narrow for
// its columns still answers column 0, and a zero-size window answers nothing.
INSTANTIATE_TEST_SUITE_P(
    ChartGrid, CellAtPointTest,
    testing::Values(
        PointCase{"TopLeft", 2, 2, {0, 0, 200, 100}, 0, 0, GridCell{0, 0}},
        PointCase{"BottomRight", 2, 2, {0, 0, 200, 100}, 199, 99, GridCell{1, 1}},
        PointCase{"TileEdge", 2, 2, {0, 0, 200, 100}, 100, 49, GridCell{1, 0}},
        PointCase{"RemainderPixelsBelongToTheLastTile", 2, 3, {0, 0, 200, 101}, 199, 100, GridCell{2, 1}},
        PointCase{"OutsideRight", 2, 2, {0, 0, 200, 100}, 200, 10, std::nullopt},
        PointCase{"OutsideAbove", 2, 2, {0, 0, 200, 100}, 10, -1, std::nullopt},
        PointCase{"SwappedEdges", 2, 2, {200, 100, 0, 0}, 150, 75, GridCell{1, 1}},
        PointCase{"EmptyGridIsOneTile", 0, 0, {0, 0, 200, 100}, 150, 75, GridCell{0, 0}},
        PointCase{"WindowNarrowerThanTheColumns", 1, 2, {0, 0, 1, 10}, 0, 5, GridCell{0, 0}},
        PointCase{"EmptyWindow", 1, 1, {0, 0, 0, 0}, 0, 0, std::nullopt}),
    [](const testing::TestParamInfo<PointCase>& info) { return info.param.name; });

// Cell {1, 0} holds charts 4 and 7, so 4 is answered; an empty cell gives -1.
TEST(ChartGridTest, ChartAtAnswersTheLowestIdOfTheCell) {
    const GridCells cells{{4, {1, 0}}, {7, {1, 0}}, {9, {0, 0}}};
    EXPECT_EQ(ChartGrid::ChartAt(cells, {1, 0}), 4);
    EXPECT_EQ(ChartGrid::ChartAt(cells, {0, 0}), 9);
    EXPECT_EQ(ChartGrid::ChartAt(cells, {1, 1}), -1);
}

}  // namespace
