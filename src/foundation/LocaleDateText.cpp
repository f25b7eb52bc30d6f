/*
 * Formats OLE date values in a locale's short date and medium time through ICU. The public
 * functions reject dates that are not valid, pick an ICU DateFormat style and pass it to
 * FormatWith. FormatWith rebuilds the moment from the date's calendar fields in UTC, formats it in
 * UTC as well, and returns UTF-8. LocaleOf turns a POSIX-style locale name into an ICU locale.
 */
#include "foundation/LocaleDateText.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace foundation {
namespace {

icu::Locale LocaleOf(std::string_view name) {
    if (name.empty()) {
        return icu::Locale::getDefault();
    }
    // "fr_FR.UTF-8" and "de_DE@euro": ICU reads the language and region part.
    const std::string text(name.substr(0, name.find_first_of(".@")));
    // "fr_FR.UTF-8" reaches ICU as "fr_FR" and "de_DE@euro" as "de_DE".
    return icu::Locale::createCanonical(text.c_str());
}

// The time is already local to the reader: it is placed and formatted in UTC
// so the machine's zone adds nothing. Fields, not the raw day count, so dates
// before 1899 (negative OLE values) come out right too.
std::string FormatWith(std::unique_ptr<icu::DateFormat> format, const plat::OleDate& time) {
    // A null format, as when ICU could not create one, gives empty text.
    if (!format) {
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone("Etc/UTC"), status);
    // clear() drops the current time the calendar starts with, so milliseconds and any other field
    // not set below are zero.
    calendar.clear();
    // ICU counts months from 0 and OLE dates from 1: March is 3 in the date and 2 for ICU.
    calendar.set(time.GetYear(), time.GetMonth() - 1, time.GetDay(), time.GetHour(), time.GetMinute(),
                 time.GetSecond());
    const UDate moment = calendar.getTime(status);
    // If ICU cannot build the moment from these fields, the result is empty text and the date is
    // not formatted.
    if (U_FAILURE(status)) {
        return {};
    }
    // The formatter gets the same UTC zone as the calendar, so the fields come back unchanged: a
    // time set as 14:30 is also written as 14:30.
    format->adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
    icu::UnicodeString text;
    format->format(moment, text);
    // The narrow no-break space and the no-break space, which some locales put before AM/PM or
    // inside dates, become plain blanks.
    text.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x202F)), icu::UnicodeString(u' '));
    text.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x00A0)), icu::UnicodeString(u' '));
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

}  // namespace

std::string FormatLocaleDateTime(const plat::OleDate& time, std::string_view locale) {
    if (!time.IsValid()) {
        return {};
    }
    return FormatWith(std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateTimeInstance(
                          icu::DateFormat::kShort, icu::DateFormat::kMedium, LocaleOf(locale))),
                      time);
}

std::string FormatLocaleDateOrTime(const plat::OleDate& time, std::string_view locale) {
    if (!time.IsValid()) {
        return {};
    }
    // The OLE day 0 is 30 December 1899, so a value on that date holds only a time and shows only
    // its time.
    const bool zeroDate = time.GetYear() == 1899 && time.GetMonth() == 12 && time.GetDay() == 30;
    // At midnight the time carries nothing: 2024-03-15 00:00:00 shows as its short date alone.
    const bool midnight = time.GetHour() == 0 && time.GetMinute() == 0 && time.GetSecond() == 0;
    std::unique_ptr<icu::DateFormat> format;
    if (zeroDate) {
        format.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, LocaleOf(locale)));
    } else if (midnight) {
        format.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, LocaleOf(locale)));
    } else {
        format.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort,
                                                             icu::DateFormat::kMedium, LocaleOf(locale)));
    }
    return FormatWith(std::move(format), time);
}

}  // namespace foundation
