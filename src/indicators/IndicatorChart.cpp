/*
 * Binds the process-wide chart lookup behind FindIndicatorChart and turns a symbol's pip size into
 * a rounding step.
 */
#include "indicators/IndicatorChart.h"

#include <cmath>
#include <utility>

#include "platform/ProcessBinding.h"

namespace indicators {

namespace {

plat::ProcessBinding<IndicatorChartLookup> gLookup;

}  // namespace

double IndicatorChart::PriceStep() const {
    // A NaN or infinite pip size counts as unknown, just like 0.
    if (!std::isfinite(pipSize) || pipSize == 0.0) {
        return 0.0;
    }
    // Example: a pip size of -32 gives 1/32 = 0.03125, and a divisor of 2 halves that to 0.015625.
    const double step = pipSize < 0.0 ? 1.0 / -pipSize : pipSize;
    return step / priceStepDivisor;
}

double RoundToStep(double value, double step) {
    // Example: 1.237 at step 0.01 gives trunc(123.7 + 0.5) = 124, so 1.24; a NaN step fails the
    // test and the value comes back as it was.
    if (!(step > 0.0) || !std::isfinite(value)) {
        return value;
    }
    // Truncated in double: an int32 would overflow for fine steps of large prices.
    return step * std::trunc(value / step + 0.5);
}

IndicatorChartLookup BindIndicatorChartLookup(IndicatorChartLookup lookup) {
    return gLookup.Bind(std::move(lookup));
}

IndicatorChart FindIndicatorChart(std::uint32_t chartId, int minutes) {
    const IndicatorChartLookup lookup = gLookup.Current();
    return lookup ? lookup(chartId, minutes) : IndicatorChart{};
}

}  // namespace indicators
