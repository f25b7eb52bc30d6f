#pragma once

// The historical averages overlay (overlay 40): up to two lines of the
// seasonal indicator (its settings and values read as type 26) drawn over
// the bars of daily charts. The GDI view runs them from the newest bar (or
// the bar under the price area's left edge) to the right edge; the OpenGL
// list holds them from the first bar to the symbol's expiration, or to the
// last bar when the symbol has none. No drawing here.

#include <optional>
#include <vector>

#include "platform/WinTypes.h"
#include "render/MovingAverageLines.h"
#include "render/OverlayScale.h"
#include "render/SeasonalType.h"

namespace render {

inline constexpr int kHistoricalAveragesOverlay = 40;

struct HistoricalAverageLine {
    int shownParam;
    int penParam;
    int yearsParam;
    int series;
};
// The first and the second line.
const std::vector<HistoricalAverageLine>& HistoricalAverageLines();

// Only daily charts: the daily mode or above, and a time frame of 1440
// minutes.
bool HistoricalAveragesApply(int timeFrameMode, int timeFrameMinutes);

// A historical average's value when it has one: above 0 (the seasonal
// indicator gives -1 outside its series), as drawn.
std::optional<double> HistoricalAverageValue(double value, bool logScale);

// The GDI segments of a line: from the start bar (the newest, or the bar
// under the price area's left edge when every bar lies left of it) towards
// the future while the bar's centre lies strictly inside the price area.
std::vector<ScreenSegment> HistoricalAverageScreenSegments(const OverlayScale& scale, const BarValue& value);

// The bar the OpenGL lines run to: the expiration's bar index when the
// symbol has one from bar 1 on (at most a year of bars past the last), else
// the last bar, so that a symbol without an expiration still shows them.
int HistoricalAverageLastIndex(int barCount, std::optional<int> expirationIndex);

// The OpenGL segments in list units, bar i - 1 to i for i = 1 .. lastIndex.
std::vector<ListSegment> HistoricalAverageListSegments(int lastIndex, bool logScale, const BarValue& value);

}  // namespace render
