// The Auto Pilot results window after a change of a strategy field on a
// chart of 100,000 bars: the back-test runs again and the statistics list
// and the graph page repaint, as the Auto Pilot tab's refresh does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/document/DocumentChartBindings.h"
#include "app/document/DocumentFrame.h"
#include "app/document/KOVDoc.h"
#include "apwindows/Auto_Pilot_DLG.h"
#include "apwindows/Auto_Pilot_Frame.h"
#include "apwindows/ResultPages.h"
#include "autopilot/Auto_Pilot_System.h"
#include "chart/CChart.h"
#include "foundation/Edition.h"
#include "indicators/IndicatorFactory.h"
#include "marketdata/DrawnData.h"
#include "marketdata/SeriesOwner.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/tests/FakeBackEnd.h"
#include "ui/ExtendedListCtrl.h"

namespace {

constexpr int kBars = 100000;

// A bid/ask bar of a deterministic swinging walk.
PriceRecord SwingBar(double date, int i) {
    const double mid = 1.1000 + 0.0060 * std::sin(i / 7.0) + 0.0015 * std::sin(i * 2.7);
    const double open = mid - 0.0004 * std::cos(i * 1.7);
    const double close = mid + 0.0004 * std::sin(i * 1.3);
    const double high = std::max(open, close) + 0.0009;
    const double low = std::min(open, close) - 0.0011;
    PriceRecord bar;
    bar.Reset();
    bar.SetDate(date);
    bar.SetField(PriceField::kBidOpen, open).SetField(PriceField::kBidHigh, high);
    bar.SetField(PriceField::kBidLow, low).SetField(PriceField::kBidClose, close);
    bar.SetField(PriceField::kAskOpen, open + 0.0001).SetField(PriceField::kAskHigh, high + 0.0001);
    bar.SetField(PriceField::kAskLow, low + 0.0001).SetField(PriceField::kAskClose, close + 0.0001);
    return bar;
}

class BenchFrame : public DocumentFrame {
public:
    KOVDoc* GetActiveDocument() override { return document; }
    void PostCommand(int) override {}
    void PostRefreshAutoPilot(int) override {}
    void UpdateAutofollowButton(int) override {}
    void SetReplayTimer(int) override {}
    void KillReplayTimer() override {}
    std::optional<RECT> GetMainViewClientRect() override { return RECT{0, 0, 800, 600}; }
    int GetNextChartId() override { return -1; }
    std::optional<plat::OleDate> PickPlayDate(const plat::OleDate&) override { return std::nullopt; }
    TextKeyState GetKeyState() override { return {}; }
    void PlaySoundEvent(int) override {}
    void ShowHelpTopic(int) override {}
    void ShowHowTo() override {}

    KOVDoc* document = nullptr;
};

void BM_ResultsRepaintAfterStrategyChange100kBars(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kovbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME"}) {
        std::filesystem::create_directories(folder / name);
        ::setenv(name, (folder / name).c_str(), 1);
    }
    auto api = std::make_shared<trading_testing::FakeBackEnd>(TRAPI::CreateConn(0x10001));
    const auto previousApi = TRAPI::BindApplicationTradingApi(api);
    const auto previousOwner = marketdata::BindSeriesOwner(api);
    auto previousFactory = indicators::BindIndicatorFactory();
    auto previousEngine = autopilot::BindAutoPilotEngine();
    BenchFrame frame;
    DocumentFrame* previousFrame = BindDocumentFrame(&frame);
    SetEdition(foundation::kEditionForex);
    {
        auto document = std::make_unique<KOVDoc>();
        frame.document = document.get();
        document->OnNewDocument();
        const auto bindings = std::make_unique<DocumentChartBindings>(*document);
        std::shared_ptr<CChart> chart = document->AddChart("EURUSD", false, true, CChart::kDailyMode);
        TRAPI::PriceSeries source;
        for (int i = 0; i < kBars; ++i) {
            const PriceRecord bar = SwingBar(2000.0 + i, i);
            source[bar.GetDate()] = bar;
        }
        const int minutes = chart->GetTimeFrameMinutes();
        const auto series = chart->GetChartData();
        series->InsertBar(minutes, minutes, source, chart->GetSymbol(), plat::OleDate(1900, 1, 1));
        chart->GetPreferences().BOOL_OVERLAY_SHOW_PSAR = true;
        series->IndicatorInt(static_cast<std::uint32_t>(chart->GetChartId()), 32, 10, 4, false, 104, 1);
        auto& engine = *static_cast<autopilot::Auto_Pilot_System*>(series->GetAutoPilot());
        engine.Strategy().system = 4;
        engine.initialBalance = 10000.0;
        document->SetActiveChart(chart->GetChartId(), true);
        {
            Auto_Pilot_Frame window(HWND{});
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
        }
        chart.reset();
    }
    BindDocumentFrame(previousFrame);
    marketdata::SetAutoPilotEngineFactory(std::move(previousEngine));
    marketdata::SetIndicatorFactory(std::move(previousFactory));
    marketdata::BindSeriesOwner(previousOwner);
    TRAPI::BindApplicationTradingApi(previousApi);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_ResultsRepaintAfterStrategyChange100kBars)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
