#pragma once

#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// Commodity channel index rows (CCI, typical price, its average, mean
// deviation). Average and mean deviation divide by the period also while
// fewer bars exist; the CCI is 0 for a zero deviation and limited to +-300.
// Signal type 1 marks crossings up through threshold2 and down through
// threshold1, any other type zero-line crossings. Periods below 1 count as 1.
void CCI(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows4>& rows, int period, int signalType,
         double threshold1, double threshold2, SignalCell cell, Signals signals);

// Fast stochastic rows (%K, %D). Calculation 0 smooths %D as
// ((s - 1) x previous + %K) / s with s at least 2; any other calculation takes
// the simple mean of the last s %K values, a missing earlier value counting as
// the current %K. A flat range gives %K 0. Marks: %K crossing above %D below
// threshold2 (buy), below %D above threshold1 (sell).
void FastStochastic(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int period,
                    int smoothing, int calculation, double threshold1, double threshold2, SignalCell cell,
                    Signals signals);

// Williams %R in column 0 (the other columns stay 0), from -100 to 0:
// calculation 0 measures from the highest high, any other from the lowest
// low; 0 for a flat range. Marks cross threshold2 upward (buy) and threshold1
// downward (sell) on the close's place in the range, 0 to 100.
void WilliamsR(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows5>& rows, int period,
               int calculation, double threshold1, double threshold2, SignalCell cell, Signals signals);

}  // namespace indicators
