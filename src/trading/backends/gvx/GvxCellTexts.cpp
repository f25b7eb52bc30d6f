#include "trading/backends/gvx/GvxCellTexts.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>
#include <memory>

#include "foundation/TimeZones.h"

namespace TRAPI::GVX {
namespace {

icu::Locale LocaleOf(std::string_view name) {
    if (name.empty()) {
        return icu::Locale::getDefault();
    }
    const std::string text(name.substr(0, name.find_first_of(".@")));
    return icu::Locale::createCanonical(text.c_str());
}

}  // namespace

std::string DefaultDateTimeText(const plat::OleDate& time, std::string_view locale) {
    if (!time.IsValid()) {
        return {};
    }
    const bool zeroDate = time.GetYear() == 1899 && time.GetMonth() == 12 && time.GetDay() == 30;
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
    if (!format) {
        return {};
    }
    // The time is already the reader's: placed and written in UTC so the
    // machine's zone adds nothing.
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone("Etc/UTC"), status);
    calendar.clear();
    calendar.set(time.GetYear(), time.GetMonth() - 1, time.GetDay(), time.GetHour(), time.GetMinute(),
                 time.GetSecond());
    const UDate moment = calendar.getTime(status);
    if (U_FAILURE(status)) {
        return {};
    }
    format->adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
    icu::UnicodeString text;
    format->format(moment, text);
    text.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x202F)), icu::UnicodeString(u' '));
    text.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x00A0)), icu::UnicodeString(u' '));
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

std::string ZoneDateTimeText(const plat::OleDate& utc, std::string_view zone) {
    return DefaultDateTimeText(UtcToZoneTime(utc, zone));
}

plat::OleDate ZoneTimeOfDay(const plat::OleDate& utcTime, const plat::OleDate& day, std::string_view zone) {
    if (!utcTime.IsValid() || !day.IsValid()) {
        return plat::OleDate(0.0, plat::OleStatus::Invalid);
    }
    const plat::OleDate onDay(day.GetYear(), day.GetMonth(), day.GetDay(), utcTime.GetHour(),
                              utcTime.GetMinute(), 0);
    const plat::OleDate local = UtcToZoneTime(onDay, zone);
    if (!local.IsValid()) {
        return local;
    }
    return plat::OleDate(1899, 12, 30, local.GetHour(), local.GetMinute(), 0);
}

std::optional<double> GainPerContract(double last, double average, double minimumMove, double contractSize,
                                      bool buy) {
    if (minimumMove == 0.0) {
        return std::nullopt;
    }
    const double tickValue = minimumMove * contractSize;
    const double gain =
        buy ? (last - average) / minimumMove * tickValue : (average - last) / minimumMove * tickValue;
    if (!std::isfinite(gain)) {
        return std::nullopt;
    }
    return gain;
}

std::string BrokerStateText(int state) {
    static constexpr const char* kStates[] = {"None",      "Sent",      "Accepted", "Held",   "Working",
                                              "Completed", "Cancelled", "Rejected", "Unknown"};
    if (state < 0 || state > 8) {
        return {};
    }
    return kStates[state];
}

std::optional<int> TruncatedInt(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double whole = std::trunc(value);
    if (whole < static_cast<double>(std::numeric_limits<int>::min()) ||
        whole > static_cast<double>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(whole);
}

}  // namespace TRAPI::GVX
