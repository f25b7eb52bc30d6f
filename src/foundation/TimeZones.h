#pragma once

#include <string>
#include <string_view>

#include "platform/OleDate.h"

// Conversions between UTC and the local time of a zone. A zone is named by a
// region/city id of the zone table ("AMERICA/NEW_YORK", "america/new york") or
// by one of its Windows zone names ("Eastern Standard Time"), in any letter
// case; any other text is an unknown zone, whose bias is 0.
//
// The rules are the time-zone database's (through ICU) for the moment asked,
// so past rule changes count and a daylight period may run across the new
// year (Sydney, Auckland). Biases are whole minutes. All functions may be
// called from any thread.

// The Windows zone name for a zone text, as the table holds it: ids give the
// name as written ("Eastern Standard Time"), names give themselves in upper
// case ("GMT STANDARD TIME"); "AMERICA/NEW_YORK" and "EASTERN STANDARD TIME"
// both give "Eastern Standard Time". Empty for an unknown zone.
std::string ZoneRegistryName(std::string_view zone);

// Midnight of the day a Windows transition rule names in a year: the week-th
// (0 counts as 1, 1..4) weekday (0 Sunday .. 6 Saturday) of the month, or the
// last one for week 5 or any other week. Invalid for a month outside 1..12 or
// a weekday outside 0..6.
plat::OleDate TransitionDate(int year, int month, int week, int weekday);

// Minutes such that UTC = local time + bias, at a moment given in UTC; 0 for
// an unknown zone or a date that is not valid.
int GetTimeZoneBias(std::string_view zone, const plat::OleDate& utc);

// Both conversions round to a whole second and return a date that is not
// valid (or null) as it is. An unknown zone leaves the time as it is.
plat::OleDate UtcToZoneTime(const plat::OleDate& utc, std::string_view zone);
// Exact on both sides of each change: a local time of the repeated hour is
// taken as its first, daylight occurrence; a local time of the skipped hour is
// read with the bias in force before the change (02:30 on the day New York
// moves to daylight time is 07:30 UTC, which is 03:30 there).
plat::OleDate ZoneTimeToUtc(const plat::OleDate& local, std::string_view zone);

namespace foundation {

// The time-zone database id whose rules a zone text takes ("America/New_York"),
// empty for an unknown zone.
std::string ZoneIanaId(std::string_view zone);

// The Windows zone name of the machine's own zone (from TZ or /etc/localtime),
// such as "Eastern Standard Time"; "UTC" for UTC. Empty when the zone has no
// Windows name. A name outside the zone table converts with bias 0.
std::string SystemTimeZoneName();

}  // namespace foundation
