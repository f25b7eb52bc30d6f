// The flow, channel, stop, volatility, pivot, light, oscillator and ribbon
// kernels over one million bars: a full pass (results freed), as after a
// history merge.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/MillionBars.h"
#include "indicators/kernels/Donchian.h"
#include "indicators/kernels/HistoricVolatility.h"
#include "indicators/kernels/MoneyFlow.h"
#include "indicators/kernels/ParabolicSar.h"
#include "indicators/kernels/Pivots.h"
#include "indicators/kernels/RedLightGreenLight.h"
#include "indicators/kernels/RelativeStrength.h"
#include "indicators/kernels/Trix.h"
#include "indicators/kernels/UltimateOscillator.h"

namespace {

using namespace indicators;

using bench_support::MillionBars;

// Times compute over the shared million-bar series and reports throughput in bars:
// SetItemsProcessed counts kMillion items per iteration, so a pass taking 50 ms shows as 20
// million items per second.
template <class Compute>
void Run(benchmark::State& state, Compute compute) {
    // MillionBars builds its series in a function-local static on the first call and returns that
    // same vector afterwards, so every benchmark here reads identical bars and the build happens
    // before the timed loop.
    const std::vector<PriceRecord>& bars = MillionBars();
    // The signal columns, as a series keeps them.
    SignalColumns columns(bars.size());
    // The columns are made once per benchmark and are not cleared between iterations, so each pass
    // receives them as the previous pass left them.
    for (auto _ : state) {
        compute(Bars(bars), Signals(columns));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * bench_support::kMillion));
}

void BM_MoneyFlow(benchmark::State& state) {
    Run(state, [](Bars bars, Signals signals) {
        // The result vectors are locals of the lambda, so every iteration starts them empty and
        // frees them on return; their growth and release are timed along with the kernels.
        std::vector<double> cmf, flow, obv;
        std::vector<IndicatorRows3> mfi;
        // Each call that takes signals gets a different SignalCell, {0,0} here and {0,1} below, so
        // the two never share a cell of the columns; OnBalanceVolume takes none.
        ChaikinMoneyFlow(IndicatorCalc{}, bars, cmf, 12, SignalCell{0, 0}, true, signals, flow);
        OnBalanceVolume(IndicatorCalc{}, bars, obv, true);
        MoneyFlowIndex(IndicatorCalc{}, bars, mfi, 14, 75, 25, SignalCell{0, 1}, signals);
        // Only the last call's result is marked as used, which keeps the compiler from discarding
        // it.
        benchmark::DoNotOptimize(mfi.data());
    });
}
BENCHMARK(BM_MoneyFlow)->Unit(benchmark::kMillisecond);

void BM_Channels(benchmark::State& state) {
    Run(state, [](Bars bars, Signals signals) {
        std::vector<IndicatorRows2> donchian;
        std::vector<IndicatorRows5> keltner;
        std::vector<double> atr, percentB;
        std::vector<IndicatorRows3> bands;
        Donchian(IndicatorCalc{}, bars, donchian, 14);
        // Keltner's atr and PercentB's bands are extra vectors handed to the kernels besides their
        // results; as lambda locals they too start empty on every pass.
        Keltner(IndicatorCalc{}, bars, keltner, 2.5, 20, 0, 0, 14, atr);
        PercentB(IndicatorCalc{}, bars, percentB, 20, 0, 3, 200, SignalCell{0, 2}, signals, bands);
        benchmark::DoNotOptimize(percentB.data());
    });
}
BENCHMARK(BM_Channels)->Unit(benchmark::kMillisecond);

void BM_ParabolicSar(benchmark::State& state) {
    Run(state, [](Bars bars, Signals signals) {
        std::vector<double> values;
        // The state is declared inside the lambda, so every pass hands ParabolicSAR a
        // default-constructed ParabolicSarState rather than one carried over from the last pass.
        ParabolicSarState sar;
        ParabolicSAR(IndicatorCalc{}, bars, values, 20, 20, 200, sar, signals, false);
        benchmark::DoNotOptimize(values.data());
    });
}
BENCHMARK(BM_ParabolicSar)->Unit(benchmark::kMillisecond);

