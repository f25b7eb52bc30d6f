#pragma once

// Where the marks of the stop overlays go: the parabolic stop-and-reverse,
// the red/green light's stop marks, the ATR stop (GDI only) and the red/green
// light's lights. The GDI view takes screen points, the OpenGL view marks in
// list units whose y is the value times the price scale of the moment the
// list is compiled (so a mark box keeps its pixel size), replayed under
// StopMarkTransform. No drawing here.

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "platform/WinTypes.h"
#include "render/MovingAverageLines.h"
#include "render/OverlayIndicator.h"
#include "render/OverlayScale.h"

class CChart;

namespace TRAPI {
class DrawnData;
}  // namespace TRAPI

namespace render {

inline constexpr int kParabolicSarOverlay = 32;
inline constexpr int kRedGreenLightOverlay = 38;
inline constexpr int kAtrStopOverlay = 42;
inline constexpr int kParabolicSarSeries = 32;
inline constexpr int kStopMarkSeries = 113;
inline constexpr int kAtrStopSeries = 42;

// The marks of the stop overlays (SarMarkStyle): anything else draws a line
// from the bar before.
inline constexpr int kMarkLine = 0;
inline constexpr int kMarkDot = 1;
inline constexpr int kMarkCross = 2;
inline constexpr int kMarkSquare = 3;
// The light style that draws no lights, only stop marks (as squares).
inline constexpr int kLightsOff = 4;

// The mark a stop style draws: 1 to 3 as they are, every other a line.
int StopMarkStyle(int style);
// The mark a light style draws: 0 a line, 2 a cross, 3 a square, every other
// (4 included, which draws none) a dot.
int LightMarkStyle(int style);

// What a stop drawer reads per bar.
struct StopMarkSource {
    BarValue value;
    // Stop marks: values cut (toward zero) to the chart's decimals.
    std::optional<int> truncateDecimals;
    // At most this many marks, the newest first; 0 or less: no limit.
    int countLimit = 0;
};

// A stop mark's value cut toward zero to the chart's decimals (2 when
// negative), in doubles so that no product leaves an integer's range; the
// empty value stays as it is.
double StopMarkValue(double value, int decimals);

// A mark on screen: its centre and, for the line style, the centre it is
// drawn from (the bar before).
struct ScreenMark {
    int bar = 0;
    POINT at{0, 0};
    POINT from{0, 0};
};

// The GDI marks: from the bar before lastBar down to 1, each at its slot
// centre and its value's y, stopping at the price area's left edge and at
// the count limit. A bar without a value (the empty value, or none above 0)
// has no mark; a line from a bar before without a value runs flat.
std::vector<ScreenMark> StopMarksOnScreen(const OverlayScale& scale, int lastBar,
                                          const StopMarkSource& source);

// A mark in list units: x the centre of the bar's slot (bar x 5), y the
// value times the price scale, negated.
struct ListMark {
    int bar = 0;
    double x = 0.0;
    double y = 0.0;
    double fromX = 0.0;
    double fromY = 0.0;
};

// The OpenGL marks of the bars newest down to 1 at the price scale k;
// counted marks (those drawn already, as the newest beside the list) count
// toward the limit.
std::vector<ListMark> StopMarksInList(int newest, double priceScale, bool logScale,
                                      const StopMarkSource& source, int counted);

// The transform of the mark lists: list x lands on the bar's slot centre
// moved right by shiftX pixels, list y (value x k_s) on the value's y at the
// current scale k, lifted by liftY pixels.
ListTransform StopMarkTransform(const OverlayScale& scale, double storedScale, double shiftX, double liftY);

// The half size of a GDI mark box: a quarter of the spacing, at least 1
// when raise is set.
int MarkHalfSize(int spacing, bool raise);

// The lights of the red/green light: a state per bar and the bar's high.
struct LightSource {
    BarValue high;
    std::function<int(int bar)> state;
    int countLimit = 0;
};
// The high of each bar in the chart's shown row (the Heikin-Ashi row when
// the series shows it), read from the series as the lights are placed.
BarValue ShownBarHighs(CChart& chart, TRAPI::DrawnData& series);

struct ScreenLight {
    int bar = 0;
    int state = 0;
    POINT at{0, 0};
    POINT from{0, 0};
};
// GDI lights 10 pixels above each bar's high, lastBar down to 1, stopping at
// the left edge and at the count limit. A bar whose high gives no pixel has
// no light.
std::vector<ScreenLight> LightsOnScreen(const OverlayScale& scale, int lastBar, const LightSource& source);
struct ListLight {
    int bar = 0;
    int state = 0;
    double x = 0.0;
    double y = 0.0;
    double fromX = 0.0;
    double fromY = 0.0;
};
// OpenGL lights of bars newest down to 1 in list units (y = -high x k); the
// 10-pixel lift is the transform's.
std::vector<ListLight> LightsInList(int newest, double priceScale, bool logScale, const LightSource& source,
                                    int counted);

// What one stop overlay's marks draw in one draw, for both views: the
// values they read, their colour and their mark. The indicator they were
// prepared from must outlive them.
struct StopMarkSet {
    StopMarkSource source;
    COLORREF color = 0;
    int mark = kMarkLine;
};
// The parabolic stop-and-reverse in its own style.
StopMarkSet PrepareParabolicSarMarks(const OverlayIndicator& sar);
// The red/green light's stop marks in the style: cut to the chart's
// decimals, at most the light's bar count unless its history shows.
StopMarkSet PrepareLightStopMarks(const OverlayIndicator& lights, int priceDecimals, int style);
// The ATR stop in its own style.
StopMarkSet PrepareAtrStopMarks(const OverlayIndicator& atr);

// What the red/green light draws in one draw, for both views: whether the
// lights show, their bars' highs and states with the same count limit as
// the stop marks, the colours of the bearish (0), bullish (1) and other
// states, their mark, and the style of the stop marks drawn after them
// (nothing when those are hidden). The indicator must outlive them.
struct LightSet {
    bool shown = false;
    LightSource source;
    std::array<COLORREF, 3> colors{};
    int mark = kMarkDot;
    std::optional<int> stopMarkStyle;

    COLORREF ColorOf(int state) const {
        return colors[static_cast<std::size_t>(state == 0 || state == 1 ? state : 2)];
    }
};
LightSet PrepareLights(CChart& chart, TRAPI::DrawnData& series, const OverlayIndicator& lights);

inline constexpr int kLightLift = 10;
// OpenGL marks lie this far right of the GDI ones.
inline constexpr double kListMarkShift = 3.0;

// Where the stop and light overlays find their settings among the
// indicators' colours, styles and parameters; both views read the same.
namespace stop_marks {
inline constexpr int kStopColorParam = 0;
inline constexpr int kRedColorParam = 1;
inline constexpr int kYellowColorParam = 2;
inline constexpr int kGreenColorParam = 3;
inline constexpr int kLightStyleParam = 4;
inline constexpr int kHistoryParam = 1;
inline constexpr int kBarCountParam = 2;
inline constexpr int kShowStopsParam = 1;
inline constexpr int kParabolicStyleParam = 0;
inline constexpr int kAtrStyleParam = 2;
}  // namespace stop_marks

}  // namespace render
