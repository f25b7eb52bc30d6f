/*
 * Maps indicator values and bar indices to pane pixels, and formats threshold labels.
 * MakePaneValueScale builds a PaneValueScale that maps high to top and, for high above low, low to
 * bottom minus 1. ThresholdY chooses between that mapping and a percent-of-height rule.
 * ScaleExtent gathers high and low from drawable values only, and the label helpers format a level
 * with negatives wrapped in parentheses.
 */
#include "render/PaneScale.h"

#include <cmath>

#include "platform/StrFormat.h"

namespace render {

bool IsDrawableValue(double value) {
    // Rejects NaN, infinities and anything at or below the empty-value marker.
    return std::isfinite(value) && value > kEmptyIndicatorValue;
}

long long PaneBarAxis::X(int bar) const {
    const long long last = static_cast<long long>(barCount) - 1;
    // The last bar sits at plotRight plus scrollX, and each earlier bar one spacing to the left.
    // With 100 bars, plotRight 500, scrollX 0 and spacing 6, bar 97 lands at 488.
    return static_cast<long long>(plotRight) + scrollX - (last - bar) * spacing;
}

void ScaleExtent::Include(double value) {
    if (!IsDrawableValue(value)) {
        return;
    }
    // The first drawable value seeds both bounds, so an extent stays unseeded until one arrives.
    if (!seeded) {
        high = value;
        low = value;
        seeded = true;
        return;
    }
    if (value > high) {
        high = value;
    }
    if (value < low) {
        low = value;
    }
}

double PaneValueScale::Y(double value) const {
    // With top 0, h 100, high 100 and range 100, value 0 maps to 100 and value 100 to 0.
    return (high - value) * (h / range) + top;
}

PaneValueScale MakePaneValueScale(double high, double low, int top, int bottom) {
    PaneValueScale scale;
    scale.high = high;
    scale.low = low;
    scale.top = top;
    scale.bottom = bottom;
    // The minus one keeps the low value on the last pixel row inside the pane.
    scale.h = bottom - top - 1;
    const double range = std::fabs(high - low);
    // A flat or undefined scale still maps every value somewhere defined.
    scale.range = (range == 0.0 || !std::isfinite(range)) ? 1.0 : range;
    return scale;
}

double ThresholdY(ThresholdRule rule, const PaneValueScale& scale, double level, double divisor) {
    switch (rule) {
        case ThresholdRule::PercentOfUnitScale:
            return scale.Y(level / 100.0);
        case ThresholdRule::OnScale:
            return scale.Y(level);
        case ThresholdRule::ValueUnit:
            return scale.Y(level / divisor);
        case ThresholdRule::PercentOfHeight:
            return PercentOfHeightY(level, scale.top, scale.bottom);
    }
    return scale.Y(level);
}

double PercentOfHeightY(double level, int top, int bottom) {
    if (level == 0.0) {
        // Level 0 is pinned to the last row inside the pane, bottom minus 1. Other levels scale
        // over the full height; with top 0 and bottom 200, level 25 gives 150.
        return bottom - 1;
    }
    return (100.0 - level) * (bottom - top) / 100.0 + top;
}

ThresholdPlace UnitSwitchThreshold(int unit, double level, double valueY, ThresholdLabelFormat valueFormat,
                                   int top, int bottom) {
    if (unit == 0) {
        return {PercentOfHeightY(level, top, bottom), ThresholdLabel(ThresholdLabelFormat::Percent, level)};
    }
    return {valueY, ThresholdLabel(valueFormat, level)};
}

double PercentRangeThresholdY(int calculation, const PaneValueScale& scale, double level) {
    const double step = scale.h / 100.0;
    // Calculation 0 puts 100 at the top; any other calculation puts 0 at the top.
    if (calculation == 0) {
        return (100.0 - level) * step + scale.top;
    }
    return level * step + scale.top;
}

std::string ParenthesizeNegative(std::string label) {
    bool negative = false;
    for (char& c : label) {
        // Every minus sign becomes "(", so "-12.50" becomes "(12.50)".
        if (c == '-') {
            c = '(';
            negative = true;
        }
    }
    if (negative) {
        label += ')';
    }
    return label;
}

std::string ThresholdLabel(ThresholdLabelFormat format, double level) {
    switch (format) {
        case ThresholdLabelFormat::Percent:
            return ParenthesizeNegative(plat::StrFormat("%.0f%%", level));
        case ThresholdLabelFormat::TwoDecimals:
            return ParenthesizeNegative(plat::StrFormat("%.2f", level));
        case ThresholdLabelFormat::NoDecimals:
            return ParenthesizeNegative(plat::StrFormat("%.0f", level));
    }
    return {};
}

std::string WholeNumberLabel(double value) {
    return plat::StrFormat("%0.0f", value);
}

}  // namespace render
