#pragma once

#include <map>
#include <vector>

#include "foundation/GDate.h"
#include "indicators/kernels/IndicatorCalc.h"
#include "marketdata/CotRecord.h"

namespace indicators {

// The weekly reports of a symbol by report date.
using CotReports = std::map<GDate, DataRecCOT>;

// The net commercial position (long - short) of a report's group.
float NetCommercial(const DataRecCOT& report, bool includeOptions);

// The commitments index per bar, in single precision like the reports' own
// averages, recomputed over every bar on each call (the rows do not resume):
// column 0 the mean net commercial position of the reports dated from the
// calendar day of bar i - period1 + 1 to that of bar i, column 1 the mean of
// column 0 over the last period2 bars. Bars up to period1 take the first
// report on or after bar 0's day (0 without one); bars up to period2 take
// column 0 of bar 0. A window without reports counts as 0. Periods below 1
// count as 1. A buy mark (bit kCot) where column 0 falls below column 1, a
// sell where it rises above it. The bars' prices are not read.
void CommitmentsIndex(Bars bars, std::vector<IndicatorRows2>& rows, const CotReports& reports,
                      bool includeOptions, int period1, int period2, SignalCell cell, Signals signals);

}  // namespace indicators
