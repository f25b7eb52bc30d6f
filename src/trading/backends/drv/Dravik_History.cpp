/*
 * Queues history requests and sends them to the broker library one at a time, then feeds the bars
 * that come back into the symbol's price series. RequestHistory appends under m_historyLock and
 * posts RWM_DRV_NEXT_HISTORY_REQ. startNextHistoryRequest sends the queue head while logged in,
 * marks it in flight with a deadline, and schedules a check task. updateBackfill and
 * updateHistBackfill both go through AddBars, which takes an answer only when it names the head's
 * symbol and arrives in time. A request that cannot be sent or gets no answer is dropped, and its
 * series is marked failed.
 */
#include <cstdio>

#include "foundation/DebugTrace.h"
#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/PriceRecord.h"
#include "trading/backends/drv/Dravik.h"

namespace TRAPI::DRV {

namespace {

// The single date passed with every series-state change made here.
const plat::OleDate kSeriesStateDate(plat::OleDate::kUnixEpoch);

// yyyymmdd; empty for an invalid date.
std::string DateText(const plat::OleDate& date) {
    if (!date.IsValid()) {
        return std::string();
    }
    // Sixteen bytes hold the eight zero-padded digits and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.GetYear(), date.GetMonth(), date.GetDay());
    return text;
}

const char* PeriodKind(int minutes) {
    switch (minutes) {
        case BaseData::DAILY:
            return "DAILY";
        case BaseData::WEEKLY:
            return "WEEKLY";
        case BaseData::MONTHLY:
            return "MONTHLY";
        default:
            // Any other interval gets null, which makes SendHistoryRequest refuse the request.
            return nullptr;
    }
}

// These minute sizes go to the intraday backfill call, which takes a number of days
// (kIntradayHistoryDays) instead of a date range.
bool IsIntraday(int minutes) {
    switch (minutes) {
        case 1:
        case 5:
        case 10:
        case 15:
        case 30:
        case 60:
            return true;
        default:
            return false;
    }
}

// The date of a bar: days since 1970-01-01 and seconds into the day.
plat::OleDate BarDate(std::int32_t days, std::int32_t seconds) {
    // Seconds become a fraction of a day. For example, days 10 and seconds 43200 give the epoch
    // plus 10.5 days.
    return plat::OleDate(plat::OleDate::kUnixEpoch + days + seconds / 86400.0);
}

double Open(const TAPIBar& bar) {
    return bar.open;
}
double Open(const TAPIHistBar& bar) {
    return bar.open;
}
plat::OleDate DateOf(const TAPIBar& bar) {
    return BarDate(bar.date, bar.time);
}
// Historical bars carry no time of day, so their date falls at midnight.
plat::OleDate DateOf(const TAPIHistBar& bar) {
    return BarDate(bar.date, 0);
}
std::int64_t VolumeOf(const TAPIBar& bar) {
    return bar.volume;
}
std::int64_t VolumeOf(const TAPIHistBar& bar) {
    return bar.volume;
}

}  // namespace

bool Dravik::RequestHistory(const std::shared_ptr<BaseData>& set, int baseInterval,
                            const plat::OleDate& start) {
    {
        Guard historyGuard(m_historyLock);
        // A null set queues an empty symbol. That request is then dropped unsent, and no series is
        // marked for it.
        m_historyQueue.push_back({set ? set->GetSymbol() : std::string(), baseInterval, start});
    }
    PostToMainWindow(RWM_DRV_NEXT_HISTORY_REQ);
    return true;
}

bool Dravik::SendHistoryRequest(const HistoryRequest& request, std::string& report) {
    report = "Starting new request for " + request.symbol + " with timeframe ";
    if (IsIntraday(request.minutes)) {
        // The library answers 0 when it accepts the request. The request's minutes serve as the
        // bar size.
        const bool sent = m_drv.DRVRequestBackfill(m_sessionHandle, m_subscriberId, request.symbol.c_str(),
                                                   kIntradayHistoryDays, request.minutes) == 0;
        report += std::to_string(request.minutes) + "-minute.";
        return sent;
    }
    const char* period = PeriodKind(request.minutes);
    if (!period) {
        return false;
    }
    const std::string startText = DateText(request.start);
    const std::string endText = DateText(GetServerTime());
    const bool sent = m_drv.DRVRequestHistBackfill(m_sessionHandle, m_subscriberId, request.symbol.c_str(),
                                                   startText.c_str(), endText.c_str(), period) == 0;
    report += request.minutes == BaseData::DAILY    ? "daily."
              : request.minutes == BaseData::WEEKLY ? "weekly."
                                                    : "monthly.";
    return sent;
}

void Dravik::startNextHistoryRequest() {
    std::vector<HistoryRequest> failed;
    {
        Guard historyGuard(m_historyLock);
        // While a request is in flight and its deadline has not passed, nothing new is sent.
        if (m_historyInFlight) {
            if (std::chrono::steady_clock::now() < m_historyDeadline) {
                return;
            }
            // The bars never came: give the request up so the queue moves on.
            m_historyInFlight = false;
            if (!m_historyQueue.empty()) {
                failed.push_back(m_historyQueue.front());
                m_historyQueue.pop_front();
                Report("Dravik::startNextHistoryRequest()",
                       "No answer to the request for " + failed.back().symbol + ": given up.");
            }
        }
        // The library takes requests only while logged in and would answer
        // nothing for one sent before; the log-in asks for the next again.
        if (!m_loggedOut && m_drv.DRVIsLoggedIn(m_sessionHandle) == 1) {
            while (!m_historyQueue.empty()) {
                const HistoryRequest request = m_historyQueue.front();
                std::string report;
                // A request that fails to send is popped and the loop tries the next one, so one
                // pass may drop several. A sent request stays at the head until it is answered or
                // given up.
                const bool sent = !request.symbol.empty() && SendHistoryRequest(request, report);
                Report("Dravik::startNextHistoryRequest()", report);
                if (sent) {
                    m_historyInFlight = true;
                    m_historyDeadline = std::chrono::steady_clock::now() + m_historyTimeout;
                    m_worker.addTask(std::make_shared<detail::DRVTaskHistoryCheck>(
                        this, m_historyTimeout + std::chrono::milliseconds(1)));
                    break;
                }
                failed.push_back(request);
                m_historyQueue.pop_front();
            }
        }
    }
    // A request given up ends its series as failed, so the chart stops waiting.
    for (const HistoryRequest& request : failed) {
        if (request.symbol.empty()) {
            continue;
        }
        if (const std::shared_ptr<BaseData> set = FindSymbolData(request.symbol, true)) {
            set->SetSeriesState(request.minutes, BaseData::kStateFailed, kSeriesStateDate);
        }
    }
}

bool Dravik::TakeHistoryAnswer(const std::string& symbol, int& minutes) {
    bool taken = false;
    {
        Guard historyGuard(m_historyLock);
        // An answer for a symbol other than the head's is ignored and posts nothing.
        if (m_historyQueue.empty() || m_historyQueue.front().symbol != symbol) {
            return false;
        }
        // An answer after the time-out is too late however soon the check
        // runs: the next request step gives it up, so a request either
        // completes in time or fails, never both.
        if (!m_historyInFlight || std::chrono::steady_clock::now() < m_historyDeadline) {
            minutes = m_historyQueue.front().minutes;
            m_historyQueue.pop_front();
            m_historyInFlight = false;
            taken = true;
        }
    }
    // The next step is posted even for a late answer that was not taken, so that step gives the
    // request up.
    PostToMainWindow(RWM_DRV_NEXT_HISTORY_REQ);
    return taken;
}

template <class Bar>
void Dravik::AddBars(const std::string& symbol, int count, const Bar* bars, bool intraday) {
    int minutes = 0;
    if (!TakeHistoryAnswer(symbol, minutes)) {
        return;
    }
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
    if (!set) {
        return;
    }
    // Bars are added under the interval taken from the queue head, between the receiving and
    // complete states.
    set->SetSeriesState(minutes, BaseData::kStateReceiving, kSeriesStateDate);
    PriceRecord record;
    for (int i = 0; i < count; ++i) {
        const Bar& bar = bars[i];
        const plat::OleDate date = DateOf(bar);
        // A bar whose date is out of range has no place in the series.
        if (!date.IsValid()) {
            continue;
        }
        record.SetField(PriceField::kTradeOpen, Open(bar));
        record.SetField(PriceField::kTradeHigh, bar.high);
        record.SetField(PriceField::kTradeLow, bar.low);
        record.SetField(PriceField::kTradeClose, bar.close);
        record.SetDate(date.Raw());
        record.SetVolume(VolumeOf(bar));
        // The bar records set no open interest, so it is stored as zero.
        record.SetInterestCount(0);
        set->AddBar(minutes, record);
        DebugTrace(intraday ? "**updateBackfill: ADD DRV DATA: (%s) %.2f, %.2f, %.2f, %.2f\n"
                            : "**updateHistBackfill: ADD DRV DATA: (%s) %.2f, %.2f, %.2f, %.2f\n",
                   date.Format("%c").c_str(), bar.open, bar.high, bar.low, bar.close);
    }
    set->SetSeriesState(minutes, BaseData::kStateComplete, kSeriesStateDate);
}

void Dravik::updateBackfill(const std::string& symbol, int count, const TAPIBar* bars) {
    AddBars(symbol, count, bars, true);
}

void Dravik::updateHistBackfill(const std::string& symbol, int count, const TAPIHistBar* bars) {
    AddBars(symbol, count, bars, false);
}

void Dravik::SetHistoryTimeout(std::chrono::milliseconds timeout) {
    Guard historyGuard(m_historyLock);
    m_historyTimeout = timeout;
}

std::size_t Dravik::GetQueuedHistoryCount() {
    Guard historyGuard(m_historyLock);
    return m_historyQueue.size();
}

bool Dravik::IsHistoryInFlight() {
    Guard historyGuard(m_historyLock);
    return m_historyInFlight;
}

}  // namespace TRAPI::DRV
