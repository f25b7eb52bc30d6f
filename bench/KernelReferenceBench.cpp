// Each kernel family over one million bars beside a plain reference loop of
// the same indicator over packed arrays, in the textbook streaming form
// (running sums, Wilder smoothing, a monotonic queue for window extremes).
// Both report ns_per_bar; the kernel runs as after a freeing reset: its row
// vectors emptied (their storage kept) and every row computed and marked.
// Kernels that mark signals run a second time unmarked (argument 0), which
// shows what the marks cost apart from the computation; the kernels whose
// values a kept recurrence decides (the simple and exponential averages, the
// momentum's average, the stop and reverse, the Bollinger bands' simple
// middle) also have that recurrence over packed arrays beside them, the
// least their results allow; the MACD has the rows it must keep beside it,
// and the Williams A/D its reference marking as it does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include "bench/MillionBars.h"
#include "indicators/kernels/AverageTrueRange.h"
#include "indicators/kernels/Bollinger.h"
#include "indicators/kernels/DirectionalMovement.h"
#include "indicators/kernels/HistoricVolatility.h"
#include "indicators/kernels/Macd.h"
#include "indicators/kernels/MoneyFlow.h"
#include "indicators/kernels/MovingAverages.h"
#include "indicators/kernels/ParabolicSar.h"
#include "indicators/kernels/RangeOscillators.h"
#include "indicators/kernels/RateOfChange.h"
#include "indicators/kernels/RelativeStrength.h"
#include "indicators/kernels/UltimateOscillator.h"

namespace {

using namespace indicators;

using bench_support::kMillion;
using bench_support::MillionBars;

void ReportPerBar(benchmark::State& state) {
    state.counters["ns_per_bar"] =
        benchmark::Counter(static_cast<double>(kMillion) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The packed arrays the reference loops read.
struct Packed {
    std::vector<double> high, low, close, volume;
};

const Packed& PackedBars() {
    static const Packed packed = [] {
        Packed p;
        for (const PriceRecord& bar : MillionBars()) {
            p.high.push_back(bar.GetField(PriceField::kTradeHigh));
            p.low.push_back(bar.GetField(PriceField::kTradeLow));
            p.close.push_back(bar.GetField(PriceField::kTradeClose));
            p.volume.push_back(static_cast<double>(bar.GetVolume()));
        }
        return p;
    }();
    return packed;
}

// The series' signal columns, a row per bar, as a series keeps them, shared
// by every kernel run.
Signals SeriesSignals() {
    static SignalColumns columns(kMillion);
    return Signals(columns);
}

// Runs a kernel from bar 0 each iteration, its results kept between
// iterations as an indicator object keeps them and cleared before each pass.
// Unmarked, the kernel is handed no signal columns.
template <class State, class Clear, class Compute>
void KernelPass(benchmark::State& state, bool marked, Clear clear, Compute compute) {
    static const Bars bars = MillionBars();
    const Signals signals = marked ? SeriesSignals() : Signals();
    State rows;
    clear(rows);
    compute(bars, rows, signals);  // first touch of the rows and columns, outside the timing
    for (auto _ : state) {
        clear(rows);
        compute(bars, rows, signals);
        benchmark::ClobberMemory();
    }
    ReportPerBar(state);
    state.SetLabel("goal <= 1.5 x its reference");
}

template <class Reference>
void ReferencePass(benchmark::State& state, Reference reference) {
    const Packed& p = PackedBars();
    std::vector<double> out(kMillion), out2(kMillion), out3(kMillion);
    // The results escape, or a compiler may drop the loops that fill them.
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(out2.data());
    benchmark::DoNotOptimize(out3.data());
    for (auto _ : state) {
        reference(p, out, out2, out3);
        benchmark::ClobberMemory();
    }
    ReportPerBar(state);
}

// A marking kernel's benchmark argument: 1 marks the series' columns, 0
// marks nothing.
bool Marked(const benchmark::State& state) {
    return state.range(0) == 1;
}

template <class T>
void ClearVector(std::vector<T>& rows) {
    rows.clear();
}

// Monotonic queues of window indexes for the highest high and lowest low of
// the last n bars ending at i.
struct WindowQueues {
    std::deque<std::size_t> highs, lows;
    void Push(const Packed& p, std::size_t i, std::size_t n) {
        while (!highs.empty() && p.high[highs.back()] <= p.high[i]) {
            highs.pop_back();
        }
        highs.push_back(i);
        while (!lows.empty() && p.low[lows.back()] >= p.low[i]) {
            lows.pop_back();
        }
        lows.push_back(i);
        if (highs.front() + n <= i) {
            highs.pop_front();
        }
        if (lows.front() + n <= i) {
            lows.pop_front();
        }
    }
    double Highest(const Packed& p) const { return p.high[highs.front()]; }
    double Lowest(const Packed& p) const { return p.low[lows.front()]; }
};

using Out = std::vector<double>;

// --- Simple moving average, 20 closes.
void BM_SmaKernel(benchmark::State& state) {
    KernelPass<Out>(state, false, ClearVector<double>, [](Bars b, Out& out, Signals) {
        MovingAverage({}, b, out, 20, MovingAverageType::kSimple, PriceSource::kClose);
    });
}
void BM_SmaReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& out, Out&, Out&) {
        const std::size_t n = 20;
        double sum = 0.0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            sum += p.close[i];
            if (i >= n) {
                sum -= p.close[i - n];
            }
            out[i] = sum / n;
        }
    });
}
// The recurrence the kernel keeps, (previous x n - oldest + newest) / n: a
// division in every link of the chain, where the running sum has an add.
void BM_SmaRecurrence(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& out, Out&, Out&) {
        const std::size_t n = 20;
        double average = 0.0;
        for (std::size_t i = n; i < kMillion; ++i) {
            average = (average * n - p.close[i - n] + p.close[i]) / n;
            out[i] = average;
        }
    });
}
BENCHMARK(BM_SmaKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmaReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmaRecurrence)->Unit(benchmark::kMillisecond);

