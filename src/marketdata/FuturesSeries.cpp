/*
 * Builds weekly or monthly bars for a futures contract out of the stored daily files of the
 * contracts on its root. BuildPeriodSeries takes the root and delivery year from the symbol's
 * service form and reads the candidate contract files in delivery order. It hands them to
 * OverlayContracts, which merges them into one date-ordered daily sequence. GroupPeriods then cuts
 * that sequence into calendar periods through PeriodStart and PeriodBar. The series is set to
 * receiving before any file is read and to complete only after the bars are added, so each early
 * return leaves it receiving.
 */
#include "marketdata/FuturesSeries.h"

#include <map>
#include <string>

#include "marketdata/BaseData.h"
#include "marketdata/Epoch.h"
#include "marketdata/FuturesHistory.h"
#include "marketdata/FuturesServices.h"
#include "platform/OleDate.h"

namespace marketdata {

namespace {

// The first day of the calendar week (Saturday to Friday) or month that holds
// the date. Comparing these rather than weekdays or days of the month alone
// keeps two weeks or months apart when no trading day lies between them.
GDate PeriodStart(GDate date, int kind) {
    // Any kind other than kWeekly is treated as monthly.
    if (kind != FuturesSeries::kWeekly) {
        return date.FirstOfMonth();
    }
    // Steps back by the weekday index to day 0 of the week, so every date of one week maps to the
    // same start date; an index of 3 moves the date back three days.
    date.AddDays(-date.DayOfWeek());
    return date;
}

PriceRecord PeriodBar(const FuturesDailyRecord& first, const FuturesDailyRecord& last, float open, float high,
                      float low, float volume, int kind) {
    // A weekly bar carries the date of its first trading day rather than the week's start; a
    // monthly bar carries the first of the last day's month.
    GDate date = kind == FuturesSeries::kWeekly ? first.GetDate() : last.GetDate().FirstOfMonth();
    int year = 0;
    int month = 0;
    int day = 0;
    date.GetYMD(year, month, day);
    PriceRecord bar;
    bar.Reset();
    bar.SetField(PriceField::kTradeOpen, open);
    bar.SetField(PriceField::kTradeHigh, high);
    bar.SetField(PriceField::kTradeLow, low);
    // The close comes from the period's last day, while the open passed in is the first day's
    // open.
    bar.SetField(PriceField::kTradeClose, last.close);
    bar.SetDateTime(year, month, day, 0, 0, 0);
    // The summed volume goes through a scratch daily record so that the bar gets the same
    // TruncatedVolume conversion as a single day's volume.
    FuturesDailyRecord sum;
    sum.volume = volume;
    bar.SetVolume(sum.TruncatedVolume());
    bar.SetInterestCount(0);
    return bar;
}

}  // namespace

std::vector<FuturesDailyRecord> FuturesSeries::OverlayContracts(
    std::span<const std::vector<FuturesDailyRecord>> contracts, GDate startDate, std::size_t maxSlots) {
    // Keying by day number keeps one record per day and makes the later walk come out in ascending
    // date order.
    std::map<int, FuturesDailyRecord> days;  // by day number
    bool started = false;
    for (const std::vector<FuturesDailyRecord>& records : contracts) {
        for (const FuturesDailyRecord& record : records) {
            if (record.IsEmpty() || record.GetDate() < startDate) {
                continue;
            }
            const int day = record.GetDate().GetDayNumber();
            // try_emplace keeps the record of the first contract that has the day, and with it
            // that contract's prices; later contracts only add their volume and open interest.
            const auto [slot, added] = days.try_emplace(day, record);
            if (!added) {
                slot->second.volume += record.volume;
                slot->second.openInterest += record.openInterest;
            }
        }
        // Later contracts add nothing before the first day of the series.
        if (!started && !days.empty()) {
            started = true;
            // From here on startDate is the earliest collected day, so a later contract's days
            // before it are skipped; if the first contract with records starts on 5 March, later
            // contracts add nothing before 5 March.
            startDate = days.begin()->second.GetDate();
        }
    }
    std::vector<FuturesDailyRecord> sequence;
    sequence.reserve(std::min(days.size(), maxSlots));
    for (const auto& [day, record] : days) {
        // Only the earliest maxSlots days are kept, and a maxSlots of 0 gives an empty sequence.
        if (sequence.size() == maxSlots) {
            break;
        }
        sequence.push_back(record);
    }
    return sequence;
}

std::vector<PriceRecord> FuturesSeries::GroupPeriods(std::span<const FuturesDailyRecord> days, int kind) {
    std::vector<PriceRecord> bars;
    if (days.empty()) {
        return bars;
    }
    // These hold the running period: the index of its first day, that day's open, the running high
    // and low, and the summed volume.
    std::size_t first = 0;
    float open = days[0].open;
    float high = days[0].high;
    float low = days[0].low;
    float volume = 0.0f;
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (i > 0) {
            // A bar is closed when two consecutive days fall in different periods; a Friday
            // followed by the next Monday closes the week.
            if (PeriodStart(days[i].GetDate(), kind) != PeriodStart(days[i - 1].GetDate(), kind)) {
                bars.push_back(PeriodBar(days[first], days[i - 1], open, high, low, volume, kind));
                first = i;
                open = days[i].open;
                high = days[i].high;
                low = days[i].low;
                volume = 0.0f;
            }
        }
        // On the first day of a period these compare the day with itself, which is harmless.
        high = std::max(high, days[i].high);
        low = std::min(low, days[i].low);
        volume += days[i].volume;
    }
    // The last period is always flushed, so any non-empty input gives at least one bar.
    bars.push_back(PeriodBar(days[first], days.back(), open, high, low, volume, kind));
    return bars;
}

