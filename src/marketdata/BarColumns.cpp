/*
 * Caches packed double columns for each price row and for the two volumes, each group with a count
 * of rows still valid. Invalidate lowers those counts, and the next read of a group refills it
 * only from its lowest stale row to the end of the bars given. It then returns pointers into its
 * vectors.
 */
#include "marketdata/BarColumns.h"

#include <algorithm>

#include "platform/LargeMemory.h"

namespace marketdata {

void BarColumns::Invalidate(std::size_t row) {
    for (Group& group : m_prices) {
        // min keeps the earliest stale row when several invalidations come before one read.
        group.valid = std::min(group.valid, row);
    }
    m_volumes.valid = std::min(m_volumes.valid, row);
}

template <class Fill>
void BarColumns::Update(Group& group, std::span<const PriceRecord> bars, std::size_t width, Fill fill) {
    // Example: valid 100 with 100 bars returns at once; valid 98 with 101 bars refills rows 98, 99
    // and 100.
    if (group.valid >= bars.size()) {
        return;  // up to date, or a prefix of the bars it describes
    }
    const std::size_t count = bars.size();
    for (std::size_t c = 0; c < width; ++c) {
        std::vector<double>& column = group.columns[c];
        // Resizing may move a column's data, so pointers returned by an earlier read must not be
        // used after a later one refills the group.
        plat::ReserveRows(column, count);
        column.resize(count);
    }
    for (std::size_t i = group.valid; i < count; ++i) {
        fill(bars[i], i);
    }
    group.valid = count;
}

namespace {

// One row's prices with the codes known at compile time, so GetField's
// choice of slot and fallback folds away.
template <PriceRecord::Row kRow>
void FillPrices(const PriceRecord& bar, std::size_t i, std::array<std::vector<double>, 4>& columns) {
    columns[0][i] = bar.GetField(PriceRecord::Bit(kRow, PriceRecord::kOpen));
    columns[1][i] = bar.GetField(PriceRecord::Bit(kRow, PriceRecord::kHigh));
    columns[2][i] = bar.GetField(PriceRecord::Bit(kRow, PriceRecord::kLow));
    columns[3][i] = bar.GetField(PriceRecord::Bit(kRow, PriceRecord::kClose));
}

}  // namespace

BarColumns::Prices BarColumns::PriceRow(std::span<const PriceRecord> bars, PriceRecord::Row row) {
    Group& group = m_prices[row];
    // The template lambda makes a filler with the row fixed at compile time; the switch maps the
    // runtime row onto one instantiation, and any row not listed reads as the trade row.
    auto fill = [&group]<PriceRecord::Row kRow>() {
        return [&group](const PriceRecord& bar, std::size_t i) { FillPrices<kRow>(bar, i, group.columns); };
    };
    switch (row) {
        case PriceRecord::kBidRow:
            Update(group, bars, 4, fill.operator()<PriceRecord::kBidRow>());
            break;
        case PriceRecord::kAskRow:
            Update(group, bars, 4, fill.operator()<PriceRecord::kAskRow>());
            break;
        case PriceRecord::kSmoothedRow:
            Update(group, bars, 4, fill.operator()<PriceRecord::kSmoothedRow>());
            break;
        default:
            Update(group, bars, 4, fill.operator()<PriceRecord::kTradeRow>());
            break;
    }
    return {group.columns[0].data(), group.columns[1].data(), group.columns[2].data(),
            group.columns[3].data()};
}

const double* BarColumns::Volumes(std::span<const PriceRecord> bars, bool daily) {
    Update(m_volumes, bars, 2, [this](const PriceRecord& bar, std::size_t i) {
        m_volumes.columns[0][i] = static_cast<double>(bar.GetVolume());
        m_volumes.columns[1][i] = static_cast<double>(bar.GetIntradayVolume());
    });
    // Both volume columns are filled in the same pass; daily reads column 0 and intraday reads
    // column 1.
    return m_volumes.columns[daily ? 0 : 1].data();
}

}  // namespace marketdata
