#pragma once

#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// Columns of a MACD row.
struct MacdColumn {
    static constexpr std::size_t kLine = 0;
    static constexpr std::size_t kTrigger = 1;
    static constexpr std::size_t kHistogram = 2;
    static constexpr std::size_t kSmoothedHistogram = 3;
    static constexpr std::size_t kLineUpper = 4;
    static constexpr std::size_t kLineLower = 5;
    static constexpr std::size_t kHistogramUpper = 6;
    static constexpr std::size_t kHistogramLower = 7;
    static constexpr std::size_t kFast = 8;
    static constexpr std::size_t kSlow = 9;
    static constexpr std::size_t kLineMiddle = 10;
    static constexpr std::size_t kHistogramMiddle = 11;
};

// MACD of the close in double precision: line, trigger, histogram, smoothed
// histogram and, when shown, bands of bandWidth deviations around the line and
// the histogram (the deviation divides by the full band period from the first
// bar). Marks follow the histogram in histogram mode, else the line: band
// breaks when bands are shown, else trigger crossings on the far side of zero
// when the trigger is shown, else zero crossings. Periods below 1 count as 1.
void MACD(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows12>& rows, int fastPeriod,
          int slowPeriod, int triggerPeriod, bool histogramMode, bool triggerShown, bool bandsShown,
          int bandPeriod, double bandWidth, SignalCell cell, Signals signals);

// Percentage price oscillator (fast - slow) / fast x 100 with a trigger, rows
// (oscillator, trigger); factors, averages and trigger in single precision.
// Price 0 open, 1 high, 2 low, any other the close. The oscillator is 0 while
// the fast average is 0. fast and slow are the object's scratch averages.
void PPO(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int fastPeriod,
         int slowPeriod, int triggerPeriod, int price, SignalCell cell, Signals signals,
         std::vector<double>& fast, std::vector<double>& slow);

}  // namespace indicators
