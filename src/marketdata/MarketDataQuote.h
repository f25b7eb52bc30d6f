#pragma once

#include <cstdint>

#include "platform/OleDate.h"

// A symbol's last quote: a snapshot of the day's trading from the data
// service's quote replies or a broker adapter. The carried values are copied
// from their producers and never interpreted here. A default record is the
// zero record; a data set keeps its own flag for whether one ever arrived.
struct MarketDataQuote {
    double tradeOpen = 0.0;
    double tradeHigh = 0.0;
    double tradeLow = 0.0;
    double last = 0.0;  // 0 or less: no trade price, the bar is built from bid and ask
    double carried = 0.0;
    double bid = 0.0;
    double ask = 0.0;
    double carriedDoubles[4] = {};
    std::int32_t volume = 0;
    float openInterest = 0.0f;
    std::int32_t secondCount = 0;
    std::int32_t carriedInts[5] = {};
    std::int16_t carriedShorts[5] = {};
    plat::OleDate quoteTime{};
    std::uint8_t carriedBytes[5] = {};
    bool received = false;  // set by every producer
};
