#pragma once

#include <optional>

#include "foundation/GDate.h"
#include "platform/OleDate.h"

// The left-to-right walk of the panes that place bars by date (seasonal,
// probability, commitments of traders), apart from any drawing: where it
// starts and which bars it visits.

class CChart;

namespace TRAPI {
class DrawnData;
class TradingApi;
}  // namespace TRAPI

namespace render {

GDate GDateOf(const plat::OleDate& date);

// The first bar of the walk: the bar under the pane's left edge, or the
// series' first bar when the edge lies on or before it; its index, the x of
// its centre and its date. None for an empty series.
struct DateWalkStart {
    GDate date;
    int bar = 0;
    long long x = 0;
};
std::optional<DateWalkStart> FirstVisibleBar(CChart& chart, TRAPI::DrawnData& series, int left);

// The index of the bar at the expiration date of the chart's contract,
// counted on past the last bar; nothing when the trading interface reports
// no expiration (the zero date of every back-end but the futures one).
std::optional<int> ExpirationBar(CChart& chart, TRAPI::TradingApi* api, TRAPI::DrawnData& series);

// From the start rightwards one spacing per bar while x lies right of the
// plot's left edge and at or left of its right edge. The scale pass visits
// bars left of the right edge with an index from 0 and goes on while the
// index is from 0; the drawing pass visits every bar from 0, the one on the
// right edge too, and goes on while the index is above 0.
enum class DateWalkPass { Scale, Draw };
template <class Visit>
void WalkDatedBars(const DateWalkStart& start, int spacing, int plotLeft, int plotRight, DateWalkPass pass,
                   Visit&& visit) {
    int bar = start.bar;
    long long x = start.x;
    while (true) {
        if (bar >= 0 && (pass == DateWalkPass::Draw || x < plotRight)) {
            visit(bar, x);
        }
        ++bar;
        x += spacing;
        const bool indexGoesOn = pass == DateWalkPass::Scale ? bar >= 0 : bar > 0;
        if (!(x > plotLeft && indexGoesOn && x <= plotRight)) {
            return;
        }
    }
}

}  // namespace render
