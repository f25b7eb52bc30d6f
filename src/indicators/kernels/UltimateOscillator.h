#pragma once

#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// 100 x (4 x short + 2 x middle + long) / 7 of buying pressure over true range
// summed over the three periods, given in any order; a window without range
// counts as 0.5. Marks (bit kUlt) crossing up through threshold2 or down
// through threshold1. trueRanges is the object's scratch.
void UltimateOscillator(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int period1,
                        int period2, int period3, double threshold1, double threshold2, SignalCell cell,
                        Signals signals, std::vector<double>& trueRanges);

// Rows (A/D line, its average): the line adds close - low on a higher close
// and takes off high - close on a lower one; the average at bar i is the mean
// of the line over the `period` bars before it (bar 0 has none: not a
// number). Marks (bit kWad) where the line crosses its average; bar 1 gets
// none, as the average before it is no value.
void WilliamsAD(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int period,
                SignalCell cell, Signals signals);

}  // namespace indicators
