#pragma once

#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// TRIX rows: (TRIX in percent, trigger, first, second and third exponential
// average of the close), smoothing constants and averages in single
// precision; TRIX is 0 where the third average is 0. Marks (bit kTrix) where
// TRIX crosses its trigger: with arrowMode 0 only a buy below 0 and a sell
// above 0, with any other mode every crossing.
void TRIX(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows5>& rows, int period,
          int triggerPeriod, int arrowMode, SignalCell cell, Signals signals);

// Rows: (oscillator, signal line): (fast - slow) / fast x 100 of exponential
// averages of each bar's own volume (see BarVolume), 0 where the fast average
// is 0; averages and signal in single precision, both averages starting from
// 0 at bar 0. Marks (bit kPvo) where the oscillator crosses its signal line.
// fast and slow are the object's scratch averages.
void PercentageVolumeOscillator(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows,
                                int fastPeriod, int slowPeriod, int signalPeriod, SignalCell cell, bool daily,
                                Signals signals, std::vector<double>& fast, std::vector<double>& slow);

// Eight exponential averages of the close (double precision) with periods
// base, then each one step more (additive) or step times more; periods below
// 1 count as 1.
void Rainbow(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows8>& rows, int basePeriod,
             int step, bool additive);

}  // namespace indicators
