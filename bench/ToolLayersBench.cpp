// The drawing tools' layers of a 1920 x 1080 chart, redrawn on each mouse
// move: 200 tools of every kind (27 kinds, 5,400 tools) spread over the
// price area, and for comparison a busy trader's chart of 2 of every kind
// (54 tools). Measured: the GDI view's two passes as the view draws them
// (render::DrawToolPass: the figures from the caches, each pass's pixels
// kept in its layer and laid over the image), and the OpenGL view's figures
// taken from its caches as it takes them; its drawing needs a rendering
// context and is left out. Nothing moves between draws, so the figures are
// built and the layers drawn once; apart, the same with the chart scrolled
// by a pixel on every draw, which builds every figure and layer anew, and
// with one tool dragged, which draws both layers anew from kept figures but
// one.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/ToolChart.h"
#include "platform/GdiObjects.h"
#include "platform/gui/QtGdiCanvas.h"
#include "render/CanvasStateScope.h"
#include "render/ToolFigure.h"
#include "render/ToolFigureCache.h"
#include "render/ToolGeometry.h"
#include "render/ToolPass.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kToolsPerKind = 200;
constexpr int kTraderToolsPerKind = 2;

// Daily bars 8 pixels apart from 5 January 2026; price p on row 1000 - 8 p.
class BenchChart final : public ToolChart {
public:
    plat::OleDate XToBar(int x) const override {
        return plat::OleDate(2026, 1, 5) + plat::OleDateSpan(x / 8, 0, 0, 0);
    }
    int TimeToX(const plat::OleDate& date) const override {
        return 8 * static_cast<int>(date.Raw() - plat::OleDate(2026, 1, 5).Raw()) + 4;
    }
    int PriceToY(double price) const override { return static_cast<int>(1000 - 8 * price); }
    double YToPrice(int /*x*/, int y) const override { return (1000 - y) / 8.0; }
    int GetBarSpacingValue() const override { return 8; }
    RECT GetPriceArea() const override { return RECT{0, 0, kWidth - 60, kHeight - 40}; }
    ToolPaneScale GetPaneScale(int, int) const override { return ToolPaneScale{}; }
    ToolSnapBar GetSnapBar(const plat::OleDate&) const override { return ToolSnapBar{}; }
};

struct PlacedTools {
    std::vector<std::unique_ptr<DrawingTool>> tools;
    std::vector<std::vector<POINT>> points;
};

PlacedTools MakeTools(const BenchChart& chart, int toolsPerKind) {
    PlacedTools placed;
    const render::ToolPlace place{false, chart.GetPriceArea(), {}};
    for (int kind = 0; kind < kAnalysisToolCount; ++kind) {
        for (int i = 0; i < toolsPerKind; ++i) {
            std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kind, std::make_unique<BenchChart>());
            if (!tool) {
                continue;
            }
            tool->SetFlag(ToolFlag::kSnap, false);
            const int x = 40 + (i * 37 + kind * 61) % 1500;
            const int y = 100 + (i * 53 + kind * 17) % 700;
            for (const POINT p :
                 {POINT{x, y}, POINT{x + 120, y - 80}, POINT{x + 200, y + 40}, POINT{x + 260, y - 20}}) {
                tool->OnDrag(-1, p.x, p.y, plat::OleDate(2026, 2, 1), true);
            }
            if (std::optional<std::vector<POINT>> screen =
                    render::AnchorsToScreen(*tool, chart, place, true)) {
                placed.points.push_back(std::move(*screen));
                placed.tools.push_back(std::move(tool));
            }
        }
    }
    return placed;
}

render::ToolScene SceneOf(const BenchChart& chart, render::ToolView view, plat::GdiCanvas& canvas) {
    return render::ToolScene{
        chart,
        view,
        chart.GetPriceArea(),
        RGB(0, 0, 0),
        [](double price) { return std::to_string(price); },
        render::GdiTextExtent(canvas),
        kHeight - 40,
        [](const plat::OleDate& date) { return date.Format("%x"); },
        std::nullopt,
        5,
        0,
        [](const plat::OleDate&, const plat::OleDate&) { return render::BarSpanCounts{}; },
        0,
        0,
        view == render::ToolView::Gdi ? render::GdiTextBox(canvas) : nullptr};
}

// Both views' passes over the tools at their screen points, the GDI view's
// drawn as it draws them, the OpenGL view's figures looked up as it looks
// them up; the scene's chart state stands for the scroll.
void DrawLayers(const BenchChart& chart, const PlacedTools& placed,
                const std::vector<std::vector<POINT>>& points, std::uint64_t chartState, QImage& image,
                render::ToolFigureCaches& gdi, render::ToolFigureCaches& openGL) {
    const render::ToolPlace place{false, chart.GetPriceArea(), {}};
    std::vector<render::PassTool> tools;
    tools.reserve(placed.tools.size());
    for (std::size_t i = 0; i < placed.tools.size(); ++i) {
        tools.push_back(render::PassTool{*placed.tools[i], place, points[i]});
    }
    plat::QtGdiCanvas canvas(image);
    render::ToolScene gdiScene = SceneOf(chart, render::ToolView::Gdi, canvas);
    gdiScene.chartState = chartState;
    for (const render::ToolPass pass : {render::ToolPass::Background, render::ToolPass::Line}) {
        render::DrawToolPass(canvas, pass, tools, gdiScene, gdi);
    }
    render::ToolScene glScene = SceneOf(chart, render::ToolView::OpenGL, canvas);
    glScene.chartState = chartState;
    const render::CanvasStateScope state(canvas);
    for (render::ToolFigureCache* cache : {&openGL.background, &openGL.line}) {
        for (const render::PassTool& tool : tools) {
            canvas.SelectFont(tool.tool.Settings().font);
            benchmark::DoNotOptimize(cache->Figure(tool.tool, tool.place, tool.points, glScene));
        }
        cache->EndPass();
    }
}

