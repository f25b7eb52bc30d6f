/*
 * Builds the label of a chart interval by splitting the minutes into whole months, weeks and days
 * with division and remainder, then writing each nonzero count with its unit, and last the hours
 * and minutes that remain.
 */
#include "foundation/IntervalText.h"

#include "platform/StrFormat.h"

std::string FormatIntervalText(int minutes) {
    constexpr int kMonth = 28800;
    constexpr int kWeek = 7200;
    constexpr int kDay = 1440;
    int rest = minutes;
    const int months = rest / kMonth;
    rest %= kMonth;
    const int weeks = rest / kWeek;
    rest %= kWeek;
    const int days = rest / kDay;
    rest %= kDay;
    const int hours = rest / 60;
    const int mins = rest % 60;

    std::string text;
    const struct {
        int count;
        const char* unit;
    } periods[] = {{months, " Month"}, {weeks, " Week"}, {days, " Day"}};
    for (const auto& period : periods) {
        if (period.count > 0) {
            // Every unit text ends with a blank, so "1 Week 1 Day " keeps a trailing blank when no
            // hours or minutes follow; a count above 1 takes the plural "s ".
            text += plat::StrFormat("%d%s%s", period.count, period.unit, period.count == 1 ? " " : "s ");
        }
    }
    if (hours > 0) {
        // Hours with minutes use clock form: 90 gives hours 1 and mins 30, written "1:30"; whole
        // hours are spelled out, as in "2 Hours".
        text += mins > 0 ? plat::StrFormat("%d:%02d", hours, mins)
                         : plat::StrFormat("%d Hour%s", hours, hours >= 2 ? "s" : "");
    } else if (mins > 0) {
        text += plat::StrFormat("%d Min", mins);
    }
    return text;
}
