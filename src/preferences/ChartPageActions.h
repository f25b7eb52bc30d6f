#pragma once

// The chart preference page's four whole-page actions, run by the shared
// buttons of the Preferences window while the chart page shows: each acts on
// the active chart of the document and does nothing without one.

#include <cstddef>

class CChart;
class KOVDoc;

namespace chart {
class ChartPreferences;
}

namespace chart_page {

// "Save As My Default": the chart's display preferences and its custom tabs
// become the user's defaults (the overlay flags and the indicator panes are
// not written). Tells the user when the settings file did not take them;
// false then.
bool SaveAsMyDefault(KOVDoc& document);

// "My Default" and "KOV Default": the chart's display preferences (not its
// overlays and time zones) from the user's defaults or the built-in values,
// and its custom tabs (My Default keeps a tab whose minutes or shown flag
// are not stored). A restore that would change the Heikin-Ashi bars of an
// auto-traded series asks first; false, with nothing changed, when the user
// keeps auto-trading or there is no chart. The time frame stays. Every
// display list of the chart is stale afterwards and it is redrawn; the page
// reloads itself.
bool RestoreMyDefault(KOVDoc& document);
bool RestoreFactoryDefault(KOVDoc& document);

// The same for a given chart of the document: the page's store acts on the
// chart it opened.
bool SaveChartDefaults(CChart& chart);
bool RestoreChartDefaults(KOVDoc& document, CChart& chart, bool factory);

// "Update All Charts": the active chart's colours, pens, fonts and scale
// settings go to every other chart of the workspace, the settings kept per
// time frame from the active chart's time frame into the same time frame of
// the others. Location lines, the price row, Heikin-Ashi, bar colouring and
// text, split marks and custom tabs stay each chart's own. While the grid
// of charts shows, every chart is redrawn.
void ApplyToAllCharts(KOVDoc& document);

// What Update All Charts copies from one chart's preferences to another's;
// mode is the time frame whose per-mode entries go across.
void CopySharedDisplaySettings(const chart::ChartPreferences& from, chart::ChartPreferences& to,
                               std::size_t mode);

}  // namespace chart_page
