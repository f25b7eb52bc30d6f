#pragma once

#include <string>
#include <string_view>

#include "platform/OleDate.h"

namespace foundation {

// A date and time written as a locale writes them: its short date, then its
// time with seconds ("3/15/24, 2:30:00 PM" in "en_US"). The time is taken as
// it is, already in the zone the reader wants; no zone is applied. The
// locale is an ICU or POSIX name ("de_DE", "fr_FR.UTF-8"); an empty name
// means the user's own locale, from the environment. The result is UTF-8
// with the locale's no-break spaces made plain, so it survives single-byte
// log files; empty for a date that is not valid.
std::string FormatLocaleDateTime(const plat::OleDate& time, std::string_view locale = {});

// As a date-time value shows by default in that locale: its time only on the
// zero date (1899-12-30), its short date only at midnight, else both.
std::string FormatLocaleDateOrTime(const plat::OleDate& time, std::string_view locale = {});

}  // namespace foundation
