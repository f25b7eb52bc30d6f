// One chart tile of 1920 x 1080 drawn as the chart views draw it: a daily
// chart of 3,000 bars at the narrowest bar spacing of one pixel and no right
// margin (the price area, 1,920 pixels less the ruler column, shows about
// 1,870 of them), four indicator panes (slow stochastic, RSI, money flow,
// ultimate oscillator) and two moving-average overlays; then the same with
// every price overlay shown, in the GDI view onto an image and in the OpenGL
// view into an off-screen Mesa buffer. Measured: the redraw of the whole
// tile once the indicators are computed and the OpenGL lists compiled (the
// first draw does that and is left out). Apart: the zig zag's shape of 2,000
// turning points with its alternative retracement lines.
#include <GL/gl.h>
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "bench/BenchFrame.h"
#include "bench/BenchHome.h"
#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "foundation/Edition.h"
#include "gl/DisplayList.h"
#include "gl/RenderContext.h"
#include "indicators/IndicatorFactory.h"
#include "marketdata/BaseData.h"
#include "marketdata/CotRecord.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "marketdata/SeriesOwner.h"
#include "platform/Services.h"
#include "platform/gui/QtGdiCanvas.h"
#include "platform/gui/QtTextMetrics.h"
#include "render/ChartRendererGDI.h"
#include "render/ChartRendererGL.h"
#include "render/ZigZagTurns.h"
#include "trading/tests/FakeBackEnd.h"
#include "workspace/DocumentChartBindings.h"
#include "workspace/KOVDoc.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kBars = 3000;
constexpr int kPaneTypes[] = {19, 16, 9, 21};

