#pragma once

#include <cstdint>
#include <functional>

namespace TRAPI {
class BaseData;
class DrawnData;
}  // namespace TRAPI

namespace indicators {

// What an indicator's computation needs of the chart it is asked for: the
// chart's series of the indicator's minutes, the chart's price row and its
// current time-frame mode, and of the chart's symbol its price step, day
// change and data set. The chart model sits above this module, so the
// program binds the lookup (document, chart, symbol, series) at start-up and
// tests bind their own.
struct IndicatorChart {
    static constexpr int kWeeklyMode = 6;

    // Null when there is no active document or no chart of that id. Valid
    // for the call that asked, on the GUI thread: the series lives in its
    // data set as long as the chart shows it.
    TRAPI::DrawnData* series = nullptr;
    int priceRow = 0;       // 0 trade, 1 bid, 2 ask
    int timeFrameMode = 0;  // the chart's current mode; 0 to 4 are intraday, 6 weekly
    // The symbol's price step as the trading interface gives it: -n stands
    // for 1/n; 0 while unknown.
    double pipSize = 0.0;
    int priceStepDivisor = 1;  // the connection's MarketTraits::priceStepDivisor
    int dayChange = 0;         // hhmm at which the symbol's trading day ends
    // The symbol's data set (its report records); null when unknown. Valid
    // like the series.
    const TRAPI::BaseData* dataSet = nullptr;

    // The step prices are rounded to: 1/n for a pip size of -n, divided by
    // the connection's divisor; 0 when there is none.
    double PriceStep() const;
};

// The value rounded half up to a multiple of step; unchanged for a step that
// is not above 0 or a value that is not finite.
double RoundToStep(double value, double step);

using IndicatorChartLookup = std::function<IndicatorChart(std::uint32_t chartId, int minutes)>;

// Replaces the lookup (an empty one unbinds) and answers the previous one.
IndicatorChartLookup BindIndicatorChartLookup(IndicatorChartLookup lookup);

// The bound lookup's answer; no series while none is bound.
IndicatorChart FindIndicatorChart(std::uint32_t chartId, int minutes);

}  // namespace indicators
