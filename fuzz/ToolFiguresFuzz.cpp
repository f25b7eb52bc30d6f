// Reads any bytes as one drawing tool's block of a chart block (the first
// byte is the file version) and draws what is read through every figure of
// both views onto the recording canvas: anchors, counts and texts from a
// workspace must never lead a drawer outside the tool's data.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "PrivateFolder.h"
#include "chart/tools/DrawingTool.h"
#include "chart/tools/ToolChart.h"
#include "platform/Archive.h"
#include "platform/RecordingCanvas.h"
#include "render/ToolFigure.h"
#include "render/ToolFigureDraw.h"
#include "render/ToolGeometry.h"

namespace {

// Daily bars 10 pixels apart from 5 January 2026 at column 100; price p on
// row 1000 - 10 p.
class FuzzChart final : public ToolChart {
public:
    plat::OleDate XToBar(int x) const override {
        return plat::OleDate(2026, 1, 5) + plat::OleDateSpan((x - 100) / 10, 0, 0, 0);
    }
    int TimeToX(const plat::OleDate& date) const override {
        const double days = date.Raw() - plat::OleDate(2026, 1, 5).Raw();
        return days < 1e6 && days > -1e6 ? 100 + 10 * static_cast<int>(days) : 0;
    }
    int PriceToY(double price) const override {
        return price < 1e8 && price > -1e8 ? static_cast<int>(1000 - 10 * price) : 0;
    }
    double YToPrice(int /*x*/, int y) const override { return (1000 - y) / 10.0; }
    int GetBarSpacingValue() const override { return 10; }
    RECT GetPriceArea() const override { return RECT{0, 0, 800, 600}; }
    ToolPaneScale GetPaneScale(int /*pane*/, int /*position*/) const override { return ToolPaneScale{}; }
    ToolSnapBar GetSnapBar(const plat::OleDate& /*bar*/) const override { return ToolSnapBar{}; }
};

void DrawEveryFigure(const DrawingTool& tool, const ToolChart& chart) {
    const render::ToolPlace place{false, chart.GetPriceArea(), {}};
    const std::optional<std::vector<POINT>> points = render::AnchorsToScreen(tool, chart, place, true);
    if (!points) {
        return;
    }
    plat::RecordingCanvas canvas;
    for (const render::ToolView view : {render::ToolView::Gdi, render::ToolView::OpenGL}) {
        render::ToolScene scene{
            chart,
            view,
            chart.GetPriceArea(),
            0,
            [](double price) { return std::to_string(price); },
            [&canvas](std::string_view text) { return canvas.GetTextExtent(text); },
            700,
            [](const plat::OleDate& date) { return date.Format("%x"); },
            std::nullopt,
            5,
            0,
            [](const plat::OleDate&, const plat::OleDate&) { return render::BarSpanCounts{}; }};
        for (const auto& figure : {render::ToolLineFigure(tool, place, *points, scene),
                                   render::ToolBackgroundFigure(tool, place, *points, scene)}) {
            if (figure) {
                render::DrawToolFigure(canvas, *figure);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    static const bool folders = (fuzzing::UsePrivateFolders(), true);
    (void)folders;
    plat::ArchiveReader in(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::unique_ptr<DrawingTool> tool;
    try {
        tool = ReadDrawingTool(in, data[0], std::make_unique<FuzzChart>());
    } catch (const plat::ArchiveError&) {
        return 0;
    }
    if (tool) {
        tool->SetSelected(true);
        FuzzChart chart;
        DrawEveryFigure(*tool, chart);
    }
    return 0;
}