// Settings in a fresh temporary folder, a fake back-end as the trading
// interface, the document with the chart as its active chart.
class ChartScene {
public:
    ChartScene() : m_folder(bench::MakeBenchHome()), m_metrics(96) {
        m_frame.mainView = RECT{0, 0, kWidth, kHeight};
        plat::ServiceSet services;
        services.textMetrics = &m_metrics;
        m_previousServices = plat::Services::Bind(services);
        m_api = std::make_shared<trading_testing::FakeBackEnd>(TRAPI::CreateConn(0x10001));
        m_previousOwner = marketdata::BindSeriesOwner(m_api);
        m_previousFactory = indicators::BindIndicatorFactory();
        SetEdition(foundation::kEditionForex);
        m_session = Session{m_api, &m_frame};
        m_document = std::make_unique<KOVDoc>(m_session);
        m_frame.document = m_document.get();
        m_document->OnNewDocument();
        // The indicators find their chart through the document, as in the
        // program.
        m_bindings = std::make_unique<DocumentChartBindings>(*m_document);

        chart = m_document->AddChart("EURUSD", false, true, CChart::kDailyMode);
        if (!chart) {
            throw std::runtime_error("the document refused the chart");
        }
        Fill();
        while (chart->GetPaneCount() > 0) {
            chart->RemovePane(0);
        }
        for (const int type : kPaneTypes) {
            auto entry = std::make_unique<PaneIndicator>();
            entry->type = type;
            chart->AddPane(std::move(entry));
        }
        chart->GetPreferences().BOOL_OVERLAY_SHOW_MA = true;
        chart->GetPreferences().BOOL_OVERLAY_SHOW_MAX = true;
        chart->GetPreferences().VAL_CHART_TIC_WIDTHS[CChart::kDailyMode] = 1;
        // No right margin: bars across the whole price area.
        chart->GetPreferences().FLT_CHART_MARGINS[2] = 0.0F;
        chart->SetScrollToEnd(true);
        m_document->SetActiveChart(chart->GetChartId(), true);
    }
    ~ChartScene() {
        chart.reset();
        m_bindings.reset();
        m_document.reset();
        marketdata::SetIndicatorFactory(std::move(m_previousFactory));
        marketdata::BindSeriesOwner(std::move(m_previousOwner));
        plat::Services::Bind(m_previousServices);
        // The settings store may still be writing: what it leaves stays.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    ChartScene(const ChartScene&) = delete;
    ChartScene& operator=(const ChartScene&) = delete;

    // Every price overlay on: pivots, averages, bands, channels, stops,
    // lights, zig zag, alligator, historical averages, ribbon, ATR stop.
    void ShowEveryOverlay() {
        chart::ChartPreferences& prefs = chart->GetPreferences();
        prefs.showIntradayPivots = prefs.BOOL_OVERLAY_SHOW_PVT_DAILY = true;
        prefs.BOOL_OVERLAY_SHOW_PVT_WEEKLY = prefs.BOOL_OVERLAY_SHOW_PVT_MONTHLY = true;
        prefs.BOOL_OVERLAY_SHOW_BB = prefs.BOOL_OVERLAY_SHOW_DON = prefs.BOOL_OVERLAY_SHOW_PSAR = true;
        prefs.BOOL_OVERLAY_SHOW_MAC = prefs.BOOL_OVERLAY_SHOW_ZZ = prefs.BOOL_OVERLAY_SHOW_ALLIGATOR = true;
        prefs.BOOL_OVERLAY_SHOW_KLT = prefs.BOOL_OVERLAY_SHOW_RLGL = prefs.BOOL_OVERLAY_SHOW_ADV = true;
        prefs.BOOL_OVERLAY_SHOW_HISTAVG = prefs.BOOL_OVERLAY_SHOW_RIBBON = prefs.BOOL_OVERLAY_SHOW_ATRO =
            true;
        const auto series = chart->GetChartData();
        const auto id = static_cast<std::uint32_t>(chart->GetChartId());
        series->IndicatorBool(id, 34, 10, 4, false, 1, true);
        series->IndicatorBool(id, 34, 10, 4, false, 2, true);
        series->IndicatorBool(id, 33, 10, 4, false, 4, true);
        series->IndicatorBool(id, 35, 10, 4, false, 2, true);
        series->IndicatorBool(id, 35, 10, 4, false, 3, true);
        series->IndicatorInt(id, 35, 10, 4, false, 0, 3);
        series->IndicatorInt(id, 38, 10, 4, false, 4, 1);
    }

    // Every indicator pane kind (29 kinds, four to a pane in eight panes)
    // and a weekly commitments-of-traders report for each week of the
    // series.
    void ShowEveryPane() {
        CChart& chart = *this->chart;
        while (chart.GetPaneCount() > 0) {
            chart.RemovePane(0);
        }
        int pane = -1;
        for (int type = 0, placed = 0; type <= 28; ++type) {
            auto entry = std::make_unique<PaneIndicator>();
            entry->type = type;
            if (placed % IndicatorPane::kMaxEntries == 0) {
                chart.AddPane(std::move(entry));
                pane = chart.GetPaneCount() - 1;
            } else {
                entry->pane = pane;
                chart.GetPane(pane)->AddIndicator(std::move(entry));
            }
            ++placed;
        }
        if (const auto set = m_api->FindSymbolData(chart.GetSymbol(), true)) {
            const plat::OleDate first(2010, 1, 5);
            for (int week = 0; week < kBars / 7; ++week) {
                const plat::OleDate day(first.Raw() + week * 7);
                DataRecCOT report;
                report.date = day.GetYear() * 10000 + day.GetMonth() * 100 + day.GetDay();
                report.futures.openInterest = 500000 + week * 37 % 9000;
                report.futures.commercialLong = 200000 + week * 91 % 50000;
                report.futures.commercialShort = 180000 + week * 53 % 60000;
                report.futures.nonCommercialLong = 90000 + week * 17 % 20000;
                report.futures.nonCommercialShort = 80000 + week * 29 % 30000;
                report.futures.smallTradersLong = 30000 + week * 11 % 9000;
                report.futures.smallTradersShort = 35000 + week * 13 % 8000;
                set->AddCotRecord(report);
            }
        }
    }

    // A renderer of the whole view's tile over the canvas, as the view makes
    // one for a render call.
    ChartRendererGDI MakeRenderer(plat::GdiCanvas& canvas) {
        return ChartRendererGDI(canvas, RECT{0, 0, kWidth, kHeight}, *m_document, chart->GetChartId(), m_api,
                                true);
    }

    // One render call of the view: a renderer over the image, drawn once.
    void Render(QImage& image) {
        plat::QtGdiCanvas canvas(image);
        ChartRendererGDI renderer = MakeRenderer(canvas);
        renderer.Draw(true, kWidth / 2, kHeight / 3);
    }

    // One render call of the OpenGL view into the current context.
    void RenderGL(GL::RenderContext& context) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ChartRendererGL renderer(context, RECT{0, 0, kWidth, kHeight}, *m_document, chart->GetChartId(),
                                 m_api, true);
        renderer.Draw(true, kWidth / 2, kHeight / 3);
        glFinish();
    }

