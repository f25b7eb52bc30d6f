/*
 * Derives a commitments index from weekly reports keyed by date and lays it over bars by matching
 * each bar's calendar day. Column 0 averages the net commercial positions of the reports in a day
 * window. Column 1 averages column 0 over bars, and crossings of the two are marked. Rows are
 * reassigned on every call.
 */
#include "indicators/kernels/CommitmentsIndex.h"

#include <cstdint>

#include "platform/OleDate.h"

namespace indicators {

namespace {

GDate CalendarDay(const PriceRecord& bar) {
    const plat::OleDate date(bar.GetDate());
    GDate day;
    day.SetYMD(date.GetYear(), date.GetMonth(), date.GetDay());
    return day;
}

}  // namespace

float NetCommercial(const DataRecCOT& report, bool includeOptions) {
    const DataRecCOT::Positions& group = report.Group(includeOptions);
    // In 64 bits: the difference of two stored counts may not fit 32.
    return static_cast<float>(static_cast<std::int64_t>(group.commercialLong) - group.commercialShort);
}

void CommitmentsIndex(Bars bars, std::vector<IndicatorRows2>& rows, const CotReports& reports,
                      bool includeOptions, int period1, int period2, SignalCell cell, Signals signals) {
    const std::size_t count = bars.size();
    rows.assign(count, IndicatorRows2{});
    if (count == 0) {
        return;
    }
    const auto p1 = static_cast<std::size_t>(AtLeastOne(period1));
    const auto p2 = static_cast<std::size_t>(AtLeastOne(period2));

    // lower_bound finds the first report on or after bar 0's day. Rows 0 to period1 keep its
    // value, since the loop below starts at period1 + 1.
    const auto firstReport = reports.lower_bound(CalendarDay(bars[0]));
    const float opening =
        firstReport == reports.end() ? 0.0f : NetCommercial(firstReport->second, includeOptions);
    std::vector<float> line1(count, opening);
    for (std::size_t i = p1 + 1; i < count; ++i) {
        const GDate last = CalendarDay(bars[i]);
        float sum = 0.0f;
        int reportCount = 0;
        // For period1 = 3 and i = 5, this takes the reports dated from bar 3's day through bar 5's
        // day inclusive; an empty range averages to 0.
        for (auto it = reports.lower_bound(CalendarDay(bars[i - p1 + 1]));
             it != reports.end() && it->first <= last; ++it) {
            sum += NetCommercial(it->second, includeOptions);
            ++reportCount;
        }
        line1[i] = sum / static_cast<float>(reportCount == 0 ? 1 : reportCount);
    }

    // Column 1 starts from column 0 of bar 0. From row period2 + 1 it becomes a plain mean of
    // period2 values of column 0.
    std::vector<float> line2(count, line1[0]);
    for (std::size_t i = p2 + 1; i < count; ++i) {
        float sum = 0.0f;
        for (std::size_t k = i - p2 + 1; k <= i; ++k) {
            sum += line1[k];
        }
        line2[i] = sum / static_cast<float>(p2);
    }

    for (std::size_t i = 0; i < count; ++i) {
        rows[i] = {line1[i], line2[i]};
        Signal signal = Signal::kNone;
        if (i > 0 && line2[i - 1] <= line1[i - 1] && line2[i] > line1[i]) {
            signal = Signal::kBuy;
        } else if (i > 0 && line2[i - 1] >= line1[i - 1] && line2[i] < line1[i]) {
            signal = Signal::kSell;
        }
        MarkSignal(signals, i, SignalBit::kCot, cell, signal);
    }
}

}  // namespace indicators
