/*
 * Implements OLE-style dates and spans on top of std::chrono's civil calendar. A stored date's
 * whole part counts days before 1899-12-30 backwards, so arithmetic and comparison first convert
 * it to a forward-running linear value and back. SplitRaw rounds a value to a day number and
 * second of day and checks the range, and RawFromFields goes the other way from calendar fields.
 * The field getters, Format and the conversions all go through Split, and ParseDateTime reads text
 * with TextReader before calling SetDateTime. Combine carries status through arithmetic, with null
 * outranking invalid.
 */
#include "platform/OleDate.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/Clock.h"

namespace plat {
namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr long long kFirstDay = -657434;  // 0100-01-01
constexpr long long kLastDay = 2958465;   // 9999-12-31
// Day number of 1970-01-01, the origin of sys_days, so adding it turns a sys_days count into a
// count from 1899-12-30.
constexpr long long kUnixEpochDay = 25569;

constexpr const char* kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kLongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// The stored value counts whole days backwards before 1899-12-30 but the
// time of day forwards; arithmetic needs a value that runs forwards
// throughout. Both -0.5 and 0.5 stand for 1899-12-30 12:00.
double ToLinear(double raw) {
    if (raw >= 0.0) {
        return raw;
    }
    // Example: -1.25 (1899-12-29 06:00) has trunc -1 and becomes -1 + (-1 + 1.25) = -0.75, which
    // is one day back plus a quarter.
    const double days = std::trunc(raw);
    return days + (days - raw);
}

double FromLinear(double linear) {
    if (linear >= 0.0) {
        return linear;
    }
    // Inverse of ToLinear: -0.25 splits into floor -1 and fraction 0.75 and is stored as -1.75;
    // whole days such as -2.0 map to themselves.
    const double days = std::floor(linear);
    const double fraction = linear - days;
    return fraction == 0.0 ? days : days - fraction;
}

long long DayNumber(const std::chrono::year_month_day& date) {
    // 1899-12-30 gives -25569 + 25569 = 0, and 1900-01-01 gives 2.
    return std::chrono::sys_days(date).time_since_epoch().count() + kUnixEpochDay;
}

std::chrono::sys_days ToSysDays(long long dayNumber) {
    return std::chrono::sys_days(std::chrono::days(dayNumber - kUnixEpochDay));
}

// Day number and second of that day of a stored value, rounded to the
// nearest second; nullopt outside the valid range.
struct DaySecond {
    long long day;
    long long second;
};

std::optional<DaySecond> SplitRaw(double raw) {
    if (!std::isfinite(raw)) {
        return std::nullopt;
    }
    const double linear = ToLinear(raw);
    // A coarse check before rounding, with a day of slack on each side, limits the floor and its
    // conversion to long long to values near the valid range.
    if (linear < static_cast<double>(kFirstDay) - 1.0 || linear > static_cast<double>(kLastDay) + 2.0) {
        return std::nullopt;
    }
    DaySecond split{static_cast<long long>(std::floor(linear)), 0};
    // Half a second rounds up: 1.999995 days gives floor(86399.568 + 0.5) = 86400, which the next
    // step carries into day 2, second 0.
    split.second = static_cast<long long>(
        std::floor((linear - static_cast<double>(split.day)) * static_cast<double>(kSecondsPerDay) + 0.5));
    if (split.second >= kSecondsPerDay) {
        ++split.day;
        split.second -= kSecondsPerDay;
    }
    // The exact check comes after the carry, so 9999-12-31 23:59:59.6 is out of range.
    if (split.day < kFirstDay || split.day > kLastDay) {
        return std::nullopt;
    }
    return split;
}

std::optional<double> RawFromFields(int year, int month, int day, int hour, int minute, int second) {
    // Plain ranges are checked first; day 31 passes here, and date.ok() below rejects it for short
    // months.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59 || day < 1 || day > 31) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // Rejects days past the end of the month in the proleptic Gregorian calendar, such as
    // 2023-02-29 or 1900-02-29.
    if (!date.ok()) {
        return std::nullopt;
    }
    // Time of day as a fraction: 18:00:00 gives 64800 / 86400 = 0.75.
    const double time = static_cast<double>(hour * 3600 + minute * 60 + second) / kSecondsPerDay;
    // Dates before 1899-12-30 are stored in the backward form: 1899-12-29 06:00 is linear -0.75
    // and is stored as -1.25.
    return FromLinear(static_cast<double>(DayNumber(date)) + time);
}

OleStatus Combine(OleStatus a, OleStatus b) {
    // A null operand and an invalid operand together give null.
    if (a == OleStatus::Null || b == OleStatus::Null) {
        return OleStatus::Null;
    }
    if (a == OleStatus::Invalid || b == OleStatus::Invalid) {
        return OleStatus::Invalid;
    }
    return OleStatus::Valid;
}

void AppendNumber(std::string& out, int value, int width, bool dropZeros) {
    char text[16];
    // A width of 1 drops leading zeros: 5 gives "05" at width 2 and "5" with dropZeros.
    std::snprintf(text, sizeof text, "%0*d", dropZeros ? 1 : width, value);
    out += text;
}

// Reads the small set of date and time texts ParseDateTime accepts.
class TextReader {
public:
    // Holds only a view, so the text must outlive the reader; m_pos only moves forward, except
    // through Rewind.
    explicit TextReader(std::string_view text) : m_text(text) {}

