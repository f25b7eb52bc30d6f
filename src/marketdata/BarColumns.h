#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "marketdata/PriceRecord.h"

namespace marketdata {

// A packed, read-only column view of bars: the open, high, low and close of
// each price row with the record's fallbacks applied (as GetField reads them)
// and the two volumes as doubles, one array per field. A group of columns is
// built on its first use and kept; the owner of the bars marks the first row
// that changed, and the next use rebuilds from there, so a new bar costs a
// row or two, not a pass over the series. A view of the first bars of the
// same records (a prefix) reads the same columns.
//
// Not locked: the series builds and reads its columns under its own lock.
class BarColumns {
public:
    // The four price columns of one row, index i belonging to bar i.
    struct Prices {
        const double* open = nullptr;
        const double* high = nullptr;
        const double* low = nullptr;
        const double* close = nullptr;
    };

    // Rows from row on no longer describe the bars.
    void Invalidate(std::size_t row);

    // The columns of a price row over bars (the records these columns belong
    // to, or a prefix of them), brought up to date first.
    Prices PriceRow(std::span<const PriceRecord> bars, PriceRecord::Row row);
    // The daily (GetVolume) or intraday (GetIntradayVolume) volume column.
    const double* Volumes(std::span<const PriceRecord> bars, bool daily);

private:
    // Columns built together in one pass over the records.
    struct Group {
        std::array<std::vector<double>, 4> columns;
        std::size_t valid = 0;  // rows that describe the bars
    };
    // Rebuilds the rows of a group from its first stale one to the end of bars.
    template <class Fill>
    static void Update(Group& group, std::span<const PriceRecord> bars, std::size_t width, Fill fill);

    std::array<Group, 4> m_prices;  // by PriceRecord::Row
    Group m_volumes;                // daily, intraday
};

}  // namespace marketdata
