#pragma once

#include <map>
#include <optional>

#include "platform/WinTypes.h"

// A cell of the chart grid, (column, row) from 0; (-1, -1) when a chart is
// not in the grid.
struct GridCell {
    int column = -1;
    int row = -1;

    bool InGrid() const { return column != -1 || row != -1; }
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// The cells of the workspace's charts by chart id, in ascending id order.
using GridCells = std::map<int, GridCell>;

// The size of the chart grid and the arithmetic of its cells: where a new
// chart goes, how gaps close and which cell a point of the chart window lies
// in. The charts keep their own cells; the document hands them in.
//
// The grid grows 1x1, then 2 rows x 1 column, 2x2, 3x2, 3x3 ...: a full
// grid adds a row while it has no more rows than columns, else a column.
class ChartGrid {
public:
    struct Placement {
        GridCell cell;
        bool resized = false;      // the grid changed size
        bool addedColumn = false;  // ... by a column
    };

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    bool IsEmpty() const { return m_rows == 0 && m_columns == 0; }
    void Clear() { m_rows = m_columns = 0; }

    // The cell for one more chart: (0, 0) of an empty grid, which becomes
    // 1x1; else the first free cell, rows outer and columns inner; else the
    // first cell of a new row or column.
    Placement Place(const GridCells& cells);

    // Removes every column, then every row, that holds no chart; the charts
    // right of (below) a removed one move one column left (row up). Charts
    // outside the grid never move. True when anything was removed.
    bool Compact(GridCells& cells);

    // The cell of a point of the chart window's client rectangle; nullopt
    // outside it. Tiles are the client size divided by the columns and rows;
    // a window smaller than the grid in cells gives tiles of 1 pixel and the
    // last column or row takes the rest.
    std::optional<GridCell> CellAtPoint(RECT client, int x, int y) const;

    // The first chart, in ascending id order, in the cell; -1 when none.
    static int ChartAt(const GridCells& cells, GridCell cell);

private:
    bool IsColumnEmpty(const GridCells& cells, int column) const;
    bool IsRowEmpty(const GridCells& cells, int row) const;
    void RemoveColumn(GridCells& cells, int column);
    void RemoveRow(GridCells& cells, int row);

    int m_rows = 0;
    int m_columns = 0;
};
