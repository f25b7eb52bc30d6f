#pragma once

#include <ctime>
#include <optional>

namespace plat {

// The moment the program takes as now (OleDate::Now and NowUtc read it): the
// system clock, unless a test fixed it so that the rules that follow the
// clock (trading days, daylight time) run on a day of the test's choice.
// Safe from any thread.
std::time_t ClockNow();

// Makes ClockNow answer this moment; nullopt gives the system clock back.
void FixClock(std::optional<std::time_t> moment);

}  // namespace plat
