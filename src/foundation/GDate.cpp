/*
 * Converts between a stored day number and calendar parts using proleptic Gregorian arithmetic,
 * and derives weekdays, week ends, month starts and text from that number. SetYMD and SetYYYYMMDD
 * build a day number from three parts: the days before the year, the month's offset within the
 * year, and the day. GetYMD reverses this by peeling off 400-, 100-, 4- and 1-year cycles and then
 * walking the month lengths. Every other query goes through GetYMD or the raw day number, so
 * SetYMD and GetYMD must stay exact inverses.
 */
#include "foundation/GDate.h"

#include <array>
#include <cstdint>

#include "platform/StrFormat.h"

namespace {

// Indexed by DayOfWeek, so the order starts at Saturday to match its 0.
constexpr std::array<const char*, 7> kWeekdayNames{"Saturday",  "Sunday",   "Monday", "Tuesday",
                                                   "Wednesday", "Thursday", "Friday"};
constexpr std::array<const char*, 7> kShortWeekdayNames{"Sat", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri"};
constexpr std::array<const char*, 12> kMonthNames{"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
constexpr std::array<const char*, 12> kShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Days before the first of each month in a common year; DaysBeforeMonth adds the leap day from
// March onward.
constexpr std::array<int, 12> kDaysBeforeMonth{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr std::array<int, 12> kMonthLengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Day counts of the Gregorian cycles: 400 years hold 97 leap days, a century 24, and four years
// one.
constexpr int kDaysPer400Years = 146097;
constexpr int kDaysPer100Years = 36524;
constexpr int kDaysPer4Years = 1461;

// Day numbers and years from callers are not bounded, so the arithmetic runs
// in 64 bits and wraps on the way back instead of overflowing.
std::int64_t DaysBeforeYear64(std::int64_t year) {
    // Counts the days of all whole years before the given one. For 1901, z is 1900, which gives 4
    // full 400-year cycles (584388) plus 3 centuries (109572), or 693960 in all. That is the
    // negation of kEmptyDay, which is why day number 0 is 1901-01-01.
    const std::int64_t z = year - 1;
    return (z / 400) * kDaysPer400Years + ((z % 400) / 100) * kDaysPer100Years +
           ((z % 100) / 4) * kDaysPer4Years + (z % 4) * 365;
}

}  // namespace

bool GDate::IsLeapYear(int year) {
    // Every fourth year is a leap year, except centuries not divisible by 400: 2000 is a leap
    // year, 1900 is not.
    return year % 100 != 0 ? year % 4 == 0 : year % 400 == 0;
}

int GDate::DaysBeforeYear(int year) {
    return static_cast<int>(DaysBeforeYear64(year));
}

int GDate::DaysBeforeMonth(int month, int year) {
    if (month < 2) {
        return 0;
    }
    // A month past 12 counts the whole year, so SetYMD with month 13 counts on from the end of
    // December.
    const int days = month > 12 ? 365 : kDaysBeforeMonth[static_cast<size_t>(month - 1)];
    return days + (month >= 3 && IsLeapYear(year) ? 1 : 0);
}

int GDate::SetYMD(int year, int month, int day) {
    // For 2009-01-05 this is 4 + 0 + 733407 - 693960, which gives 39451.
    const std::int64_t number = static_cast<std::int64_t>(day) - 1 + DaysBeforeMonth(month, year) +
                                DaysBeforeYear64(year) + kEmptyDay;
    m_dayNumber = static_cast<int>(number);
    return m_dayNumber;
}

int GDate::GetYMD(int& year, int& month, int& day) const {
    const std::int64_t absolute = static_cast<std::int64_t>(m_dayNumber) - kEmptyDay;
    const std::int64_t cycles400 = absolute / kDaysPer400Years;
    std::int64_t rest = absolute % kDaysPer400Years;
    // For absolute day 146096 this division gives 4 centuries. After the fix below, the day falls
    // into 24 four-year cycles and then 4 years, and the second fix turns that into year 400,
    // day-of-year 365, which is 31 December.
    std::int64_t centuries = rest / kDaysPer100Years;
    rest %= kDaysPer100Years;
    if (centuries == 4) {  // the last day of a 400-year cycle
        centuries = 3;
        rest = kDaysPer100Years;
    }
    const std::int64_t cycles4 = rest / kDaysPer4Years;
    rest %= kDaysPer4Years;
    std::int64_t years = rest / 365;
    rest %= 365;
    if (years == 4) {  // the leap day closing a 4-year cycle
        years = 3;
        rest = 365;
    }
    year = static_cast<int>(400 * cycles400 + 100 * centuries + 4 * cycles4 + years + 1);
    int dayOfYear = static_cast<int>(rest);
    month = 1;
    // Subtracts each month's length until the remainder fits. Day-of-year 59 in a leap year loses
    // January's 31 and leaves 28, which fits February's 29 days, giving 29 February.
    while (month < 12) {
        const int length =
            kMonthLengths[static_cast<size_t>(month - 1)] + (month == 2 && IsLeapYear(year) ? 1 : 0);
        if (dayOfYear < length) {
            break;
        }
        dayOfYear -= length;
        ++month;
    }
    day = dayOfYear + 1;
    // The packed value is computed in 64 bits and then narrowed, like the day number itself.
    return static_cast<int>(static_cast<std::int64_t>(year) * 10000 + month * 100 + day);
}

int GDate::ToYYYYMMDD() const {
    int year = 0;
    int month = 0;
    int day = 0;
    return GetYMD(year, month, day);
}

int GDate::GetDay() const {
    int year = 0;
    int month = 0;
    int day = 0;
    GetYMD(year, month, day);
    return day;
}

void GDate::SetYYYYMMDD(int value) {
    int year = value / 10000;
    // Year 0 also becomes 1900, so the value 0 gives month 0 and day 0, which SetYMD rolls back to
    // 1899-12-31.
    if (year < 100) {
        year += 1900;
    }
    SetYMD(year, (value % 10000) / 100, value % 100);
}

int GDate::DayOfWeek() const {
    // 693962 is two more than the days from 0001-01-01 to day 0, because 0001-01-01 is a Monday
    // (2). Day 0 gives 693962 % 7 = 3, a Tuesday, which matches 1901-01-01.
    return static_cast<int>((static_cast<std::uint32_t>(m_dayNumber) + 693962u) % 7u);
}

GDate GDate::EndOfWeek() const {
    // A Friday (6) adds nothing and a Saturday (0) adds 6; Tuesday 1901-01-01 gives 1901-01-04.
    return GDate(m_dayNumber + 6 - DayOfWeek());
}

GDate GDate::FirstOfMonth() const {
    int year = 0;
    int month = 0;
    int day = 0;
    GetYMD(year, month, day);
    GDate first;
    first.SetYMD(year, month, 1);
    return first;
}

std::string GDate::Format(int style) const {
    // Only the empty date is tested. Every other day number formats, and month - 1 stays in 0..11
    // because GetYMD's month loop stops at 12.
    if (GetAbsoluteDay() == 0) {
        return {};
    }
    int year = 0;
    int month = 0;
    int day = 0;
    GetYMD(year, month, day);
    // Looked up once for the styles that spell the month in full.
    const char* monthName = kMonthNames[static_cast<size_t>(month - 1)];
    switch (style) {
        case 1:
            return plat::StrFormat("%02d/%02d/%04d", month, day, year);
        case 2:
            return plat::StrFormat("%s %s %02d, %04d", kWeekdayNames[static_cast<size_t>(DayOfWeek())],
                                   monthName, day, year);
        case 3:
            return plat::StrFormat("%s %s %02d, %04d", kShortWeekdayNames[static_cast<size_t>(DayOfWeek())],
                                   kShortMonthNames[static_cast<size_t>(month - 1)], day, year);
        case 4:
            return kShortMonthNames[static_cast<size_t>(month - 1)];
        case 5:
            return monthName;
        case 6:
            return plat::StrFormat("%04d", year);
        case 7:
            return plat::StrFormat("%02d-%s%04d", day, monthName, year);
        default:
            return plat::StrFormat("%04d/%02d/%02d", year, month, day);
    }
}
