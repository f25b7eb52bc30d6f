/*
 * Finds where the date walk of the date-placed panes begins and the bar of the contract's
 * expiration, converting between chart, series and GDate dates.
 */
#include "render/SeasonalWalk.h"

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "trading/TradingApi.h"

namespace render {

GDate GDateOf(const plat::OleDate& date) {
    GDate day;
    // Only year, month and day are copied; the time of day is dropped.
    day.SetYMD(date.GetYear(), date.GetMonth(), date.GetDay());
    return day;
}

std::optional<DateWalkStart> FirstVisibleBar(CChart& chart, TRAPI::DrawnData& series, int left) {
    const plat::OleDate first = series.GetFirstDate();
    if (!first.IsValid()) {
        return std::nullopt;
    }
    plat::OleDate date = chart.XToBar(left);
    DateWalkStart start;
    // A left edge on or before the series' first date starts the walk at bar 0, at the first
    // date's x.
    if (date.IsValid() && first < date) {
        start.bar = series.GetBarIndex(date);
    } else {
        date = first;
        start.bar = 0;
    }
    start.x = chart.TimeToX(date);
    start.date = GDateOf(date);
    return start;
}

std::optional<int> ExpirationBar(CChart& chart, TRAPI::TradingApi* api, TRAPI::DrawnData& series) {
    if (api == nullptr) {
        return std::nullopt;
    }
    const plat::OleDate date = api->GetExpirationDate(chart.GetSymbol());
    if (!date.IsValid() || date.Raw() <= 0.0) {
        return std::nullopt;
    }
    return series.GetBarIndex(date);
}

}  // namespace render
