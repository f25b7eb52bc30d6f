/*
 * Turns a bar-indexed value source into moving-average lines for both views: GDI polyline runs
 * walked from the newest bar leftward, GDI segments for the MA maximum, and OpenGL list segments
 * in reference-bar units. Each GDI walk first skips the bars lying wholly right of the price area,
 * then stops at the area's left side or at bar 0. A bar with no plottable value, or a pixel
 * outside int, ends a run or drops a segment. A table gives each line number of the moving-average
 * and MA-channel overlays its entry.
 */
#include "render/MovingAverageLines.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "render/PixelGuard.h"

namespace render {
namespace {

// clang-format off
constexpr std::array<MovingAverageLine, 10> kLines{{
    {0, kMovingAveragesOverlay, 0, 18, 95},
    {1, kMovingAveragesOverlay, 1, 19, 96},
    {2, kMovingAveragesOverlay, 2, 20, 97},
    {3, kMovingAveragesOverlay, 3, 21, 98},
    {4, kMovingAveragesOverlay, 4, 22, 99},
    {5, kMovingAveragesOverlay, 5, 23, 100},
    {7, kMAChannelsOverlay, 0, std::nullopt, 102},
    {8, kMAChannelsOverlay, 1, std::nullopt, 103},
    {9, kMAChannelsOverlay, 2, std::nullopt, 104},
    {10, kMAChannelsOverlay, 3, std::nullopt, 105},
}};
// clang-format on

// The y of the bar's value; nothing when it has none or it leaves int.
std::optional<int> BarY(const OverlayScale& scale, const BarValue& value, int bar) {
    const std::optional<double> plotted = PlotValue(value(bar), scale.logScale);
    if (!plotted) {
        return std::nullopt;
    }
    return ValueY(scale, *plotted);
}

// Bars to pass over from the newest so that the first point kept still has
// its older neighbour at or left of the right edge: the segments before it
// lie wholly right of the price area.
long long BarsRightOfArea(long long firstPointX, long long spacing, long long right) {
    // A zero or negative spacing skips nothing.
    if (spacing <= 0) {
        return 0;
    }
    const long long excess = firstPointX - spacing - right;
    // Rounds up: first x 530, spacing 10 and right edge 500 give an excess of 20, so 2 bars are
    // skipped.
    return excess > 0 ? (excess + spacing - 1) / spacing : 0;
}

}  // namespace

std::optional<MovingAverageLine> FindMovingAverageLine(int line) {
    for (const MovingAverageLine& entry : kLines) {
        if (entry.line == line) {
            return entry;
        }
    }
    return std::nullopt;
}

std::vector<std::vector<POINT>> MovingAverageLineRuns(const OverlayScale& scale, int lastBar, int offset,
                                                      const BarValue& value) {
    std::vector<std::vector<POINT>> runs;
    if (lastBar < 0 || lastBar >= scale.barCount) {
        return runs;
    }
    const long long s = scale.spacing;
    // A point lies half a slot left of its slot end, moved by offset whole slots: spacing 8 with
    // offset 2 gives +12.
    const long long shift = -(s / 2) + s * offset;
    // The walk continues 2·|offset| slots past the left edge of the price area.
    const long long stopX = scale.priceArea.left - 2 * std::llabs(offset) * s;
    const std::optional<int> newestEnd = SlotEndX(scale, lastBar);
    if (!newestEnd) {
        return runs;
    }
    long long slotEnd = *newestEnd;
    int bar = lastBar;
    const long long skip =
        std::min<long long>(BarsRightOfArea(slotEnd + shift, s, scale.priceArea.right), bar);
    bar -= static_cast<int>(skip);
    slotEnd -= skip * s;

    std::vector<POINT> run;
    const auto endRun = [&runs, &run] {
        // A single point draws nothing and is dropped; a gap in the values splits the line into
        // separate runs.
        if (run.size() >= 2) {
            runs.push_back(std::move(run));
        }
        run.clear();
    };
    while (true) {
        const std::optional<int> x = AddPixels(slotEnd, shift);
        const std::optional<int> y = x ? BarY(scale, value, bar) : std::nullopt;
        if (x && y) {
            run.push_back(POINT{*x, *y});
        } else {
            endRun();
        }
        --bar;
        slotEnd -= s;
        if (bar < 0 || slotEnd <= stopX) {
            break;
        }
    }
    endRun();
    return runs;
}

std::vector<ScreenSegment> MAMaxSegments(const OverlayScale& scale, int lastBar, const BarValue& value) {
    std::vector<ScreenSegment> segments;
    // Needs bar 1 or later, since each segment joins a bar to the bar before it.
    if (lastBar < 1 || lastBar >= scale.barCount) {
        return segments;
    }
    const std::optional<int> newestEnd = SlotEndX(scale, lastBar);
    if (!newestEnd) {
        return segments;
    }
    const long long s = scale.spacing;
    const long long half = s / 2;
    long long slotEnd = *newestEnd;
    int bar = lastBar;
    // The segment ending at bar i starts at x_i - s - s/2.
    const long long skip =
        std::min<long long>(BarsRightOfArea(slotEnd - half, s, scale.priceArea.right), bar - 1);
    bar -= static_cast<int>(std::max<long long>(skip, 0));
    slotEnd -= std::max<long long>(skip, 0) * s;

    // Each value is read once: the older y becomes the newer y on the next step.
    std::optional<int> newerY = BarY(scale, value, bar);
    while (bar > 0) {
        const std::optional<int> olderY = BarY(scale, value, bar - 1);
        const std::optional<int> x0 = AddPixels(slotEnd, -s - half);
        const std::optional<int> x1 = AddPixels(slotEnd, -half);
        if (olderY && newerY && x0 && x1) {
            segments.push_back(ScreenSegment{POINT{*x0, *olderY}, POINT{*x1, *newerY}});
        }
        newerY = olderY;
        --bar;
        slotEnd -= s;
        // Stops once a slot end reaches the left edge, after adding the segment that crosses it.
        if (slotEnd <= scale.priceArea.left) {
            break;
        }
    }
    return segments;
}

std::vector<ListSegment> MovingAverageListSegments(int lastBar, int offset, bool newest, bool logScale,
                                                   const BarValue& value) {
    std::vector<ListSegment> segments;
    const auto listX = [offset](int bar) {
        // The list x of bar b is (b + offset) reference spacings, with no screen clipping.
        return (static_cast<double>(bar) + offset) * kReferenceBarSpacing;
    };
    const auto plotted = [&value, logScale](int bar) { return PlotValue(value(bar), logScale); };
    const auto add = [&](int newer, std::optional<double> newerValue, std::optional<double> olderValue) {
        if (newerValue && olderValue) {
            segments.push_back(ListSegment{listX(newer), *newerValue, listX(newer - 1), *olderValue});
        }
    };
    // With newest set, only the segment from lastBar - 1 to lastBar.
    if (newest) {
        if (lastBar >= 1) {
            add(lastBar, plotted(lastBar), plotted(lastBar - 1));
        }
        return segments;
    }
    // Otherwise every pair from lastBar - 1 down to bar 0, so the two calls together cover each
    // pair once; with lastBar 1 the only pair belongs to the newest call.
    if (lastBar < 2) {
        return segments;
    }
    std::optional<double> newerValue = plotted(lastBar - 1);
    for (int bar = lastBar - 2; bar >= 0; --bar) {
        const std::optional<double> olderValue = plotted(bar);
        add(bar + 1, newerValue, olderValue);
        newerValue = olderValue;
    }
    return segments;
}

}  // namespace render
