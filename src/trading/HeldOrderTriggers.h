#pragma once

#include "platform/OleDate.h"

struct QuoteTick;

namespace TRAPI {

// The price rules that release a locally held order. Session times are hhmm
// numbers as the back-ends give them; the rules compare minutes of the day,
// never hhmm values as plain numbers (16:05 is 10 minutes after 15:55, not 50).
namespace held_order {

// How many minutes before the session's end a market-on-close order goes.
inline constexpr int kCloseWindowMinutes = 15;

// Minutes since midnight of an hhmm time.
int MinutesOfHhmm(int hhmm);

// Market on open: due from the first session start at or after the entry's
// time (the entry day's start, or the next day's when the entry came later).
bool IsOpenDue(const plat::OleDate& entryTime, const plat::OleDate& tickTime, int sessionStartHhmm);

// Market on close: due for a tick later than the entry that falls in the
// session's last kCloseWindowMinutes minutes or after its end.
bool IsCloseDue(const plat::OleDate& entryTime, const plat::OleDate& tickTime, int sessionEndHhmm);

// Limit and market-if-touched: a buy when the ask is at or below the price, a
// sell when the bid is at or above it. A side the tick has no price for never
// touches.
bool IsTouched(bool buy, double price, const QuoteTick& tick);

// Stop: a buy when value (ask or ask close) is at or above the price, a sell
// when value (bid or bid close) is at or below it. A value of 0 or less is no
// price and never reaches a stop.
bool IsBeyondStop(bool buy, double price, double value);

// The tick price a stop compares: the ask for a buy, the bid for a sell.
double StopSidePrice(bool buy, const QuoteTick& tick);

}  // namespace held_order

}  // namespace TRAPI
