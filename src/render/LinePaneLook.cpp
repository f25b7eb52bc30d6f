/*
 * Describes each line-pane type and turns that description, with the indicator data and the bar
 * axis, into what a drawer needs before it draws. LinePaneLookOf gives a type code's fixed traits,
 * mostly by adjusting the Look defaults or one of two shared builders. ComputeLinePaneFrame then
 * decides which lines show and whether the scale stays fixed or is searched over the bars, and it
 * formats the end labels. LinePaneThreshold places a level on that frame's scale.
 * PercentRangeLabels and the GL helpers cover the percent-range oscillator's calculation setting
 * and the OpenGL view's offsets.
 */
#include "render/LinePaneLook.h"

#include <cmath>

#include "platform/StrFormat.h"
#include "render/PaneIndicatorData.h"
#include "render/ZeroCentredScale.h"

namespace render {
namespace {

using Look = LinePaneLook;

// The integer parameter holding the percent-range oscillator's calculation setting; it decides
// both the labels and where thresholds lie.
constexpr int kPercentRangeCalcParam = 1;

// "%d" of the whole part, in 64 bits: cumulative volumes pass 2^31.
std::string TruncatedLabel(double value) {
    // Values that are not finite or lie beyond long long's range cannot be cast, so they are
    // rounded with "%0.0f" instead; 1.9e10 reads "19000000000" and -3.7 reads "-3".
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) {
        return plat::StrFormat("%0.0f", value);
    }
    return plat::StrFormat("%lld", static_cast<long long>(std::trunc(value)));
}

// Formats one scale end by the look's label kind; decimals is used only by PriceDecimals, and a
// value outside the four kinds gives an empty label.
std::string ScaleLabel(Look::Label format, double value, int decimals) {
    switch (format) {
        case Look::Label::Whole:
            return WholeNumberLabel(value);
        case Look::Label::PriceDecimals:
            return FixedLabel(value, decimals);
        case Look::Label::Truncated:
            return TruncatedLabel(value);
        case Look::Label::TwoDecimals:
            return FixedLabel(value, 2);
    }
    return {};
}

// The auto-scaled drawers: one value line, or a line with its signal.
Look AutoScaledLook(int type, Look::Label label, double labelFactor, double divisor,
                    ThresholdLabelFormat valueLabel) {
    Look look;
    look.type = type;
    look.lines[0] = {type, 0};
    // The scale starts at the first line's value at the last drawn bar; labelFactor scales the end
    // labels and divisor scales a value threshold, which valueLabel formats.
    look.scale = Look::Scale::SearchFromLastValue;
    look.label = label;
    look.labelFactor = labelFactor;
    look.thresholds = Look::Thresholds::UnitSwitch;
    look.divisor = divisor;
    look.valueLabel = valueLabel;
    return look;
}

// A fixed 0 .. 1 scale of fractions shown as percentages.
Look UnitFractionLook(int type) {
    Look look;
    look.type = type;
    look.lines[0] = {type, 0};
    look.high = 1.0;
    look.low = 0.0;
    // The ends 1 and 0 therefore read "100" and "0".
    look.labelFactor = 100.0;
    look.percentRule = ThresholdRule::PercentOfUnitScale;
    return look;
}

}  // namespace

