#pragma once

#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// The advantage-lines overlay: a fast average of the close and a stop-like
// line on the average of the highs or of the lows, marking crossings in the
// overlay cell. Rows hold (close average, line) for types 0 to 2 and
// (line, close average) for type 3; types outside 0..3 leave the averages
// empty and the rows zero. m1, m2 and m3 are the object's scratch averages.
void ADV(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int type, int period1,
         int period2, Signals signals, std::vector<double>& m1, std::vector<double>& m2,
         std::vector<double>& m3);

// The alligator: jaws, teeth and lips averages of one price side by side,
// unshifted (the drawer shifts them forward).
void Alligator(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows3>& rows,
               MovingAverageType type, PriceSource source, int jawsPeriod, int teethPeriod, int lipsPeriod,
               std::vector<double>& jaws, std::vector<double>& teeth, std::vector<double>& lips);

}  // namespace indicators
