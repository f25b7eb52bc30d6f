#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "marketdata/PriceRecord.h"
#include "render/PaneScale.h"

class CChart;

// What the volume pane computes of its bars, apart from any drawing: the
// count a bar shows, the price its colour compares with, the scale of the
// counts and the open interest with its gaps bridged.

namespace render {

// The count of a bar: on intraday charts the count field, else the
// volume; 0 when the record lacks it. In 64 bits, so counts past 2^31 stay
// positive; a negative count shows as 0.
std::int64_t VolumeCount(const PriceRecord& bar, bool intraday);

// The reference a bar's close is compared with for the two-colour volume:
// 0 to 3 the previous bar's open, high, low or close, 4 to 6 the bar's own
// open, high or low (fields: open, high, low, close of the shown row). A
// value outside 0 to 6, which the settings never store, compares with the
// previous close.
double VolumeReference(int reference, const PriceRecord& previous, const PriceRecord& current,
                       const std::array<std::uint32_t, 4>& fields);

// The counts' scale: the highest count at top, 0 at bottom.
struct VolumeScale {
    double top = 0.0;
    double h = 0.0;
    double max = 0.0;

    // top + (max - c) x (h / max); a highest count of 0 maps as 1, so the
    // scale (and a value threshold on it) stays defined.
    double Y(double count) const;
};

class PaneIndicatorData;

// What the volume pane draws in one draw, for both views: where its bars
// lie, the highest count in view (its label the scale's top label) and the
// scale of the counts, whose count it reads, its style (0 a histogram, 1 a
// line, else a filled line) and, when two-coloured, the price its closes
// compare with in the fields of the shown row.
struct VolumePane {
    PaneBarAxis axis;
    std::int64_t max = 0;
    std::string maxLabel;
    VolumeScale scale;
    bool intraday = false;
    bool twoColour = false;
    int reference = 0;
    int style = 0;
    std::array<std::uint32_t, 4> fields{};
};
// Nothing for a last drawn bar outside the bars.
std::optional<VolumePane> PrepareVolumePane(const CChart& chart, bool heikinAshi,
                                            const std::vector<PriceRecord>& bars,
                                            const PaneIndicatorData& data, int lastBar, const RECT& rect);

// The highest count of the scale: the bars from the plot's right edge
// leftwards to the pane's left edge, the last drawn bar first (nothing for a
// last drawn bar outside the series).
template <class Count>
std::int64_t VolumeScaleMax(const PaneBarAxis& axis, int lastBar, int paneLeft, Count&& count) {
    if (lastBar < 0 || lastBar >= axis.barCount) {
        return 0;
    }
    const long long s = axis.spacing;
    const long long x0 = axis.X(lastBar);
    const long long plotWidth = static_cast<long long>(axis.plotRight) - axis.plotLeft;
    int first = lastBar;
    if (x0 > paneLeft + plotWidth) {
        const long long skipped = (x0 - paneLeft - plotWidth) / s;
        first = static_cast<int>(std::max<long long>(-1, lastBar - skipped));
    }
    std::int64_t max = 0;
    for (long long bar = first, x = x0 - static_cast<long long>(lastBar - first) * s; bar >= 0;
         --bar, x -= s) {
        max = std::max(max, count(static_cast<int>(bar)));
        if (x - s <= paneLeft) {
            break;
        }
    }
    return max;
}

// The highest count of the bars from the last drawn one down to bar 0: the
// OpenGL pane's scale when no bar in view has a count.
template <class Count>
std::int64_t VolumeMaxUpTo(int lastBar, Count&& count) {
    std::int64_t max = 0;
    for (int bar = lastBar; bar >= 0; --bar) {
        max = std::max(max, count(bar));
    }
    return max;
}

// The open interest at a bar with a missing (0 or less) value bridged: the
// mean of both neighbours when both have one, else the one before, else
// the value two bars before as it is.
template <class OpenInterest>
double FilledOpenInterest(OpenInterest&& openInterest, int bar) {
    const double value = openInterest(bar);
    if (value > 0.0) {
        return value;
    }
    const double next = openInterest(bar + 1);
    const double previous = openInterest(bar - 1);
    if (next > 0.0 && previous > 0.0) {
        return (next + previous) / 2.0;
    }
    if (previous > 0.0) {
        return previous;
    }
    return openInterest(bar - 2);
}

// The open-interest line's own scale: seeded with the value at the bar
// before the last drawn one (where the line ends), widened by the bridged
// values of the visible bars.
template <class OpenInterest>
PaneValueScale OpenInterestScale(const PaneBarAxis& axis, int lastBar, int top, int bottom,
                                 OpenInterest&& openInterest) {
    const int end = lastBar - 1;
    ScaleExtent extent;
    extent.Include(openInterest(end));
    SearchPaneScale(axis, end, extent,
                    [&](int bar, ScaleExtent& e) { e.Include(FilledOpenInterest(openInterest, bar)); });
    return MakePaneValueScale(extent.high, extent.low, top, bottom);
}

// The OpenGL open-interest line stands on 0: its scale runs up to the
// highest raw value of the bars whose slots end strictly inside the plot,
// walking from the last drawn bar leftwards; 0 when none has one.
template <class OpenInterest>
double OpenInterestVisibleMax(const PaneBarAxis& axis, int lastBar, OpenInterest&& openInterest) {
    double max = 0.0;
    for (int bar = lastBar; bar >= 0; --bar) {
        const long long x = axis.X(bar);
        if (x <= axis.plotLeft) {
            break;
        }
        if (x < axis.plotRight) {
            max = std::max(max, openInterest(bar));
        }
    }
    return max;
}

// Where the volume pane finds its settings among the indicator's pens,
// flags and parameters, and the open-interest series; both views read the same.
namespace volume_pane {
inline constexpr int kVolumeType = 22;
inline constexpr int kMainPen = 0;
inline constexpr int kAlternatePen = 1;
inline constexpr int kOpenInterestPen = 2;
inline constexpr int kTwoColour = 0;
inline constexpr int kOpenInterestShown = 1;
inline constexpr int kReference = 0;
inline constexpr int kStyle = 1;
inline constexpr int kOpenInterestSeries = 125;
}  // namespace volume_pane

}  // namespace render
