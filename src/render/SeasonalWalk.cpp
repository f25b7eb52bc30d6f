#include "render/SeasonalWalk.h"

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"

namespace render {

GDate GDateOf(const plat::OleDate& date) {
    GDate day;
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

}  // namespace render