void BM_VolatilityGatorPower(benchmark::State& state) {
    // Signals is left unnamed because none of the three kernels in this pass takes signal columns.
    Run(state, [](Bars bars, Signals) {
        std::vector<IndicatorRows2> hvol, gator;
        std::vector<IndicatorRows3> alligator;
        std::vector<double> jaws, teeth, lips, power;
        HistoricVolatility(IndicatorCalc{}, bars, hvol, 14);
        Gator(IndicatorCalc{}, bars, gator, MovingAverageType::kExponential, PriceSource::kClose, 13, 8, 5, 8,
              5, 3, alligator, jaws, teeth, lips);
        PowerWeightedAverage(IndicatorCalc{}, bars, power, 20, 0.5);
        benchmark::DoNotOptimize(power.data());
    });
}
BENCHMARK(BM_VolatilityGatorPower)->Unit(benchmark::kMillisecond);

void BM_Pivots(benchmark::State& state) {
    Run(state, [](Bars bars, Signals) {
        std::vector<IndicatorRows8> bar, week, session;
        BarPivots(IndicatorCalc{}, bars, bar, PivotFormula::kTypical);
        WeeklyPivots(IndicatorCalc{}, bars, week, PivotFormula::kTypical);
        SessionPivots(IndicatorCalc{}, bars, session, PivotFormula::kTypical, 0.677);
        benchmark::DoNotOptimize(bar.data());
    });
}
BENCHMARK(BM_Pivots)->Unit(benchmark::kMillisecond);

void BM_LightsAndZigZag(benchmark::State& state) {
    Run(state, [](Bars bars, Signals signals) {
        std::vector<LightState> states;
        std::vector<double> stops, average1, average2;
        // sar and direction are passed by reference and start each pass as a default
        // ParabolicSarState and LightDirection::kNone.
        ParabolicSarState sar;
        LightDirection direction = LightDirection::kNone;
        // Only the RLGL call runs with ExcludeLastBar set; ZigZag below is given a default
        // IndicatorCalc{}.
        IndicatorCalc calc;
        calc.ExcludeLastBar = true;
        RLGL(calc, bars, states, stops, 0, 28, true, false, false, false, false, sar, direction, signals,
             average1, average2);
        std::vector<ZigZagRow> rows;
        std::vector<ZigZagTurn> turns;
        // lastTurn likewise starts at 0 on each pass and is handed to ZigZag by reference.
        int lastTurn = 0;
        ZigZag(IndicatorCalc{}, bars, rows, turns, 5.0, lastTurn, signals);
        benchmark::DoNotOptimize(rows.data());
    });
}
BENCHMARK(BM_LightsAndZigZag)->Unit(benchmark::kMillisecond);

void BM_Oscillators(benchmark::State& state) {
    Run(state, [](Bars bars, Signals signals) {
        std::vector<IndicatorRows5> rsi, srsiRows, trix;
        std::vector<double> srsi, ult, ranges, fast, slow;
        std::vector<IndicatorRows3> ssto;
        std::vector<IndicatorRows2> wad, pvo;
        std::vector<IndicatorRows8> ribbon;
        // The seven kernels that take signals each get a distinct SignalCell, {1,0} to {1,3} and
        // {2,0} to {2,2}, so none shares a cell; Rainbow takes none.
        RSI(IndicatorCalc{}, bars, rsi, 14, RsiAveraging::kExponential, 70, 30, SignalCell{1, 0}, signals);
        StochasticRSI(IndicatorCalc{}, bars, srsi, 14, 14, RsiAveraging::kExponential, 70, 30,
                      SignalCell{1, 1}, signals, srsiRows);
        SlowStochastic(IndicatorCalc{}, bars, ssto, 14, 3, 3, true, 80, 20, SignalCell{1, 2}, signals);
        TRIX(IndicatorCalc{}, bars, trix, 15, 9, 0, SignalCell{1, 3}, signals);
        PercentageVolumeOscillator(IndicatorCalc{}, bars, pvo, 12, 26, 9, SignalCell{2, 0}, true, signals,
                                   fast, slow);
        Rainbow(IndicatorCalc{}, bars, ribbon, 5, 10, true);
        UltimateOscillator(IndicatorCalc{}, bars, ult, 7, 14, 28, 70, 30, SignalCell{2, 1}, signals, ranges);
        WilliamsAD(IndicatorCalc{}, bars, wad, 28, SignalCell{2, 2}, signals);
        benchmark::DoNotOptimize(wad.data());
    });
}
BENCHMARK(BM_Oscillators)->Unit(benchmark::kMillisecond);

}  // namespace
