#pragma once

#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// Bands at deviation / 100 population standard deviations around a middle
// band, rows (upper, middle, lower). The bands have their own averages: type 1
// weights the newest bar heaviest, type 2 is exponential in single precision
// starting from bar 0's mean price, any other type simple; price 1 high,
// 2 low, 3 close, any other the open. The window of row i is the last
// min(n, i) bars, so it starts at bar 1 until row n. Periods below 1 count as 1.
void BollingerBands(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows3>& rows, int period,
                    int type, int price, int deviation);

// (upper - lower) / middle of the bands kept in the scratch rows; 0 where the
// middle band is 0.
void BandWidth(const IndicatorCalc& calc, Bars bars, std::vector<double>& out, int period, int type,
               int price, int deviation, std::vector<IndicatorRows3>& bands);

}  // namespace indicators
