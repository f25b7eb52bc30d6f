#pragma once

// Where the expiration (or market-close) marker of a futures chart goes and
// what it says, for both renderers.

#include <string>

#include "platform/OleDate.h"

namespace render {

inline constexpr int kFuturesMarket = 3;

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

}  // namespace render
