/*
 * Builds what the seasonal and probability panes draw, on daily charts only. Each Prepare function
 * checks SeasonalPanesApply, finds the walk's first bar and the bar axis, then computes its frame
 * by walking the dated bars in the scale pass: the largest shown curve value for the seasonal
 * pane, a magnitude about zero for the probability pane. The frames hold the value-to-pixel scale
 * and two scale labels; the threshold helpers place level lines on the seasonal frame or on the
 * pane's height.
 */
#include "render/SeasonalPanes.h"

#include <cfloat>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "platform/StrFormat.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/PixelGuard.h"

namespace render {

bool SeasonalPanesApply(const CChart& chart, const TRAPI::DrawnData& series) {
    return chart.GetTimeFrameMode() >= CChart::kDailyMode &&
           series.GetTimeFrame() == TRAPI::DrawnData::kDaily;
}

SeasonalFrame ComputeSeasonalFrame(const PaneIndicatorData& data, const std::optional<DateWalkStart>& start,
                                   const PaneBarAxis& axis, const std::array<bool, 2>& shown,
                                   const RECT& rect, std::optional<int> walkEnd) {
    const std::array<int, 2> codes{kSeasonalCurve1Series, kSeasonalCurve2Series};
    // A negative value is a bar without one.
    double high = DBL_MIN;
    if (start) {
        WalkDatedBars(*start, axis.spacing, axis.plotLeft, axis.plotRight, DateWalkPass::Scale,
                      [&](int bar, long long) {
                          // Bars past walkEnd are passed over inside the visit; the walk itself
                          // still runs on to the plot's right edge.
                          if (walkEnd && bar > *walkEnd) {
                              return;
                          }
                          for (int k = 0; k < 2; ++k) {
                              // A hidden curve reads as -1, which the v >= 0 test drops like a
                              // missing bar.
                              const double v = shown[static_cast<std::size_t>(k)]
                                                   ? data.Value(codes[static_cast<std::size_t>(k)], bar)
                                                   : -1.0;
                              if (IsDrawableValue(v) && v >= 0.0 && v > high) {
                                  high = v;
                              }
                          }
                      });
    }
    SeasonalFrame frame;
    frame.high = high;
    // h / DBL_MIN is no number of pixels.
    frame.scaleTop = high == DBL_MIN ? 1.0 : high;
    frame.scale = MakePaneValueScale(frame.scaleTop, 0.0, rect.top, rect.bottom);
    frame.step = ScaleOf(rect.bottom - rect.top - 1, frame.scaleTop);
    // The curves are fractions: a high of 0.75 prints as 75%, and DBL_MIN prints as 0%.
    frame.labels = {plat::StrFormat("%0.0f%%", high * 100.0), "0%"};
    return frame;
}

ThresholdPlace SeasonalThreshold(const SeasonalFrame& frame, double level) {
    // On the scale as found: with no value in view its top is the smallest
    // positive double, so every level lies far off the pane (or makes no
    // pixel at all) and no line shows.
    const PaneValueScale found = MakePaneValueScale(frame.high, 0.0, frame.scale.top, frame.scale.bottom);
    return ThresholdPlace{ThresholdY(ThresholdRule::PercentOfUnitScale, found, level),
                          ThresholdLabel(ThresholdLabelFormat::Percent, level)};
}

ThresholdPlace SeasonalThresholdByHeight(const RECT& rect, double level) {
    // Level 100 lands on rect.top and 0 on rect.bottom: with top 0, bottom 200 and level 75 the y
    // is 0 + 25 * 200 / 100 = 50.
    return ThresholdPlace{rect.top + (100.0 - level) * (rect.bottom - rect.top) / 100.0,
                          ThresholdLabel(ThresholdLabelFormat::Percent, level)};
}

ZeroCentredFrame ComputeProbabilityFrame(const PaneIndicatorData& data,
                                         const std::optional<DateWalkStart>& start, const PaneBarAxis& axis,
                                         const RECT& rect, std::optional<int> walkEnd) {
    MagnitudeSearch search;
    if (start) {
        WalkDatedBars(*start, axis.spacing, axis.plotLeft, axis.plotRight, DateWalkPass::Scale,
                      [&](int bar, long long) {
                          if (!walkEnd || bar <= *walkEnd) {
                              search.Include(data.Value(kProbabilitySeries, bar));
                          }
                      });
    }
    // Three pixels less than the seasonal step's height minus one: a rect from 100 to 300 gives
    // 196.
    const double span = rect.bottom - rect.top - 1 - 3;
    // Both labels show the magnitude found, the bottom one in parentheses.
    return ZeroCentredFrame{
        ZeroCentredScale(rect.top, span, search.magnitude),
        {plat::StrFormat("%0.0f year", search.magnitude), plat::StrFormat("(%0.0f year)", search.magnitude)},
        search.magnitude};
}

std::optional<SeasonalPane> PrepareSeasonalPane(CChart& chart, TRAPI::DrawnData& series,
                                                const PaneIndicatorData& data, const RECT& rect,
                                                std::optional<int> walkEnd) {
    using namespace seasonal_panes;
    if (!SeasonalPanesApply(chart, series)) {
        return std::nullopt;
    }
    SeasonalPane pane;
    // start is nothing when the series has no first date; the frame then visits no bar and keeps
    // its fallback scale.
    pane.start = FirstVisibleBar(chart, series, rect.left);
    pane.walkEnd = walkEnd;
    pane.axis = MakePaneBarAxis(chart, series.GetBarCount());
    pane.shown = {data.Bool(kCurve1Shown), data.Bool(kCurve2Shown)};
    const LOGPEN fillPen = data.Pen(kFillPen);
    // The fill is solid in the fill pen's colour; only a null pen leaves it
    // out (a dashed pen's style is no brush style).
    pane.fillShown = data.Bool(kFillShown) && fillPen.lopnStyle != PS_NULL;
    // Any nonzero parameter selects curve 1, so fillCurve stays a valid index into shown and
    // codes.
    pane.fillCurve = data.Int(kFillFollows) == 0 ? 0 : 1;
    pane.fillColor = fillPen.lopnColor;
    // Computed last, as it needs start, axis and shown from the lines above.
    pane.frame = ComputeSeasonalFrame(data, pane.start, pane.axis, pane.shown, rect, walkEnd);
    return pane;
}

std::optional<ProbabilityPane> PrepareProbabilityPane(CChart& chart, TRAPI::DrawnData& series,
                                                      const PaneIndicatorData& data, const RECT& rect,
                                                      std::optional<int> walkEnd) {
    if (!SeasonalPanesApply(chart, series)) {
        return std::nullopt;
    }
    ProbabilityPane pane;
    pane.start = FirstVisibleBar(chart, series, rect.left);
    pane.walkEnd = walkEnd;
    pane.axis = MakePaneBarAxis(chart, series.GetBarCount());
    pane.frame = ComputeProbabilityFrame(data, pane.start, pane.axis, rect, walkEnd);
    return pane;
}

}  // namespace render