    // True when there was a blank to skip.
    bool SkipBlanks() {
        const size_t start = m_pos;
        // Only space and tab count as blanks.
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t')) {
            ++m_pos;
        }
        return m_pos != start;
    }
    bool AtEnd() const { return m_pos == m_text.size(); }
    size_t Position() const { return m_pos; }
    void Rewind(size_t pos) { m_pos = pos; }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }

    bool Literal(char c) {
        if (Peek() != c) {
            return false;
        }
        ++m_pos;
        return true;
    }

    bool Number(int& value, size_t minDigits, size_t maxDigits) {
        size_t digits = 0;
        value = 0;
        while (digits < maxDigits && Peek() >= '0' && Peek() <= '9') {
            value = value * 10 + (m_text[m_pos++] - '0');
            ++digits;
        }
        // Fails when fewer than minDigits were read or another digit follows, so with maxDigits 4,
        // "20245" is refused rather than read as 2024. The position stays advanced on failure; a
        // caller that tries another reading must Rewind.
        return digits >= minDigits && !(Peek() >= '0' && Peek() <= '9');
    }

    // "AM" or "PM" in any case; 0 when neither, 1 for AM, 2 for PM.
    int Meridiem() {
        // m_pos never passes the end of the text, so the subtraction cannot wrap.
        if (m_text.size() - m_pos < 2) {
            return 0;
        }
        // Clearing bit 0x20 turns lowercase ASCII a, p and m into A, P and M, so "pm" and "Pm"
        // match as well.
        const char first = static_cast<char>(m_text[m_pos] & ~0x20);
        const char second = static_cast<char>(m_text[m_pos + 1] & ~0x20);
        if (second != 'M' || (first != 'A' && first != 'P')) {
            return 0;
        }
        m_pos += 2;
        return first == 'A' ? 1 : 2;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

struct ParsedDate {
    int year, month, day;
};

std::optional<ParsedDate> ReadDate(TextReader& reader) {
    const size_t start = reader.Position();
    int first = 0;
    if (!reader.Number(first, 1, 4)) {
        return std::nullopt;
    }
    // Exactly four digits select the ISO order, and fewer select month/day/year; "2024/3/5" and
    // "12-5-2024" match neither form. Field ranges are checked later, by SetDateTime.
    const bool isoForm = reader.Position() - start == 4;
    ParsedDate date{};
    if (isoForm && reader.Literal('-')) {
        date.year = first;
        if (reader.Number(date.month, 1, 2) && reader.Literal('-') && reader.Number(date.day, 1, 2)) {
            return date;
        }
    } else if (!isoForm && reader.Literal('/')) {
        date.month = first;
        if (reader.Number(date.day, 1, 2) && reader.Literal('/') && reader.Number(date.year, 4, 4)) {
            return date;
        }
    }
    // Rewinding lets ParseDateTime read the same text as a time: "12:30" reads 12, finds ':'
    // instead of '/', and returns to the start.
    reader.Rewind(start);
    return std::nullopt;
}

struct ParsedTime {
    int hour, minute, second;
};

std::optional<ParsedTime> ReadTime(TextReader& reader) {
    ParsedTime time{0, 0, 0};
    // Minutes, and seconds when present, need exactly two digits: "9:5" fails, while "9:05" and
    // "9:05:07" pass.
    if (!reader.Number(time.hour, 1, 2) || !reader.Literal(':') || !reader.Number(time.minute, 2, 2)) {
        return std::nullopt;
    }
    if (reader.Literal(':') && !reader.Number(time.second, 2, 2)) {
        return std::nullopt;
    }
    reader.SkipBlanks();
    const int meridiem = reader.Meridiem();
    if (meridiem != 0) {
        if (time.hour < 1 || time.hour > 12) {
            return std::nullopt;
        }
        // 12 AM becomes 0, 12 PM stays 12, and 1 PM becomes 13; hours 0 and 13 were already
        // refused when AM or PM follows.
        time.hour = time.hour % 12 + (meridiem == 2 ? 12 : 0);
    }
    return time;
}

}  // namespace

