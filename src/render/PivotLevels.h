#pragma once

// The pivot points overlay (overlay 33): its seven levels with their show
// settings, pens and series, the four sets of levels, the bar whose levels a
// set shows, the label texts and where a level's line leaves a gap for its
// label. Both renderers draw what this gives; no drawing here.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace render {

inline constexpr int kPivotOverlay = 33;
inline constexpr int kPivotHistoryParam = 4;
inline constexpr int kPivotLevelCount = 7;

// A level: its name, where it lies in a set's seven series, its show
// setting and its pen.
struct PivotLevel {
    const char* name;
    int offset;
    int shownParam;
    int penParam;
};
// In the order the overlay reads, labels and draws them: PP, S1, R1, S2,
// R2, S3, R3.
const std::array<PivotLevel, kPivotLevelCount>& PivotLevelsInDrawingOrder();
// In the order the legend lists them: R3, R2, R1, PP, S1, S2, S3.
const std::array<PivotLevel, kPivotLevelCount>& PivotLevelsInLegendOrder();

// S3 and R3, which the OpenGL legend leaves out whatever their show settings.
inline bool IsThirdPivotLevel(const PivotLevel& level) {
    return level.offset >= 5;
}

// The four sets by the first code of their seven series.
enum class PivotSet { ChartPeriod = 67, Weekly = 74, Monthly = 81, Daily = 88 };

inline int PivotSeries(PivotSet set, const PivotLevel& level) {
    return static_cast<int>(set) + level.offset;
}

// What a draw of the overlay shows on a time-frame mode: the projection of
// the chart-period set and the labelled sets, in order. The OpenGL view
// shows no weekly or monthly set on intraday charts. Nothing above the
// daily mode.
struct PivotPlan {
    bool projection = false;
    std::vector<PivotSet> sets;
};
struct PivotFlags {
    bool intraday = false;
    bool daily = false;
    bool weekly = false;
    bool monthly = false;
    bool Any() const { return intraday || daily || weekly || monthly; }
};
PivotPlan PivotPlanOf(int timeFrameMode, const PivotFlags& flags, bool openGl);

// The legend's pivot lines: heading, set, and whether the set's bar is
// searched (else the last drawn bar's levels are shown).
struct PivotLegendLine {
    const char* heading;
    PivotSet set;
    bool searchBar;
};
std::vector<PivotLegendLine> PivotLegendLinesOf(int timeFrameMode, const PivotFlags& flags, bool openGl);

// The bar whose levels a set shows: the newest bar from start back whose
// pivot point is above 0; start itself when there is none back to bar 0.
int PivotSetBar(int start, const std::function<double(int bar)>& pivotPoint);

// The label of a level on the price pane: "PP:%4.*f" with the set's prefix
// ("W" weekly, "M" monthly when prefixed) and the decimals (2 when negative).
std::string PivotLabelText(PivotSet set, const PivotLevel& level, double value, int decimals, bool prefixed);

// The legend's text of a level: "[PP: %4.*f] ", "[WPP: ...] ", "[MPP: ...] ".
std::string PivotLegendText(PivotSet set, const PivotLevel& level, double value, int decimals);

// The pixels a level's line stops short of its label: 2 for the pivot
// point of the daily and weekly sets, 3 for every other.
int PivotLabelGap(PivotSet set, const PivotLevel& level);

// A labelled level's line: from the set's line start to 3 pixels before the
// price area's right edge, broken around its label when the label's left
// edge lies right of the start (then the label is drawn).
struct PivotLevelLine {
    bool labelShown = false;
    int labelLeft = 0;
    int labelTop = 0;
    // One or two runs of the line.
    int runCount = 0;
    std::array<std::array<int, 2>, 2> runs{};
};
PivotLevelLine PlacePivotLevel(int lineStart, int right, int y, SIZE label, int gap);

}  // namespace render
