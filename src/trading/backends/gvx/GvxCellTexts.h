#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/OleDate.h"

// Texts and sums the futures back-end's account tables and order checks
// share. Pure functions, safe from any thread.
namespace TRAPI::GVX {

// A UTC date-time moved into the zone and written as
// foundation::FormatLocaleDateOrTime does.
std::string ZoneDateTimeText(const plat::OleDate& utc, std::string_view zone);

// The hour and minute of a UTC time of day as a time of day (zero date,
// seconds 0) in the zone, taken on the given day so the zone's rule of that
// day applies. Invalid for a time or day that is not valid.
plat::OleDate ZoneTimeOfDay(const plat::OleDate& utcTime, const plat::OleDate& day, std::string_view zone);

// The money one contract of a position gains at the last price: the moves
// from the average price times the value of one move, (last - average) for a
// long position and (average - last) for a short one. Nothing for a minimum
// move of 0 or a result that is no number.
std::optional<double> GainPerContract(double last, double average, double minimumMove, double contractSize,
                                      bool buy);

// The broker's order state: "None", "Sent", "Accepted", "Held", "Working",
// "Completed", "Cancelled", "Rejected", "Unknown" for 0 to 8, empty for any
// other.
std::string BrokerStateText(int state);

// The whole number of a double truncated toward zero; nothing when the value
// is no number or outside the int range.
std::optional<int> TruncatedInt(double value);

}  // namespace TRAPI::GVX