// ---- OleDateSpan ----

OleDateSpan::OleDateSpan(double days) : OleDateSpan(days, OleStatus::Valid) {}

OleDateSpan::OleDateSpan(double days, OleStatus status) : m_span(days), m_status(status) {
    // Only a valid span is checked. Written as !(x <= max), the test also marks NaN invalid, and a
    // null or invalid status is kept as given.
    if (m_status == OleStatus::Valid && !(std::fabs(m_span) <= kMaxDays)) {
        m_status = OleStatus::Invalid;
    }
}

// The parts are added without checks: (1, 12, 0, 0) gives 1.5 days, and (0, 25, 0, 0) gives about
// 1.0417.
OleDateSpan::OleDateSpan(long days, int hours, int minutes, int seconds)
    : OleDateSpan(static_cast<double>(days) + hours / 24.0 + minutes / 1440.0 +
                  seconds / static_cast<double>(kSecondsPerDay)) {}

long long OleDateSpan::TotalSeconds() const {
    if (!IsValid()) {
        return 0;
    }
    // llround rounds halves away from zero, so -1.5 days becomes -129600 seconds. The getters
    // below then divide with truncation, giving GetDays -1 and GetHours -36 % 24 = -12.
    return std::llround(m_span * kSecondsPerDay);
}

long OleDateSpan::GetDays() const {
    return static_cast<long>(TotalSeconds() / kSecondsPerDay);
}
int OleDateSpan::GetHours() const {
    return static_cast<int>(TotalSeconds() / 3600 % 24);
}
int OleDateSpan::GetMinutes() const {
    return static_cast<int>(TotalSeconds() / 60 % 60);
}
int OleDateSpan::GetSeconds() const {
    return static_cast<int>(TotalSeconds() % 60);
}
double OleDateSpan::GetTotalDays() const {
    return static_cast<double>(TotalSeconds() / kSecondsPerDay);
}
double OleDateSpan::GetTotalHours() const {
    // The integer division happens before the conversion, so a span of 90 minutes gives 1.0 here,
    // not 1.5.
    return static_cast<double>(TotalSeconds() / 3600);
}
double OleDateSpan::GetTotalMinutes() const {
    return static_cast<double>(TotalSeconds() / 60);
}
double OleDateSpan::GetTotalSeconds() const {
    return static_cast<double>(TotalSeconds());
}

