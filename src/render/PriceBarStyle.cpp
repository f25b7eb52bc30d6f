/*
 * Decides where a price bar sits in its slot and which pen it is drawn with. ChooseBarColour tries
 * the mouse highlight first, then the light state, then the close-against-previous rule. Bars
 * dated today also use that rule; all others fall back to alternating periods. LightDecides and
 * AlternatingPeriod feed it.
 */
#include "render/PriceBarStyle.h"

#include <cmath>

#include "render/TimeFrameModes.h"

namespace render {

BarSlot BarSlotEndingAt(int right, int spacing) {
    // Example: right 100, spacing 10 gives left 91, middle 95, right 100, so Holds accepts columns
    // 91 to 99.
    return {right - spacing + 1, right - spacing / 2, right};
}

BarPen PenByChange(double value, double previous) {
    if (value > previous) {
        return BarPen::Higher;
    }
    if (value < previous) {
        return BarPen::Lower;
    }
    return BarPen::NoChange;
}

int AlternatingPeriod(const plat::OleDate& date, int mode) {
    if (!date.IsValid()) {
        // An invalid date gives -1, and -1 % 2 is -1 in C++, so such a bar takes the Days2 pen, as
        // the fallback 1 does.
        return -1;
    }
    if (mode >= 0 && mode <= kLastIntradayMode) {
        return date.GetDayOfYear();
    }
    if (mode == kDailyMode) {
        const int yearDay = date.GetDayOfYear() - 1;
        const int weekday = date.GetDayOfWeek() - 1;  // 0 Sunday
        // The day of the year is made 0-based and the weekday 0 for Sunday, so each Sunday starts
        // a new week. Example: with 1 January a Wednesday (weekday 3), that day gives (0 + 7 - 3)
        // / 7 = 0, and Sunday 5 January (yearDay 4) gives 11 / 7 = 1.
        return (yearDay + 7 - weekday) / 7;
    }
    if (mode == kWeeklyMode) {
        return date.GetMonth();
    }
    if (mode == kMonthlyMode) {
        return date.GetYear();
    }
    return 1;
}

bool LightDecides(const BarColourRules& rules, int drawnBefore) {
    return rules.lightColouring && (rules.lightOnAllBars || drawnBefore < rules.lightNewestBars);
}

BarColour ChooseBarColour(const BarColourRules& rules, const BarColourInput& bar) {
    // In mode 1 the bar under the mouse keeps its normal pen and only marks its column. Mode 0
    // returns the highlight pen at once, ahead of every other rule.
    const bool markColumn = rules.highlightMode == 1 && bar.underMouse;
    if (rules.highlightMode == 0 && bar.underMouse) {
        return {BarPen::Highlight, false};
    }
    if (LightDecides(rules, bar.drawnBefore)) {
        const BarPen pen = bar.lightState == 0   ? BarPen::Lower
                           : bar.lightState == 1 ? BarPen::Higher
                                                 : BarPen::NoChange;
        // Under the light, the column is marked only for bar types that allow it.
        return {pen, markColumn && rules.columnUnderLight};
    }
    if (rules.byClose) {
        return {PenByChange(bar.value, bar.previous), markColumn};
    }
    // Only whole days are compared, so any time of day on the server's date counts as today.
    const bool today = std::isfinite(rules.today) && std::floor(bar.date) == rules.today;
    if (today) {
        return {PenByChange(bar.value, bar.previous), markColumn};
    }
    const int period = AlternatingPeriod(plat::OleDate(bar.date), rules.mode);
    return {period % 2 == 0 ? BarPen::Days : BarPen::Days2, markColumn};
}

}  // namespace render
