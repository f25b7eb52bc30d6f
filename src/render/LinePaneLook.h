#pragma once

// The line panes of both views (the percent-level oscillators, ATR, ROC,
// OBV, PPO, PVO, BW, DMI, WAD, HVOL and FSTO): what sets each kind apart
// (its lines, its scale, its label texts and its threshold rule) and what a
// drawer computes from it before it draws: the scale, its labels and where
// each threshold line lies. No drawing.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/WinTypes.h"
#include "render/PaneScale.h"

namespace render {

class PaneIndicatorData;

struct LinePaneLook {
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
    // Without a last drawn bar the drawer writes no labels, fixed scale or
    // not.
    bool labelsNeedBars = false;
    Label label = Label::Whole;
    // The scale labels show the scale's ends times this.
    double labelFactor = 1.0;
    Thresholds thresholds = Thresholds::Percent;
    ThresholdRule percentRule = ThresholdRule::OnScale;
    double divisor = 1.0;
    ThresholdLabelFormat valueLabel = ThresholdLabelFormat::TwoDecimals;
};

// The look of a line-pane type code: RSI 16, SRSI 17, SSTO 19, PRCR 14,
// MFI 9, ULT 21, ATR 0, ROC 15, OBV 13, PPO 11, PVO 12, BW 24, DMI 4,
// WAD 1, HVOL 6, FSTO 18. Nothing for the other codes.
std::optional<LinePaneLook> LinePaneLookOf(int type);

// The pen parameters of the look's lines, in line order.
std::vector<int> LinePanePenParams(const LinePaneLook& look);

// What a line pane computes before it draws.
struct LinePaneFrame {
    std::array<bool, 3> shown{};
    PaneValueScale scale;
    // The scale's ends as found, before a flat range became 1.
    double high = 0.0;
    double low = 0.0;
    std::pair<std::string, std::string> labels;
    int calculation = 0;  // the percent-range oscillator's setting
};

// The frame of a draw; nothing when the last drawn bar is negative and the
// scale follows the bars or the look needs bars for its labels (the drawer
// then writes no labels).
std::optional<LinePaneFrame> ComputeLinePaneFrame(const LinePaneLook& look, const PaneIndicatorData& data,
                                                  const PaneBarAxis& axis, int lastBar, const RECT& rect,
                                                  int priceDecimals);

// The percent-range oscillator's labels: "100" at the top and "0" at the
// bottom with calculation 0, the other way round otherwise.
std::pair<std::string, std::string> PercentRangeLabels(int calculation, double high, double low);

// Where the OpenGL line panes differ from their GDI twins: the curves of
// SRSI and OBV lie 1 pixel and PRCR's 2 pixels below their scale's rows (the
// threshold lines stay on them), and the percent-range oscillator turns its
// scale over for calculation 1 only.
double GLCurveDrop(int type);
int GLPercentRangeCalculation(int calculation);

// Where threshold line of the level and unit lies on the frame's scale and
// what it reads.
ThresholdPlace LinePaneThreshold(const LinePaneLook& look, const LinePaneFrame& frame, const RECT& rect,
                                 double level, int unit);

}  // namespace render
