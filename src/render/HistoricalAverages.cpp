/*
 * Computes the historical-average overlay lines for daily charts, both as screen segments and as
 * bar-indexed list segments. Both walks read one value per bar through a BarValue callback.
 * HistoricalAverageValue filters each value so that only positive ones, mapped by PlotValue for
 * the scale, make a point. Each segment joins one bar to the one before it, and a missing value on
 * either side drops that segment without breaking the walk. HistoricalAverageLastIndex bounds how
 * far past the last loaded bar the list walk goes.
 */
#include "render/HistoricalAverages.h"

#include <algorithm>
#include <climits>

#include "render/PixelGuard.h"
#include "render/TimeFrameModes.h"

namespace render {
namespace {
constexpr int kDailyMinutes = 1440;
}  // namespace

const std::vector<HistoricalAverageLine>& HistoricalAverageLines() {
    // The lines are built once on first use and shared by every later call.
    static const std::vector<HistoricalAverageLine> lines{{5, 4, 4, 40}, {6, 5, 5, 124}};
    return lines;
}

bool HistoricalAveragesApply(int timeFrameMode, int timeFrameMinutes) {
    // The averages apply only to daily-or-coarser modes whose time frame is exactly 1440 minutes.
    return timeFrameMode >= kDailyMode && timeFrameMinutes == kDailyMinutes;
}

std::optional<double> HistoricalAverageValue(double value, bool logScale) {
    // The negated test also rejects NaN, so zero, negative and NaN values all give no point.
    if (!(value > 0.0)) {
        return std::nullopt;
    }
    return PlotValue(value, logScale);
}

std::vector<ScreenSegment> HistoricalAverageScreenSegments(const OverlayScale& scale, const BarValue& value) {
    std::vector<ScreenSegment> segments;
    if (scale.barCount <= 0 || scale.spacing <= 0) {
        return segments;
    }
    const long long s = scale.spacing;
    const long long half = s / 2;
    const long long last = scale.barCount - 1;
    // The bar whose slot holds the left edge: slots end at right + scrollX -
    // (last - i) x s.
    const long long fromRight = static_cast<long long>(scale.priceArea.right) + scale.scrollX - scale.priceArea.left;
    // fromRight/s is rounded toward minus infinity here, so negative offsets land in the right
    // slot. For example, fromRight=-15 and s=10 give -(24/10) = -2, which is floor(-1.5). With
    // right=1000, left=0, scrollX=0, s=10 and last=199, leftBar is 199 - 100 = 99.
    const long long leftBar = last - (fromRight >= 0 ? fromRight / s : -((-fromRight + s - 1) / s));
    // The walk starts at the later of the last bar and leftBar, then moves rightward.
    long long bar = std::max(last, leftBar);
    if (bar > INT_MAX - 1) {
        return segments;
    }
    const auto centre = [&](long long i) {
        // A bar's centre is its slot's right end minus half a spacing. In the example above,
        // centre(199) = 1000 - 5 = 995.
        return static_cast<long long>(scale.priceArea.right) + scale.scrollX - (last - i) * s - half;
    };
    const auto y = [&](long long i) -> std::optional<int> {
        // The bound keeps the index cast to int from overflowing; negative bars have no value.
        if (i < 0 || i > INT_MAX) {
            return std::nullopt;
        }
        const std::optional<double> v = HistoricalAverageValue(value(static_cast<int>(i)), scale.logScale);
        return v ? ValueY(scale, *v) : std::nullopt;
    };
    long long x = centre(bar);
    std::optional<int> olderY = y(bar - 1);
    while (x > scale.priceArea.left && x < scale.priceArea.right) {
        const std::optional<int> newerY = y(bar);
        const std::optional<int> x0 = AddPixels(x - s, 0);
        const std::optional<int> x1 = AddPixels(x, 0);
        // Each segment runs from the previous centre, x - s, at the older value to x at the newer
        // one. It needs a previous bar and every value and pixel present.
        if (bar > 0 && olderY && newerY && x0 && x1) {
            segments.push_back(ScreenSegment{POINT{*x0, *olderY}, POINT{*x1, *newerY}});
        }
        olderY = newerY;
        ++bar;
        x += s;
        // This stops before bar + 1 could overflow the int range checked in y.
        if (bar >= INT_MAX) {
            break;
        }
    }
    return segments;
}

int HistoricalAverageLastIndex(int barCount, std::optional<int> expirationIndex) {
    constexpr int kFutureBars = 366;
    const int last = barCount - 1;
    // Without an expiration index, or with one below 1, the list ends at the last loaded bar.
    // Otherwise it reaches the expiration, at most 366 bars past the last. For example,
    // barCount=100 and expiration 1000 give min(1000, 465) = 465.
    if (!expirationIndex || *expirationIndex < 1) {
        return last;
    }
    return std::min(*expirationIndex, last + kFutureBars);
}

std::vector<ListSegment> HistoricalAverageListSegments(int lastIndex, bool logScale, const BarValue& value) {
    std::vector<ListSegment> segments;
    // Fewer than two indices cannot form a segment.
    if (lastIndex < 1) {
        return segments;
    }
    std::optional<double> older = HistoricalAverageValue(value(0), logScale);
    for (int i = 1; i <= lastIndex; ++i) {
        const std::optional<double> newer = HistoricalAverageValue(value(i), logScale);
        if (older && newer) {
            // x positions are in kReferenceBarSpacing units, not screen pixels, and the newer
            // point comes first.
            segments.push_back(ListSegment{i * kReferenceBarSpacing, *newer, (i - 1) * kReferenceBarSpacing, *older});
        }
        // The newer value carries forward even when absent, so a gap drops both segments that
        // touch it.
        older = newer;
    }
    return segments;
}

}  // namespace render
