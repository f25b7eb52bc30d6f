#pragma once

#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

namespace indicators {

// Columns of a directional-movement row. DX, ADX and the directional
// indicators are fractions (0 to 1), not percentages.
struct DmiColumn {
    static constexpr std::size_t kDx = 0;
    static constexpr std::size_t kAdx = 1;
    static constexpr std::size_t kPlusDi = 2;
    static constexpr std::size_t kMinusDi = 3;
    static constexpr std::size_t kPlusDmSum = 4;
    static constexpr std::size_t kMinusDmSum = 5;
    static constexpr std::size_t kTrueRange = 6;
    static constexpr std::size_t kTrueRangeSum = 7;
    static constexpr std::size_t kPlusDm = 8;
    static constexpr std::size_t kMinusDm = 9;
};

// Directional movement with Wilder's running sums over diPeriod and an ADX
// over adxPeriod (both at least 1), marking crossings of the directional
// indicators. The trend filter drops crossings while ADX <= threshold / 100;
// the turning-point rule drops those whose crossing level is not below the
// ADX there; the extreme-point rule moves a crossing's mark to the first later
// bar beyond the crossing bar's high (buy) or low (sell). A crossing still
// waiting for that bar when a computation ends is found again on resuming.
void DMI(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows10>& rows, int diPeriod,
         int adxPeriod, bool trendFilter, bool turningPoint, bool extremePoint, double threshold,
         SignalCell cell, Signals signals);

}  // namespace indicators
