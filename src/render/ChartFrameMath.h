#pragma once

// The arithmetic of a chart tile's frame that both renderers share: the plot
// rectangle, the scroll that puts the anchor bar at the right margin, the
// last drawn bar, the ruler's sample price, the empty-chart notice, the bar
// line width, tick rounding and darkened colours. No
// drawing, no toolkit: the GDI and the OpenGL renderer call the same code.

#include <optional>
#include <string>
#include <utility>

#include "platform/WinTypes.h"

namespace render {

inline constexpr char kRetrievingDataText[] = "Retrieving data...";

// The price area less its top and bottom margins (percent of its height),
// each cut truncated toward zero. A margin that is not finite counts as 0.
RECT PlotRect(const RECT& priceArea, double topMarginPercent, double bottomMarginPercent);

// The horizontal scroll that puts the slot of bar `anchor` at the left edge
// of the right margin: trunc(-(plotWidth x rightMargin / 100)) +
// (barCount - anchor) x barSpacing. Nothing when the result leaves int
// (an anchor far outside the data, a margin that is not finite).
std::optional<int> ReanchorScrollX(int plotWidth, double rightMarginPercent, int barCount, int anchor,
                                   int barSpacing);

// The last drawn bar kept within the series: below 0 -> 0, at or beyond the
// count -> count - 1. An empty series gives 0.
int ClampLastDrawnBar(int index, int barCount);

// The widest price the ruler column must hold, by the chart's decimals:
// 3 and more "$ 8888.8888", fractions (below 0) "$ 8888-8/88", else
// "$ 8888.88".
std::string SamplePrice(int decimals);

// Each of red, green and blue replaced by 255 minus its value.
COLORREF InverseColor(COLORREF color);

// A legend text's colour that can be read on the background: the colour
// itself where it stands out enough (a contrast ratio of 3, as luminance is
// measured for screens), else moved toward white on a dark background or
// toward black on a light one (whichever stands out more from it), in
// tenths, until it does: dark blue on black becomes a lighter blue.
COLORREF LegibleOn(COLORREF text, COLORREF background);

// "Received %d historical records." with the count.
std::string ReceivedRecordsText(int count);

// The notice area's halves: the upper one (top .. top + height / 2) carries
// the first line at its bottom, the lower one (bottom - height / 2 ..
// bottom) the second line at its top.
std::pair<RECT, RECT> NoticeHalves(const RECT& area);

// The width of a bar's lines by the bar spacing s (pixels): 1 below 6, 2
// below 12, 3 below 18, 4 up to 70 and 15 beyond.
int BarLineWidth(int barSpacing);

// The price cut to a whole number of ticks at the chart's decimals: the
// greatest multiple of the tick not above the price rounded to the last
// decimal. Floored, so a negative price (a spread) goes to the multiple below
// it as well, where the ruler found its row. A tick finer than the last
// decimal rounds to the decimal. The price unchanged with negative decimals
// (fractional display), a price or tick that is not finite, or a price that
// leaves double at the decimals.
double RoundToTick(double price, double tick, int decimals);

// Each of red, green and blue times (1 - percent / 100), truncated; the
// percentage clamped to 1..100.
COLORREF DarkenColor(COLORREF color, int percent);

}  // namespace render