// The layers drawn again with nothing moved, from the figures kept.
void MeasureKeptLayers(benchmark::State& state, int toolsPerKind) {
    const BenchChart chart;
    const PlacedTools placed = MakeTools(chart, toolsPerKind);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    render::ToolFigureCaches gdi;
    render::ToolFigureCaches openGL;
    // The draw that builds the figures, as the first after the tools load.
    DrawLayers(chart, placed, placed.points, 0, image, gdi, openGL);
    for (auto _ : state) {
        DrawLayers(chart, placed, placed.points, 0, image, gdi, openGL);
    }
    state.counters["tools"] = static_cast<double>(placed.tools.size());
}

void BM_ToolLayers(benchmark::State& state) {
    MeasureKeptLayers(state, kToolsPerKind);
    state.SetLabel("goal < 8 ms");
}
BENCHMARK(BM_ToolLayers)->Unit(benchmark::kMillisecond);

void BM_ToolLayersTraderChart(benchmark::State& state) {
    MeasureKeptLayers(state, kTraderToolsPerKind);
}
BENCHMARK(BM_ToolLayersTraderChart)->Unit(benchmark::kMicrosecond);

void BM_ToolLayersScrolled(benchmark::State& state) {
    const BenchChart chart;
    const PlacedTools placed = MakeTools(chart, kToolsPerKind);
    std::vector<std::vector<POINT>> scrolled = placed.points;
    for (std::vector<POINT>& points : scrolled) {
        for (POINT& point : points) {
            ++point.x;
        }
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    render::ToolFigureCaches gdi;
    render::ToolFigureCaches openGL;
    std::uint64_t draws = 0;
    for (auto _ : state) {
        const bool odd = ++draws % 2 != 0;
        DrawLayers(chart, placed, odd ? scrolled : placed.points, draws, image, gdi, openGL);
    }
    state.counters["tools"] = static_cast<double>(placed.tools.size());
}
BENCHMARK(BM_ToolLayersScrolled)->Unit(benchmark::kMillisecond);

// A drag: one tool (a rectangle, which both passes draw) a pixel further on
// every draw, the others where they were, so both layers are drawn anew.
void MeasureDrag(benchmark::State& state, int toolsPerKind) {
    const BenchChart chart;
    const PlacedTools placed = MakeTools(chart, toolsPerKind);
    std::vector<std::vector<POINT>> points = placed.points;
    std::size_t dragged = 0;
    while (placed.tools[dragged]->GetType() != kToolRectangle) {
        ++dragged;
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    render::ToolFigureCaches gdi;
    render::ToolFigureCaches openGL;
    DrawLayers(chart, placed, points, 0, image, gdi, openGL);
    for (auto _ : state) {
        for (POINT& point : points[dragged]) {
            ++point.x;
        }
        DrawLayers(chart, placed, points, 0, image, gdi, openGL);
    }
    state.counters["tools"] = static_cast<double>(placed.tools.size());
}

void BM_ToolLayersDragged(benchmark::State& state) {
    MeasureDrag(state, kToolsPerKind);
}
BENCHMARK(BM_ToolLayersDragged)->Unit(benchmark::kMillisecond);

void BM_ToolLayersTraderChartDragged(benchmark::State& state) {
    MeasureDrag(state, kTraderToolsPerKind);
}
BENCHMARK(BM_ToolLayersTraderChartDragged)->Unit(benchmark::kMicrosecond);

// The frame the benchmark draws, drawn twice over black as on a mouse move
// (the second draw from the kept figures and layers), saved as a PNG
// picture.
bool SaveFrame(const char* path) {
    const BenchChart chart;
    const PlacedTools placed = MakeTools(chart, kToolsPerKind);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    render::ToolFigureCaches gdi;
    render::ToolFigureCaches openGL;
    DrawLayers(chart, placed, placed.points, 0, image, gdi, openGL);
    DrawLayers(chart, placed, placed.points, 0, image, gdi, openGL);
    return image.save(QString::fromUtf8(path), "PNG");
}

}  // namespace

// With --picture=PATH the program saves the benchmark's frame instead of
// measuring: the picture to compare before and after a change to drawing.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_FONT_DPI", "96", 1);
    QGuiApplication app(argc, argv);
    constexpr std::string_view kPicture = "--picture=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument.starts_with(kPicture)) {
            return SaveFrame(argument.substr(kPicture.size()).data()) ? 0 : 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
