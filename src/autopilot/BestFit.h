#pragma once

#include <stop_token>
#include <vector>

#include "autopilot/ParameterSearch.h"

namespace autopilot {

class Auto_Pilot_System;

// The best fit of the parameters of the overlay a system trades on (ADV,
// TRV, ZZ, PSAR, moving averages, ATR stop), over the ranges stored under
// the QCALC_ keys: for every combination the overlay is computed again and
// the chart's strategy back-tested quickly on the same bars. The best
// combination (strictly better than the overlay's own parameters; ties keep
// the earlier one) stays in the overlay, else its parameters are put back;
// the engine's results are invalidated either way.
struct BestFitOutcome {
    bool ran = false;          // a chart and a system with an overlay search
    bool unsupported = false;  // a pane-indicator system: no search for it
    bool found = false;
    bool cancelled = false;  // the starting parameters are back
    double startBalance = 0.0;
    double bestBalance = 0.0;
    int tried = 0;
    std::vector<double> best;  // the values of the searched parameters
};

// conditional: the conditional system's overlay instead of the system's.
BestFitOutcome RunBestFit(Auto_Pilot_System& engine, int chartId, bool conditional,
                          const SearchProgress& progress = {}, std::stop_token stop = {});

}  // namespace autopilot
