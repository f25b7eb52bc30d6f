/*
 * Lays chart tiles out on a grid of m_rows by m_columns over a caller-owned map from chart id to
 * cell. Place puts a new chart in the first free cell in row-major order, growing the grid when
 * none is free. Compact removes empty columns, then empty rows, and shifts the cells that follow.
 * CellAtPoint maps client coordinates to a cell. These methods change only the grid's size and the
 * map passed in.
 */
#include "workspace/ChartGrid.h"

#include <algorithm>
#include <utility>

// An empty grid becomes 1x1, with the chart at (0,0) and the grid marked as grown.
ChartGrid::Placement ChartGrid::Place(const GridCells& cells) {
    if (IsEmpty()) {
        m_rows = m_columns = 1;
        return {GridCell{0, 0}, true, false};
    }
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            if (ChartAt(cells, GridCell{column, row}) == -1) {
                return {GridCell{column, row}, false, false};
            }
        }
    }
    // Grows the shorter side, taking a row on ties. A full 2x2 grid gets (0,2) and becomes 3x2; a
    // full 3x2 grid then gets (2,0) and becomes 3x3.
    if (m_rows <= m_columns) {
        return {GridCell{0, m_rows++}, true, false};
    }
    // The first flag is set whenever the grid grew, the second only when it grew by a column.
    return {GridCell{m_columns++, 0}, true, true};
}

bool ChartGrid::Compact(GridCells& cells) {
    bool removed = false;
    // The index does not advance after a removal, because the next column has shifted into it.
    // With columns 0 and 1 both empty, both are removed at index 0.
    for (int column = 0; column < m_columns;) {
        if (IsColumnEmpty(cells, column)) {
            RemoveColumn(cells, column);
            removed = true;
        } else {
            ++column;
        }
    }
    for (int row = 0; row < m_rows;) {
        if (IsRowEmpty(cells, row)) {
            RemoveRow(cells, row);
            removed = true;
        } else {
            ++row;
        }
    }
    return removed;
}

std::optional<GridCell> ChartGrid::CellAtPoint(RECT client, int x, int y) const {
    // Normalizes inverted rectangles so the bounds checks below still hold.
    if (client.left > client.right) {
        std::swap(client.left, client.right);
    }
    if (client.top > client.bottom) {
        std::swap(client.top, client.bottom);
    }
    // Right and bottom edges are exclusive.
    if (x < client.left || x >= client.right || y < client.top || y >= client.bottom) {
        return std::nullopt;
    }
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    GridCell cell{0, 0};
    if (m_columns > 0) {
        // Integer division leaves the spare pixels at the right, and the clamp gives them to the
        // last column. Width 301 with 3 columns gives tiles of 100, and x=300 gives 3, clamped to
        // 2.
        const int tileWidth = std::max(width / m_columns, 1);
        cell.column = std::min((x - client.left) / tileWidth, m_columns - 1);
    }
    if (m_rows > 0) {
        const int tileHeight = std::max(height / m_rows, 1);
        cell.row = std::min((y - client.top) / tileHeight, m_rows - 1);
    }
    return cell;
}

// Linear search that returns the first id found at the cell, or -1 when the cell is free.
int ChartGrid::ChartAt(const GridCells& cells, GridCell cell) {
    for (const auto& [id, chartCell] : cells) {
        if (chartCell == cell) {
            return id;
        }
    }
    return -1;
}

bool ChartGrid::IsColumnEmpty(const GridCells& cells, int column) const {
    return std::none_of(cells.begin(), cells.end(), [&](const auto& entry) {
        // A cell whose row is outside the grid does not keep a column from counting as empty.
        return entry.second.InGrid() && entry.second.column == column && entry.second.row >= 0 &&
               entry.second.row < m_rows;
    });
}

bool ChartGrid::IsRowEmpty(const GridCells& cells, int row) const {
    return std::none_of(cells.begin(), cells.end(), [&](const auto& entry) {
        return entry.second.InGrid() && entry.second.row == row && entry.second.column >= 0 &&
               entry.second.column < m_columns;
    });
}

void ChartGrid::RemoveColumn(GridCells& cells, int column) {
    --m_columns;
    for (auto& [id, cell] : cells) {
        // Cells at or to the right of the removed column move one column left. Cells not in the
        // grid are untouched.
        if (cell.InGrid() && cell.column >= column) {
            --cell.column;
        }
    }
}

void ChartGrid::RemoveRow(GridCells& cells, int row) {
    --m_rows;
    for (auto& [id, cell] : cells) {
        if (cell.InGrid() && cell.row >= row) {
            --cell.row;
        }
    }
}
