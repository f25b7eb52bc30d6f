// The Auto Pilot back-test as the parameter searches run it: a quick
// back-test over 100,000 bars, and the best fit of the parabolic
// stop-and-reverse over 10,000 bars (606 combinations, each computing the
// overlay again and back-testing).
#include <benchmark/benchmark.h>

#include "autopilot/BackTest.h"
#include "autopilot/BestFit.h"
#include "bench/BenchDocument.h"

namespace {

void BM_QuickBackTest100kBars(benchmark::State& state) {
    trading_testing::FakeBackEnd api;
    autopilot::BackTestBars bars;
    constexpr int kBars = 100000;
    for (int i = 0; i < kBars; ++i) {
        bars.bars.push_back(bench::SwingBar(40000.0 + i / 24.0, i));
        // A signal every few dozen bars, alternating.
        bars.system.push_back(static_cast<std::int8_t>(i % 37 == 0 ? ((i / 37) % 2 ? 1 : -1) : 0));
        bars.condition.push_back(0);
    }
    bars.minutesPerBar = 60;
    autopilot::BackTestTerms terms;
    terms.api = &api;
    terms.symbol = "EURUSD";
    terms.pip = 0.0001;
    terms.initialBalance = 10000.0;
    terms.endUtc = 1e9;
    autopilot::Auto_Pilot_Strategy strategy;
    strategy.system = 4;
    strategy.limit = true;
    strategy.trailingKind = autopilot::kContinuousTrailing;
    for (auto _ : state) {
        benchmark::DoNotOptimize(autopilot::Simulate(bars, strategy, terms).balance);
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_QuickBackTest100kBars)->Unit(benchmark::kMillisecond);

void BM_PsarBestFit10kBars(benchmark::State& state) {
    bench::BenchDocument workspace(10000, 30000.0);
    CChart& chart = workspace.Chart();
    autopilot::Auto_Pilot_System& engine = workspace.ParabolicAutoPilot();
    for (auto _ : state) {
        const autopilot::BestFitOutcome outcome = autopilot::RunBestFit(engine, chart.GetChartId(), false);
        if (outcome.tried != 605) {
            state.SkipWithError("the factory PSAR ranges are 605 combinations");
        }
    }
}
BENCHMARK(BM_PsarBestFit10kBars)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
