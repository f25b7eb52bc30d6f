/*
 * Computes three indicators from exponential averages: TRIX, a volume oscillator and a fan of
 * eight close averages. Each continues from the rows a previous call left. TRIX appends new rows
 * after seeding bar 0 with the first close. The oscillator writes into rows sized to the bar
 * count, along with its two scratch averages. Rainbow resizes its rows and recomputes from the
 * last stored one. TRIX and the oscillator round their constants and averages to single precision
 * and mark each bar through SignalCross, which compares a line and its signal line on two
 * consecutive bars.
 */
#include "indicators/kernels/Trix.h"

#include "indicators/kernels/MoneyFlow.h"

namespace indicators {

namespace {

// Buy where the line rises through its signal line, sell where it falls
// through it.
Signal SignalCross(double line, double previousLine, double signal, double previousSignal) {
    // Equality on the previous bar counts as below, so a line that touched its signal line and
    // then rose above it still buys.
    if (previousSignal >= previousLine && signal < line) {
        return Signal::kBuy;
    }
    if (previousSignal <= previousLine && signal > line) {
        return Signal::kSell;
    }
    return Signal::kNone;
}

}  // namespace

void TRIX(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows5>& rows, int period,
          int triggerPeriod, int arrowMode, SignalCell cell, Signals signals) {
    const PriceColumns px = calc.Columns(bars);
    // With period 9, a = 2 / 10 = 0.2; AtLeastOne keeps the divisor at 2 or more.
    const double a = ToSingle(2.0 / (AtLeastOne(period) + 1));
    const double at = ToSingle(2.0 / (AtLeastOne(triggerPeriod) + 1));
    // Rows are appended (their lines 0 and 1 from zero), not cleared first.
    std::size_t start = BeginAppend(rows, bars.size());
    if (start >= bars.size()) {
        return;
    }
    if (start == 0) {
        rows.emplace_back();
    }
    // Rewritten on every call, so bar 0's three averages equal its close even when rows resume.
    const double first = px.close[0];
    rows[0][2] = first;
    rows[0][3] = first;
    rows[0][4] = first;
    if (start == 0) {
        rows[0][0] = 0.0;
        rows[0][1] = 0.0;
        MarkSignal(signals, 0, SignalBit::kTrix, cell, Signal::kNone);
        start = 1;
    }
    // Each line's previous value stays in a register: the three averages and
    // the trigger are chains of single-precision steps, and a read back from
    // the row just written would lengthen every link.
    const IndicatorRows5& seed = rows[start - 1];
    // Copied into locals before the loop, because push_back may reallocate rows and leave seed
    // dangling.
    double line = seed[0], trigger = seed[1], single = seed[2], twice = seed[3], thrice = seed[4];
    for (std::size_t i = start; i < bars.size(); ++i) {
        single = ToSingle(a * px.close[i] + (1 - a) * single);
        twice = ToSingle(a * single + (1 - a) * twice);
        const double third = ToSingle(a * twice + (1 - a) * thrice);
        // Percent change of the third average against the bar before: 100.5 after 100 gives (0.5 /
        // 100.5) x 100 ≈ 0.4975.
        const double trix = third == 0 ? 0.0 : (third - thrice) / third * 100;
        const double nextTrigger = ToSingle(at * trix + (1 - at) * trigger);
        Signal signal = SignalCross(trix, line, nextTrigger, trigger);
        // Mode 0 keeps a buy only where both this and the previous TRIX are below 0, and a sell
        // only where both are above.
        if (arrowMode == 0 && ((signal == Signal::kBuy && !(trix < 0 && line < 0)) ||
                               (signal == Signal::kSell && !(trix > 0 && line > 0)))) {
            signal = Signal::kNone;
        }
        rows.push_back({trix, nextTrigger, single, twice, third});
        MarkSignal(signals, i, SignalBit::kTrix, cell, signal);
        line = trix;
        trigger = nextTrigger;
        thrice = third;
    }
}

void PercentageVolumeOscillator(const IndicatorCalc&, Bars bars, std::vector<IndicatorRows2>& rows,
                                int fastPeriod, int slowPeriod, int signalPeriod, SignalCell cell, bool daily,
                                Signals signals, std::vector<double>& fast, std::vector<double>& slow) {
    const double kf = ToSingle(2.0 / (AtLeastOne(fastPeriod) + 1));
    const double ks = ToSingle(2.0 / (AtLeastOne(slowPeriod) + 1));
    const double kg = ToSingle(2.0 / (AtLeastOne(signalPeriod) + 1));
    std::size_t start = BeginRows(rows, bars.size());
    ResizeRows(fast, bars.size());
    ResizeRows(slow, bars.size());
    if (start >= bars.size()) {
        return;
    }
    if (start == 0) {
        // Bar 0 has no bar before it, so its signal line starts equal to its oscillator and it is
        // never marked.
        rows[0][1] = rows[0][0];
        MarkSignal(signals, 0, SignalBit::kPvo, cell, Signal::kNone);
        start = 1;
    }
    const double* volumes = bars.Volumes(daily);
    for (std::size_t i = start; i < bars.size(); ++i) {
        const double volume = volumes[i];
        fast[i] = ToSingle(kf * volume + (1 - kf) * fast[i - 1]);
        slow[i] = ToSingle(ks * volume + (1 - ks) * slow[i - 1]);
        // With fast 120 and slow 100 the oscillator is (20 / 120) x 100 ≈ 16.67.
        const double oscillator = fast[i] == 0 ? 0.0 : (fast[i] - slow[i]) / fast[i] * 100;
        rows[i][0] = oscillator;
        rows[i][1] = ToSingle(kg * oscillator + (1 - kg) * rows[i - 1][1]);
        MarkSignal(signals, i, SignalBit::kPvo, cell,
                   SignalCross(oscillator, rows[i - 1][0], rows[i][1], rows[i - 1][1]));
    }
}

void Rainbow(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows8>& rows, int basePeriod,
             int step, bool additive) {
    const PriceColumns px = calc.Columns(bars);
    // Periods in double: a geometric progression outgrows an int quickly.
    IndicatorRows8 smoothing{};
    double periodLength = AtLeastOne(basePeriod);
    for (std::size_t k = 0; k < smoothing.size(); ++k) {
        // With base 10 and step 2, additive periods run 10, 12, ..., 24, and multiplied ones 10,
        // 20, ..., 1280. A period below 1 (step 0 multiplied, or a negative step) smooths with 2 /
        // 2 = 1, so the average follows the close exactly.
        smoothing[k] = 2.0 / ((periodLength < 1 ? 1.0 : periodLength) + 1);
        periodLength = additive ? periodLength + step : periodLength * step;
    }
    const std::size_t filled = rows.size();
    ResizeRows(rows, bars.size());
    if (bars.empty()) {
        return;
    }
    rows[0].fill(px.close[0]);
    // Restarts at the last stored row rather than after it, so that row is recomputed from the
    // current bars; row 0 is reset to the close on every call.
    for (std::size_t i = filled > 1 ? filled - 1 : 1; i < bars.size(); ++i) {
        const double close = px.close[i];
        for (std::size_t k = 0; k < smoothing.size(); ++k) {
            rows[i][k] = rows[i - 1][k] + (close - rows[i - 1][k]) * smoothing[k];
        }
    }
}

}  // namespace indicators
