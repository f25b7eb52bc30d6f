// The indicator kernels over one million bars: the full pass after a history
// merge (results freed) and the resumed pass of a quote (one row again).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "bench/MillionBars.h"
#include "indicators/kernels/AdvantageLines.h"
#include "indicators/kernels/AverageTrueRange.h"
#include "indicators/kernels/Bollinger.h"
#include "indicators/kernels/DirectionalMovement.h"
#include "indicators/kernels/Macd.h"
#include "indicators/kernels/MovingAverages.h"
#include "indicators/kernels/RangeOscillators.h"
#include "indicators/kernels/RateOfChange.h"

namespace {

using namespace indicators;

using bench_support::MillionBars;

// Runs compute from bar 0 (Arg 0) or resumed at the last bar (Arg 1).
template <class State, class Compute>
void RunKernel(benchmark::State& state, Compute compute) {
    // MillionBars returns one static series built on its first call, so the Arg 0 and Arg 1 runs
    // read identical bars.
    const Bars bars = MillionBars();
    // The signal columns, as a series keeps them.
    SignalColumns columns(bars.size());
    // Signals wraps the columns once, before timing, and that same view is passed to every compute
    // call.
    const Signals signals(columns);
    State warm;
    // For Arg 1 one untimed full pass fills warm before the loop, so each timed call starts from a
    // state already holding results for all the bars; for Arg 0 warm stays default and unused.
    if (state.range(0) == 1) {
        compute(bars, warm, signals);
    }
    for (auto _ : state) {
        if (state.range(0) == 0) {
            // Arg 0 builds a fresh State inside the timed loop, so its construction, the growth of
            // its vectors and their release at the end of the iteration all count in the time.
            State fresh;
            compute(bars, fresh, signals);
            benchmark::DoNotOptimize(fresh);
        } else {
            compute(bars, warm, signals);
            benchmark::DoNotOptimize(warm);
        }
    }
}

// Line serves kernels with one result vector and at most one extra: MovingAverage is handed only
// out, ATRTrailingStop is handed out and scratch.
struct Line {
    std::vector<double> out, scratch;
};

void BM_MovingAverage(benchmark::State& state) {
    // The second argument picks the moving-average type by its enum value; ArgsProduct runs every
    // pairing of mode {0,1} with type {0..4}, ten runs in all, e.g. (1, 3) is the resumed pass of
    // type value 3.
    const auto type = static_cast<MovingAverageType>(state.range(1));
    RunKernel<Line>(state, [type](Bars b, Line& s, Signals) {
        MovingAverage({}, b, s.out, 20, type, PriceSource::kTypical);
    });
}
BENCHMARK(BM_MovingAverage)->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond);

void BM_Adv(benchmark::State& state) {
    struct S {
        std::vector<IndicatorRows2> rows;
        std::vector<double> m1, m2, m3;
    };
    // The {} first argument value-initialises the kernel's leading parameter, the same in both
    // modes.
    RunKernel<S>(state,
                 [](Bars b, S& s, Signals sig) { ADV({}, b, s.rows, 0, 5, 10, sig, s.m1, s.m2, s.m3); });
}
BENCHMARK(BM_Adv)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Alligator(benchmark::State& state) {
    struct S {
        std::vector<IndicatorRows3> rows;
        std::vector<double> jaws, teeth, lips;
    };
    RunKernel<S>(state, [](Bars b, S& s, Signals) {
        Alligator({}, b, s.rows, MovingAverageType::kExponential, PriceSource::kClose, 13, 8, 5, s.jaws,
                  s.teeth, s.lips);
    });
}
BENCHMARK(BM_Alligator)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AtrTrailingStop(benchmark::State& state) {
    RunKernel<Line>(
        state, [](Bars b, Line& s, Signals sig) { ATRTrailingStop({}, b, s.out, 20, 2.0, sig, s.scratch); });
}
BENCHMARK(BM_AtrTrailingStop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BandWidth(benchmark::State& state) {
    struct S {
        std::vector<double> out;
        std::vector<IndicatorRows3> bands;
    };
    RunKernel<S>(state, [](Bars b, S& s, Signals) { BandWidth({}, b, s.out, 20, 0, 3, 200, s.bands); });
}
BENCHMARK(BM_BandWidth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Dmi(benchmark::State& state) {
    struct S {
        std::vector<IndicatorRows10> rows;
    };
    RunKernel<S>(state, [](Bars b, S& s, Signals sig) {
        DMI({}, b, s.rows, 14, 28, true, false, true, 25.0, {0, 0}, sig);
    });
}
BENCHMARK(BM_Dmi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Macd(benchmark::State& state) {
    struct S {
        std::vector<IndicatorRows12> rows;
    };
    RunKernel<S>(state, [](Bars b, S& s, Signals sig) {
        MACD({}, b, s.rows, 12, 26, 9, false, true, true, 20, 2.0, {0, 0}, sig);
    });
}
BENCHMARK(BM_Macd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Ppo(benchmark::State& state) {
    struct S {
        std::vector<IndicatorRows2> rows;
        std::vector<double> fast, slow;
    };
    RunKernel<S>(state, [](Bars b, S& s, Signals sig) {
        PPO({}, b, s.rows, 12, 26, 9, 3, {0, 0}, sig, s.fast, s.slow);
    });
}
BENCHMARK(BM_Ppo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Kst(benchmark::State& state) {
    struct S {
        std::vector<IndicatorRows2> rows;
        std::array<std::vector<double>, 4> rocs, averages;
    };
    RunKernel<S>(state, [](Bars b, S& s, Signals sig) {
        // rocs and averages are arrays of four vectors, matching the four-entry lists passed to
        // KST.
        KST({}, b, s.rows, 2, {10, 10, 10, 15}, {5, 20, 25, 30}, 9, {0, 0}, sig, s.rocs, s.averages);
    });
}
BENCHMARK(BM_Kst)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Momentum(benchmark::State& state) {
    struct S {
        std::vector<IndicatorRows2> rows;
    };
    RunKernel<S>(state, [](Bars b, S& s, Signals sig) {
        Momentum({}, b, s.rows, 14, 28, true, {0, 0}, sig);
    });
}
BENCHMARK(BM_Momentum)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RangeOscillators(benchmark::State& state) {
    struct S {
        std::vector<IndicatorRows4> cci;
        std::vector<IndicatorRows2> fsto;
        std::vector<IndicatorRows5> wpr;
    };
    RunKernel<S>(state, [](Bars b, S& s, Signals sig) {
        // Each benchmark gets its own columns from RunKernel, so reusing {0,0} across benchmarks
        // causes no clash; within this lambda the three kernels take cells {0,0}, {0,1} and {0,2}.
        CCI({}, b, s.cci, 20, 0, 100, -100, {0, 0}, sig);
        FastStochastic({}, b, s.fsto, 14, 3, 0, 80, 20, {0, 1}, sig);
        WilliamsR({}, b, s.wpr, 28, 0, 80, 20, {0, 2}, sig);
    });
}
BENCHMARK(BM_RangeOscillators)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
