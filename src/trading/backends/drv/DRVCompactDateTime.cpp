/*
 * Reads the broker's fourteen-digit date-times field by field through ReadField, which succeeds
 * only on a full run of ASCII digits. Parsing keeps the default for any unreadable field, while
 * formatting gives up at the first such field or on a date that OleDate rejects.
 */
#include "trading/backends/drv/DRVCompactDateTime.h"

#include <cstdio>

namespace TRAPI::DRV {

namespace {

// The field of `width` digits at `at`; false when the text does not hold it.
bool ReadField(std::string_view text, std::size_t at, std::size_t width, int& value) {
    // Example: for "2009092" the year and the month read, but the day needs eight characters and
    // fails.
    if (text.size() < at + width)
        return false;
    int read = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        read = read * 10 + (text[i] - '0');
    }
    // The value is written only after every digit passes, so a failed field leaves the caller's
    // default untouched.
    value = read;
    return true;
}

}  // namespace

plat::OleDate ParseCompactDateTime(std::string_view text) {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    ReadField(text, 0, 4, year);
    ReadField(text, 4, 2, month);
    ReadField(text, 6, 2, day);
    ReadField(text, 8, 2, hour);
    ReadField(text, 10, 2, minute);
    ReadField(text, 12, 2, second);
    return plat::OleDate(year, month, day, hour, minute, second);
}

std::string FormatCompactDateTime(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadField(text, 0, 4, year) || !ReadField(text, 4, 2, month) || !ReadField(text, 6, 2, day) ||
        !ReadField(text, 8, 2, hour) || !ReadField(text, 10, 2, minute) || !ReadField(text, 12, 2, second))
        return {};
    const plat::OleDate date(year, month, day, hour, minute, second);
    if (!date.IsValid())
        return {};
    // Reached only for a date that IsValid accepts; the month then picks its abbreviation by month
    // - 1, e.g. 09 gives "Sep".
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buffer[32];
    // The result is always 20 characters, e.g. "2009-Sep-22 09:30:15", well inside the buffer.
    std::snprintf(buffer, sizeof buffer, "%04d-%s-%02d %02d:%02d:%02d", year, kMonths[month - 1], day, hour,
                  minute, second);
    return buffer;
}

}  // namespace TRAPI::DRV
