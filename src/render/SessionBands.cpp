/*
 * Works out the trading-session bands of the time-zone strip. WalkSessionBands steps across bar
 * positions and, for each session, opens a band where a position falls inside it and closes it at
 * the first position outside; ChartSessionBands drives it with the chart's dates. PrepareTimeZones
 * turns the bands into the strip's two rows with optional labels, shades, partner overlaps and
 * open and close lines, in the preferences' per-session colours.
 */
#include "render/SessionBands.h"

#include <algorithm>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"

namespace render {

const std::vector<int>& SessionPartners(int session) {
    // Pairs are listed from both sides (0 with 1 and 3, 2 with 3), so an overlap is found once for
    // each of its sessions; an out-of-range session has no partners.
    static const std::array<std::vector<int>, kSessionCount> partners{
        std::vector<int>{1, 3}, std::vector<int>{0}, std::vector<int>{3}, std::vector<int>{0, 2}};
    static const std::vector<int> none;
    return session >= 0 && session < kSessionCount ? partners[static_cast<std::size_t>(session)] : none;
}

std::array<std::vector<Band>, kSessionCount> WalkSessionBands(int firstX, int rightEdge, int barSpacing,
                                                              const InSession& inSession) {
    std::array<std::vector<Band>, kSessionCount> bands;
    // A spacing below 1 would never advance x, so nothing is walked.
    if (barSpacing < 1) {
        return bands;
    }
    std::array<bool, kSessionCount> open{};
    std::array<int, kSessionCount> start{};
    for (long long x = firstX; x <= rightEdge; x += barSpacing) {
        const int at = static_cast<int>(x);
        for (int k = 0; k < kSessionCount; ++k) {
            const bool inside = inSession(k, at);
            if (!open[k] && inside) {
                open[k] = true;
                start[k] = at;
            } else if (open[k] && !inside) {
                open[k] = false;
                // A band ends at the first position outside it: with firstX 0 and spacing 10,
                // inside at 20 and 30 and outside at 40, the band is {20, 40}.
                bands[k].push_back({start[k], at});
            }
        }
    }
    for (int k = 0; k < kSessionCount; ++k) {
        if (open[k]) {
            bands[k].push_back({start[k], rightEdge});
        }
    }
    return bands;
}

bool BandOverlap(const Band& a, const Band& b, Band& shared) {
    const int left = std::max(a.start, b.start);
    const int right = std::min(a.end, b.end);
    // Bands that only touch share no width and do not count; shared is left as it was on false.
    if (left >= right) {
        return false;
    }
    shared = {left, right};
    return true;
}

std::string SessionLabel(int session, int bandWidth, const std::function<int(const std::string&)>& width) {
    // session indexes kSessionNames directly, so it must be a valid session; the full name is used
    // only when its measured width fits the band.
    const SessionName& name = kSessionNames[static_cast<std::size_t>(session)];
    return width(name.full) <= bandWidth ? name.full : name.brief;
}

bool InChartSession(int session, const plat::OleDate& date) {
    switch (session) {
        // Session numbers run against the hour sets: 0 tests InSessionHours4, and 3, like any
        // other value, InSessionHours1.
        case 0:
            return CChart::InSessionHours4(date);
        case 1:
            return CChart::InSessionHours3(date);
        case 2:
            return CChart::InSessionHours2(date);
        default:
            return CChart::InSessionHours1(date);
    }
}

bool TimeZonesShown(const CChart& chart, const TRAPI::TradingApi* api) {
    if (!chart.GetPreferences().BOOL_OVERLAY_SHOW_T_ZONE || !chart.IsIntraday()) {
        return false;
    }
    // A null trading interface shows no zones even with the preference on.
    return api && api->Traits().timeZonesDrawn;
}

std::array<std::vector<Band>, kSessionCount> ChartSessionBands(CChart& chart, int rightEdge) {
    const int spacing = chart.GetBarSpacingValue();
    // The walk starts at the x of the bar under the left edge, so it steps along bar positions;
    // each position is turned back into a date for the test.
    const int firstX = spacing > 0 ? chart.TimeToX(chart.XToBar(0)) : 0;
    return WalkSessionBands(firstX, rightEdge, spacing, [&chart](int session, int x) {
        return InChartSession(session, chart.XToBar(x));
    });
}

std::vector<Band> SessionOverlaps(const std::array<std::vector<Band>, kSessionCount>& bands, int session) {
    std::vector<Band> overlaps;
    for (const Band& a : bands[static_cast<std::size_t>(session)]) {
        for (const int partner : SessionPartners(session)) {
            for (const Band& b : bands[static_cast<std::size_t>(partner)]) {
                Band shared;
                if (BandOverlap(a, b, shared)) {
                    overlaps.push_back(shared);
                }
            }
        }
    }
    return overlaps;
}

TimeZoneFigure PrepareTimeZones(CChart& chart, const std::function<int(const std::string&)>& width) {
    const auto& prefs = chart.GetPreferences();
    const RECT strip = chart.GetRect(kRegionTimeZoneStrip);
    const std::array<std::vector<Band>, kSessionCount> bands = ChartSessionBands(chart, strip.right);
    // An odd strip height gives the lower row the extra pixel: 21 pixels make a 10-pixel upper row
    // and an 11-pixel lower one.
    const int half = (strip.bottom - strip.top) / 2;
    TimeZoneFigure figure;
    for (int k = 0; k < kSessionCount; ++k) {
        const int top = SessionInUpperRow(k) ? strip.top : strip.top + half;
        const int bottom = SessionInUpperRow(k) ? strip.top + half : strip.bottom;
        for (const Band& band : bands[static_cast<std::size_t>(k)]) {
            SessionStripBand& drawn = figure.strip.emplace_back();
            drawn.row = RECT{band.start, top, band.end, bottom};
            drawn.color = prefs.COLOR_T_ZONE[k];
            if (prefs.showZoneText) {
                // Each band's own width decides, so one session may show full names in wide bands
                // and brief ones in narrow bands.
                drawn.label = SessionLabel(k, band.end - band.start, width);
            }
        }
    }
    for (int k = 0; k < kSessionCount; ++k) {
        if (prefs.VAL_USE_SHADE_T_ZONE[k]) {
            for (const Band& band : bands[static_cast<std::size_t>(k)]) {
                figure.shades.push_back(SessionFill{band, prefs.COLOR_SHADE_T_ZONE[k]});
            }
        }
    }
    for (int k = 0; k < kSessionCount; ++k) {
        if (prefs.VAL_USE_OVERLAP_T_ZONE[k]) {
            // When both sessions of a pair have overlaps on, the shared band is pushed twice, once
            // in each session's overlap colour.
            for (const Band& shared : SessionOverlaps(bands, k)) {
                figure.overlaps.push_back(SessionFill{shared, prefs.COLOR_OVERLAP_T_ZONE[k]});
            }
        }
    }
    for (int k = 0; k < kSessionCount; ++k) {
        const auto lines = [&](bool show, COLORREF color, bool atStart) {
            if (!show) {
                return;
            }
            // An entry is added whenever its preference is on, even with no bands, so each session
            // gives up to two: opens, then closes.
            SessionLines& drawn = figure.lines.emplace_back();
            drawn.color = color;
            for (const Band& band : bands[static_cast<std::size_t>(k)]) {
                drawn.xs.push_back(atStart ? band.start : band.end);
            }
        };
        lines(prefs.VAL_SHOW_OPEN_T_ZONE[k], prefs.COLOR_OPEN_T_ZONE[k], true);
        lines(prefs.VAL_SHOW_CLOSE_T_ZONE[k], prefs.COLOR_CLOSE_T_ZONE[k], false);
    }
    return figure;
}

}  // namespace render