void FuturesSeries::BuildPeriodSeries(TRAPI::BaseData& data, int kind, int yearsBack, const GDate& endDate) {
    const int interval = kind == kWeekly ? TRAPI::BaseData::WEEKLY : TRAPI::BaseData::MONTHLY;
    data.SetSeriesState(interval, TRAPI::BaseData::kStateReceiving, kEpoch);

    // The root is the text before the first digit, and the delivery year is read by atoi from that
    // digit on; "+BP2009Z" gives root "+BP" and year 2009, because atoi stops at the 'Z'.
    const std::string service = m_history.Services().BrokerToService(data.GetSymbol(), false);
    const std::size_t digit = service.find_first_of("0123456789");
    // A symbol without digits returns here and leaves the series in the receiving state.
    if (digit == std::string::npos) {
        return;
    }
    const std::string root = service.substr(0, digit);
    const int deliveryYear = std::atoi(service.c_str() + digit);

    int endYear = 0;
    int endMonth = 0;
    int endDay = 0;
    endDate.GetYMD(endYear, endMonth, endDay);
    GDate end;
    // Start and end keep endDate's month and day but take the delivery year; with endDate 15 June,
    // delivery year 2009 and yearsBack 2, the range runs from 15 June 2007 to 15 June 2009.
    end.SetYMD(deliveryYear, endMonth, endDay);
    GDate start;
    start.SetYMD(deliveryYear - yearsBack, endMonth, endDay);

    // Candidates year by year, January to December, up to January of the year after.
    std::vector<std::vector<FuturesDailyRecord>> contracts;
    for (int year = deliveryYear - yearsBack; year <= deliveryYear + 1; ++year) {
        for (int month = 1; month <= 12; ++month) {
            if (year == deliveryYear + 1 && month > 1) {
                break;
            }
            // The first contract with records must deliver by January of the charted year.
            if (contracts.empty() && year == deliveryYear && month > 1) {
                // Returns without marking the series complete.
                return;
            }
            std::vector<FuturesDailyRecord> records;
            // A file that cannot be read is skipped, and the next month is tried.
            if (m_history.ReadContractFile(records, root + ContractKey(year, month))) {
                contracts.push_back(std::move(records));
            }
        }
    }
    if (contracts.empty()) {
        return;
    }
    // The slot count is the difference end - start (0 if negative) plus kExtraSlots; 730 days
    // gives 840 slots.
    const std::size_t slots = static_cast<std::size_t>(std::max(0, end - start) + kExtraSlots);
    for (const PriceRecord& bar : GroupPeriods(OverlayContracts(contracts, start, slots), kind)) {
        data.AddBar(interval, bar);
    }
    data.SetSeriesState(interval, TRAPI::BaseData::kStateComplete, kEpoch);
}

}  // namespace marketdata
