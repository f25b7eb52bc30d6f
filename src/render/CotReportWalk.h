#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/GDate.h"
#include "marketdata/CotRecord.h"

// How the commitments-of-traders pane places its weekly reports on the
// chart's bars, apart from any drawing: the scale pass, the report walk
// (each report at the first bar on or after the Friday of its week, a
// report less than 5 days after the last accepted one skipped, the oldest
// report never drawn), the vertical mapping and the histogram slots. Counts
// are 32-bit in the reports and computed in 64 bits and doubles here.

namespace render {

using CotReportMap = std::map<GDate, DataRecCOT>;

// The three trader groups in their drawing order.
enum class CotGroup { Commercials = 0, LargeSpeculators = 1, SmallSpeculators = 2 };
inline constexpr int kCotGroups = 3;

// A group's long and short count in the report block shown (futures, or
// futures and options).
std::pair<std::int64_t, std::int64_t> CotLongShort(const DataRecCOT& report, bool withOptions, int group);
std::int64_t CotOpenInterest(const DataRecCOT& report, bool withOptions);

// Where the walks begin: the first bar at or right of the pane's left edge
// (its index, the x of its centre, its date), the spacing and the plot's
// edges. With a last bar, the walk visits every bar from the first up to it
// whatever the plot's edges (the OpenGL view's walk, which its pane clips).
struct CotWalkStart {
    GDate date;
    int bar = 0;
    long long x = 0;
    int spacing = 1;
    int plotLeft = 0;
    int plotRight = 0;
    std::optional<int> lastBar;
};

// The extremes the scale pass finds: the largest magnitude of the shown
// groups (net, or long and short apart) and the open interest's range.
struct CotExtremes {
    double max = 0.0;
    double openInterestHigh = 0.0;
    double openInterestLow = 0.0;
    bool openInterestSeen = false;
};

// One report per bar position from the start date on, in date order.
CotExtremes ScanCotReports(const CotReportMap& reports, const CotWalkStart& start,
                           const std::array<bool, kCotGroups>& shown, bool withOptions, bool longAndShort);

// The report walk. barDate(i) answers bar i's date, none past the last bar.
// visit(report, bar, x, count) for every report drawn, count being the
// positions walked since the previous one (the visitor may reset it).
template <class BarDate, class Visit>
void WalkCotReports(const CotReportMap& reports, const CotWalkStart& start, BarDate&& barDate,
                    Visit&& visit) {
    if (reports.empty()) {
        return;
    }
    bool need = true;
    auto current = reports.lower_bound(start.date);
    auto accepted = reports.begin();
    GDate friday;
    int count = 0;
    int bar = start.bar;
    long long x = start.x;
    const auto inView = [&] { return start.lastBar ? bar <= *start.lastBar : x < start.plotRight; };
    const auto past = [&] {
        return start.lastBar ? bar > *start.lastBar : x <= start.plotLeft || x > start.plotRight;
    };
    while (current != reports.end()) {
        if (bar >= 0 && inView()) {
            if (const std::optional<GDate> date = barDate(bar)) {
                if (need) {
                    current = reports.lower_bound(*date);
                    if (current == reports.end()) {
                        return;
                    }
                    friday = current->first.EndOfWeek();
                }
                if (current->first > accepted->first && current->first - accepted->first >= 5) {
                    accepted = current;
                    need = false;
                }
                if (!need && *date >= friday) {
                    need = true;
                    visit(current->second, bar, x, count);
                }
                ++count;
            }
        }
        ++bar;
        x += start.spacing;
        if (bar < 0 || past()) {
            return;
        }
    }
}

// The vertical mapping of the pane: net positions about a zero line, the
// open interest on its own scale.
struct CotGeometry {
    double top = 0.0;
    double n = 0.0;  // the drawing height less 3
    double max = 1.0;
    double openInterestHigh = 0.0;
    double openInterestRange = 1.0;

    // max and the open-interest range of 0 (or not finite) count as 1.
    CotGeometry(int top, int bottom, const CotExtremes& extremes);
    double ZeroLine() const;          // top + 1 + N / 2
    double NetY(double value) const;  // max at top + 1, -max at top + N + 1
    double OpenInterestY(double value) const;
    double MidLine() const;  // top + N / 2
};

// The slots [left, right] of the shown groups for a report drawn at x:
// on a daily chart the (at most five) spacings left of it, on a weekly one
// one spacing right of it, divided among the shown groups; a single group
// starts one pixel in. fromBar starts a daily chart's slots at x too (the
// OpenGL long-and-short histogram's).
std::vector<std::pair<long long, long long>> CotSlots(bool daily, int spacing, int count, long long x,
                                                      int shownGroups, bool fromBar = false);

}  // namespace render