// --- Weighted moving average, 20 closes.
void BM_WmaKernel(benchmark::State& state) {
    KernelPass<Out>(state, false, ClearVector<double>, [](Bars b, Out& out, Signals) {
        MovingAverage({}, b, out, 20, MovingAverageType::kWeighted, PriceSource::kClose);
    });
}
void BM_WmaReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& out, Out&, Out&) {
        const std::size_t n = 20;
        const double divisor = n * (n + 1) / 2.0;
        double sum = 0.0, weighted = 0.0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            weighted += n * p.close[i] - sum;
            sum += p.close[i];
            if (i >= n) {
                sum -= p.close[i - n];
            }
            out[i] = weighted / divisor;
        }
    });
}
BENCHMARK(BM_WmaKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WmaReference)->Unit(benchmark::kMillisecond);

// --- Exponential moving average, 20 closes.
void BM_EmaKernel(benchmark::State& state) {
    KernelPass<Out>(state, false, ClearVector<double>, [](Bars b, Out& out, Signals) {
        MovingAverage({}, b, out, 20, MovingAverageType::kExponential, PriceSource::kClose);
    });
}
void BM_EmaReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& out, Out&, Out&) {
        const double a = 2.0 / 21;
        double ema = p.close[0];
        for (std::size_t i = 0; i < kMillion; ++i) {
            ema = a * p.close[i] + (1 - a) * ema;
            out[i] = ema;
        }
    });
}
// The kept recurrence: each step rounded to single precision, two
// conversions in every link of the chain.
void BM_EmaRecurrence(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& out, Out&, Out&) {
        const double a = 2.0 / 21;
        double ema = p.close[0];
        for (std::size_t i = 1; i < kMillion; ++i) {
            ema = ToSingle(p.close[i] * a + (1 - a) * ema);
            out[i] = ema;
        }
    });
}
BENCHMARK(BM_EmaKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmaReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmaRecurrence)->Unit(benchmark::kMillisecond);

