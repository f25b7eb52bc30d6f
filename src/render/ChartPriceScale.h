#pragma once

// A chart's price scale as the ruler, price-bar and price-marker layers use
// it during one draw: prices to rows and back, and the ruler's price step.
// Rows come through the pixel guard: a price that is not finite, the empty
// value, a price of 0 or below on a logarithmic scale, or a row beyond int
// gives no row, and the caller skips what it would have drawn.

#include <optional>
#include <vector>

#include "render/PriceScaleSteps.h"

class CChart;

namespace render {

// Indicator results hold this value where they have none; it is never drawn.
inline constexpr double kEmptyValue = -3.4e38;

// Rows this far from the screen are off any tile; keeping rows within it
// leaves room for the few pixels the layers add to a row.
inline constexpr int kFarRow = 1 << 20;

// The chart's index into its per-mode settings: its time-frame mode, or 0
// for a mode outside them.
int ModeIndexOf(const CChart& chart);

class ChartPriceScale {
public:
    // Reads the chart's visible price range (computed when not cached), its
    // margins, vertical scroll and the logarithmic switch of its mode.
    explicit ChartPriceScale(CChart& chart);

    // Whether a price can be placed on this scale at all.
    bool IsDrawable(double price) const;
    // The chart's own mapping (CChart::PriceToY), refused instead of held at
    // a distant row: nothing beyond kFarRow.
    std::optional<int> RowOf(double price) const;
    // The price bars' mapping: plot top + vertical scroll + trunc((T - v) x k),
    // held within kFarRow so that a bar reaching off the tile still reaches
    // its edge.
    std::optional<int> BarRowOf(double price, int plotTop) const;
    // The price at a row (CChart::YToPrice).
    double PriceAt(int row) const;
    PriceAtRow PriceAtFunction() const;


private:
    // The value the scale runs in: the price, or its base-2 logarithm.
    double ScaleValue(double price) const;

    CChart& m_chart;
    double m_top = 0.0;
    double m_scale = 0.0;
    double m_base = 0.0;
    int m_scrollY = 0;
    bool m_logarithmic = false;
};

// The ruler's price step of the chart's current mode: the automatic step
// measured on the scale or the fixed step of the settings (PriceStep).
double ChartPriceStep(const CChart& chart, const ChartPriceScale& scale, int rulerHeight);

// The rows of the top and bottom scroll-margin guides on the ruler whose top
// row is top: the price area's height cut by the chart's top and bottom
// margins, measured from top.
struct MarginGuides {
    int top = 0;
    int bottom = 0;
};
MarginGuides MarginGuideRows(const CChart& chart, int top);

// The rows of the horizontal grid across the price area, for both views: one
// at each price step the ruler labels, the price brought to the step.
std::vector<int> PriceGridRows(CChart& chart);

}  // namespace render
