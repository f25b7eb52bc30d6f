#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The buy and sell masks of one cell of one bar; every indicator kind owns
// one bit of each.
struct SignalMasks {
    std::uint32_t buy = 0;
    std::uint32_t sell = 0;

    // Both masks as one word, buy in the low half.
    static constexpr std::uint64_t Word(std::uint32_t buy, std::uint32_t sell) {
        return buy | std::uint64_t{sell} << 32;
    }

    // Clears the bit in both masks, then sets it in buy (side > 0) or sell
    // (side < 0); other bits stay.
    void Decide(std::uint32_t bit, int side) {
        Apply(~Word(bit, bit), side > 0 ? Word(bit, 0) : side < 0 ? Word(0, bit) : 0);
    }

    // Keeps the bits of keep, then sets those of set (both as Word): Decide
    // with its choice made beforehand, for loops that decide one bit over
    // many bars. Stored only when changed: a recomputation that marks as
    // before leaves the memory clean.
    void Apply(std::uint64_t keep, std::uint64_t set) {
        const std::uint64_t old = Word(buy, sell);
        const std::uint64_t updated = (old & keep) | set;
        if (updated != old) {
            buy = static_cast<std::uint32_t>(updated);
            sell = static_cast<std::uint32_t>(updated >> 32);
        }
    }

    friend bool operator==(const SignalMasks&, const SignalMasks&) = default;
};

static_assert(sizeof(SignalMasks) == 8);

// The buy and sell signals of a series' bars, by cell: pane 0 to 9 the
// indicator panes, 10 the price pane; slot 0 to 3 the indicators of a pane,
// 4 the overlays. Each cell that has ever been marked keeps a column of its
// own, one entry per bar, made on its first mark; a cell without one reads
// as zero masks. An indicator computation marks its one cell, so it reads
// and writes one column from bar to bar.
class SignalColumns {
public:
    static constexpr int kPanes = 11;
    static constexpr int kSlots = 5;

    SignalColumns() = default;
    explicit SignalColumns(std::size_t rows) : m_rows(rows) {}

    // Rows, one per bar.
    std::size_t size() const { return m_rows; }
    bool empty() const { return m_rows == 0; }
    // Grows or shortens every column to rows, new entries zero; columns grow
    // with room for more (plat::ReserveRows), so new bars of a long series
    // find it. Shortened to no rows, every cell reads as unmarked again.
    void Resize(std::size_t rows);

    // The column of a cell; null when the cell has no marks or lies outside
    // the grid.
    const SignalMasks* Find(int pane, int slot) const {
        if (!IsCell(pane, slot)) {
            return nullptr;
        }
        const std::vector<SignalMasks>& column = m_cells[Index(pane, slot)];
        return column.empty() ? nullptr : column.data();
    }
    SignalMasks* Find(int pane, int slot) {
        return const_cast<SignalMasks*>(static_cast<const SignalColumns&>(*this).Find(pane, slot));
    }
    // The column of a cell, made with zero masks for every row when the cell
    // has none; null for a cell outside the grid or without rows.
    SignalMasks* Column(int pane, int slot);

    // The masks of a cell at a row; zero outside the rows and the grid.
    SignalMasks At(std::size_t row, int pane, int slot) const {
        const SignalMasks* column = Find(pane, slot);
        return column != nullptr && row < m_rows ? column[row] : SignalMasks{};
    }
    // 1 when the cell's buy mask at the row has a bit of the mask, else -1
    // when its sell mask has one, else 0.
    int GetSignal(std::size_t row, std::uint32_t mask, int pane, int slot) const {
        const SignalMasks masks = At(row, pane, slot);
        if (masks.buy & mask) {
            return 1;
        }
        return (masks.sell & mask) ? -1 : 0;
    }
    // Every cell's masks at a row, or'ed together.
    SignalMasks Combined(std::size_t row) const;
    // True when any cell at the row has a bit of the mask, buy or sell.
    bool HasAny(std::size_t row, std::uint32_t mask) const {
        const SignalMasks all = Combined(row);
        return ((all.buy | all.sell) & mask) != 0;
    }

    // Decides a kind's bit in a cell at a row (SignalMasks::Decide): side 1
    // buy, -1 sell, 0 none. A row outside the rows or a cell outside the grid
    // marks nothing; clearing a cell without a column needs no column.
    void Mark(std::size_t row, int pane, int slot, std::uint32_t bit, int side) {
        if (row >= m_rows) {
            return;
        }
        SignalMasks* column = side == 0 ? Find(pane, slot) : Column(pane, slot);
        if (column != nullptr) {
            column[row].Decide(bit, side);
        }
    }

    static bool IsCell(int pane, int slot) {
        return pane >= 0 && pane < kPanes && slot >= 0 && slot < kSlots;
    }

private:
    static std::size_t Index(int pane, int slot) { return static_cast<std::size_t>(pane * kSlots + slot); }

    std::size_t m_rows = 0;
    // By Index; an empty vector is a cell without marks, any other holds
    // m_rows entries.
    std::array<std::vector<SignalMasks>, kPanes * kSlots> m_cells;
};