// --- Bollinger bands, 20 closes, 2 deviations.
void BM_BollingerKernel(benchmark::State& state) {
    KernelPass<std::vector<IndicatorRows3>>(state, false, ClearVector<IndicatorRows3>,
                                            [](Bars b, std::vector<IndicatorRows3>& rows, Signals) {
                                                BollingerBands({}, b, rows, 20, 0, 3, 200);
                                            });
}
void BM_BollingerReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& upper, Out& middle, Out& lower) {
        const std::size_t n = 20;
        double sum = 0.0, squares = 0.0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            sum += p.close[i];
            squares += p.close[i] * p.close[i];
            if (i >= n) {
                sum -= p.close[i - n];
                squares -= p.close[i - n] * p.close[i - n];
            }
            const double mean = sum / n;
            const double sd = std::sqrt(std::max(0.0, squares / n - mean * mean));
            middle[i] = mean;
            upper[i] = mean + 2 * sd;
            lower[i] = mean - 2 * sd;
        }
    });
}
// The middle band the kernel keeps is the simple average's recurrence, a
// division in every link of the chain; the deviation from running sums.
void BM_BollingerRecurrence(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& upper, Out& middle, Out& lower) {
        const std::size_t n = 20;
        double mean = 0.0, sum = 0.0, squares = 0.0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            sum += p.close[i];
            squares += p.close[i] * p.close[i];
            if (i >= n) {
                sum -= p.close[i - n];
                squares -= p.close[i - n] * p.close[i - n];
                mean = (mean * n - p.close[i - n] + p.close[i]) / n;
            } else {
                mean = sum / n;
            }
            const double sd = std::sqrt(std::max(0.0, squares / n - mean * mean));
            middle[i] = mean;
            upper[i] = mean + 2 * sd;
            lower[i] = mean - 2 * sd;
        }
    });
}
BENCHMARK(BM_BollingerKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BollingerReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BollingerRecurrence)->Unit(benchmark::kMillisecond);

// --- Average true range, 14 bars, Wilder's smoothing.
void BM_AtrKernel(benchmark::State& state) {
    KernelPass<Out>(state, false, ClearVector<double>,
                    [](Bars b, Out& out, Signals) { ATR({}, b, out, 14, 1); });
}
void BM_AtrReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& out, Out&, Out&) {
        const double n = 14;
        double atr = p.high[0] - p.low[0];
        out[0] = atr;
        for (std::size_t i = 1; i < kMillion; ++i) {
            const double previous = p.close[i - 1];
            const double range = std::max(
                {p.high[i] - p.low[i], std::fabs(p.high[i] - previous), std::fabs(p.low[i] - previous)});
            atr = ((n - 1) * atr + range) / n;
            out[i] = atr;
        }
    });
}
BENCHMARK(BM_AtrKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtrReference)->Unit(benchmark::kMillisecond);

// --- Relative strength, 14 bars, Wilder's smoothing.
void BM_RsiKernel(benchmark::State& state) {
    KernelPass<std::vector<IndicatorRows5>>(
        state, Marked(state), ClearVector<IndicatorRows5>,
        [](Bars b, std::vector<IndicatorRows5>& rows, Signals sig) {
            RSI({}, b, rows, 14, RsiAveraging::kWilder, 70, 30, {1, 0}, sig);
        });
}
void BM_RsiReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& out, Out&, Out&) {
        const double n = 14;
        double gain = 0.0, loss = 0.0;
        out[0] = 0.5;
        for (std::size_t i = 1; i < kMillion; ++i) {
            const double change = p.close[i] - p.close[i - 1];
            gain += ((change > 0 ? change : 0.0) - gain) / n;
            loss += ((change < 0 ? -change : 0.0) - loss) / n;
            out[i] = gain + loss == 0 ? 0.5 : gain / (gain + loss);
        }
    });
}
BENCHMARK(BM_RsiKernel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RsiReference)->Unit(benchmark::kMillisecond);

