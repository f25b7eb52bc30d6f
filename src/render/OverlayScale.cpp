#include "render/OverlayScale.h"

#include <cmath>

#include "chart/CChart.h"
#include "render/PixelGuard.h"

namespace render {

OverlayScale ChartOverlayScale(CChart& chart, const RECT& plotRect, int barCount) {
    OverlayScale scale;
    scale.priceArea = chart.GetRect(kRegionPriceArea);
    scale.scrollX = chart.GetScrollX();
    scale.scrollY = chart.GetScrollY();
    scale.spacing = chart.GetBarSpacingValue();
    scale.barCount = barCount;
    scale.plotTop = plotRect.top;
    double top = 0.0;
    double bottom = 0.0;
    double pixelsPerUnit = 0.0;
    chart.GetVisiblePriceRange(top, bottom, pixelsPerUnit, false);
    chart.GetPriceTop(scale.priceTop);
    chart.GetPriceScale(scale.priceScale);
    const int mode = chart.GetTimeFrameMode();
    const auto& logFlags = chart.GetPreferences().BOOL_CHART_SCALE_LOG;
    scale.logScale = mode >= 0 && static_cast<std::size_t>(mode) < logFlags.size() && logFlags[mode];
    return scale;
}

std::optional<double> PlotValue(double value, bool logScale) {
    // Bars before an average's period read 0, bars outside the indicator's
    // rows -1 and bars without a stop the empty value: drawn, they would
    // pull the line down to those prices.
    if (!std::isfinite(value) || value <= kEmptyIndicatorValue || value == 0.0 ||
        value == kOutsideRowsValue) {
        return std::nullopt;
    }
    if (!logScale) {
        return value;
    }
    if (value < 0.0) {
        return std::nullopt;
    }
    const double plotted = std::log2(value);
    if (!std::isfinite(plotted)) {
        return std::nullopt;
    }
    return plotted;
}

std::optional<int> SlotEndX(const OverlayScale& scale, int bar) {
    const long long barsBack = static_cast<long long>(scale.barCount) - 1 - bar;
    return AddPixels(static_cast<long long>(scale.priceArea.right) + scale.scrollX,
                     -barsBack * static_cast<long long>(scale.spacing));
}

std::optional<int> ValueY(const OverlayScale& scale, double plotted) {
    // Summed before the cut, as the chart's own price-to-y does, so that a
    // line and what the chart places at the same price share their row.
    return ToPixel((scale.priceTop - plotted) * scale.priceScale + scale.plotTop + scale.scrollY);
}

std::optional<ListTransform> OverlayListTransform(const OverlayScale& scale) {
    ListTransform t;
    // The centre of bar 0's slot, as the GDI view places it.
    t.translateX = static_cast<double>(scale.priceArea.right) + scale.scrollX -
                   (static_cast<double>(scale.barCount) - 1) * scale.spacing - scale.spacing / 2;
    t.translateY = scale.plotTop + scale.scrollY + scale.priceTop * scale.priceScale;
    t.scaleX = scale.spacing / kReferenceBarSpacing;
    t.scaleY = -scale.priceScale;
    if (!std::isfinite(t.translateX) || !std::isfinite(t.translateY) || !std::isfinite(t.scaleY)) {
        return std::nullopt;
    }
    return t;
}

}  // namespace render
