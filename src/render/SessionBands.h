#pragma once

// The four world trading sessions on intraday charts, for both renderers:
// where each session's bands lie along the time axis, which strip row
// carries them, their names, and where two sessions' bands overlap.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/OleDate.h"
#include "platform/WinTypes.h"

class CChart;

namespace TRAPI {
class TradingApi;
}  // namespace TRAPI

namespace render {

inline constexpr int kSessionCount = 4;  // London, New York, Sydney, Tokyo

struct SessionName {
    const char* full;
    const char* brief;
};
inline constexpr std::array<SessionName, kSessionCount> kSessionNames{
    {{"London", "LND"}, {"New York", "NYC"}, {"Sydney", "SYD"}, {"Tokyo", "TKO"}}};

// London and Sydney take the strip's upper half, New York and Tokyo the
// lower.
inline constexpr bool SessionInUpperRow(int session) {
    return session == 0 || session == 2;
}

// The sessions whose bands a session's overlap shading compares with.
const std::vector<int>& SessionPartners(int session);

struct Band {
    int start = 0;
    int end = 0;
};

// The bands of each session: walking slot centres from firstX in steps of
// the bar spacing up to rightEdge, a band starts at the first x whose bar
// lies in the session and ends at the first x whose bar does not; a band
// still open at the end closes at rightEdge. Nothing with a spacing below 1.
// inSession(k, x) tells whether the bar under x lies in session k.
using InSession = std::function<bool(int session, int x)>;
std::array<std::vector<Band>, kSessionCount> WalkSessionBands(int firstX, int rightEdge, int barSpacing,
                                                              const InSession& inSession);

// Whether a bar of the date lies in the session, by the hour the series
// holds it at (the chart's session-hour tests).
bool InChartSession(int session, const plat::OleDate& date);

// The part two bands share (plain interval intersection); none when they
// share nothing or only an edge.
bool BandOverlap(const Band& a, const Band& b, Band& shared);

// Whether the chart shows the sessions: asked for, intraday, and logged in
// (api not null) to a broker whose market is not the futures market.
bool TimeZonesShown(const CChart& chart, const TRAPI::TradingApi* api);

// The chart's bands: from the slot at the plot's left edge up to rightEdge.
std::array<std::vector<Band>, kSessionCount> ChartSessionBands(CChart& chart, int rightEdge);

// Where a session's bands overlap its partners' bands, in the order of its
// bands, then of its partners, then of their bands.
std::vector<Band> SessionOverlaps(const std::array<std::vector<Band>, kSessionCount>& bands, int session);

// The full name when it fits the band's width, else the three letters.
std::string SessionLabel(int session, int bandWidth, const std::function<int(const std::string&)>& width);

// What the time zones draw in one draw, for both views: in the strip each
// session's bands in its row and colour, named where the chart shows the
// names (width: a text's width in the view's zone font); across the chart,
// in painting order, the sessions' shades, their overlaps and their open and
// close lines, each with its colour. Across the chart the views choose the
// rows.
struct SessionStripBand {
    RECT row{0, 0, 0, 0};
    COLORREF color = 0;
    std::optional<std::string> label;
};
struct SessionFill {
    Band band;
    COLORREF color = 0;
};
struct SessionLines {
    COLORREF color = 0;
    std::vector<int> xs;
};
struct TimeZoneFigure {
    std::vector<SessionStripBand> strip;
    std::vector<SessionFill> shades;
    std::vector<SessionFill> overlaps;
    std::vector<SessionLines> lines;
};
TimeZoneFigure PrepareTimeZones(CChart& chart, const std::function<int(const std::string&)>& width);

}  // namespace render
