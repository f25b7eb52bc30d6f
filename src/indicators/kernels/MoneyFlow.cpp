/*
 * Computes volume-based indicators, each resuming at the start index its rows helper returns and
 * filling only the bars from there on. ChaikinMoneyFlow first refreshes the caller's scratch
 * money-flow volumes through MoneyFlowVolume, then divides window sums of those by window sums of
 * volume. MoneyFlowIndex runs in three passes: it appends rows of typical prices, lets SlidingSums
 * fill each row's index from up and down sums, then marks crossings by comparing each row with the
 * one before.
 */
#include "indicators/kernels/MoneyFlow.h"

#include <algorithm>
#include <array>

#include "indicators/kernels/WindowScan.h"

namespace indicators {

namespace {

// Inline in the loop that fills the rows: a call there keeps the previous
// price in memory.
inline double TypicalPrice(const PriceColumns& px, std::size_t i) {
    // Example: high 12, low 9, close 12 gives 33 / 3 = 11.
    return (px.high[i] + px.low[i] + px.close[i]) / 3;
}

// The window holds the last n bars ending at i, clipped at bar 0: i = 6, n = 5 gives bars 2 to 6;
// i = 2 gives bars 0 to 2.
std::size_t WindowStart(std::size_t i, int period) {
    const auto n = static_cast<std::size_t>(period);
    return i + 1 > n ? i + 1 - n : 0;
}

}  // namespace

double BarVolume(const PriceRecord& bar, bool daily) {
    return static_cast<double>(daily ? bar.GetVolume() : bar.GetIntradayVolume());
}

void MoneyFlowVolume(const IndicatorCalc& calc, Bars bars, bool daily, std::vector<double>& flowVolumes) {
    const PriceColumns px = calc.Columns(bars);
    const double* volumes = bars.Volumes(daily);
    const std::size_t start = BeginRows(flowVolumes, bars.size());
    for (std::size_t i = start; i < bars.size(); ++i) {
        const BarPrices p = px.At(i);
        const double range = p.high - p.low;
        // Example: H 10, L 6, C 9 gives pressure 3 - 1 = 2 and range 4, so the flow is 2 / 4 = 0.5
        // of the bar's volume.
        const double pressure = (p.close - p.low) - (p.high - p.close);
        const double volume = volumes[i];
        if (range != 0) {
            flowVolumes[i] = pressure / range * volume;
        } else if (i == 0) {
            flowVolumes[i] = pressure * volume;
        } else {
            // Reads the row before, so rows below start must already hold their values.
            flowVolumes[i] = flowVolumes[i - 1];
        }
    }
}

void ChaikinMoneyFlow(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int period,
                      SignalCell cell, bool daily, Signals signals, std::vector<double>& flowVolumes) {
    const int n = AtLeastOne(period);
    const std::size_t start = BeginRows(values, bars.size());
    // Windows of rows from start reach back up to period - 1 bars before it, so the flow volumes
    // must be current before the sums below.
    MoneyFlowVolume(calc, bars, daily, flowVolumes);
    const double* volumes = bars.Volumes(daily);
    for (std::size_t i = start; i < bars.size(); ++i) {
        double flow = 0.0;
        double volume = 0.0;
        // Each row re-sums its whole window, so the cost is about period additions per bar.
        for (std::size_t j = WindowStart(i, n); j <= i; ++j) {
            flow += flowVolumes[j];
            volume += volumes[j];
        }
        values[i] = volume == 0 ? 0.0 : flow / volume;

        Signal signal = Signal::kNone;
        // Crossings are strict on both sides: a run of -1, 0, 1 never holds a negative next to a
        // positive, so it gives no mark.
        if (i > 0 && values[i] > 0 && values[i - 1] < 0) {
            signal = Signal::kBuy;
        } else if (i > 0 && values[i] < 0 && values[i - 1] > 0) {
            signal = Signal::kSell;
        }
        MarkSignal(signals, i, SignalBit::kCmf, cell, signal);
    }
}

void OnBalanceVolume(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, bool daily) {
    const PriceColumns px = calc.Columns(bars);
    std::size_t start = BeginRows(values, bars.size());
    if (start >= bars.size()) {
        return;
    }
    const double* volumes = bars.Volumes(daily);
    if (start == 0) {
        values[0] = volumes[0];
        start = 1;
    }
    for (std::size_t i = start; i < bars.size(); ++i) {
        const double previousClose = px.close[i - 1];
        const double close = px.close[i];
        const double volume = volumes[i];
        // Equal closes leave the total unchanged.
        if (previousClose < close) {
            values[i] = values[i - 1] + volume;
        } else if (previousClose > close) {
            values[i] = values[i - 1] - volume;
        } else {
            values[i] = values[i - 1];
        }
    }
}

void MoneyFlowIndex(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows3>& rows, int period,
                    double threshold1, double threshold2, SignalCell cell, Signals signals) {
    const PriceColumns px = calc.Columns(bars);
    const std::size_t count = bars.size();
    // The rows are appended as computed, so each is written once instead of
    // cleared first.
    const std::size_t start = BeginAppend(rows, count);
    // Seeds the previous typical price from the last filled bar, so the first appended row on a
    // resume compares against real data.
    double previous = start > 0 ? TypicalPrice(px, start - 1) : 0.0;
    for (std::size_t i = start; i < count; ++i) {
        const double typical = TypicalPrice(px, i);
        // Column 0 is a placeholder that SlidingSums fills below; bar 0's previous price is its
        // own, so it counts as not falling.
        AppendWithinRoom(rows, {0.0, i == 0 ? typical : previous, typical});
        previous = typical;
    }
    // The typical prices of the window that did not fall (previous <=
    // typical), and of those that did.
    auto flows = [&rows](std::size_t k, std::size_t) {
        const IndicatorRows3& row = rows[k];
        // An unchanged typical price counts on the up side, because the test uses <=.
        const bool rising = row[1] <= row[2];
        return std::array<double, 2>{rising ? row[2] : 0.0, rising ? 0.0 : row[2]};
    };
    SlidingSums<2>(static_cast<std::size_t>(AtLeastOne(period)), start, count, flows,
                   [&](std::size_t i, const std::array<double, 2>& sums, std::size_t) {
                       const double up = sums[0];
                       const double down = sums[1];
                       if (down != 0) {
                           // Example: up 30 and down 10 give 100 - 100 / (3 + 1) = 75.
                           rows[i][0] = 100 - 100 / (up / down + 1);
                       } else {
                           rows[i][0] = up == 0 ? 50.0 : 100.0;
                       }
                   });
    MarkRows(signals, start, count, SignalBit::kMfi, cell, [&](std::size_t i) {
        const double before = rows[i - 1][0];
        const double now = rows[i][0];
        // A row that sits exactly on threshold2 and then rises above it counts as crossing up;
        // likewise a row on threshold1 that then falls below it counts as crossing down.
        if (before <= threshold2 && now > threshold2) {
            return Signal::kBuy;
        }
        if (before >= threshold1 && now < threshold1) {
            return Signal::kSell;
        }
        return Signal::kNone;
    });
}

}  // namespace indicators