    std::shared_ptr<CChart> chart;

private:
    // Daily bars of a deterministic walk that stays above 1.
    void Fill() {
        TRAPI::PriceSeries source;
        const double first = plat::OleDate(2010, 1, 4).Raw();
        double close = 100.0;
        for (int i = 0; i < kBars; ++i) {
            const double open = close;
            close = std::max(1.0, open + static_cast<double>((i * 7919) % 201) / 100.0 - 1.0);
            PriceRecord bar;
            bar.Reset();
            bar.SetDate(first + i);
            bar.SetField(PriceField::kTradeOpen, open)
                .SetField(PriceField::kTradeHigh, std::max(open, close) + 0.5)
                .SetField(PriceField::kTradeLow, std::min(open, close) - 0.5)
                .SetField(PriceField::kTradeClose, close);
            bar.SetVolume(1000 + i % 977);
            source[bar.GetDate()] = bar;
        }
        const int minutes = chart->GetTimeFrameMinutes();
        chart->GetChartData()->InsertBar(minutes, minutes, source, chart->GetSymbol(),
                                         plat::OleDate(2000, 1, 1));
    }

    std::filesystem::path m_folder;
    plat::QtTextMetrics m_metrics;
    plat::ServiceSet m_previousServices;
    std::shared_ptr<trading_testing::FakeBackEnd> m_api;
    std::shared_ptr<marketdata::SeriesOwner> m_previousOwner;
    marketdata::IndicatorFactory m_previousFactory;
    bench::BenchFrame m_frame;
    Session m_session;
    std::unique_ptr<KOVDoc> m_document;
    std::unique_ptr<DocumentChartBindings> m_bindings;
};

