#pragma once

// The panes drawn about a zero line on a symmetric scale (momentum, TRIX,
// money flow, %B, the KST and the gator oscillator), for both views: what
// sets each kind apart and what a drawer computes before it draws: the
// scale, its labels, the values at its ends and where threshold lines lie.
// No drawing.

#include <optional>
#include <string>
#include <utility>

#include "platform/WinTypes.h"
#include "render/PaneScale.h"
#include "render/ZeroCentredScale.h"

class CChart;

namespace render {

class PaneIndicatorData;

// What sets momentum (10), TRIX (20), money flow (3) and %B (23) apart.
struct ZeroCentredLook {
    enum class Second { None, Average, Trigger };
    enum class Colours { Single, Pen0BelowZero, Pen0AtOrAboveZero };

    int type = 0;
    int styleParam = 2;
    // The scale spans the height less this many pixels.
    int spanTrim = 3;
    Second second = Second::None;
    int secondSeries = 0;
    Colours colours = Colours::Single;
};
std::optional<ZeroCentredLook> ZeroCentredLookOf(int type);

// The scale of one draw with its labels; the values at its ends are
// +magnitude and -magnitude of the scale.
struct ZeroCentredFrame {
    ZeroCentredScale scale{0.0, 0.0, 1.0};
    std::pair<std::string, std::string> labels;
    // The largest magnitude as found, before 0 became 1.
    double magnitude = 0.0;
};

// Only the main series sets the scale, over the visible bars down to
// lowestBar (the last drawn bar always counts).
ZeroCentredFrame ComputeZeroCentredFrame(const ZeroCentredLook& look, const PaneIndicatorData& data,
                                         const PaneBarAxis& axis, int lastBar, const RECT& rect,
                                         int lowestBar = 0);

// What a pane of a look draws in one draw, for both views: where its bars
// lie, its frame, bars or lines, and the periods up to which its main and
// second lines have no value.
struct ZeroCentredPane {
    PaneBarAxis axis;
    ZeroCentredFrame frame;
    bool histogram = false;
    int period = 0;
    int secondPeriod = 0;
    bool secondShown = false;
};
ZeroCentredPane PrepareZeroCentredPane(const ZeroCentredLook& look, const CChart& chart,
                                       const PaneIndicatorData& data, int barCount, int lastBar,
                                       const RECT& rect, int lowestScaleBar = 0);

// The unit switch on a zero-centred scale: value levels at the scale's
// row of the level, "%.2f".
ThresholdPlace ZeroCentredThreshold(const ZeroCentredScale& scale, const RECT& rect, double level, int unit);

// The KST: bars about zero on a symmetric scale, or (in the GDI view) two
// lines on a searched one. Labels and value thresholds read ten times the
// stored values.
inline constexpr int kKstStyleParam = 9;
struct KstFrame {
    bool histogram = false;
    PaneValueScale lines;
    // The largest magnitude in view, in either style.
    double magnitude = 0.0;
    ZeroCentredScale bars{0.0, 0.0, 1.0};
    std::pair<std::string, std::string> labels;
    double top = 0.0;  // the values at the scale's ends
    double bottom = 0.0;
    // With bars, the trigger line has no value up to this bar.
    int triggerPeriod = 0;
};
KstFrame ComputeKstFrame(const PaneIndicatorData& data, const PaneBarAxis& axis, int lastBar,
                         const RECT& rect);
ThresholdPlace KstThreshold(const KstFrame& frame, const RECT& rect, double level, int unit);
// The same on the symmetric scale, whatever the style.
ThresholdPlace KstSymmetricThreshold(const KstFrame& frame, const RECT& rect, double level, int unit);
// The labels of the symmetric KST scale: "%0.0f" and "(%0.0f)" of ten times
// the magnitude.
std::pair<std::string, std::string> KstSymmetricLabels(double magnitude);

// The gator oscillator: both series set the symmetric scale.
ZeroCentredFrame ComputeGatorFrame(const PaneIndicatorData& data, const PaneBarAxis& axis, int lastBar,
                                   const RECT& rect);

// The MACD: a symmetric scale over the MACD line and, when shown, its
// bands, from the last drawn bar down to bar 1; labels in the chart's price
// decimals.
struct MacdSeries {
    int macd;
    int trigger;
    int upper;
    int lower;
};
// The series of a calculation: 1 the line calculation, else the histogram's.
MacdSeries MacdSeriesOf(int calculation);
ZeroCentredFrame ComputeMacdFrame(const PaneIndicatorData& data, const PaneBarAxis& axis, int lastBar,
                                  const RECT& rect, int priceDecimals);

// What the MACD pane draws in one draw, for both views: where its bars lie,
// its frame, the series of its calculation, a histogram or a line, the
// colour rules and lines it shows, the bar after which its values and its
// trigger start, and the neutral colour (drawn in the bull pen's style).
struct MacdPane {
    PaneBarAxis axis;
    ZeroCentredFrame frame;
    MacdSeries codes{0, 0, 0, 0};
    bool histogram = false;
    bool bands = false;
    bool byDirection = false;
    bool triggerShown = false;
    int start = 0;
    int triggerPeriod = 0;
    COLORREF neutralColor = 0;
};
MacdPane PrepareMacdPane(const CChart& chart, const PaneIndicatorData& data, int barCount, int lastBar,
                         const RECT& rect);

// The colour rule of a MACD value; the first rule that applies decides:
// with bands, above the upper band bull, below the lower bear, between them
// neutral (nothing when a band has no value); by direction, at or above the
// previous value bull (nothing without one); else by its side of the zero
// line.
enum class MacdTone { Bull, Bear, Neutral };
std::optional<MacdTone> MacdToneOf(bool bands, bool byDirection, double value, double upper, double lower,
                                   double previous, bool aboveZero);

// Where the MACD pane finds its settings among the indicator's parameters,
// pens and colours; both views read the same.
namespace macd_pane {
inline constexpr int kMacdType = 8;
inline constexpr int kBullPen = 0;
inline constexpr int kBearPen = 1;
inline constexpr int kTriggerPen = 2;
inline constexpr int kBandPen = 3;
inline constexpr int kNeutralColor = 0;
inline constexpr int kTriggerShown = 0;
inline constexpr int kColorByDirection = 1;
inline constexpr int kBandsShown = 2;
inline constexpr int kPeriod1 = 0;
inline constexpr int kPeriod2 = 1;
inline constexpr int kTriggerPeriod = 2;
inline constexpr int kStyle = 3;
inline constexpr int kCalculation = 4;
}  // namespace macd_pane

// Where the OpenGL zero-centred panes differ from their GDI twins. They put
// the zero line, about which a value v lies at zero - v x span / (2 M), on
// a row of each kind's own: the KST, momentum and the MACD on (top +
// bottom) / 2 in whole pixels; the gator, money flow and %B on top + span /
// 2 + 1; TRIX on (top + bottom) / 2 + 1 less the 2 pixels its drawing is
// raised by.
double GLZeroLine(int type, const RECT& rect, double span);
// Momentum's value thresholds lie 2 pixels lower than its scale's rows.
double GLValueThresholdLift(int type);
// The scale pair the OpenGL pane stores: the KST's magnitude itself, the
// other kinds half of it.
std::pair<double, double> GLScalePair(int type, double magnitude);

// Where the zero-centred panes find their periods and average flag among
// the indicator's settings; both views read the same.
namespace zero_centred_panes {
inline constexpr int kPeriod = 0;
inline constexpr int kSecondPeriod = 1;
inline constexpr int kAverageShown = 0;
}  // namespace zero_centred_panes

}  // namespace render
