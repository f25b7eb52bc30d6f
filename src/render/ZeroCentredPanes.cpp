/*
 * Sets up the zero-centred indicator panes. Four types take a ZeroCentredLook picked by type,
 * while the KST, the gator and the MACD build their own frames. Each frame walks the bars in view
 * from the last drawn one, folds their values into a MagnitudeSearch, and turns the result into a
 * scale with top and bottom labels. Thresholds map a level through the same scale, and the GL
 * helpers place the OpenGL view's zero line and scale pair.
 */
#include "render/ZeroCentredPanes.h"

#include <algorithm>

#include "chart/CChart.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"

namespace render {
namespace {

constexpr int kKstSeries = 7;
constexpr int kKstTriggerPeriod = 10;
constexpr int kGatorUpper = 5;
constexpr int kGatorLower = 60;
// The KST's labels and value thresholds read ten times the stored values.
constexpr double kKstShownFactor = 10.0;
// The gator's span is trimmed by 3 pixels, as a look's spanTrim trims the panes that
// ComputeZeroCentredFrame sets up.
constexpr int kGatorSpanTrim = 3;

}  // namespace

// Types 10 and 20 set only their second series and keep the look's default style parameter, span
// trim and colouring. Any type not listed has no look.
std::optional<ZeroCentredLook> ZeroCentredLookOf(int type) {
    ZeroCentredLook look;
    look.type = type;
    switch (type) {
        case 10:  // MOM with its average
            look.second = ZeroCentredLook::Second::Average;
            look.secondSeries = 54;
            return look;
        case 20:  // TRIX with its trigger
            look.second = ZeroCentredLook::Second::Trigger;
            look.secondSeries = 57;
            return look;
        case 3:  // CMF
            look.styleParam = 1;
            look.spanTrim = 0;
            look.colours = ZeroCentredLook::Colours::Pen0BelowZero;
            return look;
        case 23:  // %B
            look.styleParam = 4;
            look.spanTrim = 0;
            look.colours = ZeroCentredLook::Colours::Pen0AtOrAboveZero;
            return look;
        default:
            return std::nullopt;
    }
}

ZeroCentredFrame ComputeZeroCentredFrame(const ZeroCentredLook& look, const PaneIndicatorData& data,
                                         const PaneBarAxis& axis, int lastBar, const RECT& rect,
                                         int lowestBar) {
    MagnitudeSearch search;
    SearchPaneScaleDownTo(axis, lastBar, lowestBar,
                          [&](int bar) { search.Include(data.Value(look.type, bar)); });
    // Example: a rect from top 0 to bottom 101 with a span trim of 0 gives ZeroCentredScale a span
    // of 100.
    const double span = rect.bottom - rect.top - 1 - look.spanTrim;
    return ZeroCentredFrame{ZeroCentredScale(rect.top, span, search.magnitude),
                            {FixedLabel(search.magnitude, 2), NegativeEndLabel(search.magnitude, 2)},
                            search.magnitude};
}

ZeroCentredPane PrepareZeroCentredPane(const ZeroCentredLook& look, const CChart& chart,
                                       const PaneIndicatorData& data, int barCount, int lastBar,
                                       const RECT& rect, int lowestScaleBar) {
    using namespace zero_centred_panes;
    ZeroCentredPane pane;
    pane.axis = MakePaneBarAxis(chart, barCount);
    pane.frame = ComputeZeroCentredFrame(look, data, pane.axis, lastBar, rect, lowestScaleBar);
    pane.histogram = data.Int(look.styleParam) == 0;
    pane.period = data.Int(kPeriod);
    pane.secondPeriod = data.Int(kSecondPeriod);
    // A trigger is always shown; an average is shown only when the pane's flag asks for it.
    pane.secondShown = look.second == ZeroCentredLook::Second::Trigger ||
                       (look.second == ZeroCentredLook::Second::Average && data.Bool(kAverageShown));
    return pane;
}

ThresholdPlace ZeroCentredThreshold(const ZeroCentredScale& scale, const RECT& rect, double level, int unit) {
    return UnitSwitchThreshold(unit, level, scale.Y(level), ThresholdLabelFormat::TwoDecimals, rect.top,
                               rect.bottom);
}

KstFrame ComputeKstFrame(const PaneIndicatorData& data, const PaneBarAxis& axis, int lastBar,
                         const RECT& rect) {
    KstFrame frame;
    frame.histogram = data.Int(kKstStyleParam) == 0;
    frame.triggerPeriod = data.Int(kKstTriggerPeriod);
    ScaleExtent extent;
    // Seeding with the last drawn bar keeps its value in the extent, whichever bars the search
    // then visits.
    extent.Include(data.Value(kKstSeries, lastBar));
    MagnitudeSearch magnitude;
    SearchPaneScaleDownTo(axis, lastBar, 0, [&](int bar) {
        const double value = data.Value(kKstSeries, bar);
        magnitude.Include(value);
        extent.Include(value);
    });
    frame.lines = MakePaneValueScale(extent.high, extent.low, rect.top, rect.bottom);
    frame.magnitude = magnitude.magnitude;
    frame.bars = ZeroCentredScale(rect.top, rect.bottom - rect.top - 1, magnitude.magnitude);
    // The histogram stands symmetric on 0, at plus and minus the largest magnitude; the line spans
    // the values' own high and low. Both label sets read ten times the stored values.
    if (frame.histogram) {
        frame.labels = KstSymmetricLabels(magnitude.magnitude);
        frame.top = frame.bars.magnitude;
        frame.bottom = -frame.bars.magnitude;
    } else {
        frame.labels = {FixedLabel(kKstShownFactor * extent.high, 2),
                        FixedLabel(kKstShownFactor * extent.low, 2)};
        frame.top = extent.high;
        frame.bottom = extent.low;
    }
    return frame;
}

ThresholdPlace KstThreshold(const KstFrame& frame, const RECT& rect, double level, int unit) {
    if (frame.histogram) {
        return KstSymmetricThreshold(frame, rect, level, unit);
    }
    // The level is in shown units, so it is divided by 10 first: a level of 5 is placed where a
    // stored 0.5 lies.
    return UnitSwitchThreshold(unit, level, frame.lines.Y(level / kKstShownFactor),
                               ThresholdLabelFormat::TwoDecimals, rect.top, rect.bottom);
}

ThresholdPlace KstSymmetricThreshold(const KstFrame& frame, const RECT& rect, double level, int unit) {
    return UnitSwitchThreshold(unit, level, frame.bars.Y(level / kKstShownFactor),
                               ThresholdLabelFormat::TwoDecimals, rect.top, rect.bottom);
}

std::pair<std::string, std::string> KstSymmetricLabels(double magnitude) {
    // Example: a magnitude of 1.5 labels the top as 15, a whole number, and the bottom through
    // NegativeEndLabel with no decimals.
    return {WholeNumberLabel(kKstShownFactor * magnitude), NegativeEndLabel(kKstShownFactor * magnitude, 0)};
}

double GLZeroLine(int type, const RECT& rect, double span) {
    constexpr double kTrixRaise = 2.0;
    // Money flow, %B and the gator put zero half the span below the top, plus one pixel. TRIX puts
    // it one pixel above the pane's middle: top 0 and bottom 101 give 49.5. The rest take the
    // middle truncated to an integer, 50 there.
    switch (type) {
        case 5:   // gator
        case 3:   // money flow
        case 23:  // %B
            return rect.top + span / 2.0 + 1.0;
        case 20:  // TRIX
            return (rect.top + rect.bottom) / 2.0 + 1.0 - kTrixRaise;
        default:  // the KST, momentum, the MACD
            return static_cast<double>((rect.top + rect.bottom) / 2);
    }
}

double GLValueThresholdLift(int type) {
    // Only type 10 gets a lift, of 2 pixels; every other type gets none.
    return type == 10 ? 2.0 : 0.0;
}

std::pair<double, double> GLScalePair(int type, double magnitude) {
    // Type 7 scales to plus and minus the full magnitude, and every other type to half of it: a
    // magnitude of 4 gives 4 and -4, or 2 and -2.
    const double top = type == kKstSeries ? magnitude : magnitude / 2.0;
    return {top, -top};
}

ZeroCentredFrame ComputeGatorFrame(const PaneIndicatorData& data, const PaneBarAxis& axis, int lastBar,
                                   const RECT& rect) {
    MagnitudeSearch search;
    SearchPaneScaleDownTo(axis, lastBar, 0, [&](int bar) {
        search.Include(data.Value(kGatorUpper, bar));
        search.Include(data.Value(kGatorLower, bar));
    });
    const double span = rect.bottom - rect.top - 1 - kGatorSpanTrim;
    return ZeroCentredFrame{ZeroCentredScale(rect.top, span, search.magnitude),
                            {FixedLabel(search.magnitude, 4), NegativeEndLabel(search.magnitude, 4)},
                            search.magnitude};
}

MacdSeries MacdSeriesOf(int calculation) {
    // Calculation 1 selects one set of four series codes; any other value selects the other set.
    return calculation == 1 ? MacdSeries{48, 47, 128, 129} : MacdSeries{49, 50, 130, 131};
}

ZeroCentredFrame ComputeMacdFrame(const PaneIndicatorData& data, const PaneBarAxis& axis, int lastBar,
                                  const RECT& rect, int priceDecimals) {
    const bool bands = data.Bool(macd_pane::kBandsShown);
    const MacdSeries codes = MacdSeriesOf(data.Int(macd_pane::kCalculation));
    // Bar 0 only when it is the last drawn one.
    MagnitudeSearch search;
    SearchPaneScaleDownTo(axis, lastBar, 1, [&](int bar) {
        search.Include(data.Value(codes.macd, bar));
        // With bands shown, the upper and lower series feed the same magnitude as the MACD line
        // itself.
        if (bands) {
            search.Include(data.Value(codes.upper, bar));
            search.Include(data.Value(codes.lower, bar));
        }
    });
    // The span is the height less 4 pixels, against less 1 plus a trim for the other frames.
    const double span = rect.bottom - rect.top - 4;
    return ZeroCentredFrame{
        ZeroCentredScale(rect.top, span, search.magnitude),
        {FixedLabel(search.magnitude, priceDecimals), NegativeEndLabel(search.magnitude, priceDecimals)},
        search.magnitude};
}

MacdPane PrepareMacdPane(const CChart& chart, const PaneIndicatorData& data, int barCount, int lastBar,
                         const RECT& rect) {
    using namespace macd_pane;
    MacdPane pane;
    pane.axis = MakePaneBarAxis(chart, barCount);
    pane.frame = ComputeMacdFrame(data, pane.axis, lastBar, rect, chart.GetPriceDecimals());
    // Read from the same calculation setting as the frame, so these codes match the series it
    // searched.
    pane.codes = MacdSeriesOf(data.Int(kCalculation));
    pane.histogram = data.Int(kStyle) == 0;
    pane.bands = data.Bool(kBandsShown);
    pane.byDirection = data.Bool(kColorByDirection);
    pane.triggerShown = data.Bool(kTriggerShown);
    // Drawing starts after the longer of the two periods: 12 and 26 give 26.
    pane.start = std::max(data.Int(kPeriod1), data.Int(kPeriod2));
    pane.triggerPeriod = data.Int(kTriggerPeriod);
    pane.neutralColor = data.Color(kNeutralColor);
    return pane;
}

std::optional<MacdTone> MacdToneOf(bool bands, bool byDirection, double value, double upper, double lower,
                                   double previous, bool aboveZero) {
    // Bands take precedence over colouring by direction, and direction takes precedence over the
    // sign of the value.
    if (bands) {
        if (!IsDrawableValue(upper) || !IsDrawableValue(lower)) {
            return std::nullopt;
        }
        // A value equal to a band counts as neutral.
        if (value > upper) {
            return MacdTone::Bull;
        }
        return value < lower ? MacdTone::Bear : MacdTone::Neutral;
    }
    if (byDirection) {
        if (!IsDrawableValue(previous)) {
            return std::nullopt;
        }
        // A tie with the previous bar counts as bull.
        return value >= previous ? MacdTone::Bull : MacdTone::Bear;
    }
    return aboveZero ? MacdTone::Bull : MacdTone::Bear;
}

}  // namespace render
