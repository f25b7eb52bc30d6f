#pragma once

#include <cstdint>
#include <functional>

namespace TRAPI {
class DrawnData;
}

namespace indicators {

// What an indicator's computation needs of the chart it is asked for: the
// chart's series of the indicator's minutes, the chart's price row and its
// current time-frame mode. The chart model sits above this module, so the
// program binds the lookup (document, chart, symbol, series) at start-up and
// tests bind their own.
struct IndicatorChart {
    // Null when there is no active document or no chart of that id. Valid
    // for the call that asked, on the GUI thread: the series lives in its
    // data set as long as the chart shows it.
    TRAPI::DrawnData* series = nullptr;
    int priceRow = 0;       // 0 trade, 1 bid, 2 ask
    int timeFrameMode = 0;  // the chart's current mode; 0 to 4 are intraday
};

using IndicatorChartLookup = std::function<IndicatorChart(std::uint32_t chartId, int minutes)>;

// Replaces the lookup (an empty one unbinds) and answers the previous one.
IndicatorChartLookup BindIndicatorChartLookup(IndicatorChartLookup lookup);

// The bound lookup's answer; no series while none is bound.
IndicatorChart FindIndicatorChart(std::uint32_t chartId, int minutes);

}  // namespace indicators