void BM_RenderGdiChart(benchmark::State& state) {
    ChartScene scene;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    scene.Render(image);
    for (auto _ : state) {
        scene.Render(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bars"] = kBars;
    state.SetLabel("goal < 4 ms");
}
BENCHMARK(BM_RenderGdiChart)->Unit(benchmark::kMillisecond);

// The same tile with every indicator pane kind.
void BM_RenderGdiChartEveryPane(benchmark::State& state) {
    ChartScene scene;
    scene.ShowEveryPane();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    scene.Render(image);
    for (auto _ : state) {
        scene.Render(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bars"] = kBars;
    state.SetLabel("goal < 16 ms");
}
BENCHMARK(BM_RenderGdiChartEveryPane)->Unit(benchmark::kMillisecond);

void BM_RenderGdiChartEveryOverlay(benchmark::State& state) {
    ChartScene scene;
    scene.ShowEveryOverlay();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    scene.Render(image);
    for (auto _ : state) {
        scene.Render(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bars"] = kBars;
    state.SetLabel("goal < 16 ms");
}
BENCHMARK(BM_RenderGdiChartEveryOverlay)->Unit(benchmark::kMillisecond);

// A 1920 x 1080 off-screen Mesa buffer as the OpenGL view's context.
class MesaContext : public GL::RenderContext {
public:
    MesaContext()
        : m_context(OSMesaCreateContextExt(OSMESA_RGBA, 32, 0, 0, nullptr)),
          m_buffer(static_cast<std::size_t>(kWidth) * kHeight) {
        if (m_context == nullptr) {
            throw std::runtime_error("no off-screen OpenGL context");
        }
        MakeCurrent();
        Resize(RECT{0, 0, kWidth, kHeight});
    }
    ~MesaContext() override {
        GL::ReleaseCurrentContext();
        ContextLost();
        OSMesaDestroyContext(m_context);
    }
    MesaContext(const MesaContext&) = delete;
    MesaContext& operator=(const MesaContext&) = delete;

protected:
    void Bind() override { OSMesaMakeCurrent(m_context, m_buffer.data(), GL_UNSIGNED_BYTE, kWidth, kHeight); }
    void Unbind() override { OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0); }

private:
    OSMesaContext m_context;
    std::vector<std::uint32_t> m_buffer;
};

void BM_RenderGLChartEveryOverlay(benchmark::State& state) {
    ChartScene scene;
    scene.ShowEveryOverlay();
    MesaContext context;
    scene.RenderGL(context);
    for (auto _ : state) {
        scene.RenderGL(context);
    }
    state.counters["bars"] = kBars;
}
BENCHMARK(BM_RenderGLChartEveryOverlay)->Unit(benchmark::kMillisecond);

// The OpenGL view with every indicator pane kind: each draw replays the
// panes' lists (compiled by the first draw) and draws the newest bar at once.
void BM_RenderGLChartEveryPane(benchmark::State& state) {
    ChartScene scene;
    scene.ShowEveryPane();
    MesaContext context;
    scene.RenderGL(context);
    for (auto _ : state) {
        scene.RenderGL(context);
    }
    state.counters["bars"] = kBars;
}
BENCHMARK(BM_RenderGLChartEveryPane)->Unit(benchmark::kMillisecond);

// The same with every pane list compiled again on each draw, as after a
// resize or a new bar.
void BM_RenderGLChartEveryPaneRebuilt(benchmark::State& state) {
    ChartScene scene;
    scene.ShowEveryPane();
    MesaContext context;
    scene.RenderGL(context);
    for (auto _ : state) {
        scene.chart->GetLayerCaches().InvalidateAllPaneLists();
        scene.RenderGL(context);
    }
    state.counters["bars"] = kBars;
}
BENCHMARK(BM_RenderGLChartEveryPaneRebuilt)->Unit(benchmark::kMillisecond);

// The GDI view's zig zag layer of the tile alone, redrawn as on a mouse
// move: turning points at a change of 0.5 % (about one every few bars),
// retracement lines with up to 1,000 alternatives each, no labels.
void BM_ZigZagDrawGdi(benchmark::State& state) {
    ChartScene scene;
    chart::ChartPreferences& prefs = scene.chart->GetPreferences();
    prefs.BOOL_OVERLAY_SHOW_MA = prefs.BOOL_OVERLAY_SHOW_MAX = false;
    prefs.BOOL_OVERLAY_SHOW_ZZ = true;
    const auto series = scene.chart->GetChartData();
    const auto id = static_cast<std::uint32_t>(scene.chart->GetChartId());
    series->IndicatorDouble(id, 35, 10, 4, false, 0, 0.5);
    series->IndicatorBool(id, 35, 10, 4, false, 1, false);
    series->IndicatorBool(id, 35, 10, 4, false, 2, true);
    series->IndicatorBool(id, 35, 10, 4, false, 3, true);
    series->IndicatorInt(id, 35, 10, 4, false, 0, 1000);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    plat::QtGdiCanvas canvas(image);
    ChartRendererGDI renderer = scene.MakeRenderer(canvas);
    renderer.Draw(true, kWidth / 2, kHeight / 3);
    const int lastBar = series->GetBarCount() - 1;
    for (auto _ : state) {
        renderer.DrawZigZag(lastBar);
    }
    state.counters["bars"] = kBars;
}
BENCHMARK(BM_ZigZagDrawGdi)->Unit(benchmark::kMillisecond);

// The zig zag's shape of 2,000 turning points with its alternative
// retracement lines, whose search looks at older points of each point's kind
// (quadratic in the points). Case 0: older highs keep rising above every
// line's extension and any number of lines is allowed, so every pair is a
// line (the output itself is quadratic). Case 1: older highs lie ever lower,
// none qualifies and at most 3 lines are allowed: the search walk alone.
// Measured: the search, as after a new turning point, and the walk of its
// lines.
render::ZigZagInput ZigZagBenchInput(int points, bool rising) {
    render::ZigZagInput input;
    input.lastBar = points * 3;
    for (int k = 0; k < points; ++k) {
        input.points.emplace_back(k * 3, k % 2 == 0 ? 1 : 0);
    }
    input.candidate = [](int) { return false; };
    input.extreme = [last = input.lastBar, rising](int bar, bool high) {
        const double back = last - bar;
        if (!high) {
            return 100.0;
        }
        return rising ? 200.0 + back * back * 1e-3 : 200.0 - back * back * 1e-5;
    };
    input.showRetracements = true;
    input.showAlternatives = true;
    input.maxAlternatives = rising ? 1 << 20 : 3;
    input.changePercent = 5.0;
    return input;
}

void BM_ZigZagShape(benchmark::State& state) {
    const render::ZigZagInput input = ZigZagBenchInput(static_cast<int>(state.range(0)), state.range(1) == 0);
    std::size_t lines = 0;
    for (auto _ : state) {
        const render::ZigZagShape shape = render::ZigZagShapeOf(input);
        lines = 0;
        shape.ForEachRetracement([&lines](const render::ZigZagRetracement&) { ++lines; });
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetLabel("goal < 8 ms");
}
BENCHMARK(BM_ZigZagShape)->Args({200, 0})->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

// The same shape on each draw while the turning points stay: the lines kept
// from the search before, and their walk.
void BM_ZigZagShapeKept(benchmark::State& state) {
    const render::ZigZagInput input = ZigZagBenchInput(static_cast<int>(state.range(0)), state.range(1) == 0);
    render::ZigZagLineCache cache;
    render::ZigZagShapeOf(input, cache);
    std::size_t lines = 0;
    for (auto _ : state) {
        const render::ZigZagShape shape = render::ZigZagShapeOf(input, cache);
        lines = 0;
        shape.ForEachRetracement([&lines](const render::ZigZagRetracement&) { ++lines; });
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ZigZagShapeKept)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_FONT_DPI", "96", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
