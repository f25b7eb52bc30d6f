#pragma once

#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// Rows (volatility, log return). The volatility is the sample standard
// deviation of the last `period` close-to-close log returns x sqrt(262), a
// fraction; 0 for bars before `period` and for a period of 1. Bar 0's return
// holds 1; a previous close of 0 counts as 1, and a return with no logarithm
// (a close of 0 or a sign change) counts as 0.
void HistoricVolatility(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int period);

// Rows (|jaws - teeth|, -|teeth - lips|) of the alligator lines shifted back by
// their offsets (a bar before an offset reads its own line; negative offsets
// count as 0). alligator, jaws, teeth and lips are the object's scratch
// alligator.
void Gator(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, MovingAverageType type,
           PriceSource price, int jawsPeriod, int teethPeriod, int lipsPeriod, int jawsOffset,
           int teethOffset, int lipsOffset, std::vector<IndicatorRows3>& alligator, std::vector<double>& jaws,
           std::vector<double>& teeth, std::vector<double>& lips);

// Average of the close over `period` bars in which the k-th bar from the
// oldest weighs k to the power `power` (0 simple, 1 linear with the newest
// heaviest); 0 on every bar for a period below 1, whose window holds no bar.
// Resumes at the last filled value like every kernel.
void PowerWeightedAverage(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int period,
                          double power);

}  // namespace indicators
