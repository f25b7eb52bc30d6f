#pragma once

// What the overlay drawers of both renderers share beyond the geometry: the
// fixed order of the price overlays with their show settings, the moving
// averages that are shown, and the MA_MAX overlay's pen and segments. No
// drawing: each renderer draws what these give in its own way.

#include <memory>
#include <optional>
#include <vector>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "platform/WinTypes.h"
#include "render/MovingAverageLines.h"
#include "render/OverlayIndicator.h"

namespace render {

// The price overlays of either renderer in their fixed order, each drawer
// called when its show setting is on. The renderers share no base; both
// have these drawers by the same names.
template <typename Renderer>
void DrawOverlaysInOrder(Renderer& renderer, CChart& chart, int lastBar) {
    const chart::ChartPreferences& prefs = chart.GetPreferences();
    if (prefs.showIntradayPivots || prefs.BOOL_OVERLAY_SHOW_PVT_DAILY || prefs.BOOL_OVERLAY_SHOW_PVT_WEEKLY ||
        prefs.BOOL_OVERLAY_SHOW_PVT_MONTHLY) {
        renderer.DrawPivotPoints(lastBar);
    }
    if (prefs.BOOL_OVERLAY_SHOW_MA) {
        renderer.DrawMovingAverages(lastBar);
    }
    if (prefs.BOOL_OVERLAY_SHOW_BB) {
        renderer.DrawBollingerBands(lastBar);
    }
    // The moving-average channels, each by its own show setting.
    if (prefs.BOOL_OVERLAY_SHOW_MAC) {
        if (const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData()) {
            const OverlayIndicator channels(*series, chart.GetChartId(), kMAChannelsOverlay);
            if (channels.Bool(kMAChannel10x8ShownParam)) {
                renderer.DrawMAChannel10x8(lastBar);
            }
            if (channels.Bool(kMAChannel3x3ShownParam)) {
                renderer.DrawMAChannel3x3(lastBar);
            }
        }
    }
    if (prefs.BOOL_OVERLAY_SHOW_DON) {
        renderer.DrawDonchianChannel(lastBar);
    }
    if (prefs.BOOL_OVERLAY_SHOW_PSAR) {
        renderer.DrawParabolicSar(lastBar, false, -1);
    }
    // MA_MAX, under the moving averages' flag; it tests its own show setting.
    if (prefs.BOOL_OVERLAY_SHOW_MA) {
        renderer.DrawMAMax(lastBar);
    }
    if (prefs.BOOL_OVERLAY_SHOW_ZZ) {
        renderer.DrawZigZag(lastBar);
    }
    if (prefs.BOOL_OVERLAY_SHOW_ALLIGATOR) {
        renderer.DrawAlligator(lastBar);
    }
    if (prefs.BOOL_OVERLAY_SHOW_KLT) {
        renderer.DrawKeltnerBands(lastBar);
    }
    if (prefs.BOOL_OVERLAY_SHOW_RLGL) {
        renderer.DrawRedGreenLight(lastBar);
    }
    if (prefs.BOOL_OVERLAY_SHOW_ADV) {
        renderer.DrawAdvantageLines(lastBar);
    }
    if (prefs.BOOL_OVERLAY_SHOW_HISTAVG) {
        renderer.DrawHistoricalAverages(lastBar);
    }
    if (prefs.BOOL_OVERLAY_SHOW_RIBBON) {
        renderer.DrawRibbonOverlay(lastBar);
    }
    // The ATR stop: only the GDI view has a drawer for it.
    if constexpr (requires { renderer.DrawAtrStop(lastBar); }) {
        if (prefs.BOOL_OVERLAY_SHOW_ATRO) {
            renderer.DrawAtrStop(lastBar);
        }
    }
}

// The moving-average lines (0 .. kMovingAverageCount - 1) whose show setting
// is on, in order.
std::vector<int> ShownMovingAverageLines(const OverlayIndicator& averages);

// The MA_MAX overlay as drawn: its pen, the price area it is clipped to and
// its segments. Nothing without a series, when its show setting is off or
// when no segment is left.
struct MAMaxLines {
    LOGPEN pen{};
    RECT priceArea{0, 0, 0, 0};
    std::vector<ScreenSegment> segments;
};
std::optional<MAMaxLines> MAMaxToDraw(CChart& chart, const RECT& plotRect, int lastBar);

}  // namespace render
