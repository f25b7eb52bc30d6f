#include "autopilot/ParameterSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "autopilot/Auto_Pilot_System.h"
#include "foundation/StrategySettings.h"

namespace autopilot {

namespace {

using Setter = std::function<void(Auto_Pilot_Strategy&, double)>;

// Candidates: every value of the first range, and for each every value of
// the second (when there is one).
struct Candidates {
    std::vector<double> outer;
    std::vector<double> inner;
    Setter setOuter;
    Setter setInner;

    long long Count() const {
        return static_cast<long long>(outer.size()) *
               static_cast<long long>(inner.empty() ? 1 : inner.size());
    }
};

// The whole numbers of a stored range, of whole numbers or of pips.
template <class T>
std::vector<double> Integers(const foundation::SearchRange<T>& range) {
    const std::vector<int> whole = WholeRange(range.first.Read(), range.last.Read());
    return std::vector<double>(whole.begin(), whole.end());
}

Candidates CandidatesOf(QuickSearch which, const Auto_Pilot_Strategy& s) {
    Candidates c;
    const auto asInt = [](std::int32_t Auto_Pilot_Strategy::*field) {
        return [field](Auto_Pilot_Strategy& t, double v) { t.*field = static_cast<std::int32_t>(v); };
    };
    switch (which) {
        case QuickSearch::ConditionalBars:
            c.outer = Integers(foundation::kConditionBarsAfterRange);
            c.inner = Integers(foundation::kConditionBarsBeforeRange);
            c.setOuter = asInt(&Auto_Pilot_Strategy::conditionBarsAfter);
            c.setInner = asInt(&Auto_Pilot_Strategy::conditionBarsBefore);
            break;
        case QuickSearch::EntryOffset:
            c.outer = Integers(foundation::kEntryOffsetRange);
            c.setOuter = asInt(&Auto_Pilot_Strategy::entryOffset);
            break;
        case QuickSearch::Gap:
            c.outer = Integers(foundation::kGapPointsRange);
            c.setOuter = asInt(&Auto_Pilot_Strategy::gapPoints);
            break;
        case QuickSearch::Thrust:
            c.outer = Integers(foundation::kThrustPointsRange);
            c.inner = Integers(foundation::kThrustBarsRange);
            c.setOuter = asInt(&Auto_Pilot_Strategy::thrustPoints);
            c.setInner = asInt(&Auto_Pilot_Strategy::thrustBars);
            break;
        case QuickSearch::Stop:
            if (s.stopStyle == kStopBars) {
                // Bars and tenths, the bound itself not tried.
                const double last = foundation::kStopBarsRange.last.Read();
                for (double v = foundation::kStopBarsRange.first.Read();
                     v < last && c.outer.size() < static_cast<std::size_t>(kMaxSearchCandidates); v += 0.1) {
                    c.outer.push_back(v);
                    if (v + 0.1 == v) {
                        break;  // too large for a tenth to count
                    }
                }
            } else {
                c.outer = Integers(foundation::kStopPipsRange);
            }
            c.setOuter = [](Auto_Pilot_Strategy& t, double v) { t.stopAmount = v; };
            break;
        case QuickSearch::Limit:
            c.outer = Integers(foundation::kLimitPipsRange);
            c.setOuter = [](Auto_Pilot_Strategy& t, double v) { t.limitAmount = v; };
            break;
        case QuickSearch::ExitBeforeClose:
            c.outer = Integers(foundation::kBarsBeforeCloseRange);
            c.setOuter = asInt(&Auto_Pilot_Strategy::barsBeforeClose);
            break;
        case QuickSearch::Profit:
            c.outer = Integers(foundation::kProfitPointsRange);
            c.inner = Integers(foundation::kProfitBarsRange);
            c.setOuter = asInt(&Auto_Pilot_Strategy::profitPoints);
            c.setInner = asInt(&Auto_Pilot_Strategy::profitBars);
            break;
    }
    return c;
}

}  // namespace

std::vector<int> WholeRange(const foundation::SearchRange<std::int32_t>& range, int step) {
    return WholeRange(range.first.Read(), range.last.Read(), step);
}

std::vector<int> WholeRange(double first, double last, int step) {
    std::vector<int> values;
    if (step < 1 || std::isnan(first) || std::isnan(last)) {
        return values;
    }
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    const auto from = static_cast<long long>(std::clamp(std::trunc(first), kLowest, kHighest));
    const auto to = static_cast<long long>(std::clamp(std::trunc(last), kLowest, kHighest));
    // Counted in 64 bits: the step after the int range's last value is no overflow.
    for (long long v = from; v <= to && values.size() < static_cast<std::size_t>(kMaxSearchCandidates);
         v += step) {
        values.push_back(static_cast<int>(v));
    }
    return values;
}

SearchOutcome SearchSnapshot(const Auto_Pilot_System::Prepared& prepared, const Auto_Pilot_Strategy& current,
                             QuickSearch which, const SearchProgress& progress, std::stop_token stop) {
    SearchOutcome outcome;
    outcome.ran = true;
    outcome.startBalance = outcome.bestBalance = Auto_Pilot_System::QuickBalance(prepared, current, stop);
    const Candidates candidates = CandidatesOf(which, current);
    const int total = static_cast<int>(std::min<long long>(candidates.Count(), kMaxSearchCandidates));
    Auto_Pilot_Strategy trial = current;
    for (const double outer : candidates.outer) {
        candidates.setOuter(trial, outer);
        const std::size_t inners = candidates.inner.empty() ? 1 : candidates.inner.size();
        for (std::size_t k = 0; k < inners && outcome.tried < total; ++k) {
            if (stop.stop_requested()) {
                outcome.cancelled = true;
                outcome.found = false;
                return outcome;
            }
            if (!candidates.inner.empty()) {
                candidates.setInner(trial, candidates.inner[k]);
            }
            const double balance = Auto_Pilot_System::QuickBalance(prepared, trial, stop);
            ++outcome.tried;
            if (stop.stop_requested()) {
                outcome.cancelled = true;
                outcome.found = false;
                return outcome;
            }
            if (balance > outcome.bestBalance) {
                outcome.bestBalance = balance;
                outcome.best = trial;
                outcome.found = true;
            }
            if (progress) {
                progress(outcome.tried, total);
            }
        }
    }
    return outcome;
}

SearchOutcome RunQuickSearch(Auto_Pilot_System& engine, int chartId, QuickSearch which,
                             const SearchProgress& progress, std::stop_token stop) {
    Auto_Pilot_System::Prepared prepared;
    if (!engine.Prepare(chartId, prepared)) {
        return SearchOutcome{};
    }
    const SearchOutcome outcome =
        SearchSnapshot(prepared, engine.Strategy(), which, progress, std::move(stop));
    if (outcome.cancelled) {
        return outcome;
    }
    if (outcome.found) {
        engine.Strategy() = outcome.best;
    }
    engine.InvalidateResults(false);
    return outcome;
}

}  // namespace autopilot
