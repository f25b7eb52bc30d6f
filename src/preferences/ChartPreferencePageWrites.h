#pragma once

// The chart preference page's writes that do more than store one value:
// what a custom tab, the grid period, the fixed price grid and the visible
// periods do to the chart. The page
// calls them from its control handlers with the document and its active
// chart, and shows what they answer; the plain one-value writes are rows of
// the page's bindings.

#include <optional>
#include <string>
#include <string_view>

class CChart;
class KOVDoc;

namespace chart_page {

// A custom tab's minutes typed as "90" or "1:30" (tab 0 to 4). When the
// chart shows that tab and the page's last load saw the minutes the chart
// still has (cachedMinutes), the chart takes the series of the new minutes.
// Answers the minutes stored, which the page keeps as its cache.
int WriteTabMinutes(KOVDoc& document, CChart& chart, int tab, std::string_view text, int cachedMinutes);

// A grid period radio (kind 0 Periodic ... 5 Yearly) for the chart's time
// frame: a periodic grid takes the bars of the periodic edit (at least 1),
// hourly and daily 1, the calendar kinds their first entry (0). Answers the
// position stored.
int WriteGridPeriod(KOVDoc& document, CChart& chart, int kind, std::string_view periodicText);

// The periodic edit's bars (at least 1). Answers the text the edit must show
// instead of the typed one, when the typed one was below 1.
std::optional<std::string> WritePeriodicBars(KOVDoc& document, CChart& chart, std::string_view text);

// The entry chosen in the weekly, monthly or yearly list as the separator's
// position in the chart's time frame.
void WriteGridPosition(KOVDoc& document, CChart& chart, int position);

// "Fixed #" with its new state: answers the price grid text the edit shows
// now, the value of divisions as a whole number (at least 1), else the price
// with the chart's decimals. The edit's change handler stores the text back.
std::string WriteFixedDivisions(KOVDoc& document, CChart& chart, bool fixed);

// The typed price grid; false, storing nothing, for a value no grid can use.
bool WritePriceGrid(KOVDoc& document, CChart& chart, std::string_view text);

// The trackbar's position as the bar spacing of the time frame; the bar the
// replay stands at (the last one while it follows the last bar) keeps its
// place on the screen.
void WriteVisiblePeriods(KOVDoc& document, CChart& chart, int position);

// Hint 32 to the document's views unless its redraw is held back.
void UpdateViewsToRescale(KOVDoc& document);
// Draws the document's current chart again.
void Redraw(KOVDoc& document);

}  // namespace chart_page
