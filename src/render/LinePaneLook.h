#pragma once

// What sets the line-pane drawers apart inside the one frame they share
// (ChartRendererGDI::DrawLinePane): their lines, their scale, their label
// texts and their threshold rule. Private to the GDI pane drawers.

#include <array>

#include "render/ChartRendererGDI.h"
#include "render/PaneScale.h"

struct ChartRendererGDI::LinePaneLook {
    // One line: the series it shows, its pen and, when not -1, the bool
    // parameter that shows it (a hidden line neither draws nor scales).
    struct Line {
        int seriesCode = 0;
        int penParam = 0;
        int shownFlag = -1;
    };
    enum class Scale {
        Fixed,                // high and low as given
        SearchFromLastValue,  // the first line's value at the last drawn bar, then the visible bars
        SearchFromSeeds,      // high and low as given, widened by the visible bars
    };
    enum class Label {
        Whole,          // "%0.0f"
        PriceDecimals,  // "%0.*f" with the chart's price decimals
        Truncated,      // the whole part as an integer
        TwoDecimals,    // "%0.2f"
    };
    enum class Thresholds {
        Percent,       // percentages by a fixed rule, no unit setting
        UnitSwitch,    // percent of the pane's height, or a value divided by the divisor
        PercentRange,  // placed by the percent-range oscillator's calculation setting
    };

    int type = 0;
    std::array<Line, 3> lines{};
    int lineCount = 1;
    Scale scale = Scale::Fixed;
    double high = 100.0;
    double low = 0.0;
    // When not -1, a bool parameter that switches the scale to a search
    // from the last value; clear, the fixed high and low hold.
    int relativeFlag = -1;
    Label label = Label::Whole;
    // The scale labels show the scale's ends times this.
    double labelFactor = 1.0;
    Thresholds thresholds = Thresholds::Percent;
    render::ThresholdRule percentRule = render::ThresholdRule::OnScale;
    double divisor = 1.0;
    render::ThresholdLabelFormat valueLabel = render::ThresholdLabelFormat::TwoDecimals;
};
