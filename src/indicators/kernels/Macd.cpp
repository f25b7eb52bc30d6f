#include "indicators/kernels/Macd.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace indicators {
namespace {

double Smooth(double value, double previous, double factor) {
    return (value - previous) * factor + previous;
}

// Population deviation of one column over the band window ending at row i,
// divided by the full period even while fewer rows exist.
double BandDeviation(const std::vector<IndicatorRows12>& rows, std::size_t i, std::size_t column,
                     std::size_t period) {
    const std::size_t first = i + 1 >= period ? i + 1 - period : 0;
    double sum = 0.0;
    for (std::size_t k = first; k <= i; ++k) {
        sum += rows[k][column];
    }
    const double mean = sum / static_cast<double>(period);
    double variance = 0.0;
    for (std::size_t k = first; k <= i; ++k) {
        const double d = rows[k][column] - mean;
        variance += d * d;
    }
    return std::sqrt(std::fabs(variance / static_cast<double>(period)));
}

// The values of a row a mark compares, picked by the mode: the line, or the
// histogram in histogram mode, with its trigger and bands. Named columns
// only, so that the row the loop carries stays in registers.
struct MarkValues {
    double value;
    double trigger;
    double upper;
    double lower;
};

MarkValues MarkValuesOf(const IndicatorRows12& row, bool histogramMode) {
    using C = MacdColumn;
    if (histogramMode) {
        return {row[C::kHistogram], row[C::kSmoothedHistogram], row[C::kHistogramUpper],
                row[C::kHistogramLower]};
    }
    return {row[C::kLine], row[C::kTrigger], row[C::kLineUpper], row[C::kLineLower]};
}

Signal MacdMark(const MarkValues& prev, const MarkValues& row, bool triggerShown, bool bandsShown) {
    if (bandsShown) {
        if (prev.value < prev.upper && row.value > row.upper) {
            return Signal::kBuy;
        }
        if (prev.value > prev.lower && row.value < row.lower) {
            return Signal::kSell;
        }
        return Signal::kNone;
    }
    if (triggerShown) {
        if (prev.trigger >= prev.value && row.trigger < row.value && row.trigger < 0) {
            return Signal::kBuy;
        }
        if (prev.trigger <= prev.value && row.trigger > row.value && row.trigger > 0) {
            return Signal::kSell;
        }
        return Signal::kNone;
    }
    if (row.value > 0 && prev.value < 0) {
        return Signal::kBuy;
    }
    if (row.value < 0 && prev.value > 0) {
        return Signal::kSell;
    }
    return Signal::kNone;
}

double PpoPrice(const PriceColumns& px, std::size_t i, int price) {
    switch (price) {
        case 0:
            return px.open[i];
        case 1:
            return px.high[i];
        case 2:
            return px.low[i];
        default:
            return px.close[i];
    }
}

double Factor(int period) {
    return 2.0 / (AtLeastOne(period) + 1);
}

}  // namespace

