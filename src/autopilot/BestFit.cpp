/*
 * Searches the parameter values of the overlay that a strategy's system, or its conditional
 * system, trades on for the highest quick back-test balance. CombinationsOf lists the candidate
 * combinations in nested order, capped at kMaxSearchCandidates. Overlay writes one combination
 * into the chart's drawn data and recomputes the indicator. RunBestFit then refreshes only the
 * signal columns of the prepared bars and reruns QuickBalance on them. Because each Write changes
 * the chart itself, a run that reaches its loop ends by writing back either the best combination
 * or the starting values.
 */
#include "autopilot/BestFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "autopilot/Auto_Pilot_System.h"
#include "autopilot/TradingSystems.h"
#include "chart/CChart.h"
#include "foundation/StrategySettings.h"
#include "marketdata/DrawnData.h"

namespace autopilot {

namespace {

// One searched indicator parameter: its id in the overlay, and whether it is read and written as a
// double or as an int.
struct Parameter {
    int id;
    bool isDouble;
};

// The searched parameters of one overlay and their combinations, in the
// nested order of the search.
struct Combinations {
    std::vector<Parameter> parameters;
    // Each inner vector holds one value per entry of parameters, in the same order, so
    // Overlay::Write can pair them by index.
    std::vector<std::vector<double>> values;

    // The nested loops test this before each push, so they never grow values beyond the cap.
    bool Full() const { return values.size() >= static_cast<std::size_t>(kMaxSearchCandidates); }
};

// Yields values from first upward by step while they stay at or below last, at most
// kMaxSearchCandidates of them; 1.0 to 2.0 by 0.5 gives 1.0, 1.5 and 2.0. A zero, negative or NaN
// step fails the test and gives an empty list, as does a first above last.
std::vector<double> Steps(double first, double last, double step) {
    std::vector<double> values;
    if (!(step > 0.0)) {
        return values;
    }
    // A running sum, as the ranges are stated: 2.0 + 20 x 0.1 passes 4.0.
    for (double v = first; v <= last && values.size() < static_cast<std::size_t>(kMaxSearchCandidates);
         v += step) {
        values.push_back(v);
        // Once v is so large that adding step leaves it unchanged, every further pass would push
        // the same value until the cap.
        if (v + step == v) {
            break;  // too large for the step to count
        }
    }
    return values;
}

// A system without a case here gets empty parameters, which RunBestFit treats as nothing to
// search.
Combinations CombinationsOf(int system, TRAPI::DrawnData& series, std::uint32_t chartId) {
    Combinations c;
    switch (system) {
        case 0:  // ADV: the second period always above the first
            c.parameters = {{0, false}, {1, false}};
            for (const int a : WholeRange(foundation::kAdvFirstPeriodRange)) {
                // The inner range starts one above the current first period, so a pair with b at
                // or below a is never generated.
                for (const int b : WholeRange(a + 1.0, foundation::kAdvSecondPeriodRange.last.Read())) {
                    if (c.Full()) {
                        return c;
                    }
                    c.values.push_back({static_cast<double>(a), static_cast<double>(b)});
                }
            }
            break;
        case 1:  // TRV: the sensitivity 100 - n, at least 1
            c.parameters = {{0, false}};
            for (const int n : WholeRange(foundation::kTrvSensitivityRange)) {
                // Maps each n to 100 - n, held at least 1: n = 30 gives 70, and n = 120 gives 1.
                // Description shows this parameter as 100 minus the stored value.
                c.values.push_back(
                    {std::clamp(100.0 - n, 1.0, static_cast<double>(std::numeric_limits<int>::max()))});
            }
            break;
        case 2: {  // ZZ: within the overlay's own bounds
            c.parameters = {{0, true}};
            // The bounds are the overlay's own parameters 2 (lower) and 1 (upper), read before any
            // Write changes them.
            const double lower = series.IndicatorDouble(chartId, 35, kPricePane, kOverlaySlot, true, 2, 0.0);
            const double upper = series.IndicatorDouble(chartId, 35, kPricePane, kOverlaySlot, true, 1, 0.0);
            // Steps caps the count itself, so this case needs no Full test.
            for (const double v : Steps(lower, upper, foundation::kZigZagStepSetting.Read())) {
                c.values.push_back({v});
            }
            break;
        }
        case 4: {  // PSAR
            c.parameters = {{1, false}, {2, false}, {3, false}};
            // The inner ranges are built once, outside the loops, instead of on each outer pass.
            const std::vector<int> additional = WholeRange(foundation::kPsarAdditionalRange);
            const std::vector<int> limits = WholeRange(foundation::kPsarLimitRange, 50);
            for (const int a : WholeRange(foundation::kPsarInitialRange)) {
                for (const int b : additional) {
                    for (const int l : limits) {
                        if (c.Full()) {
                            return c;
                        }
                        c.values.push_back(
                            {static_cast<double>(a), static_cast<double>(b), static_cast<double>(l)});
                    }
                }
            }
            break;
        }
        case 23: {  // the two averages' periods
            c.parameters = {{12, false}, {13, false}};
            const std::vector<int> seconds = WholeRange(foundation::kMaSecondPeriodRange);
            for (const int a : WholeRange(foundation::kMaFirstPeriodRange)) {
                for (const int b : seconds) {
                    if (c.Full()) {
                        return c;
                    }
                    c.values.push_back({static_cast<double>(a), static_cast<double>(b)});
                }
            }
            break;
        }
        case 25: {  // ATR stop: period and factor
            c.parameters = {{0, false}, {0, true}};
            // The factor runs in fixed steps of 0.1 between the stored first and last values, and
            // is paired with every whole period.
            const std::vector<double> factors = Steps(foundation::kAtrStopFactorRange.first.Read(),
                                                      foundation::kAtrStopFactorRange.last.Read(), 0.1);
            for (const int p : WholeRange(foundation::kAtrStopPeriodRange)) {
                for (const double f : factors) {
                    if (c.Full()) {
                        return c;
                    }
                    c.values.push_back({static_cast<double>(p), f});
                }
            }
            break;
        }
        default:
            break;
    }
    return c;
}

// Reads and writes the searched parameters of one system's indicator at the price pane's overlay
// slot, under the type code SystemOf gives.
class Overlay {
public:
    Overlay(TRAPI::DrawnData& series, std::uint32_t chartId, int system)
        : m_series(series), m_chartId(chartId), m_system(system), m_type(SystemOf(system).typeCode) {}