// --- Fast stochastic, 14 bars, %D the simple mean of 3.
void BM_StochasticKernel(benchmark::State& state) {
    KernelPass<std::vector<IndicatorRows2>>(state, Marked(state), ClearVector<IndicatorRows2>,
                                            [](Bars b, std::vector<IndicatorRows2>& rows, Signals sig) {
                                                FastStochastic({}, b, rows, 14, 3, 1, 80, 20, {0, 1}, sig);
                                            });
}
void BM_StochasticReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& k, Out& d, Out&) {
        const std::size_t n = 14, s = 3;
        WindowQueues window;
        double sum = 0.0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            window.Push(p, i, n);
            const double hh = window.Highest(p), ll = window.Lowest(p);
            k[i] = hh == ll ? 0.0 : (p.close[i] - ll) / (hh - ll) * 100;
            sum += k[i];
            if (i >= s) {
                sum -= k[i - s];
            }
            d[i] = sum / s;
        }
    });
}
BENCHMARK(BM_StochasticKernel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StochasticReference)->Unit(benchmark::kMillisecond);

// --- Slow stochastic, 14 bars, %K and %D simple means of 3.
void BM_SlowStochasticKernel(benchmark::State& state) {
    KernelPass<std::vector<IndicatorRows3>>(
        state, Marked(state), ClearVector<IndicatorRows3>,
        [](Bars b, std::vector<IndicatorRows3>& rows, Signals sig) {
            SlowStochastic({}, b, rows, 14, 3, 3, true, 80, 20, {1, 2}, sig);
        });
}
void BM_SlowStochasticReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& raw, Out& k, Out& d) {
        const std::size_t n = 14, s = 3;
        WindowQueues window;
        double rawSum = 0.0, kSum = 0.0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            window.Push(p, i, n);
            const double hh = window.Highest(p), ll = window.Lowest(p);
            raw[i] = hh == ll ? 0.0 : (p.close[i] - ll) / (hh - ll) * 100;
            rawSum += raw[i];
            if (i >= s) {
                rawSum -= raw[i - s];
            }
            k[i] = rawSum / s;
            kSum += k[i];
            if (i >= s) {
                kSum -= k[i - s];
            }
            d[i] = kSum / s;
        }
    });
}
BENCHMARK(BM_SlowStochasticKernel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlowStochasticReference)->Unit(benchmark::kMillisecond);

// --- Williams %R, 14 bars.
void BM_WilliamsRKernel(benchmark::State& state) {
    KernelPass<std::vector<IndicatorRows5>>(state, Marked(state), ClearVector<IndicatorRows5>,
                                            [](Bars b, std::vector<IndicatorRows5>& rows, Signals sig) {
                                                WilliamsR({}, b, rows, 14, 0, 80, 20, {0, 2}, sig);
                                            });
}
void BM_WilliamsRReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& out, Out&, Out&) {
        WindowQueues window;
        for (std::size_t i = 0; i < kMillion; ++i) {
            window.Push(p, i, 14);
            const double hh = window.Highest(p), ll = window.Lowest(p);
            out[i] = hh == ll ? 0.0 : (hh - p.close[i]) / (hh - ll) * -100;
        }
    });
}
BENCHMARK(BM_WilliamsRKernel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WilliamsRReference)->Unit(benchmark::kMillisecond);

