#pragma once

// How a price bar is placed in its slot and which of the six bar pens it
// takes: the colouring rules of the price bars (red/green light state,
// close against the previous close, alternating periods) and the bar under
// the mouse. No drawing, no toolkit: the GDI price bars use it, and so can
// the OpenGL ones.

#include "platform/OleDate.h"

namespace render {

// The six pens of the price bars.
enum class BarPen { NoChange, Higher, Lower, Days, Days2, Highlight };

// The price-bar types of the chart preferences. The two line types follow
// the stored meaning (2 the closes, 3 the opens) in every view.
inline constexpr int kBarsOhlc = 0;
inline constexpr int kBarsHlc = 1;
inline constexpr int kBarsCloseLine = 2;
inline constexpr int kBarsOpenLine = 3;
inline constexpr int kBarsCandles = 4;

// The columns of a bar whose slot ends at right (exclusive of the slot to
// its right): left edge right - spacing + 1, middle right - spacing / 2.
struct BarSlot {
    int left = 0;
    int middle = 0;
    int right = 0;
    // The mouse column lies within left .. right - 1.
    bool Holds(int x) const { return left <= x && x < right; }
};
BarSlot BarSlotEndingAt(int right, int spacing);

// The higher pen for a rise, the lower for a fall, the no-change pen for
// an equal value.
BarPen PenByChange(double value, double previous);

// The number whose parity alternates the bar colours: the day of the year
// on intraday modes (0 to 4), the week of the year counted from Sundays
// (days before the year's first Sunday are week 0) on daily charts, the
// month on weekly charts, the year on monthly charts, 1 otherwise.
int AlternatingPeriod(const plat::OleDate& date, int mode);

// The colouring of one walk.
struct BarColourRules {
    bool lightColouring = false;   // the red/green light colours the bars
    bool lightOnAllBars = false;   // the light's "all bars" switch
    int lightNewestBars = 0;       // else only this many of the newest drawn bars
    bool byClose = false;          // else alternating periods
    int highlightMode = 0;         // 0 colour the bar under the mouse, 1 mark its column
    int mode = 5;                  // time-frame mode
    double today = 0.0;            // whole days of the server's date; not finite: none
    bool columnUnderLight = true;  // bar types that mark the column under the light
};

// What one bar needs for its colour.
struct BarColourInput {
    int drawnBefore = 0;  // bars of this walk drawn before it
    int lightState = 2;   // the light's state of the bar (0 red, 1 green, other none)
    bool underMouse = false;
    double value = 0.0;     // the close (lines: the line's value)
    double previous = 0.0;  // the same of the bar before; 0 when there is none
    double date = 0.0;      // the bar's date
};

struct BarColour {
    BarPen pen = BarPen::NoChange;
    bool highlightColumn = false;
};

// Whether the light's state decides the colour of a bar that is the
// drawnBefore-th of the walk.
bool LightDecides(const BarColourRules& rules, int drawnBefore);

// The pen and the highlight column of one bar (lightState is read only when
// LightDecides).
BarColour ChooseBarColour(const BarColourRules& rules, const BarColourInput& bar);

}  // namespace render
