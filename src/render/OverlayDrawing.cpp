/*
 * Reads the moving averages' show flags and the MA_MAX overlay's settings and values, and turns
 * them into what the renderers draw; nothing here draws.
 */
#include "render/OverlayDrawing.h"

#include "render/OverlayScale.h"

namespace render {

std::vector<int> ShownMovingAverageLines(const OverlayIndicator& averages) {
    std::vector<int> lines;
    // Show flags are read at params 1 .. kMovingAverageCount, while lines count from 0, so flag k
    // shows line k - 1: flags 1 and 3 on give lines {0, 2}.
    for (int k = 1; k <= kMovingAverageCount; ++k) {
        if (averages.Bool(k)) {
            lines.push_back(k - 1);
        }
    }
    return lines;
}

std::optional<MAMaxLines> MAMaxToDraw(CChart& chart, const RECT& plotRect, int lastBar) {
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    if (!series) {
        return std::nullopt;
    }
    const OverlayIndicator maMax(*series, chart.GetChartId(), kMAMaxOverlay);
    if (!maMax.Bool(kMAMaxShownParam)) {
        return std::nullopt;
    }
    const OverlayScale scale = ChartOverlayScale(chart, plotRect, series->GetBarCount());
    MAMaxLines lines;
    lines.pen = maMax.Pen(kMAMaxPenParam);
    lines.priceArea = scale.priceArea;
    lines.segments = MAMaxSegments(scale, lastBar, [&](int bar) { return maMax.Value(kMAMaxSeries, bar); });
    // An overlay with no segment gives nothing rather than empty lines, so callers test only the
    // optional.
    if (lines.segments.empty()) {
        return std::nullopt;
    }
    return lines;
}

}  // namespace render