// Starts from the defaults (one line of the type's own series with pen 0, a fixed 0 .. 100 scale
// and percent thresholds on that scale) and changes only what each type needs; MFI 9 keeps every
// default.
std::optional<LinePaneLook> LinePaneLookOf(int type) {
    Look look;
    look.type = type;
    look.lines[0] = {type, 0};
    switch (type) {
        case 16:  // RSI: the series holds fractions
            return UnitFractionLook(16);
        case 17:  // SRSI: the search only raises high from 0 and lowers low from 10000
            // Seeded with high 0 and low 10000, a visible value moves an end only when it passes
            // its seed; the labels show the ends times 100.
            look.scale = Look::Scale::SearchFromSeeds;
            look.high = 0.0;
            look.low = 10000.0;
            look.labelFactor = 100.0;
            look.percentRule = ThresholdRule::PercentOfUnitScale;
            return look;
        case 19:  // SSTO: %K, then %D over it
            look.lines = {Look::Line{19, 1}, Look::Line{45, 2}};
            look.lineCount = 2;
            return look;
        case 14:  // PRCR
            // The scale runs from 0 at the top to -100 at the bottom; the labels and threshold
            // places follow the calculation parameter instead.
            look.high = 0.0;
            look.low = -100.0;
            look.thresholds = Look::Thresholds::PercentRange;
            return look;
        case 9:  // MFI
            return look;
        case 21:  // ULT: values outside 10 .. 90 leave the pane and are clipped
            look.high = 90.0;
            look.low = 10.0;
            return look;
        case 0:  // ATR
            return AutoScaledLook(0, Look::Label::PriceDecimals, 1.0, 1.0, ThresholdLabelFormat::TwoDecimals);
        case 15:  // ROC: fractions shown as percentages; a value threshold is a percentage
            return AutoScaledLook(15, Look::Label::Whole, 100.0, 100.0, ThresholdLabelFormat::NoDecimals);
        case 13:  // OBV
            return AutoScaledLook(13, Look::Label::Truncated, 1.0, 1.0, ThresholdLabelFormat::NoDecimals);
        case 11:    // PPO with its signal line over it
        case 12: {  // PVO
            look =
                AutoScaledLook(type, Look::Label::TwoDecimals, 1.0, 1.0, ThresholdLabelFormat::TwoDecimals);
            // The signal line reads series 59 for PPO and 58 for PVO and uses pen 1.
            look.lines[1] = {type == 11 ? 59 : 58, 1};
            look.lineCount = 2;
            return look;
        }
        case 24:  // BW: labels and value thresholds on a tenfold scale
            return AutoScaledLook(24, Look::Label::TwoDecimals, 10.0, 10.0,
                                  ThresholdLabelFormat::TwoDecimals);
        case 4:  // DMI: ADX, DI+, then DI- on top
            look = UnitFractionLook(4);
            look.lines = {Look::Line{53, 2}, Look::Line{51, 0}, Look::Line{52, 1}};
            look.lineCount = 3;
            // Bool parameter 0 chooses the scale: set, it is searched from series 53's value at
            // the last bar; clear, it stays 0 .. 1. Labels also need a last drawn bar.
            look.relativeFlag = 0;
            look.labelsNeedBars = true;
            return look;
        case 1:  // WAD with its moving average, when shown
            look = AutoScaledLook(1, Look::Label::PriceDecimals, 1.0, 1.0, ThresholdLabelFormat::TwoDecimals);
            // The moving average is shown by bool parameter 0; when that is clear it neither draws
            // nor widens the scale.
            look.lines[1] = {55, 1, 0};
            look.lineCount = 2;
            return look;
        case 6:  // HVOL
            look = UnitFractionLook(6);
            // As with DMI, bool parameter 0 switches between the fixed 0 .. 1 scale and a search
            // from the last value.
            look.relativeFlag = 0;
            return look;
        case 18:  // FSTO: %K, then %D over it
            look.lines = {Look::Line{18, 0}, Look::Line{44, 1}};
            look.lineCount = 2;
            return look;
        default:
            return std::nullopt;
    }
}

std::vector<int> LinePanePenParams(const LinePaneLook& look) {
    std::vector<int> params;
    // Only the first lineCount entries; the unused slots of lines are left out.
    for (int k = 0; k < look.lineCount; ++k) {
        params.push_back(look.lines[static_cast<std::size_t>(k)].penParam);
    }
    return params;
}

