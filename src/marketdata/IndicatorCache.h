#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "marketdata/IndicatorServices.h"

// Where an indicator sits: the chart that owns it, its pane (0 to 9, 10 the
// price pane) and slot (0 to 3, 4 the overlays) and its indicator type code.
struct IndicatorKey {
    std::uint32_t chartId = 0;
    std::int16_t slot = 0;
    std::int16_t pane = 0;
    std::int32_t type = 0;

    // Chart id (unsigned), then pane, slot and type.
    friend bool operator<(const IndicatorKey& a, const IndicatorKey& b) {
        if (a.chartId != b.chartId)
            return a.chartId < b.chartId;
        if (a.pane != b.pane)
            return a.pane < b.pane;
        if (a.slot != b.slot)
            return a.slot < b.slot;
        return a.type < b.type;
    }
    friend bool operator==(const IndicatorKey&, const IndicatorKey&) = default;
};

namespace marketdata {

// The type code of the indicator that produces an indicator series code;
// pane decides between the two ribbons (10 the price pane).
int IndicatorTypeForSeries(int seriesCode, int pane);

// The computed indicators of one data series by key. It has no lock: its
// series guards every call with the series lock and calls the indicators'
// value and settings operations outside it (see DrawnData).
//
// The entries lie in key order in one block: a chart holds a dozen or two,
// and every new bar resets all of them and looks each one up, which in the
// nodes of a tree was a chain of reads from memory the bar's computations
// had long left.
class IndicatorCache {
public:
    using Entry = std::shared_ptr<CachedIndicator>;

    // The indicator under the key; null when missing.
    Entry Find(const IndicatorKey& key) const;
    // Stores the indicator unless the key already has one; answers the one
    // the key holds afterwards.
    Entry Insert(const IndicatorKey& key, Entry indicator);
    void Remove(const IndicatorKey& key);
    bool Empty() const { return m_entries.empty(); }
    std::size_t Size() const { return m_entries.size(); }
    void Clear() { m_entries.clear(); }

    // Calls visit(indicator) for the indicators of one chart (chartId -1: of
    // every chart) in key order, in place: no copies of the entries, whose
    // counts sit in memory a quote would otherwise have to fetch. visit must
    // not change the cache.
    template <class Visit>
    void ForEachOfChart(std::uint32_t chartId, Visit&& visit) const {
        constexpr std::uint32_t kAllCharts = 0xFFFFFFFFu;
        const auto visited = [chartId](const IndicatorKey& key) {
            return chartId == kAllCharts || key.chartId == chartId;
        };
        // The indicators lie apart and are cold when a new bar resets them:
        // asked for at once, their reads overlap instead of each waiting for
        // the visit before it.
        for (const auto& [key, indicator] : m_entries) {
            if (visited(key)) {
                __builtin_prefetch(indicator.get());
            }
        }
        for (const auto& [key, indicator] : m_entries) {
            if (visited(key)) {
                visit(*indicator);
            }
        }
    }

    // Swaps the indicators of two keys (both must be present), or moves
    // key A's indicator onto key B (replacing what was there); the moved
    // indicators learn their new place and are reset. Missing keys leave
    // the cache as it is; false then.
    bool Swap(const IndicatorKey& a, const IndicatorKey& b);
    bool Move(const IndicatorKey& a, const IndicatorKey& b);

private:
    using Entries = std::vector<std::pair<IndicatorKey, Entry>>;

    // The index of the first entry whose key is not below key.
    std::size_t LowerBound(const IndicatorKey& key) const;
    bool Holds(std::size_t index, const IndicatorKey& key) const {
        return index < m_entries.size() && m_entries[index].first == key;
    }
    // Stores the indicator under the key, replacing what the key held.
    void Assign(const IndicatorKey& key, Entry indicator);

    Entries m_entries;  // in key order, one entry a key
};

}  // namespace marketdata
