#pragma once

#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// printf-style formatting into a std::string, always in the "C" locale (a '.'
// decimal point) whatever the process or thread locale is. Only the calling
// thread's locale is switched, for the length of the call.
std::string StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string StrFormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// As StrFormat, but %e, %E, %g and %G write at least three exponent digits, as
// the Windows C runtime does ("%g" of 1234567.0 is "1.23457e+006"); the
// settings file and some stored texts hold numbers in that form. Field widths
// count the extra digit. Positional arguments ("%1$d") are not supported, and
// %n stores nothing.
std::string StrFormatWin(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string StrFormatWinV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Strict readers in the "C" locale: the whole text must be one number,
// blanks around it allowed; anything else, an overflow or (for doubles) an
// infinity or NaN gives nullopt. Both exponent forms ("e+06", "e+006") read.
std::optional<double> ParseDouble(std::string_view text);
std::optional<long> ParseLong(std::string_view text);

// Lenient readers with the C runtime's atof/atoi rules, which the settings
// readers rely on: leading blanks are skipped, the leading number is taken and
// the rest ignored, 0 when there is none. ParseLeadingInt saturates at the int
// range as the Windows atoi does.
double ParseLeadingDouble(std::string_view text);
int ParseLeadingInt(std::string_view text);

// The same text with ASCII letters compared without their case, as names,
// symbols, switches and registry paths are compared.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix);

}  // namespace plat