// --- Commodity channel index, 20 bars: the mean deviation has no running
// form, so the reference walks its window too.
void BM_CciKernel(benchmark::State& state) {
    KernelPass<std::vector<IndicatorRows4>>(state, Marked(state), ClearVector<IndicatorRows4>,
                                            [](Bars b, std::vector<IndicatorRows4>& rows, Signals sig) {
                                                CCI({}, b, rows, 20, 0, 100, -100, {0, 0}, sig);
                                            });
}
void BM_CciReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& out, Out& typical, Out&) {
        const std::size_t n = 20;
        double sum = 0.0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            typical[i] = (p.high[i] + p.low[i] + p.close[i]) / 3;
            sum += typical[i];
            if (i >= n) {
                sum -= typical[i - n];
            }
            const double mean = sum / n;
            double deviation = 0.0;
            for (std::size_t k = i + 1 >= n ? i + 1 - n : 0; k <= i; ++k) {
                deviation += std::fabs(mean - typical[k]);
            }
            deviation /= n;
            out[i] = deviation == 0.0 ? 0.0 : (typical[i] - mean) / (0.015 * deviation);
        }
    });
}
BENCHMARK(BM_CciKernel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CciReference)->Unit(benchmark::kMillisecond);

// --- Directional movement and ADX, 14 and 28 bars.
void BM_AdxKernel(benchmark::State& state) {
    KernelPass<std::vector<IndicatorRows10>>(
        state, Marked(state), ClearVector<IndicatorRows10>,
        [](Bars b, std::vector<IndicatorRows10>& rows, Signals sig) {
            DMI({}, b, rows, 14, 28, false, false, false, 25.0, {0, 0}, sig);
        });
}
void BM_AdxReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& plusDi, Out& minusDi, Out& adx) {
        const double n = 14, m = 28;
        double trSum = p.high[0] - p.low[0], plusSum = 0.0, minusSum = 0.0, average = 0.0;
        for (std::size_t i = 1; i < kMillion; ++i) {
            const double previous = p.close[i - 1];
            const double range = std::max(
                {p.high[i] - p.low[i], std::fabs(p.high[i] - previous), std::fabs(p.low[i] - previous)});
            const double up = p.high[i] - p.high[i - 1];
            const double down = p.low[i - 1] - p.low[i];
            trSum += range - trSum / n;
            plusSum += (up > down && up > 0 ? up : 0.0) - plusSum / n;
            minusSum += (down > up && down > 0 ? down : 0.0) - minusSum / n;
            plusDi[i] = trSum > 0 ? plusSum / trSum : 0.0;
            minusDi[i] = trSum > 0 ? minusSum / trSum : 0.0;
            const double total = plusDi[i] + minusDi[i];
            const double dx = total > 0 ? std::fabs(plusDi[i] - minusDi[i]) / total : 0.0;
            average += (dx - average) / m;
            adx[i] = average;
        }
    });
}
BENCHMARK(BM_AdxKernel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdxReference)->Unit(benchmark::kMillisecond);

// --- MACD 12/26/9 (line, trigger, histogram; no bands).
void BM_MacdKernel(benchmark::State& state) {
    KernelPass<std::vector<IndicatorRows12>>(
        state, Marked(state), ClearVector<IndicatorRows12>,
        [](Bars b, std::vector<IndicatorRows12>& rows, Signals sig) {
            MACD({}, b, rows, 12, 26, 9, false, true, false, 20, 2.0, {0, 0}, sig);
        });
}
void BM_MacdReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& line, Out& trigger, Out& histogram) {
        const double af = 2.0 / 13, as = 2.0 / 27, at = 2.0 / 10;
        double fast = p.close[0], slow = p.close[0], signal = 0.0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            fast += (p.close[i] - fast) * af;
            slow += (p.close[i] - slow) * as;
            line[i] = fast - slow;
            signal += (line[i] - signal) * at;
            trigger[i] = signal;
            histogram[i] = line[i] - signal;
        }
    });
}
// The rows the kernel must keep: twelve doubles a bar (the averages, line,
// trigger, histogram and its smoothing, and the bands' columns, zero without
// bands), four times the reference's stores, written in place.
void BM_MacdRows(benchmark::State& state) {
    const Packed& p = PackedBars();
    std::vector<IndicatorRows12> rows(kMillion);
    benchmark::DoNotOptimize(rows.data());
    for (auto _ : state) {
        const double af = 2.0 / 13, as = 2.0 / 27, at = 2.0 / 10;
        double fast = p.close[0], slow = p.close[0], signal = 0.0, smoothed = 0.0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            fast += (p.close[i] - fast) * af;
            slow += (p.close[i] - slow) * as;
            const double line = fast - slow;
            signal += (line - signal) * at;
            const double histogram = line - signal;
            smoothed += (histogram - smoothed) * at;
            using C = MacdColumn;
            IndicatorRows12 row{};
            row[C::kFast] = fast;
            row[C::kSlow] = slow;
            row[C::kLine] = line;
            row[C::kTrigger] = signal;
            row[C::kHistogram] = histogram;
            row[C::kSmoothedHistogram] = smoothed;
            rows[i] = row;
        }
        benchmark::ClobberMemory();
    }
    ReportPerBar(state);
}
BENCHMARK(BM_MacdKernel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MacdReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MacdRows)->Unit(benchmark::kMillisecond);

