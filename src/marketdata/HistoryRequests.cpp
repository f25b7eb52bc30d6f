/*
 * Schedules and issues history requests for data sets and sends the data-service logon.
 * ScheduleHistoryRequest chooses a job pool by interval, and the job loads the cache and works out
 * a start date. The job then tries the trading services' own RequestHistory and otherwise falls
 * back to a daily request through the client. Each path registers the drawn interval as waiting on
 * a base series. A request that is not built or not sent is reported as a failure, which ends the
 * receiving state.
 */
#include "marketdata/HistoryRequests.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "foundation/DebugTrace.h"
#include "marketdata/BaseData.h"
#include "marketdata/Epoch.h"
#include "marketdata/QMDRespondWorker.h"
#include "marketdata/QmdClient.h"
#include "marketdata/QmdRecords.h"
#include "marketdata/TradingDataServices.h"

namespace marketdata {
namespace {

using TRAPI::BaseData;

// Half a second in days: the day count is rounded to the nearest second first.
constexpr double kHalfSecond = 5.787037037037037e-06;

bool IsIntraday(int interval) {
    switch (interval) {
        case BaseData::MINUTE_1:
        case BaseData::MINUTE_5:
        case BaseData::MINUTE_10:
        case BaseData::MINUTE_15:
        case BaseData::MINUTE_30:
        case BaseData::MINUTE_60:
            return true;
        default:
            return false;
    }
}

bool IsDailyOrLonger(int interval) {
    return interval == BaseData::DAILY || interval == BaseData::WEEKLY || interval == BaseData::MONTHLY;
}

// A stored first-data year of two digits: below 70 this century, else the last.
int FullYear(int year) {
    // A year of 5 gives 2005, 85 gives 1985, and 2003 stays as it is.
    if (year < 70) {
        return 2000 + year;
    }
    if (year < 100) {
        return 1900 + year;
    }
    return year;
}

}  // namespace

HistoryRequests::HistoryRequests(QmdClient& client, TradingDataServices& services, JobScheduler dailyPool,
                                 JobScheduler intradayPool)
    : m_client(client),
      m_services(services),
      m_dailyPool(std::move(dailyPool)),
      m_intradayPool(std::move(intradayPool)) {}

bool HistoryRequests::ScheduleHistoryRequest(std::shared_ptr<BaseData> set, int baseInterval,
                                             int drawnInterval) {
    JobScheduler* pool = nullptr;
    // With currency pairs every interval goes to the daily pool; otherwise ticks and
    // daily-or-longer intervals go there, minute intervals go to the intraday pool, and anything
    // else schedules nothing and returns false.
    if (m_client.Trading().Traits().currencyPairs || baseInterval == BaseData::TICKS ||
        IsDailyOrLonger(baseInterval)) {
        pool = &m_dailyPool;
    } else if (IsIntraday(baseInterval)) {
        pool = &m_intradayPool;
    } else {
        return false;
    }
    // The job owns its share of the set: the GUI may release the set meanwhile.
    (*pool)([this, set = std::move(set), baseInterval, drawnInterval] {
        HistoryRequestJob(set, baseInterval, drawnInterval);
    });
    return true;
}

bool HistoryRequests::HistoryRequestJob(const std::shared_ptr<BaseData>& set, int baseInterval,
                                        int drawnInterval) {
    // The cache is read first so that StartDate can begin from the last cached bar.
    set->ReadCache(baseInterval);
    const plat::OleDate start = StartDate(*set, baseInterval);
    // When the services take the request, the drawn series waits on the base interval itself.
    if (m_services.RequestHistory(set, baseInterval, start)) {
        set->AddWaitingSeries(drawnInterval, baseInterval);
        return false;
    }
    // Minute intervals wait on the 1-minute series, and daily-or-longer intervals are requested as
    // daily and wait on it; ticks refused by the services get no waiting series. Every path
    // returns false.
    if (IsIntraday(baseInterval)) {
        set->AddWaitingSeries(drawnInterval, BaseData::MINUTE_1);
    } else if (IsDailyOrLonger(baseInterval)) {
        RequestDailyHistory(set, start);
        set->AddWaitingSeries(drawnInterval, BaseData::DAILY);
    }
    return false;
}

// The start comes from the last bar, else from the symbol spec's start date, else from the epoch.
plat::OleDate HistoryRequests::StartDate(const BaseData& set, int baseInterval) {
    PriceRecord last;
    plat::OleDate start;
    SymbolSpec symbolSpec;
    if (set.GetLastBar(baseInterval, last)) {
        start = plat::OleDate(last.GetDate());
    } else if (set.GetSymbolSpec(symbolSpec)) {
        start = plat::OleDate(FullYear(symbolSpec.startDate[0]), symbolSpec.startDate[1],
                              symbolSpec.startDate[2]);
    } else {
        DebugTrace("Symbol [ %s ]: Missing start time - Using 1970-01-01\n", set.GetSymbol().c_str());
        return kEpoch;
    }
    if (!start.IsValid()) {
        DebugTrace("Symbol [%s]: Invalid start time - Using 1970-01-01\n", set.GetSymbol().c_str());
        return kEpoch;
    }
    return start;
}

std::int32_t HistoryRequests::DaysSince(const plat::OleDate& start, const plat::OleDate& now) {
    const double difference = (now - start).Raw();
    // Adds half a second toward the sign of the difference and then truncates, which rounds to the
    // nearest second before cutting to whole days; 2.99999 days gives 3, and 1.4 gives 1.
    const double days = std::trunc(difference + std::copysign(kHalfSecond, difference));
    // A day count beyond any OLE date range only comes from a broken clock.
    return static_cast<std::int32_t>(std::clamp(days, double{kMinimumDays}, 1e7));
}

void HistoryRequests::RequestDailyHistory(const std::shared_ptr<BaseData>& set, const plat::OleDate& start) {
    // The series is set to receiving before the request, so a failure report below can end that
    // state.
    set->SetSeriesState(BaseData::DAILY, BaseData::kStateReceiving, start);
    const bool pairs = m_client.Trading().Traits().currencyPairs;
    // Currency pairs go out in wire form.
    const std::string symbol = pairs ? BaseData::WireSymbol(set->GetSymbol()) : set->GetSymbol();
    std::optional<QMDRequest> request;
    // Replies to an empty symbol would name no set, so the series would never complete.
    if (!symbol.empty() && pairs) {
        request = MakeForexDailyHistoryRequest(symbol, start.GetYear(), start.GetMonth(), start.GetDay(),
                                               start.GetHour(), start.GetMinute());
    } else if (!symbol.empty()) {
        const plat::OleDate now = m_client.GetServerTime();
        // A set without daily bars asks for all the history there is.
        const std::int32_t days = set->GetBarCount(BaseData::DAILY) == 0 ? -1 : DaysSince(start, now);
        request = MakeDailyHistoryRequest(symbol, now.GetYear(), now.GetMonth(), now.GetDay(), days);
    }
    // Unsent, the request brings no reply that could end the receiving state.
    if (!request) {
        DebugTrace("Symbol [%s]: empty or too long for a history request\n", symbol.c_str());
        // When no request could be built, the set is reported as not found.
        ReportHistoryFailure(*set, BaseData::DAILY, static_cast<std::int32_t>(QMDStatus::NotFound));
    } else if (!m_client.PostQMDRequest(*request)) {
        DebugTrace("Symbol [%s]: history request not sent\n", symbol.c_str());
        // When the client did not take the request, it is reported as unanswered.
        ReportHistoryFailure(*set, BaseData::DAILY, kHistoryUnanswered);
    }
}

bool SendQMDLogon(QmdClient& client, int hostMode, HWND replyWindow, std::string_view userName,
                  std::string_view password) {
    TradingInterface& trading = client.Trading();
    const std::optional<QMDRequest> request =
        MakeLogonRequest(trading.GetMarket(), userName, password, PackedProgramVersion(), replyWindow);
    // A request that cannot be built returns false and leaves the online status and host mode
    // untouched.
    if (!request) {
        DebugTrace("Logon not sent: the user name is too long\n");
        return false;
    }
    // The status and host mode are set before posting, so they stay set even if posting fails.
    trading.RecordOnlineStatus(101);
    client.SetHostMode(hostMode);
    return client.PostQMDRequest(*request);
}

}  // namespace marketdata