    // Returns the current values in the order of parameters, with int parameters widened to
    // double; RunBestFit keeps them to restore at the end.
    std::vector<double> Read(const std::vector<Parameter>& parameters) {
        std::vector<double> values;
        for (const Parameter& p : parameters) {
            values.push_back(
                p.isDouble
                    ? m_series.IndicatorDouble(m_chartId, m_type, kPricePane, kOverlaySlot, true, p.id, 0.0)
                    : m_series.IndicatorInt(m_chartId, m_type, kPricePane, kOverlaySlot, true, p.id, 0));
        }
        return values;
    }
    // Sets the values and computes the overlay with them.
    void Write(const std::vector<Parameter>& parameters, const std::vector<double>& values) {
        for (std::size_t k = 0; k < parameters.size(); ++k) {
            if (parameters[k].isDouble) {
                m_series.IndicatorDouble(m_chartId, m_type, kPricePane, kOverlaySlot, false, parameters[k].id,
                                         values[k]);
            } else {
                // Int parameters receive the value truncated by the cast; the values generated for
                // them are whole numbers already.
                m_series.IndicatorInt(m_chartId, m_type, kPricePane, kOverlaySlot, false, parameters[k].id,
                                      static_cast<int>(values[k]));
            }
        }
        // The reset comes after every parameter is set, so the recomputation sees the whole
        // combination rather than a mix of old and new values.
        m_series.ResetIndicator(m_chartId, m_type, kPricePane, kOverlaySlot, true);
        for (const int code : SeriesToTouch(m_system)) {
            m_series.IndicatorValue(m_chartId, code, kPricePane, kOverlaySlot, 0);
        }
    }

private:
    TRAPI::DrawnData& m_series;
    std::uint32_t m_chartId;
    int m_system;
    int m_type;
};

}  // namespace

// Returns with ran false when preparation, the chart, its data or a parameter list is missing.
// Systems 5 to 22 return with unsupported set instead, before anything is prepared.
BestFitOutcome RunBestFit(Auto_Pilot_System& engine, int chartId, bool conditional,
                          const SearchProgress& progress, std::stop_token stop) {
    BestFitOutcome outcome;
    const int system = conditional ? engine.Strategy().conditionSystem : engine.Strategy().system;
    if (system >= 5 && system <= 22) {
        outcome.unsupported = true;
        return outcome;
    }
    Auto_Pilot_System::Prepared prepared;
    if (!engine.Prepare(chartId, prepared)) {
        return outcome;
    }
    const std::shared_ptr<CChart> chart = engine.GetChart();
    const std::shared_ptr<TRAPI::DrawnData> series = chart ? chart->GetChartData() : nullptr;
    const auto id = static_cast<std::uint32_t>(chartId);
    if (!series) {
        return outcome;
    }
    const Combinations combinations = CombinationsOf(system, *series, id);
    if (combinations.parameters.empty()) {
        return outcome;
    }
    outcome.ran = true;
    Overlay overlay(*series, id, system);
    // Read before the first Write, so the starting values can be put back after a cancel or when
    // nothing beats them.
    const std::vector<double> start = overlay.Read(combinations.parameters);
    const Auto_Pilot_Strategy strategy = engine.Strategy();
    const std::string zone = prepared.display.displayZone;
    // The best balance starts at the current parameters' balance, so a combination wins only when
    // strictly higher. With 1000 at the start and candidates giving 900, 1200 and 1200, the second
    // is kept and found is set.
    outcome.startBalance = outcome.bestBalance = Auto_Pilot_System::QuickBalance(prepared, strategy, stop);
    const int total = static_cast<int>(combinations.values.size());
    for (const std::vector<double>& values : combinations.values) {
        if (stop.stop_requested()) {
            break;
        }
        overlay.Write(combinations.parameters, values);
        // The overlay's new arrows and lines; the bars are the same.
        BackTestBars fresh = TakeSnapshot(*series, id, strategy, engine.Places(), zone);
        fresh.minutesPerBar = prepared.bars.minutesPerBar;
        // Only the indicator-derived columns are replaced. The price bars and the rest of prepared
        // stay as Prepare built them, so every QuickBalance compares candidates on the same bars.
        prepared.bars.system = std::move(fresh.system);
        prepared.bars.condition = std::move(fresh.condition);
        prepared.bars.trailLine = std::move(fresh.trailLine);
        prepared.bars.trvState = std::move(fresh.trvState);
        const double balance = Auto_Pilot_System::QuickBalance(prepared, strategy, stop);
        // A balance computed while a stop was requested is discarded: it is neither counted in
        // tried nor compared.
        if (stop.stop_requested()) {
            break;
        }
        ++outcome.tried;
        if (balance > outcome.bestBalance) {
            outcome.bestBalance = balance;
            outcome.best = values;
            outcome.found = true;
        }
        if (progress) {
            // Receives the number tried so far and the total number of combinations after each
            // completed candidate.
            progress(outcome.tried, total);
        }
    }
    outcome.cancelled = stop.stop_requested();
    // A cancelled run keeps no best, so the write below restores the starting values.
    if (outcome.cancelled) {
        outcome.found = false;
    }
    overlay.Write(combinations.parameters, outcome.found ? outcome.best : start);
    // Called on every path that reached the loop, because the overlay's parameters were rewritten.
    engine.InvalidateResults(false);
    return outcome;
}

}  // namespace autopilot
