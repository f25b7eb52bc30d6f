#pragma once

#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// The volume of a bar as the flow kernels read it: the full 64-bit count of
// the bar itself, the daily volume on daily and longer series and the
// intraday count otherwise; an absent count reads 0.
double BarVolume(const PriceRecord& bar, bool daily);

// Money-flow volume per bar: ((C - L) - (H - C)) / (H - L) x volume; a bar
// whose high equals its low repeats the bar before (bar 0 then takes the
// undivided difference).
void MoneyFlowVolume(const IndicatorCalc& calc, Bars bars, bool daily, std::vector<double>& flowVolumes);

// Sum of money-flow volume over sum of volume for the last `period` bars; 0
// while the window holds no volume. Marks (bit kCmf) where the line crosses
// 0. flowVolumes is the object's scratch money-flow volume.
void ChaikinMoneyFlow(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int period,
                      SignalCell cell, bool daily, Signals signals, std::vector<double>& flowVolumes);

// Running total of volume, added on a higher close and taken off on a lower
// one; bar 0 holds its own volume.
void OnBalanceVolume(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, bool daily);

// Rows: (MFI, previous bar's typical price, typical price). The index
// compares typical prices alone (no volume enters, as the trading systems
// that read it were built on): 100 - 100 / (1 + up / down) over the window,
// 100 when no typical price fell and up ones exist, 50 for a window without
// either. Marks (bit kMfi) crossing up through threshold2 or down through
// threshold1.
void MoneyFlowIndex(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows3>& rows, int period,
                    double threshold1, double threshold2, SignalCell cell, Signals signals);

}  // namespace indicators
