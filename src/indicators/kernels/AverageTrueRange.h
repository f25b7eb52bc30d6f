#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// The true range of bar k: the largest of high - low, |high - previous close|
// and |low - previous close|; bar 0 is its own previous bar. With absHighLow
// the first term is |high - low|, as a range re-read inside a window is.
inline double TrueRange(const PriceColumns& px, std::size_t k, bool absHighLow = false) {
    const double high = px.high[k];
    const double low = px.low[k];
    const double previous = px.close[k == 0 ? 0 : k - 1];
    const double range = absHighLow ? std::fabs(high - low) : high - low;
    return std::max({range, std::fabs(high - previous), std::fabs(low - previous)});
}
inline double TrueRange(const IndicatorCalc& calc, Bars bars, std::size_t k, bool absHighLow = false) {
    return TrueRange(calc.Columns(bars), k, absHighLow);
}

// Average true range per bar. The first n rows are raw true ranges and row n
// the mean of the first n + 1; after it type 0 keeps a running mean over the
// last n + 1 ranges and any other type Wilder's smoothing. Period -1 gives the
// bare true range on every row; other periods below 1 count as 1.
void ATR(const IndicatorCalc& calc, Bars bars, std::vector<double>& out, int period, int type);

// A stop trailing the close at factor x ATR (type 0), flipping side when the
// close crosses it, with buy and sell marks at the flips in the overlay cell.
// atr is the object's scratch average true range; both resume.
void ATRTrailingStop(const IndicatorCalc& calc, Bars bars, std::vector<double>& out, int period,
                     double factor, Signals signals, std::vector<double>& atr);

}  // namespace indicators
