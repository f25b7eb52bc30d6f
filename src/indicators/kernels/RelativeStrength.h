#pragma once

#include <cstdint>
#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// How the RSI averages gains and losses; any other value computes no
// averages, so new rows keep averages of 0 and read 1.
enum class RsiAveraging : std::int32_t {
    kExponential = 0,  // a = 2 / (n + 1)
    kSimple = 1,       // window sum / n, also while fewer than n rows exist
    kWilder = 2,
};

// RSI rows: (RSI as a fraction 0..1, gain, loss, average gain, average loss).
// A resumed computation seeds its running averages from the stored ones
// rounded to single precision, so it may differ from a full one in the last
// digits. A bar whose averages are both 0 reads 1; the stored averages stay
// as computed. Marks (bit kRsi) when 100 x RSI crosses up through threshold2
// or down through threshold1; an empty signal span marks nothing.
void RSI(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows5>& rows, int period,
         RsiAveraging averaging, double threshold1, double threshold2, SignalCell cell, Signals signals);

// Where the RSI lies within the range of the previous stochasticPeriod - 1
// RSI values, 0..1; the first stochasticPeriod bars carry the RSI itself. A
// range of equal values gives 1 above it, 0 below and 0.5 at it. rsiRows is
// the object's scratch RSI. Marks with bit kSrsi as the RSI does.
void StochasticRSI(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int stochasticPeriod,
                   int rsiPeriod, RsiAveraging rsiAveraging, double threshold1, double threshold2,
                   SignalCell cell, Signals signals, std::vector<IndicatorRows5>& rsiRows);

// Slow stochastic rows: (slow %K, %D, raw %K), in percent. %K is the raw %K
// averaged over kSmoothing bars and %D the slow %K over dLength bars, simple
// (running sums through the stored values) or, with simpleAveraging false,
// smoothed as ((k - 1) x previous + value) / k. Marks (bit kSsto) where %K
// crosses above %D below threshold2 or below %D above threshold1.
void SlowStochastic(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows3>& rows, int period,
                    int kSmoothing, int dLength, bool simpleAveraging, double threshold1, double threshold2,
                    SignalCell cell, Signals signals);

}  // namespace indicators
