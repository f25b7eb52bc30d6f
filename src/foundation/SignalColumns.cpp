/*
 * Keeps the made columns of a SignalColumns grid at one entry per row: Resize reshapes only
 * columns already made, Column makes a cell's column on first use at the current row count, and
 * Combined merges one row over every made column.
 */
#include "foundation/SignalColumns.h"

#include "platform/LargeMemory.h"

void SignalColumns::Resize(std::size_t rows) {
    m_rows = rows;
    for (std::vector<SignalMasks>& column : m_cells) {
        // Unmarked cells keep their empty vector.
        if (!column.empty()) {
            plat::ReserveRows(column, rows);
            column.resize(rows);
        }
    }
}

SignalMasks* SignalColumns::Column(int pane, int slot) {
    if (!IsCell(pane, slot)) {
        return nullptr;
    }
    std::vector<SignalMasks>& column = m_cells[Index(pane, slot)];
    if (column.empty()) {
        plat::ReserveRows(column, m_rows);
        column.resize(m_rows);
    }
    return column.empty() ? nullptr : column.data();
}

SignalMasks SignalColumns::Combined(std::size_t row) const {
    SignalMasks all;
    if (row >= m_rows) {
        return all;
    }
    for (const std::vector<SignalMasks>& column : m_cells) {
        if (!column.empty()) {
            all.buy |= column[row].buy;
            all.sell |= column[row].sell;
        }
    }
    return all;
}
