#pragma once

#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// One average per bar of the source price (types 3 and 4 pick their own
// price), resuming at the last filled value of out. The simple average's
// first value, at bar n - 1, is the mean of bars 1 to n - 1; the weighted
// average weights the oldest bar of its window heaviest; the exponential
// kinds store each value through single precision. Periods below 1 count
// as 1.
void MovingAverage(const IndicatorCalc& calc, Bars bars, std::vector<double>& out, int period,
                   MovingAverageType type, PriceSource source);

}  // namespace indicators
