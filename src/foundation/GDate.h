#pragma once

#include <compare>
#include <string>

// A whole calendar day held as a signed day number, day 0 being 1901-01-01,
// with its own proleptic Gregorian arithmetic; used for week ends, month
// starts and the yyyymmdd keys of stored files. The empty date (kEmptyDay,
// 0001-01-01) is a real day in arithmetic; only GetAbsoluteDay and Format
// treat it as absent. A plain value: nothing derives from it.
class GDate {
public:
    static constexpr int kEmptyDay = -693960;

    GDate() = default;
    explicit GDate(int dayNumber) : m_dayNumber(dayNumber) {}

    int GetDayNumber() const { return m_dayNumber; }
    // Days since 0001-01-01; 0, the empty date, is the test for "not set".
    int GetAbsoluteDay() const { return static_cast<int>(static_cast<long long>(m_dayNumber) - kEmptyDay); }
    void Clear() { m_dayNumber = kEmptyDay; }

    // The parts are not checked: day 0 or 32 rolls into the neighbouring
    // month. Returns the new day number.
    int SetYMD(int year, int month, int day);
    // Fills the parts and returns year * 10000 + month * 100 + day.
    int GetYMD(int& year, int& month, int& day) const;
    int ToYYYYMMDD() const;
    int GetDay() const;
    // A year below 100 counts from 1900: 990105 is 1999-01-05.
    void SetYYYYMMDD(int value);

    // 0 Saturday, 1 Sunday .. 6 Friday: a week runs Saturday to Friday.
    int DayOfWeek() const;
    // The Friday on or after the date.
    GDate EndOfWeek() const;
    GDate FirstOfMonth() const;
    void AddDays(int days) { m_dayNumber += days; }

    bool operator==(const GDate& other) const = default;
    std::strong_ordering operator<=>(const GDate& other) const = default;
    // Days from other to this.
    int operator-(const GDate& other) const { return m_dayNumber - other.m_dayNumber; }

    static bool IsLeapYear(int year);
    static int DaysBeforeYear(int year);
    // Days of the year before day 1 of the month; 0 below February, 365 (366)
    // above December.
    static int DaysBeforeMonth(int month, int year);

    // 1 "01/05/2009", 2 "Monday January 05, 2009", 3 "Mon Jan 05, 2009",
    // 4 "Jan", 5 "January", 6 "2009", 7 "05-January2009", any other style
    // "2009/01/05". Empty for the empty date.
    std::string Format(int style) const;

private:
    int m_dayNumber = kEmptyDay;
};