// --- Parabolic stop and reverse, 0.02 step to 0.2.
void BM_SarKernel(benchmark::State& state) {
    KernelPass<Out>(state, Marked(state), ClearVector<double>, [](Bars b, Out& out, Signals sig) {
        ParabolicSarState sar;
        ParabolicSAR({}, b, out, 20, 20, 200, sar, sig, false);
    });
}
void BM_SarReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& out, Out&, Out&) {
        bool rising = p.close[1] >= p.close[0];
        double extreme = rising ? std::min(p.low[0], p.low[1]) : std::max(p.high[0], p.high[1]);
        double sar = extreme, step = 0.02;
        out[0] = out[1] = 0.0;
        for (std::size_t i = 2; i < kMillion; ++i) {
            sar += (extreme - sar) * step;
            if (rising ? sar >= p.low[i] : p.high[i] >= sar) {
                rising = !rising;
                sar = extreme;
                step = 0.02;
                out[i] = 0.0;
                continue;
            }
            out[i] = sar;
            if (rising ? p.high[i] > extreme : p.low[i] < extreme) {
                extreme = rising ? p.high[i] : p.low[i];
                step = std::min(step + 0.02, 0.2);
            }
        }
    });
}
// The step the kernel keeps, the acceleration in thousandths: (extreme - sar)
// x acceleration / 1000, a division in every link of the chain.
void BM_SarRecurrence(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& out, Out&, Out&) {
        bool rising = p.close[1] >= p.close[0];
        double extreme = rising ? std::min(p.low[0], p.low[1]) : std::max(p.high[0], p.high[1]);
        double sar = extreme, acceleration = 20;
        out[0] = out[1] = 0.0;
        for (std::size_t i = 2; i < kMillion; ++i) {
            sar += (extreme - sar) * acceleration / 1000;
            if (rising ? sar >= p.low[i] : p.high[i] >= sar) {
                rising = !rising;
                sar = extreme;
                acceleration = 20;
                out[i] = 0.0;
                continue;
            }
            out[i] = sar;
            if (rising ? p.high[i] > extreme : p.low[i] < extreme) {
                extreme = rising ? p.high[i] : p.low[i];
                acceleration = std::min(acceleration + 20, 200.0);
            }
        }
    });
}
BENCHMARK(BM_SarKernel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SarReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SarRecurrence)->Unit(benchmark::kMillisecond);

// --- Money flow index, 14 bars (the kernel's flows are typical prices).
void BM_MfiKernel(benchmark::State& state) {
    KernelPass<std::vector<IndicatorRows3>>(state, Marked(state), ClearVector<IndicatorRows3>,
                                            [](Bars b, std::vector<IndicatorRows3>& rows, Signals sig) {
                                                MoneyFlowIndex({}, b, rows, 14, 75, 25, {0, 1}, sig);
                                            });
}
void BM_MfiReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& out, Out& typical, Out& upFlow) {
        const std::size_t n = 14;
        double up = 0.0, down = 0.0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            typical[i] = (p.high[i] + p.low[i] + p.close[i]) / 3;
            const bool rising = i == 0 || typical[i - 1] <= typical[i];
            upFlow[i] = rising ? typical[i] : 0.0;
            up += upFlow[i];
            down += rising ? 0.0 : typical[i];
            if (i >= n) {
                up -= upFlow[i - n];
                down -= typical[i - n] - upFlow[i - n];
            }
            out[i] = down != 0 ? 100 - 100 / (up / down + 1) : (up == 0 ? 50.0 : 100.0);
        }
    });
}
BENCHMARK(BM_MfiKernel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MfiReference)->Unit(benchmark::kMillisecond);

