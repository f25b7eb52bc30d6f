// The OpenGL view's buy and sell arrows, recorded through feedback: the
// arrows it has a branch for, and no highlighted trade.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "render/tests/GLFeedback.h"
#include "render/tests/GLRendererFixture.h"

namespace render_test {
namespace {

class SignalArrowsGLTest : public GLRendererFixture {};

// One overlay under test: its code, the bit set in bar 17's buy mask, the colour given to its
// arrows, and whether a filled polygon of that colour is expected.
struct OverlayArrow {
    int code;
    std::uint32_t bit;
    COLORREF colour;
    bool drawn;
};

TEST_F(SignalArrowsGLTest, OnlyZigZagRlglAndAdvanceOverlaysRaiseArrowsAndNoneIsHighlighted) {
    const auto chart = OpenBars(RisingBars(20));
    auto& prefs = chart->GetPreferences();
    prefs.BOOL_CHART_SHOW_BUY_SELL = true;
    prefs.BOOL_OVERLAY_SHOW_ZZ = true;
    prefs.BOOL_OVERLAY_SHOW_MA = true;
    prefs.BOOL_OVERLAY_SHOW_PSAR = true;
    prefs.BOOL_OVERLAY_SHOW_ATRO = true;
    // Of these four, only the zigzag (code 35) is expected to draw. The other overlays are
    // switched on and given bits and colours, but no arrow of theirs should appear.
    const OverlayArrow arrows[] = {{35, 0x20000, RGB(255, 128, 0), true},
                                   {31, 0x1000000, RGB(10, 20, 200), false},
                                   {32, 0x400000, RGB(200, 20, 10), false},
                                   {42, 0x2000000, RGB(20, 200, 200), false}};
    const auto series = chart->GetChartData();
    const auto chartId = static_cast<std::uint32_t>(chart->GetChartId());
    DrawTile(*chart);
    series->GetSignals() = SignalColumns(20);
    for (const OverlayArrow& arrow : arrows) {
        // The value 1 at 104 turns the overlay's arrows on, as in the GDI layer test, where 0
        // hides them. The colour is set at 100.
        series->IndicatorInt(chartId, arrow.code, 10, 4, false, 104, 1);
        series->IndicatorArrowColor(chartId, arrow.code, 10, 4, false, 100, arrow.colour);
        // Pane 10, slot 4 is the column the walk reads for overlay bits.
        series->GetSignals().Column(10, 4)[17].buy |= arrow.bit;
    }
    // A trade highlighted on the zigzag's arrow of that bar.
    m_document->ShowBar(17, 35, chart->GetChartId());

    // Only the second draw is recorded, after the signals and the highlighted trade are in place.
    const std::vector<FedPrimitive> all = RecordFeedback([&] { DrawTile(*chart); });
    for (const OverlayArrow& arrow : arrows) {
        EXPECT_EQ(FedOf(all, GL_POLYGON_TOKEN, arrow.colour).empty(), !arrow.drawn) << arrow.code;
    }
    // The zigzag arrow of bar 17 carries the highlighted trade, yet no red outline is drawn.
    EXPECT_TRUE(FedOf(all, GL_LINE_TOKEN, RGB(255, 0, 0)).empty()) << "no red outline";
}

}  // namespace
}  // namespace render_test
