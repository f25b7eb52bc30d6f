#pragma once

// What the renderers keep beside a chart from draw to draw, as a renderer
// is built for one draw and dropped: one value of each type per chart, made
// on first use and freed once the chart is gone. GUI thread only.

#include <algorithm>
#include <memory>
#include <vector>

class CChart;

namespace render {

template <typename T>
T& ChartSideData(const std::shared_ptr<CChart>& chart) {
    struct Entry {
        std::weak_ptr<CChart> chart;
        std::unique_ptr<T> data;
    };
    static std::vector<Entry> entries;
    std::erase_if(entries, [](const Entry& entry) { return entry.chart.expired(); });
    for (Entry& entry : entries) {
        // Known by the owner block, so a new chart where a freed one lay is
        // not taken for it.
        if (!entry.chart.owner_before(chart) && !chart.owner_before(entry.chart)) {
            return *entry.data;
        }
    }
    entries.push_back(Entry{chart, std::make_unique<T>()});
    return *entries.back().data;
}

}  // namespace render
