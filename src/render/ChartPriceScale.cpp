/*
 * Holds a snapshot of a chart's price scale taken at construction: top price, pixels per unit,
 * margin base, vertical scroll and log switch. RowOf and BarRowOf map with that snapshot, while
 * PriceAt asks the chart each time. PriceGridRows joins the parts: the step from ChartPriceStep,
 * the ruler's rows, tick rounding and the mapping back to rows.
 */
#include "render/ChartPriceScale.h"

#include <cmath>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/ChartFrameMath.h"
#include "render/PixelGuard.h"

namespace render {

int ModeIndexOf(const CChart& chart) {
    const int mode = chart.GetTimeFrameMode();
    return mode >= 0 && mode < CChart::kModes ? mode : 0;
}

ChartPriceScale::ChartPriceScale(CChart& chart) : m_chart(chart) {
    double top = 0.0;
    double bottom = 100000000.0;
    double scale = 0.0;
    chart.GetVisiblePriceRange(top, bottom, scale, false);
    chart.GetPriceTop(m_top);
    chart.GetPriceScale(m_scale);
    const auto& prefs = chart.GetPreferences();
    const RECT& area = chart.GetRect(kRegionPriceArea);
    // Not truncated, unlike the cuts in MarginGuideRows: area top 20, height 400 and a 5% margin
    // give 40.
    m_base = area.top + (area.bottom - area.top) * static_cast<double>(prefs.FLT_CHART_MARGINS[0]) / 100.0;
    m_scrollY = chart.GetScrollY();
    m_logarithmic = prefs.BOOL_CHART_SCALE_LOG[static_cast<std::size_t>(ModeIndexOf(chart))];
}

bool ChartPriceScale::IsDrawable(double price) const {
    // Prices at or below kEmptyValue, the no-result marker, are refused.
    if (!std::isfinite(price) || price <= kEmptyValue) {
        return false;
    }
    return !m_logarithmic || price > 0.0;
}

double ChartPriceScale::ScaleValue(double price) const {
    // IsDrawable has already ensured a positive price on a logarithmic scale, so log2 is defined.
    return m_logarithmic ? std::log2(price) : price;
}

std::optional<int> ChartPriceScale::RowOf(double price) const {
    if (!IsDrawable(price)) {
        return std::nullopt;
    }
    const auto row = ToPixel((m_top - ScaleValue(price)) * m_scale + m_base + m_scrollY);
    // A row beyond kFarRow is refused, where BarRowOf holds it at the bound instead.
    if (!row || *row < -kFarRow || *row > kFarRow) {
        return std::nullopt;
    }
    return row;
}

std::optional<int> ChartPriceScale::BarRowOf(double price, int plotTop) const {
    if (!IsDrawable(price)) {
        return std::nullopt;
    }
    const double row =
        static_cast<double>(plotTop) + m_scrollY + std::trunc((m_top - ScaleValue(price)) * m_scale);
    return ToPixelClamped(row, -kFarRow, kFarRow);
}

double ChartPriceScale::PriceAt(int row) const {
    return m_chart.YToPrice(0, row);
}

PriceAtRow ChartPriceScale::PriceAtFunction() const {
    // The function captures this and must not outlive the scale.
    return [this](int row) { return PriceAt(row); };
}

double ChartPriceStep(const CChart& chart, const ChartPriceScale& scale, int rulerHeight) {
    const auto& prefs = chart.GetPreferences();
    const auto mode = static_cast<std::size_t>(ModeIndexOf(chart));
    return PriceStep(prefs.BOOL_CHART_H_SCALE_AUTO[mode], prefs.VAL_CHART_VERT_RULING[mode], rulerHeight,
                     scale.PriceAtFunction());
}

MarginGuides MarginGuideRows(const CChart& chart, int top) {
    const auto& prefs = chart.GetPreferences();
    const RECT& area = chart.GetRect(kRegionPriceArea);
    const int height = area.bottom - area.top;
    // Each cut is truncated, and a cut that is not a pixel counts as 0.
    const int topCut = ToPixel(height * static_cast<double>(prefs.FLT_CHART_MARGINS[0]) / 100.0).value_or(0);
    const int bottomCut =
        ToPixel(height * static_cast<double>(prefs.FLT_CHART_MARGINS[1]) / 100.0).value_or(0);
    return {top + topCut, top + height - bottomCut};
}

std::vector<int> PriceGridRows(CChart& chart) {
    const RECT ruler = chart.GetRect(kRegionPriceRuler);
    const RECT priceArea = chart.GetRect(kRegionPriceArea);
    const ChartPriceScale scale(chart);
    const double step = ChartPriceStep(chart, scale, ruler.bottom - ruler.top);
    const double pixelPrice = OnePixelPrice(ruler.top, scale.PriceAtFunction());
    std::vector<int> rows;
    for (const RulerRow& row :
         RulerRows(ruler.top, priceArea.bottom, step, pixelPrice, scale.PriceAtFunction())) {
        if (const std::optional<int> y =
                scale.RowOf(RoundToTick(row.price, step, chart.GetPriceDecimals()))) {
            rows.push_back(*y);
        }
    }
    return rows;
}

}  // namespace render
