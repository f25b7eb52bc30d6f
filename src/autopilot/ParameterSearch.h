#pragma once

#include <functional>
#include <stop_token>
#include <vector>

#include "autopilot/Auto_Pilot_System.h"
#include "autopilot/Strategy.h"
#include "foundation/StrategySettings.h"

namespace autopilot {

// The quick searches of one strategy setting (or pair) for the highest
// final balance of the chart's back-test, over the stored search ranges
// (foundation/StrategySettings.h). Every candidate is one quick back-test on one snapshot of the
// chart's bars and signals. Stop and limit amounts are searched in pips,
// their stored unit under every style; under a money style the candidates
// are the money range's amounts, one pip's money apart.
enum class QuickSearch {
    ConditionalBars,  // VAL_WITHIN_BARS, then VAL_WITHIN_BARS2
    EntryOffset,      // VAL_ABOVEBELOW
    Gap,              // VAL_GAP_PTS
    Thrust,           // VAL_THRUST_PTS, then VAL_THRUST_BARS
    Stop,             // VAL_TRAILING_AMOUNT
    Limit,            // VAL_LIMIT_AMOUNT
    ExitBeforeClose,  // VAL_EXITXMIN
    Profit,           // VAL_PROFIT_PTS, then VAL_PROFIT_BARS
};

// At most this many candidates are tried; a range beyond it is cut.
inline constexpr int kMaxSearchCandidates = 100000;

// The whole numbers a stored range walks: first, first + step, ... while not
// above last. Both ends are cut toward zero and held to the int range (a
// stored range may hold anything), the walk never steps past the int range,
// and it stops after kMaxSearchCandidates values. Empty for a step below 1 or
// a first end above the last.
std::vector<int> WholeRange(double first, double last, int step = 1);
// The same over a stored search range's ends.
std::vector<int> WholeRange(const foundation::SearchRange<std::int32_t>& range, int step = 1);

// Called after each back-test with the candidates done and their total.
using SearchProgress = std::function<void(int done, int total)>;

struct SearchOutcome {
    bool ran = false;    // there was a chart to test
    bool found = false;  // a candidate beat the current values and stands (not below 0)
    bool cancelled = false;
    double startBalance = 0.0;
    double bestBalance = 0.0;
    int tried = 0;
    Auto_Pilot_Strategy best;  // the strategy with the best candidate
};

// Runs the search. The best candidate (strictly better than the current
// values; ties keep the earlier one) is written into the engine's strategy;
// either way the engine's results are invalidated. A cancelled search
// changes nothing. Ends within one candidate's back-test of a stop request.
// The same search on a snapshot taken before (Auto_Pilot_System::Prepare),
// from the current values given: it touches no engine or chart, so a worker
// thread may run it while the GUI thread waits for the outcome and writes
// the best candidate itself. A cancelled search finds nothing.
SearchOutcome SearchSnapshot(const Auto_Pilot_System::Prepared& prepared, const Auto_Pilot_Strategy& current,
                             QuickSearch which, const SearchProgress& progress = {},
                             std::stop_token stop = {});

SearchOutcome RunQuickSearch(Auto_Pilot_System& engine, int chartId, QuickSearch which,
                             const SearchProgress& progress = {}, std::stop_token stop = {});

}  // namespace autopilot
