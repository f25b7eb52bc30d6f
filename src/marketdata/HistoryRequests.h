#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/Message.h"
#include "platform/OleDate.h"

namespace TRAPI {
class BaseData;
}

namespace marketdata {

class QmdClient;
class TradingDataServices;

// Runs a job on one of the trading interface's worker pools; a pool runs its
// jobs in the order they were scheduled.
using JobScheduler = std::function<void(std::function<void()>)>;

// The history requests of new chart series. A series' job reads its cache
// file, works out from which date history is needed and lets the broker
// back-end fetch it or asks the data service for daily history; intraday
// series never ask the data service and wait for the 1-minute series the
// brokers fill. Its replies are applied by QMDRespondWorker.
class HistoryRequests {
public:
    // The minimum number of days a DAILYHISTORY request asks for.
    static constexpr std::int32_t kMinimumDays = 20;

    // Client, services and both pools must outlive this object, and the pools
    // must run or drop their jobs before it goes.
    HistoryRequests(QmdClient& client, TradingDataServices& services, JobScheduler dailyPool,
                    JobScheduler intradayPool);

    // Schedules the series' job: in the forex market always on the daily
    // pool; otherwise daily, weekly, monthly and tick series on the daily
    // pool, 1 to 60 minutes on the intraday pool. False, scheduling nothing,
    // for any other base interval.
    bool ScheduleHistoryRequest(std::shared_ptr<TRAPI::BaseData> set, int baseInterval, int drawnInterval);
    // The job itself; always false.
    bool HistoryRequestJob(const std::shared_ptr<TRAPI::BaseData>& set, int baseInterval, int drawnInterval);

    // Where the series' history starts: its last bar's date, else the first
    // data date of the symbol's specification, else 1970-01-01.
    static plat::OleDate StartDate(const TRAPI::BaseData& set, int baseInterval);
    // The days a DAILYHISTORY request asks for: from start to now, rounded
    // to the nearest second and cut to whole days, at least kMinimumDays.
    static std::int32_t DaysSince(const plat::OleDate& start, const plat::OleDate& now);

private:
    void RequestDailyHistory(const std::shared_ptr<TRAPI::BaseData>& set, const plat::OleDate& start);

    QmdClient& m_client;
    TradingDataServices& m_services;
    JobScheduler m_dailyPool;
    JobScheduler m_intradayPool;
};

// Posts the LOGON request of the connection profile's user (the whole
// password's MD5 digest travels, never the password) with the market's
// product code and the program's version, after recording online status 101
// (connecting) and the host mode. False, posting nothing, when the user name
// does not fit its field; otherwise whether the request reached the writer.
bool SendQMDLogon(QmdClient& client, int hostMode, HWND replyWindow, std::string_view userName,
                  std::string_view password);

}  // namespace marketdata
