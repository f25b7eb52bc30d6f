#include "render/PeriodMarks.h"

#include <cmath>

#include "trading/TradingApi.h"

namespace render {

std::vector<PeriodMark> CollectPeriodMarks(int lastBar, const BarDateAt& dateAt, const BarBuilderMaker& make,
                                           bool overnight) {
    std::vector<PeriodMark> marks;
    int k = lastBar;
    if (k < 0) {
        return marks;
    }
    const plat::OleDate newest = dateAt(k);
    if (!newest.IsValid()) {
        return marks;
    }
    const std::unique_ptr<TimeBarBuilder> builder = make(k, newest);
    if (!builder) {
        return marks;
    }
    // The last drawn bar is only compared, so that a count-based builder
    // starts its count there.
    if (k > 0 && builder->IsPeriodStart(newest, dateAt(k - 1))) {
        builder->Advance();
    }
    const plat::OleDateSpan day(overnight ? 1.0 : 0.0);
    for (k = lastBar - 1; k > 0; --k) {
        const plat::OleDate thisDate = dateAt(k);
        const plat::OleDate previous = dateAt(k - 1);
        if (!thisDate.IsValid() || !previous.IsValid()) {
            break;
        }
        const plat::OleDate a = thisDate + day;
        const plat::OleDate b = previous + day;
        PeriodMark mark;
        mark.bar = k;
        mark.start = builder->IsPeriodStart(a, b);
        mark.change = builder->IsNaturalPeriodStart(a, b);
        if (!mark.start && !mark.change) {
            continue;
        }
        if (mark.start) {
            mark.shortLabel = builder->FormatTimeLabel(a);
        }
        if (mark.change) {
            mark.longLabel = builder->FormatDateLabel(a);
        }
        // Only a start moves the builder on: a change of date alone would
        // restart a bar count or step a time boundary past a bar it has
        // not reached yet.
        if (mark.start) {
            builder->Advance();
        }
        marks.push_back(std::move(mark));
    }
    return marks;
}

bool IsOvernightSession(TRAPI::TradingApi& api, const std::string& symbol) {
    plat::OleDate start(0.0);
    plat::OleDate end(0.0);
    api.GetSessionTimes(start, end, symbol);
    const auto timeOfDay = [](const plat::OleDate& date) {
        return std::fabs(date.Raw() - std::trunc(date.Raw()));
    };
    return start.IsValid() && end.IsValid() && timeOfDay(start) > timeOfDay(end);
}

}  // namespace render