void MACD(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows12>& rows, int fastPeriod,
          int slowPeriod, int triggerPeriod, bool histogramMode, bool triggerShown, bool bandsShown,
          int bandPeriod, double bandWidth, SignalCell cell, Signals signals) {
    using C = MacdColumn;
    const PriceColumns px = calc.Columns(bars);
    const std::size_t count = bars.size();
    const std::size_t start = BeginAppend(rows, count);
    const double af = Factor(fastPeriod), as = Factor(slowPeriod), at = Factor(triggerPeriod);
    const double ab = Factor(bandPeriod);
    const std::size_t bandBars = static_cast<std::size_t>(AtLeastOne(bandPeriod));
    // The averages carry on in locals, not through the row just stored, and
    // so does what the marks compare: each row's mark is decided as the row
    // is computed, and the block's marking loop reads no row back.
    IndicatorRows12 last{};
    // What the marks compare of the row before. Only its value and trigger
    // are carried: carried, its bands would sit in memory across the
    // deviations' calls, so the bands path reads them back from its row.
    MarkValues before{};
    if (start > 0) {
        last = rows[start - 1];
        before = MarkValuesOf(last, histogramMode);
    }
    std::array<Signal, kMarkBlock> marks;
    const bool marking = !signals.empty();
    for (std::size_t from = start; from < count; from += kMarkBlock) {
        const std::size_t to = std::min(from + kMarkBlock, count);
        for (std::size_t i = from; i < to; ++i) {
            const double close = px.close[i];
            IndicatorRows12 row{};
            if (i == 0) {
                row[C::kFast] = close;
                row[C::kSlow] = close;
            } else {
                row[C::kFast] = Smooth(close, last[C::kFast], af);
                row[C::kSlow] = Smooth(close, last[C::kSlow], as);
                row[C::kLine] = row[C::kFast] - row[C::kSlow];
                row[C::kTrigger] = Smooth(row[C::kLine], last[C::kTrigger], at);
                row[C::kHistogram] = row[C::kLine] - row[C::kTrigger];
                row[C::kSmoothedHistogram] = Smooth(row[C::kHistogram], last[C::kSmoothedHistogram], at);
            }
            last = row;
            AppendWithinRoom(rows, row);
            MarkValues now = MarkValuesOf(row, histogramMode);
            MarkValues prev{before.value, before.trigger, 0.0, 0.0};
            if (bandsShown) {
                // The deviations' windows end at this row.
                IndicatorRows12& banded = rows[i];
                banded[C::kLineMiddle] =
                    i == 0 ? banded[C::kLine] : Smooth(banded[C::kLine], rows[i - 1][C::kLineMiddle], ab);
                banded[C::kHistogramMiddle] =
                    i == 0 ? banded[C::kHistogram]
                           : Smooth(banded[C::kHistogram], rows[i - 1][C::kHistogramMiddle], ab);
                const double lineDeviation = bandWidth * BandDeviation(rows, i, C::kLine, bandBars);
                const double histogramDeviation = bandWidth * BandDeviation(rows, i, C::kHistogram, bandBars);
                banded[C::kLineUpper] = banded[C::kLineMiddle] + lineDeviation;
                banded[C::kLineLower] = banded[C::kLineMiddle] - lineDeviation;
                banded[C::kHistogramUpper] = banded[C::kHistogramMiddle] + histogramDeviation;
                banded[C::kHistogramLower] = banded[C::kHistogramMiddle] - histogramDeviation;
                now = MarkValuesOf(banded, histogramMode);
                if (i > 0) {
                    prev = MarkValuesOf(rows[i - 1], histogramMode);
                }
            }
            // Bar 0's, decided from no row before, is never asked for.
            if (marking) {
                marks[i - from] = MacdMark(prev, now, triggerShown, bandsShown);
            }
            before = now;
        }
        MarkRows(signals, from, to, SignalBit::kMacd, cell, [&](std::size_t i) { return marks[i - from]; });
    }
}

void PPO(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int fastPeriod,
         int slowPeriod, int triggerPeriod, int price, SignalCell cell, Signals signals,
         std::vector<double>& fast, std::vector<double>& slow) {
    const PriceColumns px = calc.Columns(bars);
    const std::size_t count = bars.size();
    std::size_t start = BeginAppend(rows, count);
    ResizeRows(fast, count);
    ResizeRows(slow, count);
    if (start >= count) {
        return;
    }
    const double af = ToSingle(Factor(fastPeriod));
    const double as = ToSingle(Factor(slowPeriod));
    const double at = ToSingle(Factor(triggerPeriod));
    if (start == 0) {
        fast[0] = slow[0] = PpoPrice(px, 0, price);
        rows.push_back({0.0, 0.0});
        MarkSignal(signals, 0, SignalBit::kPpo, cell, Signal::kNone);
        start = 1;
    }
    IndicatorRows2 prev = rows[start - 1];
    for (std::size_t i = start; i < count; ++i) {
        const double p = PpoPrice(px, i, price);
        fast[i] = ToSingle(af * p + (1 - af) * fast[i - 1]);
        slow[i] = ToSingle(as * p + (1 - as) * slow[i - 1]);
        const double oscillator = fast[i] == 0.0 ? 0.0 : (fast[i] - slow[i]) / fast[i] * 100;
        const double trigger = ToSingle(at * oscillator + (1 - at) * prev[1]);
        Signal signal = Signal::kNone;
        if (prev[1] >= prev[0] && trigger < oscillator) {
            signal = Signal::kBuy;
        } else if (prev[1] <= prev[0] && trigger > oscillator) {
            signal = Signal::kSell;
        }
        prev = {oscillator, trigger};
        rows.push_back(prev);
        MarkSignal(signals, i, SignalBit::kPpo, cell, signal);
    }
}

}  // namespace indicators
