#pragma once

#include "platform/OleDate.h"

// The forex broker's trading day: it runs from 15:00 to 14:59:59 Mountain
// time, whatever the pair. Pure functions of the moment given, so callers
// pass the clock and tests a fixed day. Safe from any thread.
namespace TRAPI::PLYX {

// The zone the broker's day is fixed to.
inline constexpr char kTradingDayZone[] = "Mountain Standard Time";

// The trading day's first and last minute as UTC times of day (the zero
// date, seconds 0), with Mountain time's daylight rule of the moment given:
// 22:00 and 21:59 in winter, 21:00 and 20:59 in summer.
void TradingDayTimes(const plat::OleDate& utcNow, plat::OleDate& start, plat::OleDate& end);

// The UTC hour at which the trading day starts on the given local day.
int TradingDayStartHour(const plat::OleDate& localToday);

// A time before the start hour belongs to the trading day that started the
// day before: it becomes that day at the start hour. Later times stay as
// they are. An invalid time stays as it is.
void ToTradingDayStart(plat::OleDate& time, int startHour);

}  // namespace TRAPI::PLYX
