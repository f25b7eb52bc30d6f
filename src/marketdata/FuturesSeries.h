#pragma once

#include <span>
#include <vector>

#include "foundation/GDate.h"
#include "marketdata/FuturesFiles.h"
#include "marketdata/PriceRecord.h"

namespace TRAPI {
class BaseData;
}

namespace marketdata {

class FuturesHistory;

// Weekly and monthly series of a futures contract, built from the contract
// files of its root: the contracts delivering in the years up to the
// charted one are laid over each other day by day (prices of the contract
// that delivers first, volumes and open interest summed), and the days are
// grouped into weeks or months.
class FuturesSeries {
public:
    static constexpr int kWeekly = 1;
    static constexpr int kMonthly = 2;
    // The day slots of a build beyond the days between start and end.
    static constexpr int kExtraSlots = 110;

    explicit FuturesSeries(FuturesHistory& history) : m_history(history) {}

    // Adds the weekly (kind 1) or monthly (kind 2) bars of the data set's
    // contract, read from the contracts from January of its delivery year
    // less yearsBack to January of the year after. The series ends complete
    // (state 4) only when some contract had records.
    void BuildPeriodSeries(TRAPI::BaseData& data, int kind, int yearsBack, const GDate& endDate);

    // The continuous daily sequence of the contracts, each in file order, in
    // delivery order: one record per day in date order, days before the
    // start date left out, at most maxSlots days. A day traded by several
    // contracts keeps the first contract's prices and sums every
    // contract's volume and open interest, each counted once.
    static std::vector<FuturesDailyRecord> OverlayContracts(
        std::span<const std::vector<FuturesDailyRecord>> contracts, GDate startDate, std::size_t maxSlots);
    // The bars of the days grouped by calendar week (Saturday to Friday) or
    // month, dated at 00:00 of the week's first trading day or the month's
    // first day.
    static std::vector<PriceRecord> GroupPeriods(std::span<const FuturesDailyRecord> days, int kind);

private:
    FuturesHistory& m_history;
};

}  // namespace marketdata
