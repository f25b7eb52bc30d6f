#pragma once

#include <string>

#include "render/EmptyIndicatorValue.h"

// The geometry every indicator-pane drawer shares, apart from any drawing:
// where a bar sits, which bars a drawer walks, how a value maps onto the
// pane's height, and where a threshold line lies and what it reads. Both
// chart renderers build on it.

namespace render {

// Whether a value can take part in a scale or a line: finite and not the
// empty value.
bool IsDrawableValue(double value);

// How the pane drawers place bars: the series' last bar sits at the plot's
// right edge plus the horizontal scroll, each earlier bar one spacing
// further left.
struct PaneBarAxis {
    int plotLeft = 0;
    int plotRight = 0;
    int scrollX = 0;
    int spacing = 1;
    int barCount = 0;

    // X(i), in 64 bits so that a far scroll cannot overflow.
    long long X(int bar) const;
};

// One step of the line pass: the segment from the centre of bar - 1 at
// xFrom to the centre of bar at xTo.
struct PaneSegment {
    int bar = 0;
    long long xFrom = 0;
    long long xTo = 0;
};

// The line pass: from the last drawn bar leftwards while x lies right of the
// plot's left edge, one segment per bar above 0. Nothing for a negative last
// drawn bar or one beyond the series.
template <class Visit>
void WalkPaneSegments(const PaneBarAxis& axis, int lastDrawn, Visit&& visit) {
    if (lastDrawn < 0 || lastDrawn >= axis.barCount) {
        return;
    }
    const long long half = axis.spacing / 2;
    int bar = lastDrawn;
    long long x = axis.X(lastDrawn);
    do {
        if (bar > 0) {
            visit(PaneSegment{bar, x - axis.spacing - half, x - half});
        }
        --bar;
        x -= axis.spacing;
    } while (x > axis.plotLeft && bar > 0);
}

// The extremes an auto-scaled drawer searches for; values that cannot be
// drawn never enter it.
struct ScaleExtent {
    double high = 0.0;
    double low = 0.0;
    bool seeded = false;

    // A seed or a later value: the first drawable one sets both ends.
    void Include(double value);
};

// The auto-scale search: every bar from the last drawn one leftwards whose x
// lies strictly inside the plot's edges. visit(bar, extent) adds that bar's
// values.
template <class Visit>
void SearchPaneScale(const PaneBarAxis& axis, int lastDrawn, ScaleExtent& extent, Visit&& visit) {
    if (lastDrawn < 0 || lastDrawn >= axis.barCount) {
        return;
    }
    int bar = lastDrawn;
    long long x = axis.X(lastDrawn);
    do {
        if (x < axis.plotRight) {
            visit(bar, extent);
        }
        --bar;
        x -= axis.spacing;
    } while (x > axis.plotLeft && bar >= 0);
}

// The same search down to lowestBar instead of bar 0 (the MACD scale stops
// above the first bar unless that is the last drawn one).
template <class Visit>
void SearchPaneScaleDownTo(const PaneBarAxis& axis, int lastDrawn, int lowestBar, Visit&& visit) {
    if (lastDrawn < 0 || lastDrawn >= axis.barCount) {
        return;
    }
    int bar = lastDrawn;
    long long x = axis.X(lastDrawn);
    do {
        if (x < axis.plotRight) {
            visit(bar);
        }
        --bar;
        x -= axis.spacing;
    } while (x > axis.plotLeft && bar >= lowestBar);
}

// The walk of the drawers that draw per bar rather than per segment: from
// the last drawn bar leftwards, visit(bar, x) for every bar while x lies
// right of the plot's left edge and the bar is at least lowestBar.
template <class Visit>
void WalkPaneBars(const PaneBarAxis& axis, int lastDrawn, int lowestBar, Visit&& visit) {
    if (lastDrawn < 0 || lastDrawn >= axis.barCount) {
        return;
    }
    int bar = lastDrawn;
    long long x = axis.X(lastDrawn);
    do {
        visit(bar, x);
        --bar;
        x -= axis.spacing;
    } while (x > axis.plotLeft && bar >= lowestBar);
}

// A pane's value scale: high at the drawing rectangle's top, h = bottom -
// top - 1 pixels below it the value high - range.
struct PaneValueScale {
    double high = 1.0;
    double low = 0.0;
    double range = 1.0;  // |high - low|; 1 when that is 0 or not finite
    int top = 0;
    int bottom = 0;
    int h = 0;

    // (high - v) x (h / range) + top, in this order; the caller turns it
    // into a pixel.
    double Y(double value) const;
};

PaneValueScale MakePaneValueScale(double high, double low, int top, int bottom);

// The drawers get the pane with its top moved down by this.
inline constexpr int kPaneDrawingTopInset = 2;
// A threshold line's label ends this far left of the line's right end.
inline constexpr int kThresholdLabelInset = 4;

// Threshold line rules of the pane drawers.
enum class ThresholdRule {
    PercentOfUnitScale,  // the level in percent on a 0..1 value scale
    OnScale,             // the level is a value of the scale
    ValueUnit,           // the level in indicator values, divided by a divisor
    PercentOfHeight,     // the level in percent of the pane's height
};

// The y of a threshold level by its rule (divisor only for ValueUnit); the
// caller turns it into a pixel.
double ThresholdY(ThresholdRule rule, const PaneValueScale& scale, double level, double divisor = 1.0);

// The percent-of-height rule: bottom - 1 for a level of 0, else the level
// that percentage of bottom - top up from the bottom.
double PercentOfHeightY(double level, int top, int bottom);

// A threshold line's place and label.
struct ThresholdPlace {
    double y = 0.0;
    std::string label;
};

enum class ThresholdLabelFormat { Percent, TwoDecimals, NoDecimals };

// The unit switch of the drawers whose thresholds carry a unit: unit 0 the
// level is a percentage of the pane's height ("%.0f%%"); any other unit the
// level is an indicator value, placed at valueY by the drawer's own mapping
// and labelled in valueFormat.
ThresholdPlace UnitSwitchThreshold(int unit, double level, double valueY, ThresholdLabelFormat valueFormat,
                                   int top, int bottom);

// The percent-range oscillator's own rule: with calculation 0 the level
// lies that percentage of the height up from the bottom, otherwise down
// from the top.
double PercentRangeThresholdY(int calculation, const PaneValueScale& scale, double level);

// Threshold labels: "%.0f%%", "%.2f" or "%.0f" of the level, a minus sign
// shown as parentheses: every "-" becomes "(" and ")" is appended.
std::string ThresholdLabel(ThresholdLabelFormat format, double level);
std::string ParenthesizeNegative(std::string label);

// "%0.0f" of the value, the scale labels of the percent-level panes.
std::string WholeNumberLabel(double value);

}  // namespace render
