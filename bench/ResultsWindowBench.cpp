// The Auto Pilot results window after a change of a strategy field on a
// chart of 100,000 bars: the back-test runs again and the statistics list
// and the graph page repaint, as the Auto Pilot tab's refresh does.
#include <benchmark/benchmark.h>

#include "apwindows/Auto_Pilot_DLG.h"
#include "apwindows/Auto_Pilot_Frame.h"
#include "apwindows/ResultPages.h"
#include "bench/BenchDocument.h"
#include "ui/ExtendedListCtrl.h"

namespace {

constexpr int kBars = 100000;

void BM_ResultsRepaintAfterStrategyChange100kBars(benchmark::State& state) {
    bench::BenchDocument workspace(kBars);
    autopilot::Auto_Pilot_System& engine = workspace.ParabolicAutoPilot();
    Auto_Pilot_Frame window(workspace.GetSession(), HWND{});
    if (!window.OnCreateClient()) {
        state.SkipWithError("the Auto Pilot window could not be made");
        return;
    }
    window.resize(1200, 400);
    window.show();
    Auto_Pilot_DLG& results = *window.GetResults();
    int quantity = 1;
    for (auto _ : state) {
        // The tab's edit of a field: the results go stale and the window refreshes.
        quantity = quantity == 1 ? 2 : 1;
        engine.Strategy().quantity = quantity;
        engine.InvalidateResults(false);
        window.RefreshAutoPilot(false);
        results.StatsList().viewport()->repaint();
        results.GraphPage().repaint();
    }
    state.counters["trades"] = static_cast<double>(engine.GetTrades().size());
    state.SetLabel("goal < 16 ms, one frame");
}
BENCHMARK(BM_ResultsRepaintAfterStrategyChange100kBars)->Unit(benchmark::kMillisecond);

}  // namespace