std::string OleDateSpan::Format(const char* format) const {
    std::string out;
    if (!IsValid()) {
        return out;
    }
    for (const char* p = format; *p != '\0'; ++p) {
        // A '%' at the very end is copied as text.
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        switch (*++p) {
            case 'D':
                // Whole days are written unpadded, with a minus sign when negative.
                out += std::to_string(GetDays());
                break;
            case 'H':
                AppendNumber(out, GetHours(), 2, false);
                break;
            case 'M':
                AppendNumber(out, GetMinutes(), 2, false);
                break;
            case 'S':
                AppendNumber(out, GetSeconds(), 2, false);
                break;
            case '%':
                out += '%';
                break;
            default:
                out += '%';
                out += *p;
                break;
        }
    }
    return out;
}

OleDateSpan OleDateSpan::operator+(const OleDateSpan& other) const {
    const OleStatus status = Combine(m_status, other.m_status);
    // The sum goes through the one-argument constructor, so a result beyond kMaxDays becomes
    // invalid; a status other than valid carries the value 0.
    return status == OleStatus::Valid ? OleDateSpan(m_span + other.m_span) : OleDateSpan(0.0, status);
}

OleDateSpan OleDateSpan::operator-(const OleDateSpan& other) const {
    // Negation keeps the status, so subtracting a null span gives null.
    return *this + (-other);
}

OleDateSpan OleDateSpan::operator-() const {
    return OleDateSpan(-m_span, m_status);
}

bool OleDateSpan::operator==(const OleDateSpan& other) const {
    if (IsValid() && other.IsValid()) {
        return m_span == other.m_span;
    }
    // Two invalid spans compare unequal, while two null spans compare equal.
    return m_status == OleStatus::Null && other.m_status == OleStatus::Null;
}

bool OleDateSpan::operator<(const OleDateSpan& other) const {
    return IsValid() && other.IsValid() && m_span < other.m_span;
}
bool OleDateSpan::operator<=(const OleDateSpan& other) const {
    return IsValid() && other.IsValid() && m_span <= other.m_span;
}
bool OleDateSpan::operator>(const OleDateSpan& other) const {
    return IsValid() && other.IsValid() && m_span > other.m_span;
}
bool OleDateSpan::operator>=(const OleDateSpan& other) const {
    return IsValid() && other.IsValid() && m_span >= other.m_span;
}

// ---- OleDate ----

OleDate::OleDate(double days) : OleDate(days, OleStatus::Valid) {}

OleDate::OleDate(double days, OleStatus status) : m_dt(days), m_status(status) {
    // Any value SplitRaw refuses, including NaN and infinities, turns a valid status into invalid.
    if (m_status == OleStatus::Valid && !SplitRaw(m_dt)) {
        m_status = OleStatus::Invalid;
    }
}

OleDate::OleDate(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
}

OleDate::OleDate(const SYSTEMTIME& time) {
    // An all-zero SYSTEMTIME has year 0, which SetDateTime refuses.
    SetDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
}

