#pragma once

// The seasonal pane (two curves in percent) and the market-probability pane
// (columns in years about a zero line), for both views: their scales over
// the bars the date walk visits, their labels and threshold places. No
// drawing.

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "platform/WinTypes.h"
#include "render/PaneIndicatorData.h"
#include "render/PaneScale.h"
#include "render/SeasonalType.h"
#include "render/SeasonalWalk.h"
#include "render/ZeroCentredPanes.h"

class CChart;

namespace TRAPI {
class DrawnData;
}  // namespace TRAPI

namespace render {

inline constexpr int kProbabilityType = 27;
inline constexpr int kSeasonalCurve1Series = 26;
inline constexpr int kSeasonalCurve2Series = 62;
inline constexpr int kProbabilitySeries = 27;

// The panes draw on daily charts of a daily series only.
bool SeasonalPanesApply(const CChart& chart, const TRAPI::DrawnData& series);

// The seasonal scale: 0 at the bottom, the highest shown value at the top;
// "%0.0f%%" of it and "0%". With no value in view the labels read 0% (the
// highest value stays the smallest positive double); the curves' mapping
// then keeps a finite scale of 0 to 1.
struct SeasonalFrame {
    double high = 0.0;
    double scaleTop = 1.0;  // the value at the top of the drawing
    PaneValueScale scale;
    double step = 1.0;  // pixels per unit of the curves
    std::pair<std::string, std::string> labels;
};
// walkEnd, when given, is the last bar the walk takes in (the OpenGL panes
// stop at the contract's expiration).
SeasonalFrame ComputeSeasonalFrame(const PaneIndicatorData& data, const std::optional<DateWalkStart>& start,
                                   const PaneBarAxis& axis, const std::array<bool, 2>& shown,
                                   const RECT& rect, std::optional<int> walkEnd = std::nullopt);
// The GDI seasonal thresholds: levels in percent of the scale as found, so
// with no value in view they lie off the pane.
ThresholdPlace SeasonalThreshold(const SeasonalFrame& frame, double level);
// The OpenGL seasonal thresholds: levels in percent of the pane's height,
// 0 on its bottom edge.
ThresholdPlace SeasonalThresholdByHeight(const RECT& rect, double level);

// The probability: symmetric about zero over the probability series, in
// years.
ZeroCentredFrame ComputeProbabilityFrame(const PaneIndicatorData& data,
                                         const std::optional<DateWalkStart>& start, const PaneBarAxis& axis,
                                         const RECT& rect, std::optional<int> walkEnd = std::nullopt);

// What the seasonal pane draws in one draw, for both views: where the date
// walk starts (nothing: no bar in view), where bars lie, the curves shown
// with their series, whether the fill shows (a null fill pen leaves it out),
// under which curve and in what colour, the frame and the last bar the walk
// takes in, when it ends before the plot's right edge. Nothing where the
// pane does not apply.
struct SeasonalPane {
    std::optional<DateWalkStart> start;
    std::optional<int> walkEnd;
    PaneBarAxis axis;
    std::array<bool, 2> shown{};
    std::array<int, 2> codes{kSeasonalCurve1Series, kSeasonalCurve2Series};
    bool fillShown = false;
    int fillCurve = 0;
    COLORREF fillColor = 0;
    SeasonalFrame frame;
};
std::optional<SeasonalPane> PrepareSeasonalPane(CChart& chart, TRAPI::DrawnData& series,
                                                const PaneIndicatorData& data, const RECT& rect,
                                                std::optional<int> walkEnd = std::nullopt);

// The seasonal thresholds, which keep their settings under ids of their
// own: for each of the four shown, visit(place(level), pen).
template <class Place, class Visit>
void ForEachSeasonalThreshold(const PaneIndicatorData& data, Place&& place, Visit&& visit);

// The same for the probability pane.
struct ProbabilityPane {
    std::optional<DateWalkStart> start;
    std::optional<int> walkEnd;
    PaneBarAxis axis;
    ZeroCentredFrame frame;
};
std::optional<ProbabilityPane> PrepareProbabilityPane(CChart& chart, TRAPI::DrawnData& series,
                                                      const PaneIndicatorData& data, const RECT& rect,
                                                      std::optional<int> walkEnd = std::nullopt);

// Where the seasonal and probability panes find their settings among the
// indicator's flags, pens and parameters; both views read the same.
namespace seasonal_panes {
inline constexpr int kCurve1Shown = 0;
inline constexpr int kCurve2Shown = 1;
inline constexpr int kFillShown = 2;
inline constexpr int kFillFollows = 2;
inline constexpr int kFillPen = 2;
inline constexpr int kProbabilityPen = 3;
inline constexpr int kSeasonalThresholdShown = 9;
inline constexpr int kSeasonalThresholdPen = 6;
}  // namespace seasonal_panes

template <class Place, class Visit>
void ForEachSeasonalThreshold(const PaneIndicatorData& data, Place&& place, Visit&& visit) {
    constexpr int kThresholds = 4;
    for (int k = 0; k < kThresholds; ++k) {
        if (data.Bool(seasonal_panes::kSeasonalThresholdShown + k)) {
            visit(place(data.Double(k)), data.Pen(seasonal_panes::kSeasonalThresholdPen + k));
        }
    }
}

}  // namespace render
