#pragma once

// Where the expiration (or market-close) marker of a futures chart goes and
// what it says, for both renderers.

#include <string>

#include "platform/OleDate.h"

class CChart;

namespace TRAPI {
class TradingApi;
}  // namespace TRAPI

namespace render {

// The next market close at or after the last bar: the last bar's day at the
// session's end hour and minute, a day later when the bar lies after it.
plat::OleDate NextMarketClose(const plat::OleDate& lastBar, int endHour, int endMinute);

// The caption's prefix on intraday charts: "Expiration Date: " once the
// last bar lies after the expiration, else "Market Close: ".
std::string CloseCaptionPrefix(const plat::OleDate& lastBar, const plat::OleDate& expiration);

// The band's left and right edges around x: half a bar each way, one bar
// further left on daily charts.
struct MarkerBand {
    int left = 0;
    int right = 0;
};
MarkerBand ExpirationBand(int x, int barSpacing, bool daily);

// Where a chart's marker stands, its band about that time's x and its
// caption: the expiration on daily charts, the coming market close (in the
// display zone) on intraday ones. Both views draw the band and the caption.
struct ExpirationMarkerPlace {
    plat::OleDate at;
    MarkerBand band;
    std::string caption;
};
// False (nothing to mark) unless the back-end trades futures, the chart is
// daily or intraday and, intraday, its series has bars.
bool PlaceExpirationMarker(CChart& chart, TRAPI::TradingApi& api, ExpirationMarkerPlace& place);

}  // namespace render