OleDate::OleDate(const std::tm& time) {
    // A leap second (tm_sec 60) is out of range and makes the date invalid.
    SetDateTime(time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
}

OleDate OleDate::FromTimeT(std::time_t time) {
    std::tm local{};
    if (!localtime_r(&time, &local)) {
        return OleDate(0.0, OleStatus::Invalid);
    }
    return OleDate(local);
}

OleDate OleDate::FromTimeTUtc(std::time_t time) {
    // Floor division: time -1 gives days -1 and seconds 86399, which is 1969-12-31 23:59:59, where
    // truncation would have given day 0.
    const long long days = time / kSecondsPerDay - (time % kSecondsPerDay < 0 ? 1 : 0);
    const long long seconds = time - days * kSecondsPerDay;
    // The day count is shifted to the 1899-12-30 origin and stored through FromLinear; the
    // constructor marks out-of-range results invalid.
    return OleDate(FromLinear(static_cast<double>(days + kUnixEpochDay) +
                              static_cast<double>(seconds) / kSecondsPerDay));
}

OleDate OleDate::Now() {
    return FromTimeT(ClockNow());
}

OleDate OleDate::NowUtc() {
    return FromTimeTUtc(ClockNow());
}

bool OleDate::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    const std::optional<double> raw = RawFromFields(year, month, day, hour, minute, second);
    // On failure the value becomes 0 as well as the status becoming invalid.
    m_dt = raw.value_or(0.0);
    m_status = raw ? OleStatus::Valid : OleStatus::Invalid;
    return raw.has_value();
}

std::optional<OleDate::Fields> OleDate::Split() const {
    // A null or invalid status gives no fields, even when the value is in range.
    if (!IsValid()) {
        return std::nullopt;
    }
    const std::optional<DaySecond> split = SplitRaw(m_dt);
    if (!split) {
        return std::nullopt;
    }
    const std::chrono::sys_days days = ToSysDays(split->day);
    const std::chrono::year_month_day date(days);
    // c_encoding gives 0 for Sunday, so adding 1 yields 1 to 7; dayOfYear counts from the day
    // number of 1 January of the same year.
    const std::chrono::year_month_day newYear{date.year(), std::chrono::January, std::chrono::day(1)};
    // Example: second 45296 gives 12:34:56, since 45296 / 3600 = 12, 45296 / 60 % 60 = 34 and
    // 45296 % 60 = 56.
    return Fields{static_cast<int>(date.year()),
                  static_cast<int>(static_cast<unsigned>(date.month())),
                  static_cast<int>(static_cast<unsigned>(date.day())),
                  static_cast<int>(split->second / 3600),
                  static_cast<int>(split->second / 60 % 60),
                  static_cast<int>(split->second % 60),
                  static_cast<int>(std::chrono::weekday(days).c_encoding()) + 1,
                  static_cast<int>(split->day - DayNumber(newYear)) + 1};
}

// Splits afresh on each call and answers -1 when Split has no fields; field selects the member to
// read.
int OleDate::FieldOr(int Fields::*field) const {
    const std::optional<Fields> fields = Split();
    return fields ? (*fields).*field : -1;
}

int OleDate::GetYear() const {
    return FieldOr(&Fields::year);
}
int OleDate::GetMonth() const {
    return FieldOr(&Fields::month);
}
int OleDate::GetDay() const {
    return FieldOr(&Fields::day);
}
int OleDate::GetHour() const {
    return FieldOr(&Fields::hour);
}
int OleDate::GetMinute() const {
    return FieldOr(&Fields::minute);
}
int OleDate::GetSecond() const {
    return FieldOr(&Fields::second);
}
int OleDate::GetDayOfWeek() const {
    return FieldOr(&Fields::dayOfWeek);
}
int OleDate::GetDayOfYear() const {
    return FieldOr(&Fields::dayOfYear);
}

bool OleDate::GetAsSystemTime(SYSTEMTIME& time) const {
    const std::optional<Fields> fields = Split();
    if (!fields) {
        return false;
    }
    // The braces follow SYSTEMTIME's member order: year, month, day of week (0 = Sunday), day,
    // hour, minute, second, then milliseconds set to 0.
    time = SYSTEMTIME{static_cast<WORD>(fields->year),          static_cast<WORD>(fields->month),
                      static_cast<WORD>(fields->dayOfWeek - 1), static_cast<WORD>(fields->day),
                      static_cast<WORD>(fields->hour),          static_cast<WORD>(fields->minute),
                      static_cast<WORD>(fields->second),        0};
    return true;
}

