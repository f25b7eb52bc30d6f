#pragma once

#include <cstdint>

#include "platform/OleDate.h"

// One price change reported by a broker adapter. A default tick is the empty
// tick: time 0.0 (valid) and every other field 0.
struct QuoteTick {
    plat::OleDate time{};
    double bid = 0.0;                  // 0 or less: none
    double ask = 0.0;                  // 0 or less: none
    double last = 0.0;                 // 0 or less: none (the forex adapter gives -1.0)
    std::int32_t volumeIncrement = 0;  // added to the current bar's volume by the intake
    std::int32_t secondIncrement = 0;  // added to the current bar's open interest
    std::int32_t valueC = 0;
    std::int32_t valueD = 0;
    std::int32_t thirdIncrement = 0;  // added to the current bar's intraday volume
    double extra = 0.0;

    QuoteTick() = default;
    // The volume and second increments start at 0.
    QuoteTick(const plat::OleDate& tickTime, double tickBid, double tickAsk, double tickLast, std::int32_t c,
              std::int32_t d, std::int32_t third, double tickExtra)
        : time(tickTime),
          bid(tickBid),
          ask(tickAsk),
          last(tickLast),
          valueC(c),
          valueD(d),
          thirdIncrement(third),
          extra(tickExtra) {}
};
