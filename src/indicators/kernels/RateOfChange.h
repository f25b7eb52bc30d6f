#pragma once

#include <array>
#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// Percentage change of the close over the period: 0 for the first period
// bars and where the close a period back is 0. Periods below 1 count as 1.
void RateOfChange(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int period);

// An average of a vector of values (the bars give only the count): type 1
// weighted with the oldest value heaviest, type 2 exponential in single
// precision, any other simple, which holds the first input up to index period
// and the mean of the last period inputs after it.
void SeriesAverage(const IndicatorCalc& calc, Bars bars, int period, int type,
                   const std::vector<double>& input, std::vector<double>& output);

// Know Sure Thing rows (KST, trigger): the four rates of change averaged with
// one type, weighted 1 to 4 and summed / 10, with a single-precision trigger;
// marks crossings below zero (buy) and above zero (sell). rocs and averages
// are the object's eight scratch vectors.
void KST(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int averageType,
         const std::array<int, 4>& averagePeriods, const std::array<int, 4>& rocPeriods, int triggerPeriod,
         SignalCell cell, Signals signals, std::array<std::vector<double>, 4>& rocs,
         std::array<std::vector<double>, 4>& averages);

// Momentum rows (momentum, average): the close minus the close period - 1 bars
// back, and the mean of the momentum of the averagePeriod - 1 bars before
// (never the bar's own). An average period below 2 counts as 2 so there is
// always a bar to average; bar 0's average is 0. Marks follow the average's
// crossings on the far side of zero when shown, else zero crossings.
void Momentum(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int period,
              int averagePeriod, bool averageShown, SignalCell cell, Signals signals);

}  // namespace indicators
