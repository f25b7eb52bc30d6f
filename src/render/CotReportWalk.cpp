/*
 * Finds the scale of the commitments-of-traders pane and maps its counts to pixels. ScanCotReports
 * takes one report per bar position inside the plot to find the largest shown magnitude and the
 * open interest's extremes. CotGeometry turns those extremes into the net and open-interest
 * mappings, and CotSlots splits a report's span among the shown groups.
 */
#include "render/CotReportWalk.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace render {

namespace {

// Zero, negative or non-finite ranges become 1, so the mappings never divide by zero.
double RangeOrOne(double range) {
    return range > 0.0 && std::isfinite(range) ? range : 1.0;
}

}  // namespace

std::pair<std::int64_t, std::int64_t> CotLongShort(const DataRecCOT& report, bool withOptions, int group) {
    const DataRecCOT::Positions& block = report.Group(withOptions);
    // Any group number other than 0, 1 or 2 falls through to the zero pair below.
    switch (static_cast<CotGroup>(group)) {
        case CotGroup::Commercials:
            return {block.commercialLong, block.commercialShort};
        case CotGroup::LargeSpeculators:
            return {block.nonCommercialLong, block.nonCommercialShort};
        case CotGroup::SmallSpeculators:
            return {block.smallTradersLong, block.smallTradersShort};
    }
    return {0, 0};
}

std::int64_t CotOpenInterest(const DataRecCOT& report, bool withOptions) {
    return report.Group(withOptions).openInterest;
}

CotExtremes ScanCotReports(const CotReportMap& reports, const CotWalkStart& start,
                           const std::array<bool, kCotGroups>& shown, bool withOptions, bool longAndShort) {
    CotExtremes found;
    // Reports advance only at positions inside the plot, starting from the first report dated on
    // or after the start date.
    auto report = reports.lower_bound(start.date);
    int bar = start.bar;
    long long x = start.x;
    while (report != reports.end()) {
        if (bar >= 0 && x < start.plotRight) {
            for (int group = 0; group < kCotGroups; ++group) {
                if (!shown[static_cast<std::size_t>(group)]) {
                    continue;
                }
                const auto [longs, shorts] = CotLongShort(report->second, withOptions, group);
                // Longs 700 and shorts 300 size as 700 in long-and-short mode and as 400 net.
                const double size = longAndShort
                                        ? static_cast<double>(std::max(std::llabs(longs), std::llabs(shorts)))
                                        : static_cast<double>(std::llabs(longs - shorts));
                found.max = std::max(found.max, size);
            }
            const double interest =
                static_cast<double>(std::llabs(CotOpenInterest(report->second, withOptions)));
            // The first report seeds both extremes, so the low is not held at the zero default.
            if (!found.openInterestSeen) {
                found.openInterestHigh = interest;
                found.openInterestLow = interest;
                found.openInterestSeen = true;
            }
            found.openInterestHigh = std::max(found.openInterestHigh, interest);
            found.openInterestLow = std::min(found.openInterestLow, interest);
            ++report;
        }
        ++bar;
        x += start.spacing;
        // With spacing 10, x 105 and plotRight 130, positions 105, 115 and 125 are scanned, and
        // 135 stops the walk.
        if (x <= start.plotLeft || bar < 0 || x > start.plotRight) {
            break;
        }
    }
    return found;
}

CotGeometry::CotGeometry(int top_, int bottom_, const CotExtremes& extremes)
    : top(top_),
      n(bottom_ - top_ - 1 - 3),
      max(RangeOrOne(extremes.max)),
      openInterestHigh(extremes.openInterestHigh),
      openInterestRange(RangeOrOne(std::fabs(extremes.openInterestHigh - extremes.openInterestLow))) {}

double CotGeometry::ZeroLine() const {
    return n - n * max / (2.0 * max) + top + 1.0;
}

double CotGeometry::NetY(double value) const {
    // The mapping is linear from top + 1 at max to top + n + 1 at -max. With max 200, n 100 and
    // top 10, a value of 100 maps to 36, and zero lands on ZeroLine.
    return (n + 1.0) - (value + max) * n / (2.0 * max) + top;
}

double CotGeometry::OpenInterestY(double value) const {
    // The high maps to top and the low to top + n.
    return (openInterestHigh - value) * (n / openInterestRange) + top;
}

double CotGeometry::MidLine() const {
    return n / 2.0 + top;
}

std::vector<std::pair<long long, long long>> CotSlots(bool daily, int spacing, int count, long long x,
                                                      int shownGroups, bool fromBar) {
    std::vector<std::pair<long long, long long>> slots;
    if (shownGroups <= 0) {
        return slots;
    }
    const long long start = daily && !fromBar ? x - static_cast<long long>(spacing) * count : x;
    // Integer division leaves remainder pixels unfilled. Daily spacing 6, count 5, x 200 and three
    // groups give the slots 170-180, 180-190 and 190-200.
    const long long width =
        daily ? static_cast<long long>(spacing) * count / shownGroups : spacing / shownGroups;
    if (shownGroups == 1) {
        slots.emplace_back(start + 1, start + width);
        return slots;
    }
    for (int j = 0; j < shownGroups; ++j) {
        slots.emplace_back(start + j * width, start + (j + 1) * width);
    }
    return slots;
}

}  // namespace render
