#pragma once

#include <memory>
#include <string>

#include "workspace/DocumentChartBindings.h"
#include "workspace/tests/DocumentTestSupport.h"
#include "platform/RecordingCanvas.h"
#include "platform/WinTypes.h"
#include "render/ChartRendererGDI.h"

class CChart;

namespace render_test {

// The indicator and overlay the fixture adds by default.
inline constexpr int kSlowStochasticType = 19;
// Pane indicators the tests add besides.
inline constexpr int kRsiType = 16;
inline constexpr int kSrsiType = 17;
inline constexpr int kUltimateType = 21;

// Where the overlay tests keep an overlay's settings: the price pane's
// overlay slot.
inline constexpr int kPane = 10;
inline constexpr int kSlot = 4;

// The tile most tests draw: one chart filling an 800 x 600 view.
inline constexpr RECT kTile{0, 0, 800, 600};

// The document fixture (settings in a temporary folder, a fake back-end as
// the application's trading interface, a recording frame, the document as
// the active document, its charts bound for the indicators and the order
// logic as in the program) with helpers to build the chart a renderer draws:
// daily bars, indicator panes, overlays, and renderers over a canvas.
class RendererFixture : public document_test::DocumentFixture {
protected:
    explicit RendererFixture(int connType = document_test::kForexConn) : DocumentFixture(connType) {}

    // A daily chart of the symbol holding `bars` generated bars (close 100
    // + day, high close + 1, low close - 1); bars 0 leaves it empty. The
    // chart becomes the active chart.
    std::shared_ptr<CChart> OpenChart(int bars, const std::string& symbol = "EURUSD");
    // A daily chart of the symbol whose `bars` closes swing 6 up and down
    // every third day around a slow rise, so a zig zag turns at each swing;
    // the chart becomes the active chart.
    std::shared_ptr<CChart> OpenSwingingChart(int bars, const std::string& symbol = "EURUSD");
    // A new pane holding one indicator of the type; answers the pane index
    // (-1 when the chart has no free pane).
    static int AddIndicatorPane(CChart& chart, int type = kSlowStochasticType);
    // Switches the moving-average overlay on; second: the second moving
    // average (the "MAX" overlay).
    static void AddMovingAverageOverlay(CChart& chart, bool second = false);
    // A renderer of the chart over the canvas, laid out for the tile, as the
    // view makes one: the document's chart with the fixture's back-end.
    std::unique_ptr<ChartRendererGDI> MakeRenderer(plat::GdiCanvas& canvas, const CChart& chart,
                                                   const RECT& tile = kTile, bool buttonStrip = true);

    // The indicators and overlays find their chart through the document.
    DocumentChartBindings m_bindings{*m_document};
    plat::RecordingCanvas m_canvas;
};

}  // namespace render_test
