#include "indicators/IndicatorChart.h"

#include <mutex>
#include <utility>

namespace indicators {

namespace {

std::mutex gLookupMutex;
IndicatorChartLookup gLookup;

}  // namespace

IndicatorChartLookup BindIndicatorChartLookup(IndicatorChartLookup lookup) {
    std::lock_guard lock(gLookupMutex);
    std::swap(gLookup, lookup);
    return lookup;
}

IndicatorChart FindIndicatorChart(std::uint32_t chartId, int minutes) {
    IndicatorChartLookup lookup;
    {
        std::lock_guard lock(gLookupMutex);
        lookup = gLookup;
    }
    // Called without the mutex: the lookup takes the document's locks.
    return lookup ? lookup(chartId, minutes) : IndicatorChart{};
}

}  // namespace indicators
