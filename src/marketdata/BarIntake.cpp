// The bar intake of a data series: live quotes folded into the last bar or
// starting a new one, and rebuilds from a data set's raw series.
#include <algorithm>
#include <cmath>

#include "foundation/DebugTrace.h"
#include "marketdata/DrawnData.h"
#include "marketdata/QuoteTick.h"
#include "marketdata/SeriesOwner.h"
#include "platform/LargeMemory.h"

namespace TRAPI {

namespace {

constexpr double kHalfSecond = 1.0 / 172800.0;
constexpr double kMinutesPerDay = 1440.0;
constexpr int kWeekMinutes = 7200;
constexpr int kMonthMinutes = 28800;

// A span rounded to the nearest half second, then truncated toward zero.
long long WholeMinutes(double spanDays) {
    const double rounded = spanDays >= 0 ? spanDays + kHalfSecond : spanDays - kHalfSecond;
    return static_cast<long long>(std::trunc(rounded * kMinutesPerDay));
}

long long WholeDays(double spanDays) {
    const double rounded = spanDays >= 0 ? spanDays + kHalfSecond : spanDays - kHalfSecond;
    return static_cast<long long>(std::trunc(rounded));
}

// The pip size as a positive step; 0 when the back-end gives none, which
// makes every quote or record start a new range bar.
double RangeStep(double pip) {
    return pip < 0 ? 1.0 / std::fabs(pip) : pip;
}

// Whether a range of (high - low) fits a bar of rangeSize pips.
bool FitsRange(double high, double low, double step, int rangeSize) {
    return step > 0 && rangeSize >= (high - low) / step;
}

// Weeks and months are calendar periods, never a grid of their 7200 or 28800
// minutes (that would date bars on Saturdays and split every week in two).
// From their own raw series each record is one period already; from a finer
// source the records of one calendar week or month fold into one bar.
bool FoldsCalendarPeriods(int targetMinutes, int sourceMinutes) {
    return (targetMinutes == kWeekMinutes || targetMinutes == kMonthMinutes) && sourceMinutes > 0 &&
           sourceMinutes != targetMinutes;
}

// The first day of the calendar week (Sunday to Saturday) or month that holds
// the date: records of one period share it.
double PeriodStart(double date, int targetMinutes) {
    const plat::OleDate day(date);
    if (targetMinutes == kMonthMinutes) {
        return plat::OleDate(day.GetYear(), day.GetMonth(), 1).Raw();
    }
    return plat::OleDate(day.GetYear(), day.GetMonth(), day.GetDay()).Raw() - (day.GetDayOfWeek() - 1);
}

// A weekly bar is dated by its first record, to the hour, so a week that
// starts after a holiday starts on its first trading day; a monthly bar by the
// first of its month, as a quote's new monthly bar is.
double PeriodDate(double date, int targetMinutes) {
    const plat::OleDate moment(date);
    if (targetMinutes == kMonthMinutes) {
        return plat::OleDate(moment.GetYear(), moment.GetMonth(), 1).Raw();
    }
    return plat::OleDate(moment.GetYear(), moment.GetMonth(), moment.GetDay(), moment.GetHour()).Raw();
}

// A value of the bar, or fallback when the bar has none (a missing low must
// not read as 0).
double FieldOr(const PriceRecord& bar, std::uint32_t code, double fallback) {
    const double value = bar.GetField(code);
    return bar.Has(code) || value != 0.0 ? value : fallback;
}

}  // namespace

void DrawnData::AddQuote(QuoteTick quote, std::string symbol) {
    Lock lock(m_mutex);
    if (m_bars.empty()) {
        return;
    }
    const auto owner = marketdata::CurrentSeriesOwner();
    if (!owner || !quote.time.IsValid()) {
        return;
    }
    const bool hasBidAsk = quote.bid > 0 && quote.ask > 0;
    const bool hasLast = quote.last > 0;
    const double last = m_bars.back().GetDate();
    const double when = quote.time.Raw();
    plat::OleDate converted = quote.time;

    enum class Action { kAppend, kNewBar, kDrop };
    Action action = Action::kDrop;
    switch (m_timeFrame) {
        case kRangeBars: {
            const PriceRecord& bar = m_bars.back();
            const double high = bar.GetField(PriceField::kAskHigh);
            const double low = bar.GetField(PriceField::kBidLow);
            double top = high;
            double bottom = low;
            if (hasBidAsk) {
                if (low > quote.bid) {
                    bottom = quote.bid;
                } else if (high < quote.ask) {
                    top = quote.ask;
                }
            } else if (hasLast) {
                if (low > quote.last) {
                    bottom = quote.last;
                } else if (high < quote.last) {
                    top = quote.last;
                }
            }
            if (FitsRange(top, bottom, RangeStep(owner->GetPipSize(symbol)), m_rangeSize)) {
                action = Action::kAppend;
            } else {
                // A new bar behind the last one would break the date order.
                action = when >= last ? Action::kNewBar : Action::kDrop;
            }
            break;
        }
        case kMonthly: {
            owner->ToExchangeTime(symbol, converted);
            const plat::OleDate lastDate(last);
            const int quoteMonth = converted.GetYear() * 12 + converted.GetMonth();
            const int barMonth = lastDate.GetYear() * 12 + lastDate.GetMonth();
            if (quoteMonth == barMonth) {
                action = Action::kAppend;
            } else if (quoteMonth > barMonth) {
                action = Action::kNewBar;
            }
            break;
        }
        case kWeekly:
            owner->ToExchangeTime(symbol, converted);
            if (last <= converted.Raw()) {
                if (WholeDays(converted.Raw() - last) < 7) {
                    action = Action::kAppend;
                } else {
                    action = Action::kNewBar;
                }
            }
            // A quote older than the week's bar would otherwise open next week's bar.
            break;
        case kDaily: {
            owner->ToExchangeTime(symbol, converted);
            const plat::OleDate lastDate(last);
            if (converted.GetYear() == lastDate.GetYear() && converted.GetMonth() == lastDate.GetMonth() &&
                converted.GetDay() == lastDate.GetDay()) {
                action = Action::kAppend;
            } else if (converted.Raw() >= last) {
                action = Action::kNewBar;
            }
            break;
        }
        default:
            if (m_timeFrame <= 0) {
                break;  // not a time frame the intake knows
            }
            if (last <= when) {
                action = WholeMinutes(when - last) < m_timeFrame ? Action::kAppend : Action::kNewBar;
            } else {
                action = WholeMinutes(last - when) < m_timeFrame ? Action::kAppend : Action::kDrop;
            }
            break;
    }

    if (action == Action::kDrop || !converted.IsValid()) {
        return;
    }
    // The last bar changes either way (a new bar finishes its smoothed row).
    m_columns.Invalidate(m_bars.size() - 1);
    if (action == Action::kAppend) {
        AppendQuote(m_bars.back(), quote);
        if (owner->DynamicIndicatorUpdates()) {
            ResetIndicator(0xFFFFFFFFu, -1, -1, 0, false);
        }
        return;
    }
    StartBar(converted, quote);
    ResetIndicator(0xFFFFFFFFu, -1, -1, 0, false);
}

void DrawnData::AppendQuote(PriceRecord& bar, const QuoteTick& quote) {
    const bool hasBidAsk = quote.bid > 0 && quote.ask > 0;
    if (hasBidAsk) {
        bar.ApplyQuote(quote.bid, quote.ask);
    }
    if (quote.last > 0) {
        const double x = quote.last;
        bar.SetField(PriceField::kTradeClose, x);
        bar.SetField(PriceField::kSmoothedClose, x);
        bar.SetField(PriceField::kTradeHigh, std::max(bar.GetField(PriceField::kTradeHigh), x));
        bar.SetField(PriceField::kSmoothedHigh, std::max(bar.GetField(PriceField::kSmoothedHigh), x));
        bar.SetField(PriceField::kTradeLow, std::min(FieldOr(bar, PriceField::kTradeLow, x), x));
        bar.SetField(PriceField::kSmoothedLow, std::min(FieldOr(bar, PriceField::kSmoothedLow, x), x));
    }
    bar.SetVolume(bar.GetVolume() + quote.volumeIncrement);
    bar.SetIntradayVolume(bar.GetIntradayVolume() + quote.thirdIncrement);
    bar.SetOpenInterest(bar.GetOpenInterest() + static_cast<float>(quote.secondIncrement));

    // Only a real price moves the running prices: a mid of absent bid and ask
    // would drag the smoothed close toward 0.
    double price = 0.0;
    if (quote.last > 0) {
        price = quote.last;
    } else if (hasBidAsk) {
        price = (quote.bid + quote.ask) / 2;
    }
    if (price > 0) {
        m_running.high = std::max(m_running.high, price);
        m_running.low = std::min(m_running.low, price);
        m_running.close = price;
    }
    SetUpdatedFlags(true);
}

void DrawnData::StartBar(const plat::OleDate& converted, const QuoteTick& quote) {
    PriceRecord& previous = m_bars.back();
    const double last = previous.GetDate();
    const double when = quote.time.Raw();

    double date = when;
    switch (m_timeFrame) {
        case kRangeBars:
            break;
        case kMonthly:
            date = plat::OleDate(converted.GetYear(), converted.GetMonth(), 1).Raw();
            break;
        case kWeekly:
            date = last + 7;
            break;  // one week on, however far the quote is
        case kDaily: {
            plat::OleDate day = plat::OleDate(last) + plat::OleDateSpan(1.0);
            const plat::OleDate target(converted.GetYear(), converted.GetMonth(), converted.GetDay());
            // Jump to the quote's day, then keep the bar's time of day.
            const double days = std::floor(target.Raw() - std::floor(day.Raw()));
            if (days > 0) {
                day += plat::OleDateSpan(days);
            }
            date = day.Raw();
            break;
        }
        default: {
            const double step = m_timeFrame / kMinutesPerDay;
            date = last + step;
            if (when > date) {
                // Jump near the step that holds the quote, then settle exactly.
                const double steps = std::floor((when - date) / step) - 1;
                if (steps > 0) {
                    date += steps * step;
                }
                while (when > date && when >= date + step) {
                    date += step;
                }
            }
            break;
        }
    }

    const plat::OleDate start(date);
    PriceRecord bar;
    bar.Reset();
    bar.SetDateTime(start.GetYear(), start.GetMonth(), start.GetDay(), start.GetHour(), start.GetMinute(),
                    m_timeFrame == kRangeBars ? start.GetSecond() : 0);
    if (quote.bid > 0 && quote.ask > 0) {
        bar.ApplyQuote(quote.bid, quote.ask);
    }
    if (quote.last > 0) {
        bar.SetField(PriceField::kTradeOpen, quote.last);
        bar.SetField(PriceField::kTradeHigh, quote.last);
        bar.SetField(PriceField::kTradeLow, quote.last);
        bar.SetField(PriceField::kTradeClose, quote.last);
    }
    bar.SetVolume(quote.volumeIncrement);
    bar.SetOpenInterest(static_cast<float>(quote.secondIncrement));
    bar.SetIntradayVolume(quote.thirdIncrement);
    bar.SetInterestCount(previous.GetInterestCount());
    // The previous bar's smoothed row is final now.
    previous.SetField(PriceField::kSmoothedClose,
                      (m_running.open + m_running.high + m_running.low + m_running.close) / 4);
    const double smoothedOpen =
        (previous.GetField(PriceField::kSmoothedOpen) + previous.GetField(PriceField::kSmoothedClose)) / 2;
    bar.SetField(PriceField::kSmoothedOpen, smoothedOpen);
    bar.SetField(PriceField::kSmoothedHigh, std::max(bar.GetField(PriceField::kTradeHigh), smoothedOpen));
    bar.SetField(PriceField::kSmoothedLow, std::min(bar.GetField(PriceField::kTradeLow), smoothedOpen));
    bar.SetField(PriceField::kSmoothedClose, bar.GetField(PriceField::kTradeClose));

    m_running = {bar.GetField(PriceField::kTradeOpen), bar.GetField(PriceField::kTradeHigh),
                 bar.GetField(PriceField::kTradeLow), bar.GetField(PriceField::kTradeClose)};
    AppendBar(bar);
    SetNewBarFlags(true);
}

bool DrawnData::InsertBar(int targetMinutes, int sourceMinutes, const PriceSeries& source, std::string symbol,
                          const plat::OleDate& startDate) {
    // Without an owner the rules of the rebuild are unknown: the bars stay.
    const auto owner = marketdata::CurrentSeriesOwner();
    if (!owner) {
        return false;
    }
    Lock lock(m_mutex);
    // The smoothed rows are recomputed from the first bar on.
    m_columns.Invalidate(0);
    // A period bar holding the start date is rebuilt whole: kept, it would
    // fold its records a second time.
    const double start = FoldsCalendarPeriods(targetMinutes, sourceMinutes)
                             ? PeriodStart(startDate.Raw(), targetMinutes)
                             : startDate.Raw();
    const auto firstDropped = std::lower_bound(
        m_bars.begin(), m_bars.end(), start, [](const PriceRecord& b, double d) { return b.GetDate() < d; });
    const bool dropped = firstDropped != m_bars.end();
    m_bars.erase(firstDropped, m_bars.end());
    // Signals of dropped bars would describe bars that are gone.
    if (m_signals.size() > m_bars.size()) {
        m_signals.Resize(m_bars.size());
    }
    const auto from = source.lower_bound(start);

    // A range-bar series is built by the range rule whatever source it is
    // handed: time aggregation with a step of no minutes would never end.
    if (sourceMinutes == 0 || targetMinutes <= 0 || m_timeFrame == kRangeBars) {
        RebuildRangeBars(from, source.end(), RangeStep(owner->GetPipSize(symbol)));
        ResetIndicator(0xFFFFFFFFu, -1, -1, 0, true);
        return true;
    }
    if (!RebuildByTime(targetMinutes, sourceMinutes, from, source, owner->Traits().badWeekendDailyBars)) {
        // Nothing to build from: the series changed only if bars were dropped.
        if (dropped) {
            ResetIndicator(0xFFFFFFFFu, -1, -1, 0, true);
        }
        return dropped;
    }
    const PriceRecord& last = m_bars.back();
    m_running = {last.GetField(PriceField::kTradeOpen), last.GetField(PriceField::kTradeHigh),
                 last.GetField(PriceField::kTradeLow), last.GetField(PriceField::kTradeClose)};
    RecomputeSmoothedRows();
    ResetIndicator(0xFFFFFFFFu, -1, -1, 0, true);
    return true;
}

void DrawnData::RebuildRangeBars(PriceSeries::const_iterator from, PriceSeries::const_iterator to,
                                 double step) {
    m_bars.clear();
    m_signals.Resize(0);
    if (from == to) {
        return;
    }
    AppendBar(from->second);
    for (++from; from != to; ++from) {
        const PriceRecord& record = from->second;
        const PriceRecord& bar = m_bars.back();
        double high = bar.GetField(PriceField::kAskHigh);
        double low = bar.GetField(PriceField::kBidLow);
        if (record.GetField(PriceField::kBidLow) < low) {
            low = record.GetField(PriceField::kBidLow);
        } else if (record.GetField(PriceField::kAskHigh) > high) {
            high = record.GetField(PriceField::kAskHigh);
        }
        if (FitsRange(high, low, step, m_rangeSize)) {
            m_bars.back().Combine(record);
        } else {
            AppendBar(record);
        }
    }
}

bool DrawnData::RebuildByTime(int targetMinutes, int sourceMinutes, PriceSeries::const_iterator from,
                              const PriceSeries& source, bool badWeekendDailyBars) {
    const bool seeding = m_bars.empty() && from != source.end();
    if (seeding) {
        // Intraday series start on a whole hour when the source has one.
        if (targetMinutes != 1440) {
            while (from != source.end() && plat::OleDate(from->first).GetMinute() != 0) {
                ++from;
            }
            if (from == source.end()) {
                from = source.begin();
            }
        }
        AppendBar(from->second);
        ++from;
    }
    if (m_bars.empty()) {
        return false;
    }
    const bool ownPeriods =
        (targetMinutes == kWeekMinutes || targetMinutes == kMonthMinutes) && sourceMinutes == targetMinutes;
    const bool calendarPeriods = FoldsCalendarPeriods(targetMinutes, sourceMinutes);
    if (calendarPeriods && seeding) {
        m_bars.back().SetDate(PeriodDate(m_bars.back().GetDate(), targetMinutes));
    }

    const bool dropWeekends = badWeekendDailyBars && targetMinutes == 1440;
    const double forexCutoff = plat::OleDate(2001, 12, 1).Raw();
    const double step = targetMinutes / kMinutesPerDay;
    double last = m_bars.back().GetDate();
    int lastWeekday = plat::OleDate(last).GetDayOfWeek();
    for (; from != source.end(); ++from) {
        const double when = from->first;
        const PriceRecord& record = from->second;
        const int weekday = plat::OleDate(when).GetDayOfWeek();
        if (dropWeekends && (when == forexCutoff || (when > forexCutoff && (weekday == 6 || weekday == 7)))) {
            DebugTrace("Discarded, bad data\n");
            continue;
        }
        if (ownPeriods) {
            AppendBar(record);
            last = when;
            lastWeekday = weekday;
            continue;
        }
        const auto combine = [&] {
            PriceRecord& bar = m_bars.back();
            bar.Combine(record);
            if (m_timeFrame == kDaily && record.GetVolume() > 0) {
                bar.SetVolume(record.GetVolume());
            } else {
                bar.SetVolume(bar.GetVolume() + record.GetVolume());
            }
            // A daily record holds the session's open interest, as it holds its
            // volume: two records of one session (stamped in another zone or
            // season, or by another source) make one bar, not twice the interest.
            if (m_timeFrame == kDaily && record.GetOpenInterest() > 0) {
                bar.SetOpenInterest(record.GetOpenInterest());
            } else {
                bar.SetOpenInterest(bar.GetOpenInterest() + record.GetOpenInterest());
            }
        };
        if (calendarPeriods) {
            if (PeriodStart(when, targetMinutes) <= PeriodStart(last, targetMinutes)) {
                combine();
                continue;
            }
            PriceRecord bar = record;
            bar.SetDate(PeriodDate(when, targetMinutes));
            AppendBar(bar);
            last = bar.GetDate();
            continue;
        }
        if (WholeMinutes(when - last) < targetMinutes && weekday >= lastWeekday) {
            combine();
            continue;
        }
        double date;
        if (weekday < lastWeekday) {
            const plat::OleDate moment(when);
            date =
                plat::OleDate(moment.GetYear(), moment.GetMonth(), moment.GetDay(), moment.GetHour()).Raw();
        } else {
            date = last + step;
        }
        if (WholeMinutes(when - date) >= targetMinutes) {
            // Jump close to the step that holds the record, then settle exactly.
            const double steps = std::floor((when - date) / step) - 1;
            if (steps > 0) {
                date += steps * step;
            }
        }
        while (WholeMinutes(when - date) >= targetMinutes) {
            date += step;
        }
        // Whole seconds, so that steps added one by one do not drift off the grid.
        date = std::round(date * 86400.0) / 86400.0;
        PriceRecord bar = record;
        bar.SetDate(date);
        AppendBar(bar);
        last = date;
        lastWeekday = plat::OleDate(last).GetDayOfWeek();
    }
    return true;
}

void DrawnData::AppendBar(const PriceRecord& bar) {
    plat::ReserveRows(m_bars, m_bars.size() + 1);
    m_bars.push_back(bar);
}

void DrawnData::RecomputeSmoothedRows() {
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        PriceRecord& bar = m_bars[i];
        const PriceRecord& previous = m_bars[i == 0 ? 0 : i - 1];
        bar.SetField(PriceField::kSmoothedClose,
                     (bar.GetField(PriceField::kTradeClose) + bar.GetField(PriceField::kTradeHigh) +
                      bar.GetField(PriceField::kTradeLow) + bar.GetField(PriceField::kTradeOpen)) /
                         4);
        const double open =
            (previous.GetField(PriceField::kSmoothedOpen) + previous.GetField(PriceField::kSmoothedClose)) /
            2;
        bar.SetField(PriceField::kSmoothedOpen, open);
        bar.SetField(PriceField::kSmoothedHigh, std::max(bar.GetField(PriceField::kTradeHigh), open));
        bar.SetField(PriceField::kSmoothedLow, std::min(bar.GetField(PriceField::kTradeLow), open));
    }
}

}  // namespace TRAPI