// --- Momentum, 14 bars, with the mean of the 27 momenta before each bar.
void BM_MomentumKernel(benchmark::State& state) {
    KernelPass<std::vector<IndicatorRows2>>(state, Marked(state), ClearVector<IndicatorRows2>,
                                            [](Bars b, std::vector<IndicatorRows2>& rows, Signals sig) {
                                                Momentum({}, b, rows, 14, 28, true, {0, 0}, sig);
                                            });
}
void BM_MomentumReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& momentum, Out& average, Out&) {
        const std::size_t n = 14, a = 28;
        double sum = 0.0;  // the momenta of the bars before i, at most a - 1 of them
        for (std::size_t i = 0; i < kMillion; ++i) {
            momentum[i] = p.close[i] - p.close[i + 1 >= n ? i + 1 - n : 0];
            average[i] = i == 0 ? 0.0 : sum / static_cast<double>(std::min(i, a - 1));
            sum += momentum[i];
            if (i + 1 >= a) {
                sum -= momentum[i + 1 - a];
            }
        }
    });
}
// The average the kernel keeps, (previous x (a - 1) - oldest + newest) /
// (a - 1): a division in every link of the chain.
void BM_MomentumRecurrence(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& momentum, Out& average, Out&) {
        const std::size_t n = 14, a = 28;
        const double span = a - 1;
        double value = 0.0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            momentum[i] = p.close[i] - p.close[i + 1 >= n ? i + 1 - n : 0];
            if (i > a) {
                value = (value * span - momentum[i - a] + momentum[i - 1]) / span;
            }
            average[i] = value;
        }
    });
}
BENCHMARK(BM_MomentumKernel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MomentumReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MomentumRecurrence)->Unit(benchmark::kMillisecond);

// --- Williams accumulation/distribution with the mean of its 28 values
// before each bar.
void BM_WilliamsAdKernel(benchmark::State& state) {
    KernelPass<std::vector<IndicatorRows2>>(state, Marked(state), ClearVector<IndicatorRows2>,
                                            [](Bars b, std::vector<IndicatorRows2>& rows, Signals sig) {
                                                WilliamsAD({}, b, rows, 28, {0, 0}, sig);
                                            });
}
// The line and its average over packed arrays; row(i, line, average) is
// called after each row.
template <class Row>
void WilliamsAdLoop(const Packed& p, Out& line, Out& average, Row row) {
    const std::size_t n = 28;
    double value = 0.0, sum = 0.0;  // sum: the line over the bars before i, at most n of them
    for (std::size_t i = 0; i < kMillion; ++i) {
        if (i > 0 && p.close[i - 1] < p.close[i]) {
            value += p.close[i] - p.low[i];
        } else if (i > 0 && p.close[i - 1] > p.close[i]) {
            value -= p.high[i] - p.close[i];
        }
        line[i] = value;
        average[i] =
            i == 0 ? std::numeric_limits<double>::quiet_NaN() : sum / static_cast<double>(std::min(i, n));
        row(i, value, average[i]);
        sum += value;
        if (i >= n) {
            sum -= line[i - n];
        }
    }
}
void BM_WilliamsAdReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& line, Out& average, Out&) {
        WilliamsAdLoop(p, line, average, [](std::size_t, double, double) {});
    });
}
// The reference deciding and storing the marks the kernel makes, a mark a
// bar in a signal column: what the marks alone add to so light a loop.
void BM_WilliamsAdMarkedReference(benchmark::State& state) {
    static SignalColumns columns(kMillion);
    SignalMasks* marks = columns.Column(0, 0);
    ReferencePass(state, [marks](const Packed& p, Out& line, Out& average, Out&) {
        double previousLine = 0.0, previousAverage = std::numeric_limits<double>::quiet_NaN();
        WilliamsAdLoop(p, line, average, [&](std::size_t i, double value, double mean) {
            // A buy where the line rises through its average, a sell where it
            // falls through it.
            int side = 0;
            if (previousAverage >= previousLine && mean < value) {
                side = 1;
            } else if (previousAverage <= previousLine && mean > value) {
                side = -1;
            }
            marks[i].Decide(SignalBit::kWad, side);
            previousLine = value;
            previousAverage = mean;
        });
    });
}
BENCHMARK(BM_WilliamsAdKernel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WilliamsAdReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WilliamsAdMarkedReference)->Unit(benchmark::kMillisecond);

