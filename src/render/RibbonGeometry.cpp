/*
 * Computes the ribbon's screen geometry without drawing: which series each of the eight lines
 * reads, the graded pens, and, for the pane type only, the value range over the visible bars with
 * its two labels. PrepareRibbon builds the pens and calls RibbonPaneRange, then RibbonPaneLabels;
 * that range is what RibbonLineRuns needs to map pane values to rows. Both walks start at SlotEndX
 * of lastBar and step left one bar spacing at a time.
 */
#include "render/RibbonGeometry.h"

#include <algorithm>
#include <cfloat>
#include <utility>

#include "foundation/Formatting.h"
#include "platform/StrFormat.h"
#include "render/PixelGuard.h"

namespace render {
namespace {

constexpr int kFirstExtraSeries = 117;

}  // namespace

int RibbonSeries(int type, int line) {
    return line == 0 ? type : kFirstExtraSeries + line - 1;
}

COLORREF RibbonLineColor(int line, COLORREF first, COLORREF last) {
    return BlendColor(line, kRibbonLineCount, first, last);
}

std::optional<RibbonRange> RibbonPaneRange(const OverlayScale& scale, int left, int lastBar,
                                           const RibbonValue& value, int type) {
    // A lastBar outside the series has no slot to start from, so the pane gets no range and,
    // through RibbonLineRuns, no lines.
    if (lastBar < 0 || lastBar >= scale.barCount) {
        return std::nullopt;
    }
    const std::optional<int> newestEnd = SlotEndX(scale, lastBar);
    if (!newestEnd) {
        return std::nullopt;
    }
    double max = -DBL_MAX;
    double min = DBL_MAX;
    bool any = false;
    long long slotEnd = *newestEnd;
    for (int bar = lastBar; bar >= 0 && slotEnd > left; --bar, slotEnd -= scale.spacing) {
        // Bars whose slot ends at or past the price area's right edge add no values but still step
        // slotEnd, so the bars left of them keep their places.
        if (slotEnd >= scale.priceArea.right) {
            continue;
        }
        for (int line = 0; line < kRibbonLineCount; ++line) {
            // Empty values would stretch the range to the float's ends.
            const std::optional<double> v = PlotValue(value(RibbonSeries(type, line), bar), false);
            if (v) {
                max = std::max(max, *v);
                min = std::min(min, *v);
                any = true;
            }
        }
    }
    if (!any) {
        return std::nullopt;
    }
    return RibbonRange{max, min};
}

std::pair<std::string, std::string> RibbonPaneLabels(const std::optional<RibbonRange>& range,
                                                     int priceDecimals) {
    constexpr int kDefaultDecimals = 2;
    if (!range) {
        return {};
    }
    // A negative decimal count takes 2, so with priceDecimals -1 a max of 12.3456 reads 12.35.
    const int decimals = priceDecimals < 0 ? kDefaultDecimals : priceDecimals;
    return {plat::StrFormat("%.*f", decimals, range->max), plat::StrFormat("%.*f", decimals, range->min)};
}

RibbonFigure PrepareRibbon(const OverlayScale& scale, const RibbonValue& value, int type, const LOGPEN& first,
                           const LOGPEN& last, int left, int lastBar, int priceDecimals) {
    RibbonFigure figure;
    for (int line = 0; line < kRibbonLineCount; ++line) {
        LOGPEN& pen = figure.pens[static_cast<std::size_t>(line)];
        pen = first;
        pen.lopnColor = RibbonLineColor(line, first.lopnColor, last.lopnColor);
    }
    // The overlay keeps no range and empty labels; its lines take the chart's price scale in
    // RibbonLineRuns.
    if (type == kRibbonPaneType) {
        figure.range = RibbonPaneRange(scale, left, lastBar, value, type);
        figure.labels = RibbonPaneLabels(figure.range, priceDecimals);
    }
    return figure;
}

std::vector<std::vector<POINT>> RibbonLineRuns(const OverlayScale& scale, const RECT& area, int lastBar,
                                               const RibbonValue& value, int type, int line,
                                               const std::optional<RibbonRange>& range) {
    std::vector<std::vector<POINT>> runs;
    const bool pane = type == kRibbonPaneType;
    // A run needs at least two bars to make a segment, and a pane needs the range from
    // RibbonPaneRange to place its rows.
    if (lastBar < 1 || lastBar >= scale.barCount || (pane && !range)) {
        return runs;
    }
    const std::optional<int> newestEnd = SlotEndX(scale, lastBar);
    if (!newestEnd) {
        return runs;
    }
    const int series = RibbonSeries(type, line);
    // A flat ribbon (range 0) lies on one row instead of dividing by 0.
    const double pixelsPerUnit = pane ? ScaleOf(area.bottom - area.top, range->max - range->min) : 0.0;
    const auto y = [&](int bar) -> std::optional<int> {
        const double raw = value(series, bar);
        if (pane) {
            const std::optional<double> v = PlotValue(raw, false);
            return v ? ToPixel((range->max - *v) * pixelsPerUnit + area.top) : std::nullopt;
        }
        const std::optional<double> v = PlotValue(raw, scale.logScale);
        return v ? ValueY(scale, *v) : std::nullopt;
    };
    std::vector<POINT> run;
    // Only runs of two or more points are kept, as a lone point makes no line; clear() empties the
    // moved-from vector for the next run.
    const auto endRun = [&runs, &run] {
        if (run.size() >= 2) {
            runs.push_back(std::move(run));
        }
        run.clear();
    };
    long long slotEnd = *newestEnd;
    const long long half = scale.spacing / 2;
    // Bars whose segment lies wholly right of the area draw nothing.
    int bar = lastBar;
    // Skips bars while the previous bar's centre is still right of area.right. With spacing 10
    // (half 5), area.right 900 and the newest slot ending at 1000, it stops at the slot ending
    // 910: its centre 905 lies just outside and the next, 895, inside, so the first segment
    // crosses the edge.
    while (bar > 0 && slotEnd - scale.spacing - half > area.right) {
        --bar;
        slotEnd -= scale.spacing;
    }
    for (; bar >= 0; --bar, slotEnd -= scale.spacing) {
        // AddPixels gives nothing when the centre leaves int range; such a bar, like one without a
        // value, ends the current run.
        const std::optional<int> x = AddPixels(slotEnd, -half);
        const std::optional<int> py = x ? y(bar) : std::nullopt;
        if (x && py) {
            run.push_back(POINT{*x, *py});
        } else {
            endRun();
        }
        // The walk ends with the bar whose slot reaches the left edge.
        if (slotEnd - scale.spacing <= area.left) {
            break;
        }
    }
    endRun();
    return runs;
}

}  // namespace render
