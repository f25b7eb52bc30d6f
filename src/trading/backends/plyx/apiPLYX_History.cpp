/*
 * Loads a symbol's price history from the broker runtime into its BaseData set. RequestHistory
 * caps the bar count by the history size setting and by the span from the start date to the server
 * time. It then pages backward with GetPriceHistory, each page ending at the oldest bar the
 * previous page gave. AddHistoryBars turns each runtime bar into a price record with bid, ask and
 * midpoint fields. After paging, the cache is written, the series is marked complete, and the
 * newest bars that formed meanwhile are added.
 */
#include "trading/backends/plyx/apiPLYX.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/PriceRecord.h"
#include "trading/TradingSettings.h"

namespace TRAPI::PLYX {

namespace {

// The runtime's page size.
constexpr std::int32_t kMaxBarsPerCall = 300;
// Bars asked for after the paging, to take those that formed meanwhile.
constexpr std::int32_t kNewestBars = 5;
// Daily and longer requests ask for at least this many bars.
constexpr int kMinLongBars = 5000;

const plat::OleDate kSeriesStateDate{1970, 1, 1};

// The bar limit of an interval for a history size of n bars: short bars are
// cut to a whole number of days' worth once n grows large.
long long BarLimit(int interval, long long n) {
    // For example, a five-minute history size of 12000 gives 2400 bars while 8000 stays 8000.
    // Daily and longer bars never go below 5000.
    switch (interval) {
        case BaseData::MINUTE_5:
            return n > 10000 ? n / 5 : n;
        case BaseData::MINUTE_15:
            return n > 30000 ? n / 15 : n;
        case BaseData::MINUTE_30:
            return n > 60000 ? n / 30 : n;
        case BaseData::MINUTE_60:
            return n > 100000 ? n / 60 : n;
        case BaseData::DAILY:
        case BaseData::WEEKLY:
        case BaseData::MONTHLY:
            return std::max<long long>(n, kMinLongBars);
        default:
            return n;
    }
}

// The whole minutes from start to end, the span first rounded to the
// nearest second.
long long WholeMinutes(const plat::OleDate& start, const plat::OleDate& end) {
    // The span is in days, so multiplying by 86400 gives seconds: half a day is 43200 seconds, or
    // 720 minutes. Any partial minute is cut off.
    const double seconds = std::round((end.Raw() - start.Raw()) * 86400.0);
    return static_cast<long long>(seconds / 60.0);
}

}  // namespace

// Daily and any unlisted value fall to the default daily code.
std::string PlyxPeriodCode(int minutes) {
    switch (minutes) {
        case BaseData::TICKS:
            return "t1";
        case BaseData::MINUTE_1:
            return "m1";
        case BaseData::MINUTE_5:
            return "m5";
        case BaseData::MINUTE_15:
            return "m15";
        case BaseData::MINUTE_30:
            return "m30";
        case BaseData::MINUTE_60:
            return "H1";
        case BaseData::WEEKLY:
            return "W1";
        case BaseData::MONTHLY:
            return "M1";
        default:
            return "D1";
    }
}

// Returns the largest unit that divides the length exactly, trying monthly first and five minutes
// last. A length no unit divides gets one-minute bars, and 0 or less gives 0.
int apiPLYX::GetRequestInterval(int minutes) const {
    if (minutes <= 0) {
        return 0;
    }
    for (const int unit : {BaseData::MONTHLY, BaseData::WEEKLY, BaseData::DAILY, BaseData::MINUTE_60,
                           BaseData::MINUTE_30, BaseData::MINUTE_15, BaseData::MINUTE_5}) {
        if (minutes % unit == 0) {
            return unit;
        }
    }
    return BaseData::MINUTE_1;
}

int apiPLYX::AddHistoryBars(PLYXRT::PlyxPriceHistory& history, BaseData& set, int interval,
                            plat::OleDate* oldest) {
    const std::int32_t count = history.GetCount();
    PriceRecord record;
    record.Reset();
    // Items are read from the last to the first. One record is reused, with its fields overwritten
    // for each bar.
    for (std::int32_t i = count; i >= 1; --i) {
        const PLYXRT::PlyxPriceBar bar = history.GetItem(i);
        const plat::OleDate date = bar.GetDate();
        plat::OleDate converted = date;
        ConvertBrokerTime(converted, false);
        record.SetDate(converted.Raw());
        record.SetField(PriceField::kBidOpen, bar.GetBidOpen());
        record.SetField(PriceField::kBidHigh, bar.GetBidHigh());
        record.SetField(PriceField::kBidLow, bar.GetBidLow());
        record.SetField(PriceField::kBidClose, bar.GetBidClose());
        record.SetField(PriceField::kAskOpen, bar.GetAskOpen());
        record.SetField(PriceField::kAskHigh, bar.GetAskHigh());
        record.SetField(PriceField::kAskLow, bar.GetAskLow());
        record.SetField(PriceField::kAskClose, bar.GetAskClose());
        // The trade fields are bid-ask midpoints: a bid of 1.1000 and an ask of 1.1002 give
        // 1.1001.
        record.SetField(PriceField::kTradeOpen, (bar.GetBidOpen() + bar.GetAskOpen()) / 2);
        record.SetField(PriceField::kTradeHigh, (bar.GetBidHigh() + bar.GetAskHigh()) / 2);
        record.SetField(PriceField::kTradeLow, (bar.GetBidLow() + bar.GetAskLow()) / 2);
        record.SetField(PriceField::kTradeClose, (bar.GetBidClose() + bar.GetAskClose()) / 2);
        set.AddBar(interval, record);
        // The oldest date is kept as the runtime gave it, before conversion, because it becomes
        // the end of the next page's request.
        if (oldest && date < *oldest) {
            *oldest = date;
        }
    }
    return count;
}

bool apiPLYX::RequestHistory(const std::shared_ptr<BaseData>& set, int baseInterval, const plat::OleDate& start) {
    if (!set) {
        return false;
    }
    plat::OleDate to = GetServerTime();

    std::int32_t historySize = GetHistoryRequestSize();
    // A saved setting may replace the size, and the result is stored back.
    kHistoryRequestSizeSetting.ReadOver(historySize);
    SetHistoryRequestSize(historySize);

    long long limit = BarLimit(baseInterval, historySize);
    const long long minutes = WholeMinutes(start, to);
    // The limit is also cut to the bars the span holds: 600 minutes at an interval of 60 allow at
    // most 10. With a zero interval the minutes themselves are the cap.
    limit = std::min(baseInterval != 0 ? minutes / baseInterval : minutes, limit);

    const std::string symbol = set->GetSymbol();
    const std::string period = PlyxPeriodCode(baseInterval);
    try {
        const std::shared_ptr<PLYXRT::PlyxDesk> desk = GetDesk();
        if (!desk) {
            throw plat::ComError("The trade desk is not there.");
        }
        long long total = 0;
        std::int32_t received = 0;
        do {
            // A start after the server time still asks for one bar.
            const auto count = static_cast<std::int32_t>(std::clamp<long long>(limit + 1, 1, kMaxBarsPerCall));
            const std::shared_ptr<PLYXRT::PlyxPriceHistory> history =
                desk->GetPriceHistory(symbol, period, plat::OleDate(0.0), to, count, true, true);
            received = history->GetCount();
            if (received > 0) {
                total += received;
                AddHistoryBars(*history, *set, baseInterval, &to);
            }
            set->SetSeriesState(baseInterval, BaseData::kStateReceiving, kSeriesStateDate);
        } while (received > 1 && total < limit);
        set->WriteCache(baseInterval);
        set->SetSeriesState(baseInterval, BaseData::kStateComplete, kSeriesStateDate);

        const std::shared_ptr<PLYXRT::PlyxPriceHistory> newest =
            desk->GetPriceHistory(symbol, period, plat::OleDate(0.0), plat::OleDate(0.0), kNewestBars, true, true);
        if (newest->GetCount() > 0) {
            AddHistoryBars(*newest, *set, baseInterval, nullptr);
            set->SetSeriesState(baseInterval, BaseData::kStateReceiving, kSeriesStateDate);
        }
        set->SetSeriesState(baseInterval, BaseData::kStateComplete, kSeriesStateDate);
    } catch (const plat::ComError&) {
        return false;
    }
    PostToMainWindow(RWM_REFRESH_AP);
    return true;
}

}  // namespace TRAPI::PLYX
