#pragma once

// The Heikin-Ashi setting of a chart's current time frame changes the bars
// its series shows, and with them what an auto-traded strategy trades. Every
// change of it (the chart page's box, the page's default restores) goes
// through here: the user is asked first while the series is auto-traded, and
// the series, its indicators and the Auto Pilot results follow the change.
// The session gives the trading interface that switches auto-trading off and
// the main frame told to refresh the Auto Pilot results.

class CChart;
struct Session;

namespace chart_page {

// The question for an auto-traded series ("Auto Trade Error").
inline constexpr const char* kHeikinAshiQuestion =
    "You can not change Heikin-Ashi for the chart. You\nare auto trading this system.\n\n"
    "Would you like to turn Autopilot off?\n";

// Whether the Heikin-Ashi setting of the chart's current time frame may
// change: always when its series is not auto-traded; otherwise only when the
// user answers Yes, which switches auto-trading of the series off first.
bool MayChangeHeikinAshi(const Session& session, CChart& chart);

// Auto-trading of the chart's series switched off.
void EndAutoTrading(const Session& session, CChart& chart);

// After the setting of the current time frame changed: every display list is
// stale, the series is fetched again with the setting and its indicators
// recomputed, the Auto Pilot results are out of date and the main window is
// told to refresh them.
void OnHeikinAshiChanged(const Session& session, CChart& chart);

// The chart page's box: gives the current time frame the value after the
// question. False, changing nothing, when the user keeps auto-trading.
bool SetHeikinAshi(const Session& session, CChart& chart, bool on);

}  // namespace chart_page
