#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace plat {

// Status of a date or a span; the numbers are those stored in files.
enum class OleStatus : std::int32_t { Valid = 0, Invalid = 1, Null = 2 };

// A length of time in days, with a status of its own. A span beyond
// kMaxDays days in either direction is invalid.
class OleDateSpan {
public:
    static constexpr double kMaxDays = 3615897.0;

    OleDateSpan() = default;
    explicit OleDateSpan(double days);
    OleDateSpan(double days, OleStatus status);
    OleDateSpan(long days, int hours, int minutes, int seconds);

    OleStatus GetStatus() const { return m_status; }
    void SetStatus(OleStatus status) { m_status = status; }
    bool IsValid() const { return m_status == OleStatus::Valid; }
    double Raw() const { return m_span; }

    // Parts and totals are taken after rounding to the nearest second (half
    // a second away from zero) and truncated toward zero, so a negative span
    // has negative parts. A span that is not valid gives 0.
    long GetDays() const;
    int GetHours() const;
    int GetMinutes() const;
    int GetSeconds() const;
    double GetTotalDays() const;
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;

    // %D whole days, %H hours, %M minutes and %S seconds of the last day (two
    // digits), %% a percent sign; other text is copied. Empty when not valid.
    std::string Format(const char* format) const;

    OleDateSpan operator+(const OleDateSpan& other) const;
    OleDateSpan operator-(const OleDateSpan& other) const;
    OleDateSpan operator-() const;
    OleDateSpan& operator+=(const OleDateSpan& other) { return *this = *this + other; }
    OleDateSpan& operator-=(const OleDateSpan& other) { return *this = *this - other; }

    // Equal when both are valid with the same length or both are null; the
    // orderings are false unless both are valid.
    bool operator==(const OleDateSpan& other) const;
    bool operator<(const OleDateSpan& other) const;
    bool operator<=(const OleDateSpan& other) const;
    bool operator>(const OleDateSpan& other) const;
    bool operator>=(const OleDateSpan& other) const;

private:
    long long TotalSeconds() const;

    double m_span = 0.0;
    OleStatus m_status = OleStatus::Valid;
};

// The class library's date and time: days since 1899-12-30 00:00 as a double,
// the fraction being the time of day, with a valid/invalid/null status. Before
// that day the whole part counts backwards and the fraction forwards
// (-1.5 is 1899-12-29 12:00). Valid dates lie from 0100-01-01 to
// 9999-12-31 23:59:59 in the proleptic Gregorian calendar.
//
// Splitting into fields rounds to the nearest second (23:59:59.6 is the next
// day's 00:00:00). A date that is not valid (invalid, null or out of range)
// gives -1 for every field and an empty text from Format.
class OleDate {
public:
    static constexpr double kUnixEpoch = 25569.0;  // 1970-01-01

    // 1899-12-30 00:00, valid.
    OleDate() = default;
    // Valid when the value is a date in range, else invalid.
    explicit OleDate(double days);
    // The stored form. A valid status with a value out of range (or not a
    // number) becomes invalid, so a damaged file cannot give a bad valid date.
    OleDate(double days, OleStatus status);
    // Invalid (not an error) when a field is out of range: year 100..9999,
    // month 1..12, day within the month, hour 0..23, minute and second 0..59.
    OleDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // Milliseconds are ignored; the all-zero system time is invalid.
    explicit OleDate(const SYSTEMTIME& time);
    // tm_year + 1900, tm_mon + 1, tm_mday, tm_hour, tm_min, tm_sec.
    explicit OleDate(const std::tm& time);

    static OleDate FromTimeT(std::time_t time);     // as local time
    static OleDate FromTimeTUtc(std::time_t time);  // as UTC
    static OleDate Now();                           // local time, whole seconds
    static OleDate NowUtc();

    // Returns false and makes the date invalid (value 0) when a field is out of range.
    bool SetDateTime(int year, int month, int day, int hour, int minute, int second);

    OleStatus GetStatus() const { return m_status; }
    void SetStatus(OleStatus status) { m_status = status; }
    bool IsValid() const { return m_status == OleStatus::Valid; }
    double Raw() const { return m_dt; }

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday .. 7 = Saturday
    int GetDayOfYear() const;  // 1 = 1 January

    // False when the date is not valid.
    bool GetAsSystemTime(SYSTEMTIME& time) const;
    std::optional<std::time_t> ToTimeT() const;  // the date read as local time
    std::optional<std::time_t> ToTimeTUtc() const;

    // strftime-like, always with the "C" locale's English names: %a %A %b %B
    // %d %H %I %j %m %M %p %S %U %w %W %y %Y %%, and %c ("%m/%d/%y %H:%M:%S"),
    // %x ("%m/%d/%y") and %X ("%H:%M:%S") as the Windows C runtime writes them
    // in that locale. '#' after '%' drops leading zeros of a number. Unknown
    // specifiers are copied as they are.
    std::string Format(const char* format) const;

    // Reads "YYYY-MM-DD" or "M/D/YYYY", optionally followed by a time, or a
    // time alone (which falls on 1899-12-30); a time is "H:MM" or "H:MM:SS",
    // optionally followed by AM or PM. Blanks around are allowed. On failure
    // the date becomes invalid (value 0) and the answer is false.
    bool ParseDateTime(std::string_view text);

    // Null when either side is null, invalid when either is invalid or the
    // result is out of range.
    OleDate operator+(const OleDateSpan& span) const;
    OleDate operator-(const OleDateSpan& span) const;
    OleDate& operator+=(const OleDateSpan& span) { return *this = *this + span; }
    OleDate& operator-=(const OleDateSpan& span) { return *this = *this - span; }
    OleDateSpan operator-(const OleDate& other) const;

    // Equal when both are valid at the same moment or both are null; the
    // orderings are false unless both are valid.
    bool operator==(const OleDate& other) const;
    bool operator<(const OleDate& other) const;
    bool operator<=(const OleDate& other) const;
    bool operator>(const OleDate& other) const;
    bool operator>=(const OleDate& other) const;

private:
    struct Fields {
        int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
    };
    std::optional<Fields> Split() const;
    int FieldOr(int Fields::*field) const;

    double m_dt = 0.0;
    OleStatus m_status = OleStatus::Valid;
};

}  // namespace plat