// --- Historic volatility, 14 log returns, sample deviation, annualised.
void BM_VolatilityKernel(benchmark::State& state) {
    KernelPass<std::vector<IndicatorRows2>>(
        state, false, ClearVector<IndicatorRows2>,
        [](Bars b, std::vector<IndicatorRows2>& rows, Signals) { HistoricVolatility({}, b, rows, 14); });
}
void BM_VolatilityReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& out, Out& returns, Out&) {
        const std::size_t n = 14;
        const double annualise = std::sqrt(262.0);
        double sum = 0.0, squares = 0.0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            const double r = i == 0 ? 0.0 : std::log(p.close[i] / p.close[i - 1]);
            returns[i] = r;
            sum += r;
            squares += r * r;
            if (i >= n) {
                sum -= returns[i - n];
                squares -= returns[i - n] * returns[i - n];
            }
            const double variance = (squares - sum * sum / n) / (n - 1);
            out[i] = i < n ? 0.0 : std::sqrt(std::max(0.0, variance)) * annualise;
        }
    });
}
BENCHMARK(BM_VolatilityKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VolatilityReference)->Unit(benchmark::kMillisecond);

// --- Ultimate oscillator, 7, 14 and 28 bars.
struct UltimateRows {
    Out values, trueRanges;
};
void BM_UltimateKernel(benchmark::State& state) {
    KernelPass<UltimateRows>(
        state, Marked(state),
        [](UltimateRows& rows) {
            rows.values.clear();
            rows.trueRanges.clear();
        },
        [](Bars b, UltimateRows& rows, Signals sig) {
            UltimateOscillator({}, b, rows.values, 7, 14, 28, 70, 30, {0, 0}, sig, rows.trueRanges);
        });
}
void BM_UltimateReference(benchmark::State& state) {
    ReferencePass(state, [](const Packed& p, Out& out, Out& pressure, Out& range) {
        const std::size_t lengths[3] = {7, 14, 28};
        double pressureSums[3] = {}, rangeSums[3] = {};
        for (std::size_t i = 0; i < kMillion; ++i) {
            const double previous = p.close[i == 0 ? 0 : i - 1];
            const double floor = std::min(p.low[i], previous);
            pressure[i] = p.close[i] - floor;
            range[i] = std::max(p.high[i], previous) - floor;
            double ratios[3];
            for (std::size_t w = 0; w < 3; ++w) {
                pressureSums[w] += pressure[i];
                rangeSums[w] += range[i];
                if (i >= lengths[w]) {
                    pressureSums[w] -= pressure[i - lengths[w]];
                    rangeSums[w] -= range[i - lengths[w]];
                }
                ratios[w] = rangeSums[w] == 0 ? 0.5 : pressureSums[w] / rangeSums[w];
            }
            out[i] = (4 * ratios[0] + 2 * ratios[1] + ratios[2]) / 7 * 100;
        }
    });
}
BENCHMARK(BM_UltimateKernel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UltimateReference)->Unit(benchmark::kMillisecond);

}  // namespace