std::optional<std::time_t> OleDate::ToTimeT() const {
    const std::optional<Fields> fields = Split();
    if (!fields) {
        return std::nullopt;
    }
    std::tm local{};
    local.tm_year = fields->year - 1900;
    local.tm_mon = fields->month - 1;
    local.tm_mday = fields->day;
    local.tm_hour = fields->hour;
    local.tm_min = fields->minute;
    local.tm_sec = fields->second;
    // -1 lets mktime decide whether daylight saving time applies at that local time.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

std::optional<std::time_t> OleDate::ToTimeTUtc() const {
    if (!IsValid()) {
        return std::nullopt;
    }
    const std::optional<DaySecond> split = SplitRaw(m_dt);
    if (!split) {
        return std::nullopt;
    }
    // Inverse of FromTimeTUtc: day 25569 second 0 gives 0, and day 25568 second 86399 gives -1.
    return static_cast<std::time_t>((split->day - kUnixEpochDay) * kSecondsPerDay + split->second);
}

std::string OleDate::Format(const char* format) const {
    std::string out;
    const std::optional<Fields> fields = Split();
    if (!fields) {
        return out;
    }
    const Fields& f = *fields;
    const int weekday = f.dayOfWeek - 1;  // 0 = Sunday
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        const char* start = p++;
        // '#' counts as a flag only when a character follows it; "%#" at the end reaches the
        // default case and is copied.
        const bool dropZeros = *p == '#' && p[1] != '\0';
        if (dropZeros) {
            ++p;
        }
        switch (*p) {
            case 'a':
                out += kShortDays[weekday];
                break;
            case 'A':
                out += kLongDays[weekday];
                break;
            case 'b':
                out += kShortMonths[f.month - 1];
                break;
            case 'B':
                out += kLongMonths[f.month - 1];
                break;
            case 'c':
                // The nested calls split the date again and write two-digit years, so 2024-03-05
                // 14:07:09 gives "03/05/24 14:07:09".
                out += Format("%m/%d/%y %H:%M:%S");
                break;
            case 'd':
                AppendNumber(out, f.day, 2, dropZeros);
                break;
            case 'H':
                AppendNumber(out, f.hour, 2, dropZeros);
                break;
            case 'I':
                // Hour 0 is written as 12, and hour 13 as 1.
                AppendNumber(out, f.hour % 12 == 0 ? 12 : f.hour % 12, 2, dropZeros);
                break;
            case 'j':
                AppendNumber(out, f.dayOfYear, 3, dropZeros);
                break;
            case 'm':
                AppendNumber(out, f.month, 2, dropZeros);
                break;
            case 'M':
                AppendNumber(out, f.minute, 2, dropZeros);
                break;
            case 'p':
                out += f.hour < 12 ? "AM" : "PM";
                break;
            case 'S':
                AppendNumber(out, f.second, 2, dropZeros);
                break;
            case 'U':  // weeks start on Sunday; days before the first Sunday are week 0
                // Example: 1 January on a Sunday gives (0 + 7 - 0) / 7 = 1, and on a Monday gives
                // (0 + 6) / 7 = 0.
                AppendNumber(out, (f.dayOfYear - 1 + 7 - weekday) / 7, 2, dropZeros);
                break;
            case 'w':
                AppendNumber(out, weekday, 1, dropZeros);
                break;
            case 'W':  // weeks start on Monday
                // (weekday + 6) % 7 counts Monday as 0, so 1 January is week 1 when it falls on a
                // Monday and week 0 when it falls on a Sunday.
                AppendNumber(out, (f.dayOfYear - 1 + 7 - (weekday + 6) % 7) / 7, 2, dropZeros);
                break;
            case 'x':
                out += Format("%m/%d/%y");
                break;
            case 'X':
                out += Format("%H:%M:%S");
                break;
            case 'y':
                // 2005 gives "05", or "5" with '#'.
                AppendNumber(out, f.year % 100, 2, dropZeros);
                break;
            case 'Y':
                AppendNumber(out, f.year, 4, dropZeros);
                break;
            case '%':
                out += '%';
                break;
            default:
                // Copies everything from '%' through the current character, so "%q" and "%#q" stay
                // as written.
                out.append(start, static_cast<size_t>(p - start) + 1);
                break;
        }
    }
    return out;
}