// Visibility is settled first because a hidden line is also left out of the scale search; then the
// scale kind, then the ends, then the labels.
std::optional<LinePaneFrame> ComputeLinePaneFrame(const LinePaneLook& look, const PaneIndicatorData& data,
                                                  const PaneBarAxis& axis, int lastBar, const RECT& rect,
                                                  int priceDecimals) {
    if (look.labelsNeedBars && lastBar < 0) {
        return std::nullopt;
    }
    LinePaneFrame frame;
    for (int k = 0; k < look.lineCount; ++k) {
        const int flag = look.lines[static_cast<std::size_t>(k)].shownFlag;
        // A line without a flag always shows; shown stays false for slots at or past lineCount.
        frame.shown[static_cast<std::size_t>(k)] = flag < 0 || data.Bool(flag);
    }
    Look::Scale scaleKind = look.scale;
    // The relative flag overrides the look's own scale kind; for HVOL with parameter 0 clear the
    // scale stays 0 .. 1, and when set it is searched.
    if (look.relativeFlag >= 0) {
        scaleKind = data.Bool(look.relativeFlag) ? Look::Scale::SearchFromLastValue : Look::Scale::Fixed;
    }
    double high = look.high;
    double low = look.low;
    if (scaleKind != Look::Scale::Fixed) {
        if (lastBar < 0) {
            return std::nullopt;
        }
        ScaleExtent extent;
        if (scaleKind == Look::Scale::SearchFromSeeds) {
            extent = ScaleExtent{look.high, look.low, true};
        } else {
            // Seeded without a visibility test: bar a counts even when it
            // lies right of the plot.
            extent.Include(data.Value(look.lines[0].seriesCode, lastBar));
        }
        // SearchPaneScale calls back for the bars it visits from lastBar; at each one the value of
        // every shown line widens the extent.
        SearchPaneScale(axis, lastBar, extent, [&](int bar, ScaleExtent& e) {
            for (int k = 0; k < look.lineCount; ++k) {
                if (frame.shown[static_cast<std::size_t>(k)]) {
                    e.Include(data.Value(look.lines[static_cast<std::size_t>(k)].seriesCode, bar));
                }
            }
        });
        // Kept as found, even when flat; MakePaneValueScale maps them onto the rect's rows.
        high = extent.high;
        low = extent.low;
    }
    frame.high = high;
    frame.low = low;
    frame.scale = MakePaneValueScale(high, low, rect.top, rect.bottom);
    if (look.thresholds == Look::Thresholds::PercentRange) {
        frame.calculation = data.Int(kPercentRangeCalcParam);
        frame.labels = PercentRangeLabels(frame.calculation, high, low);
    } else {
        // Each end is multiplied by labelFactor before it is formatted: RSI's 1 and 0 read "100"
        // and "0", and a ROC end of 0.05 reads "5".
        frame.labels = {ScaleLabel(look.label, high * look.labelFactor, priceDecimals),
                        ScaleLabel(look.label, low * look.labelFactor, priceDecimals)};
    }
    return frame;
}

std::pair<std::string, std::string> PercentRangeLabels(int calculation, double high, double low) {
    // The labels follow the calculation; the line does not: 0 lies at the
    // top and -100 at the bottom whatever it is.
    const std::string hundred = WholeNumberLabel(-low);
    const std::string zero = WholeNumberLabel(high);
    // For example, with high 0 and low -100, calculation 0 gives ("100", "0") and any other value
    // gives ("0", "100").
    return calculation == 0 ? std::pair{hundred, zero} : std::pair{zero, hundred};
}

double GLCurveDrop(int type) {
    // Pixel drops by type; every other code draws its curve on the scale's rows.
    switch (type) {
        case 17:  // SRSI
        case 13:  // OBV
            return 1.0;
        case 14:  // PRCR
            return 2.0;
        default:
            return 0.0;
    }
}

int GLPercentRangeCalculation(int calculation) {
    // Only 1 turns the GL scale over; 2 or any other value counts as 0 here, whereas the GDI
    // labels treat any non-zero value like 1.
    return calculation == 1 ? 1 : 0;
}

ThresholdPlace LinePaneThreshold(const LinePaneLook& look, const LinePaneFrame& frame, const RECT& rect,
                                 double level, int unit) {
    // PercentRange places a level by the frame's calculation; UnitSwitch lets unit choose between
    // a percentage of the pane and the value divided by divisor; Percent falls through to
    // percentRule.
    switch (look.thresholds) {
        case Look::Thresholds::PercentRange:
            return ThresholdPlace{PercentRangeThresholdY(frame.calculation, frame.scale, level),
                                  ThresholdLabel(ThresholdLabelFormat::Percent, level)};
        case Look::Thresholds::UnitSwitch:
            // The value-unit y is computed before the call whatever unit is; UnitSwitchThreshold
            // receives both the level and that y together with the pane's rows.
            return UnitSwitchThreshold(unit, level,
                                       ThresholdY(ThresholdRule::ValueUnit, frame.scale, level, look.divisor),
                                       look.valueLabel, rect.top, rect.bottom);
        case Look::Thresholds::Percent:
            break;
    }
    // Percent looks end here: OnScale by default, or PercentOfUnitScale for the types whose series
    // hold fractions.
    return ThresholdPlace{ThresholdY(look.percentRule, frame.scale, level),
                          ThresholdLabel(ThresholdLabelFormat::Percent, level)};
}

}  // namespace render
