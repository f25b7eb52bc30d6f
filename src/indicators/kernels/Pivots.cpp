/*
 * Turns bar prices into pivot level rows: one row per bar, or one row for the last complete week,
 * month or session. Span reduces a range of bars to its high, low, first open and last close.
 * Levels turns a period and the period before it into seven levels. CalendarPivots finds those two
 * periods by scanning back from the newest bar, using a start test that each calendar kernel
 * supplies.
 */
#include "indicators/kernels/Pivots.h"

#include <algorithm>
#include <limits>

#include "platform/OleDate.h"

namespace indicators {

namespace {

struct PeriodPrices {
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
    double open = 0.0;
};

// Example for the typical formula: H 12, L 8 and C 10 give P 10, supports 8, 6 and 4, and
// resistances 12, 14 and 16. The levels always use this period's H and L; only P may read the
// period before. row{} leaves the eighth column at 0.
IndicatorRows8 Levels(const PeriodPrices& period, const PeriodPrices& before, PivotFormula formula) {
    const double h = period.high;
    const double l = period.low;
    double p = (h + l + period.close) / 3;
    if (formula == PivotFormula::kWithOpen) {
        p = (before.high + before.low + before.close + period.open) / 4;
    } else if (formula == PivotFormula::kOpenAndRange) {
        p = (before.high + before.low + period.open) / 3;
    }
    IndicatorRows8 row{};
    row[PivotColumn::kThirdSupport] = l - 2 * (h - p);
    row[PivotColumn::kThirdResistance] = h + 2 * (p - l);
    row[PivotColumn::kFirstSupport] = 2 * p - h;
    row[PivotColumn::kFirstResistance] = 2 * p - l;
    row[PivotColumn::kPivot] = p;
    row[PivotColumn::kSecondSupport] = p - (h - l);
    row[PivotColumn::kSecondResistance] = p + (h - l);
    return row;
}

// Needs first <= last. The high and low start at the opposite extremes, so the first bar replaces
// both.
PeriodPrices Span(const PriceColumns& px, std::size_t first, std::size_t last) {
    PeriodPrices prices{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(),
                        px.close[last], px.open[first]};
    for (std::size_t j = first; j <= last; ++j) {
        prices.high = std::max(prices.high, px.high[j]);
        prices.low = std::min(prices.low, px.low[j]);
    }
    return prices;
}

// The backward scan of the calendar kernels: finds the last complete period
// and the one before it, and writes the row at the last bar of the former.
template <class StartsAt>
void CalendarPivots(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows8>& rows,
                    PivotFormula formula, StartsAt startsAt) {
    const PriceColumns px = calc.Columns(bars);
    std::size_t floor = BeginRows(rows, bars.size());
    int starts = 0;
    std::size_t periodEnd = 0;
    std::size_t periodBegin = 0;
    std::size_t beforeEnd = 0;
    // Scans from newest to oldest, down to the row BeginRows returns. The first period start found
    // drops that floor to 0, so the scan can reach the earlier starts. Example with Monday to
    // Friday weeks at bars 0-4, 5-9 and 10-11: starts at bars 10 and 5 set periodEnd 9,
    // periodBegin 5 and beforeEnd 4. Reaching bar 0 with two starts takes bars 0-4 as the period
    // before, and row 9 gets the levels of bars 5-9.
    for (std::size_t h = bars.size(); h-- > floor;) {
        // h > 0 keeps the start tests, which read bar h - 1, inside the bars.
        if (h > 0 && startsAt(h)) {
            floor = 0;
            ++starts;
            if (starts == 1) {
                periodEnd = h - 1;
            } else if (starts == 2) {
                periodBegin = h;
                beforeEnd = h - 1;
            }
        }
        if (starts == 3 || (starts == 2 && h == 0)) {
            const std::size_t beforeBegin = starts == 3 ? h : 0;
            rows[periodEnd] = Levels(Span(px, periodBegin, periodEnd),
                                     Span(px, beforeBegin, beforeEnd), formula);
            return;
        }
    }
}

int MinuteOfDay(const plat::OleDate& date) {
    return date.GetHour() * 60 + date.GetMinute();
}

}  // namespace

void BarPivots(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows8>& rows,
               PivotFormula formula) {
    const PriceColumns px = calc.Columns(bars);
    const std::size_t start = BeginRows(rows, bars.size());
    for (std::size_t i = start; i < bars.size(); ++i) {
        const std::size_t before = i == 0 ? 0 : i - 1;
        // Each bar is its own period, so a one-bar Span gives that bar's high, low, open and
        // close.
        rows[i] = Levels(Span(px, i, i), Span(px, before, before), formula);
    }
}

void WeeklyPivots(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows8>& rows,
                  PivotFormula formula) {
    CalendarPivots(calc, bars, rows, formula, [bars](std::size_t h) {
        return plat::OleDate(bars[h].GetDate()).GetDayOfWeek() <
               plat::OleDate(bars[h - 1].GetDate()).GetDayOfWeek();
    });
}

void MonthlyPivots(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows8>& rows,
                   PivotFormula formula) {
    CalendarPivots(calc, bars, rows, formula, [bars](std::size_t h) {
        return plat::OleDate(bars[h].GetDate()).GetDay() < plat::OleDate(bars[h - 1].GetDate()).GetDay();
    });
}

void SessionPivots(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows8>& rows,
                   PivotFormula formula, double sessionEnd) {
    const int end = MinuteOfDay(plat::OleDate(sessionEnd));
    CalendarPivots(calc, bars, rows, formula, [bars, end](std::size_t h) {
        return MinuteOfDay(plat::OleDate(bars[h - 1].GetDate())) <= end &&
               MinuteOfDay(plat::OleDate(bars[h].GetDate())) > end;
    });
}

}  // namespace indicators