bool OleDate::ParseDateTime(std::string_view text) {
    TextReader reader(text);
    reader.SkipBlanks();
    const std::optional<ParsedDate> date = ReadDate(reader);
    std::optional<ParsedTime> time;
    // A time is tried when no date was read (the reader is back at the start) or when the date is
    // followed by blanks and more text. A date joined directly to other text, as in
    // "2024-01-01T10:00", gets no time read and fails the end check.
    if (!date || (reader.SkipBlanks() && !reader.AtEnd())) {
        time = ReadTime(reader);
    }
    reader.SkipBlanks();
    if ((!date && !time) || !reader.AtEnd()) {
        m_dt = 0.0;
        m_status = OleStatus::Invalid;
        return false;
    }
    // A time alone falls on 1899-12-30, so "6:00 PM" gives the value 0.75; SetDateTime then
    // range-checks every field, such as month 13.
    const ParsedDate day = date.value_or(ParsedDate{1899, 12, 30});
    const ParsedTime clock = time.value_or(ParsedTime{0, 0, 0});
    return SetDateTime(day.year, day.month, day.day, clock.hour, clock.minute, clock.second);
}

OleDate OleDate::operator+(const OleDateSpan& span) const {
    const OleStatus status = Combine(m_status, span.GetStatus());
    if (status != OleStatus::Valid) {
        return OleDate(0.0, status);
    }
    // Adding in linear days keeps dates before 1899-12-30 right. Stored -1.25 (1899-12-29 06:00)
    // plus 0.5 is linear -0.25, stored as -1.75, which is 18:00 the same day; adding to the stored
    // value would give -0.75, a day later. The constructor marks out-of-range results invalid.
    return OleDate(FromLinear(ToLinear(m_dt) + span.Raw()));
}

OleDate OleDate::operator-(const OleDateSpan& span) const {
    return *this + (-span);
}

OleDateSpan OleDate::operator-(const OleDate& other) const {
    const OleStatus status = Combine(m_status, other.m_status);
    if (status != OleStatus::Valid) {
        return OleDateSpan(0.0, status);
    }
    // The difference of linear values; the span constructor marks a result beyond kMaxDays
    // invalid.
    return OleDateSpan(ToLinear(m_dt) - ToLinear(other.m_dt));
}

bool OleDate::operator==(const OleDate& other) const {
    if (IsValid() && other.IsValid()) {
        // Comparing linear values makes stored -0.5 and 0.5, both 1899-12-30 12:00, equal.
        return ToLinear(m_dt) == ToLinear(other.m_dt);
    }
    return m_status == OleStatus::Null && other.m_status == OleStatus::Null;
}

bool OleDate::operator<(const OleDate& other) const {
    // Stored values do not follow time order before 1899-12-30: stored -1.75 (linear -0.25) is
    // later than stored -1.25 (linear -0.75). Each ordering therefore compares linear values.
    return IsValid() && other.IsValid() && ToLinear(m_dt) < ToLinear(other.m_dt);
}
bool OleDate::operator<=(const OleDate& other) const {
    return IsValid() && other.IsValid() && ToLinear(m_dt) <= ToLinear(other.m_dt);
}
bool OleDate::operator>(const OleDate& other) const {
    return IsValid() && other.IsValid() && ToLinear(m_dt) > ToLinear(other.m_dt);
}
bool OleDate::operator>=(const OleDate& other) const {
    return IsValid() && other.IsValid() && ToLinear(m_dt) >= ToLinear(other.m_dt);
}

}  // namespace plat
