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
// the second (when the search has a second field: an empty second range
// then gives no candidate).
struct Candidates {
    std::vector<double> outer;
    std::vector<double> inner;
    Setter setOuter;
    Setter setInner;  // empty: one field only

    std::size_t InnerCount() const { return setInner ? inner.size() : 1; }
    long long Count() const {
        return static_cast<long long>(outer.size()) * static_cast<long long>(InnerCount());
    }
};

// The whole numbers of a stored range, of whole numbers or of pips.
template <class T>
std::vector<double> Integers(const foundation::SearchRange<T>& range) {
    const std::vector<int> whole = WholeRange(range.first.Read(), range.last.Read());
    return std::vector<double>(whole.begin(), whole.end());
}

// A money range as pips: from its first multiple of a pip's money, one pip's
// money at a time, while not above its largest amount (tried when a step
// lands on it). None where a pip has no money value: the walk would not end.
std::vector<double> MoneySteps(const foundation::SearchRange<double>& range, double pipMoney) {
    std::vector<double> pips;
    if (!std::isfinite(pipMoney) || pipMoney <= 0.0) {
        return pips;
    }
    const double last = range.last.Read();
    for (double money = pipMoney * range.first.Read();
         money <= last && pips.size() < static_cast<std::size_t>(kMaxSearchCandidates); money += pipMoney) {
        pips.push_back(money / pipMoney);
        if (money + pipMoney == money) {
            break;  // too large for a pip's money to count
        }
    }
    return pips;
}

Candidates CandidatesOf(QuickSearch which, const Auto_Pilot_Strategy& s, double pipMoney) {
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
            } else if (s.stopStyle == kStopMoney) {
                c.outer = MoneySteps(foundation::kStopDollarsRange, pipMoney);
            } else {
                c.outer = Integers(foundation::kStopPipsRange);
            }
            c.setOuter = [](Auto_Pilot_Strategy& t, double v) { t.stopAmount = v; };
            break;
        case QuickSearch::Limit:
            c.outer = s.limitInPips ? Integers(foundation::kLimitPipsRange)
                                    : MoneySteps(foundation::kLimitDollarsRange, pipMoney);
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

// Whether the best value of a search's (outer) field stands as its result: a
// whole number below 0, or an amount not above -1, counts as none, and the
// current values stay.
bool IsResult(QuickSearch which, double outer) {
    return which == QuickSearch::Stop || which == QuickSearch::Limit ? outer > -1.0 : outer >= 0.0;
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
    const Candidates candidates =
        CandidatesOf(which, current, prepared.terms.PriceToMoney(prepared.terms.pip));
    const int total = static_cast<int>(std::min<long long>(candidates.Count(), kMaxSearchCandidates));
    Auto_Pilot_Strategy trial = current;
    double bestOuter = 0.0;
    for (const double outer : candidates.outer) {
        candidates.setOuter(trial, outer);
        const std::size_t inners = candidates.InnerCount();
        for (std::size_t k = 0; k < inners && outcome.tried < total; ++k) {
            if (stop.stop_requested()) {
                outcome.cancelled = true;
                outcome.found = false;
                return outcome;
            }
            if (candidates.setInner) {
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
                bestOuter = outer;
            }
            if (progress) {
                progress(outcome.tried, total);
            }
        }
    }
    outcome.found = outcome.found && IsResult(which, bestOuter);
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
