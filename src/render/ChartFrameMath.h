#pragma once

// The arithmetic of a chart tile's frame that both renderers share: the plot
// rectangle, the scroll that puts the anchor bar at the right margin, the
// last drawn bar, the ruler's sample price and the empty-chart notice. No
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

// "Received %d historical records." with the count.
std::string ReceivedRecordsText(int count);

// The notice area's halves: the upper one (top .. top + height / 2) carries
// the first line at its bottom, the lower one (bottom - height / 2 ..
// bottom) the second line at its top.
std::pair<RECT, RECT> NoticeHalves(const RECT& area);

// The price field the header's change values are taken for, by the chart's
// display setting: 1 bid close (16), 2 ask close (32), else trade close (8).
int ChangePriceField(int displayAs);

}  // namespace render
