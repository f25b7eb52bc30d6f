// The control panel's Preferences tab: its start-up (every page made from its
// template, as the panel does once) and one keystroke in the RSI page's period
// box on a chart of 100,000 bars, from the edit's change to the indicator's
// values the redraw reads (the page resets it; the first read works it out).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchDocument.h"
#include "chart/IndicatorPane.h"
#include "foundation/NamedColours.h"
#include "foundation/ProgramObjects.h"
#include "preferences/ControlTabPrefs.h"
#include "preferences/ControlTabPrefsIndicator.h"
#include "preferences/IndicatorPage.h"
#include "preferences/PrefsPageTable.h"

namespace {

constexpr int kBars = 100000;
constexpr int kRsiPaneType = 16;
constexpr int kRsiPeriodEdit = 1085;

void UseColourTable() {
    auto& objects = foundation::ProgramObjects::Instance();
    if (!objects.Find<NamedColorTable>()) {
        objects.Emplace<NamedColorTable>(RGB(240, 240, 240), RGB(0, 0, 0));
    }
}

void BM_PreferencesTabStartUp(benchmark::State& state) {
    bench::BenchDocument workspace(100);
    UseColourTable();
    QWidget parent;
    for (auto _ : state) {
        ControlTabPrefs tab(workspace.GetSession());
        tab.Create(&parent);
        benchmark::DoNotOptimize(tab.Page(prefs::kChartPage));
    }
    state.SetLabel("goal < 100 ms");
}
BENCHMARK(BM_PreferencesTabStartUp)->Unit(benchmark::kMillisecond);

void BM_RsiPeriodKeystroke100kBars(benchmark::State& state) {
    bench::BenchDocument workspace(kBars);
    UseColourTable();
    auto entry = std::make_unique<PaneIndicator>();
    entry->type = kRsiPaneType;
    if (!workspace.Chart().AddPane(std::move(entry))) {
        state.SkipWithError("the RSI pane could not be added");
        return;
    }
    QWidget parent;
    ControlTabPrefs tab(workspace.GetSession());
    tab.Create(&parent);
    tab.ShowToolPage(-27 - workspace.Chart().GetActivePane());
    auto& host = dynamic_cast<prefs::ControlTabPrefsIndicator&>(*tab.Page(prefs::kIndicatorsPage));
    prefs::IndicatorPage* page = host.PageOf(kRsiPaneType);
    if (page == nullptr) {
        state.SkipWithError("the RSI page was not shown");
        return;
    }
    const int pane = workspace.Chart().GetActivePane();
    const int last = workspace.Series().GetBarCount() - 1;
    bool longer = false;
    for (auto _ : state) {
        // A typed digit: the edit reports the change, the page writes the
        // period and resets the indicator; the redraw's read works it out.
        longer = !longer;
        page->SetDlgItemText(kRsiPeriodEdit, longer ? "15" : "14");
        benchmark::DoNotOptimize(
            workspace.Series().IndicatorValue(workspace.ChartId(), kRsiPaneType, pane, 0, last));
    }
    state.SetLabel("goal < 16 ms, one frame");
}
BENCHMARK(BM_RsiPeriodKeystroke100kBars)->Unit(benchmark::kMillisecond);

}  // namespace
