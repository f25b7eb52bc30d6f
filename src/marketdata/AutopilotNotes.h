#pragma once

#include <string>
#include <string_view>

#include "platform/OleDate.h"

// The notes the trading core writes into a symbol's Auto Pilot log and signal
// log when a chart's Auto Pilot is switched on or off. Each carries the
// server time in the user's display zone, written as the user's locale
// writes date and time (an empty locale name: the user's own).
namespace marketdata {

// The server time (UTC) in the display zone, in the locale's words.
std::string AutopilotNoteTime(const plat::OleDate& serverTime, std::string_view displayZone,
                              std::string_view locale = {});

// "~igiXbF0F0F0~Start <time>: <description>"; empty when the strategy has no
// description, in which case no note is written.
std::string AutopilotStartText(const plat::OleDate& serverTime, std::string_view displayZone,
                               std::string_view description, std::string_view locale = {});

// "~iri~End Autopilot - <symbol> - <minutes> min End Time: <time>".
std::string AutopilotEndText(std::string_view symbol, int minutes, const plat::OleDate& serverTime,
                             std::string_view displayZone, std::string_view locale = {});

}  // namespace marketdata
