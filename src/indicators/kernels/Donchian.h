#pragma once

#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// Rows (highest high, lowest low) of the period - 1 bars before each bar (the
// bar itself is not part of its channel). Where that window is empty (bar 0,
// periods of 1 or less) the rows hold -1000000 and 1000000.
void Donchian(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int period);

// Keltner rows: (middle, upper, lower, smoothed range, typical price). The
// middle averages the typical price over `period` bars (type 1 weighted with
// the oldest bar heaviest, 2 exponential in single precision, any other
// simple); the band width is multiplier x ATR with bandSource 1, else the
// average high - low range of the same type. atr is the object's scratch
// average true range (type 0 over atrPeriod).
void Keltner(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows5>& rows, double multiplier,
             int period, int type, int bandSource, int atrPeriod, std::vector<double>& atr);

// Where price 0 open, 1 high, 2 low or 3 close (any other value the open, as
// the bands read it)
// lies between the lower (0) and upper (1) Bollinger band; 0.5 when the bands
// have no width. Marks (bit kPrcb) where it comes back above the lower band
// (buy) or falls below it (sell). bands is the object's scratch Bollinger
// rows (upper, middle, lower).
void PercentB(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int period, int type,
              int price, int deviation, SignalCell cell, Signals signals, std::vector<IndicatorRows3>& bands);

}  // namespace indicators
