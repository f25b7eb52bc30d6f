#pragma once

// Where the price overlays land on the price area: bar slots and values to
// pixels for the GDI view, and the transform under which the OpenGL view
// replays the overlay lists compiled in list units. No drawing, no toolkit:
// both renderers use the same code.

#include <optional>

#include "platform/WinTypes.h"
#include "render/EmptyIndicatorValue.h"

class CChart;

namespace render {

// The value the indicator accessors give for a bar outside its rows.
inline constexpr double kOutsideRowsValue = -1.0;
// The distance between two bars in the OpenGL overlay lists.
inline constexpr double kReferenceBarSpacing = 5.0;

// The price pane and slot of an overlay's indicator key.
inline constexpr int kOverlayPane = 10;
inline constexpr int kOverlaySlot = 4;

// The chart's scale of the moment, as the overlays read it.
struct OverlayScale {
    RECT priceArea{0, 0, 0, 0};
    int scrollX = 0;  // added to the x of every bar
    int scrollY = 0;  // added to the y of every price
    int spacing = 1;  // bar spacing of the mode, pixels
    int barCount = 0;
    int plotTop = 0;          // the top of the plot rectangle
    double priceTop = 0.0;    // the value at plotTop, log2 on a log scale
    double priceScale = 0.0;  // pixels per value unit
    bool logScale = false;
};

// The chart's scale for a series of barCount bars; the visible price range
// is computed first when the chart has none cached. The plot rectangle's
// top is where the top price lies.
OverlayScale ChartOverlayScale(CChart& chart, const RECT& plotRect, int barCount);

// The value as drawn: its base-2 logarithm on a log scale. Nothing when the
// bar has no value: not finite, the empty value, 0 (a moving average before
// its period), -1 (a bar outside the indicator's rows), or not above 0 on a
// log scale.
std::optional<double> PlotValue(double value, bool logScale);

// The right edge of bar i's slot: right + scrollX - (barCount - 1 - i) x
// spacing; nothing outside int.
std::optional<int> SlotEndX(const OverlayScale& scale, int bar);

// The y of a value already made a PlotValue: trunc((priceTop - v) x
// priceScale + plotTop + scrollY), as CChart::PriceToY; nothing when it
// leaves int.
std::optional<int> ValueY(const OverlayScale& scale, double plotted);

// The OpenGL overlay lists hold bar i at x = i x kReferenceBarSpacing (the
// centre of its slot) and a value at its PlotValue. Replayed under this
// transform they land where the GDI view puts them: x = the centre of the
// bar's slot, y = plotTop + scrollY + (priceTop - v) x priceScale. The
// lists thus depend neither on the scroll, the zoom nor the width of the
// price area.
struct ListTransform {
    double translateX = 0.0;
    double translateY = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
};
// Nothing when the scale gives no finite transform.
std::optional<ListTransform> OverlayListTransform(const OverlayScale& scale);

}  // namespace render
