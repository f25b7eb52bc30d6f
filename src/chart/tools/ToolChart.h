#pragma once

#include <array>
#include <memory>
#include <optional>

#include "platform/OleDate.h"
#include "platform/WinTypes.h"

class CChart;

// An indicator pane as a tool converts pixel rows to values in it: the pane
// rectangle's top and bottom rows and, when the pane has an indicator at the
// asked position, the value range its drawer last stored for it.
struct ToolPaneScale {
    int top = 0;
    int bottom = 0;
    bool hasIndicator = false;
    double topValue = 0.0;
    double bottomValue = 0.0;
};

// What snapping may use of the bar under the pointer: whether the bar lies
// between the series' first bar and the current bar (the last bar, or the
// play date during a replay) with an active document, and then the bar's
// high, low, close and open, in that order, of the row the chart shows
// (none when the series has no bar of that date).
struct ToolSnapBar {
    bool inRange = false;
    std::optional<std::array<double, 4>> prices;
};

// What a drawing tool asks of the chart it belongs to: the chart's geometry,
// its pane scales and the bars points snap to. The chart hands each tool its
// own view of itself (MakeToolChart); tests hand tools a chart of their own.
class ToolChart {
public:
    virtual ~ToolChart() = default;

    // The date of the bar slot under column x (extrapolated outside the bars).
    virtual plat::OleDate XToBar(int x) const = 0;
    // The middle column of the slot of a bar date.
    virtual int TimeToX(const plat::OleDate& date) const = 0;
    virtual int PriceToY(double price) const = 0;
    virtual double YToPrice(int x, int y) const = 0;
    virtual int GetBarSpacingValue() const = 0;
    // The price area (layout region 5).
    virtual RECT GetPriceArea() const = 0;
    // Pane index as counted from 0; position -1 asks for the pane's active
    // indicator. A pane that does not exist answers an empty scale.
    virtual ToolPaneScale GetPaneScale(int pane, int position) const = 0;
    virtual ToolSnapBar GetSnapBar(const plat::OleDate& bar) const = 0;
};

// The view of a chart that the chart's tools work with; it refers to the
// chart, which must outlive it.
std::unique_ptr<ToolChart> MakeToolChart(CChart& chart);
