/*
 * Requests the broker's price history for a symbol and turns the broker's tick and bar answers
 * into the symbol's series. Intraday requests are rationed: at most kHistoryPlaces are active, the
 * rest wait in a queue, both guarded by m_historyLock. Each finished or refused request frees its
 * place through FinishHistoryRequest, which starts the next waiting one. Subscribing also opens a
 * one-minute live bar stream, marked by a start on kStreamMarkSecond, and a quote subscription,
 * unless the symbol already has them; the bars handler tells the stream from history by that mark.
 * Daily, weekly and monthly series come from history files read under m_historyFilesLock, with
 * daily bars asked of the broker only when the file gives nothing.
 */
#include <algorithm>
#include <cmath>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/FuturesHistory.h"
#include "marketdata/FuturesUpdates.h"
#include "marketdata/QmdRecords.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

namespace {

// Passed with every series state change in this file.
const plat::OleDate kEpoch{1970, 1, 1};

// The time cut to its whole minute.
plat::OleDate WholeMinute(const plat::OleDate& time) {
    // An invalid time is returned as it is rather than rebuilt from its parts.
    if (!time.IsValid()) {
        return time;
    }
    // Seconds are dropped, not rounded: 10:37:42 gives 10:37:00.
    return plat::OleDate(time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(), time.GetMinute(), 0);
}

GDate DayOf(const plat::OleDate& date) {
    GDate day;
    day.SetYMD(date.GetYear(), date.GetMonth(), date.GetDay());
    return day;
}

// True from zero up to, but not including, the daily value; the daily value, anything above it and
// any negative value are not rationed.
bool IsIntraday(int minutes) {
    return minutes >= 0 && minutes < BaseData::DAILY;
}

// A tick is stored as a bar whose four prices are all the trade price. The volume goes to both the
// bar volume and the intraday volume, and the interest count is zeroed.
PriceRecord BarRecord(const plat::OleDate& time, double open, double high, double low, double close,
                      std::int64_t volume) {
    PriceRecord record;
    record.SetField(PriceField::kTradeOpen, open);
    record.SetField(PriceField::kTradeHigh, high);
    record.SetField(PriceField::kTradeLow, low);
    record.SetField(PriceField::kTradeClose, close);
    record.SetDate(time.Raw());
    record.SetVolume(volume);
    record.SetIntradayVolume(volume);
    record.SetInterestCount(0);
    return record;
}

}  // namespace

// SubscribeHistory starts history bars on the whole minute, so only the live stream can be
// one-minute bars starting on the mark second.
bool apiGVX::IsLiveStream(const GVXAPICOM::GvxSubscription& subscription) {
    return subscription.Kind() == GVXAPICOM::kSubscriptionBars && subscription.BarMinutes() == 1 &&
           subscription.Start().GetSecond() == kStreamMarkSecond;
}

// Returns true on every path, even with no set or no contract; a refused subscription shows only
// as a failed series state. Before asking, the symbol's spec is refreshed from the contract, with
// its texts cut to the spec's byte limits and session hours from GetSessionHours.
bool apiGVX::RequestHistory(const std::shared_ptr<BaseData>& set, int baseInterval,
                            const plat::OleDate& start) {
    if (!set) {
        return true;
    }
    const std::string symbol = set->GetSymbol();
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(symbol);
    if (!contract) {
        return true;
    }
    if (const std::shared_ptr<BaseData> data = FindSymbolData(symbol, true)) {
        SymbolSpec symbolInfo;
        data->GetSymbolSpec(symbolInfo);
        symbolInfo.code = contract->Name().substr(0, SymbolSpec::kMaxCodeBytes);
        symbolInfo.description = contract->Description().substr(0, SymbolSpec::kMaxExchangeBytes);
        const std::shared_ptr<GVXAPICOM::GvxBaseContract> base = contract->BaseContract();
        // With no base contract the exchange text is emptied.
        symbolInfo.exchangeText = (base ? base->Name() : std::string()).substr(0, SymbolSpec::kMaxExchangeBytes);
        symbolInfo.tickSize = contract->TickSize();
        int open = 0;
        int close = 0;
        GetSessionHours(symbol, open, close);
        symbolInfo.sessionStart = static_cast<std::int16_t>(open);
        symbolInfo.sessionEnd = static_cast<std::int16_t>(close);
        data->SetSymbolSpec(symbolInfo);
    }
    bool subscribe = true;
    // Only intraday requests take a place; other intervals start at once. The place is taken under
    // the lock, but the subscription starts after the lock is released.
    if (IsIntraday(baseInterval)) {
        Guard guard(m_historyLock);
        const HistoryRequest request{baseInterval, symbol, start};
        if (m_activeHistory.size() < static_cast<std::size_t>(kHistoryPlaces)) {
            m_activeHistory.push_back(request);
        } else {
            // With all places taken the request waits for FinishHistoryRequest. If kHistoryPlaces
            // were 2 with two requests active, a third intraday request would be queued and
            // nothing subscribed now.
            m_queuedHistory.push_back(request);
            subscribe = false;
        }
    }
    if (subscribe) {
        StartHistoryRequest(HistoryRequest{baseInterval, symbol, start});
    }
    return true;
}

// Any std::exception from subscribing is caught here, including the ComError thrown for a missing
// component or contract. So neither RequestHistory nor FinishHistoryRequest sees it.
void apiGVX::StartHistoryRequest(const HistoryRequest& request) {
    try {
        SubscribeHistory(request.minutes, request.symbol, request.start);
    } catch (const std::exception&) {
        // A request the broker would not take must not keep its place: the
        // series is marked failed and the next one waiting gets the place.
        if (const std::shared_ptr<BaseData> set = FindSymbolData(request.symbol, false)) {
            set->SetSeriesState(request.minutes, BaseData::kStateFailed, kEpoch);
        }
        FinishHistoryRequest(request.symbol, request.minutes);
    }
}

// Throws when the broker component or the contract is missing. It first scans the broker's
// subscriptions for this symbol, so the live stream and the quotes are each subscribed only when
// the symbol has none yet.
void apiGVX::SubscribeHistory(int minutes, const std::string& symbol, const plat::OleDate& start) {
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(symbol);
    if (!api || !contract) {
        throw plat::ComError("No contract " + symbol + ".");
    }
    bool haveStream = false;
    bool haveQuotes = false;
    if (const std::shared_ptr<GVXAPICOM::GvxSubscriptions> subscriptions = api->Subscriptions()) {
        for (int i = 0; i < subscriptions->Count(); ++i) {
            const std::shared_ptr<GVXAPICOM::GvxSubscription> subscription = subscriptions->Item(i);
            const std::shared_ptr<GVXAPICOM::GvxContract> subscribed =
                subscription ? subscription->Contract() : nullptr;
            if (!subscribed || subscribed->Name() != symbol) {
                continue;
            }
            haveStream = haveStream || IsLiveStream(*subscription);
            haveQuotes = haveQuotes || subscription->Kind() == GVXAPICOM::kSubscriptionQuotes;
        }
    }
    const plat::OleDate now = GetServerTime();
    if (!haveStream) {
        // The stream starts at the current minute on the mark second: server time 14:05:33 gives
        // 14:05 and kStreamMarkSecond.
        const plat::OleDate mark(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(),
                                 kStreamMarkSecond);
        api->SubscribeBarStream(contract, mark, plat::OleDateSpan(0, 0, 1, 0));
    }
    if (!haveQuotes) {
        api->SubscribeQuotes(contract);
    }
    // The coming midnight (now itself at midnight) and ten minutes.
    const double day = std::ceil(now.Raw());
    // A raw time of 100.25 rounds up to day 101, so the end is ten minutes past the start of day
    // 101.
    const plat::OleDate end = plat::OleDate(day) + plat::OleDateSpan(0, 0, 10, 0);
    // Intervals not listed get only the stream and quotes.
    switch (minutes) {
        case BaseData::TICKS:
            api->SubscribeTicks(contract, start, end);
            break;
        case BaseData::MINUTE_1:
        case BaseData::MINUTE_5:
        case BaseData::MINUTE_10:
        case BaseData::MINUTE_15:
        case BaseData::MINUTE_30:
        case BaseData::MINUTE_60:
            // From the whole minute: a start on the live stream's mark second
            // would have the history's batches taken for the stream's.
            api->SubscribeBars(contract, WholeMinute(start), end, plat::OleDateSpan(0, 0, minutes, 0));
            break;
        case BaseData::DAILY:
            // The history file is tried first. Only when it loads nothing are daily bars asked of
            // the broker, and they run up to now rather than to the midnight end.
            if (!LoadHistoryFile(symbol, marketdata::FuturesHistory::kDaily, GDate())) {
                api->SubscribeDailyBars(contract, start, now);
            }
            break;
        case BaseData::WEEKLY:
            // Weekly and monthly come from the file alone, ending on today's date; the broker is
            // not asked.
            LoadHistoryFile(symbol, marketdata::FuturesHistory::kWeekly, DayOf(now));
            break;
        case BaseData::MONTHLY:
            LoadHistoryFile(symbol, marketdata::FuturesHistory::kMonthly, DayOf(now));
            break;
        default:
            break;
    }
}

// Returns false when the symbol has no set or the file load fails. File reads share
// m_historyFilesLock with the market-data reply and the yearly reads, and the settings are
// reloaded on each call.
bool apiGVX::LoadHistoryFile(const std::string& symbol, int periodKind, const GDate& endDate) {
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
    if (!set) {
        return false;
    }
    plat::OleDate open;
    plat::OleDate close;
    GetSessionTimes(open, close, symbol);
    std::lock_guard guard(m_historyFilesLock);
    marketdata::FuturesHistory history(*this, marketdata::FuturesHistorySettings::Load());
    return history.LoadHistory(*set, symbol, open, close, periodKind, endDate);
}

// Drops every active entry for this symbol and interval, duplicates included. It then promotes at
// most one queued request, oldest first, and only if a place is free.
void apiGVX::FinishHistoryRequest(const std::string& symbol, int minutes) {
    std::optional<HistoryRequest> next;
    {
        Guard guard(m_historyLock);
        std::erase_if(m_activeHistory, [&](const HistoryRequest& request) {
            return request.symbol == symbol && request.minutes == minutes;
        });
        if (!m_queuedHistory.empty() && m_activeHistory.size() < static_cast<std::size_t>(kHistoryPlaces)) {
            next = m_queuedHistory.front();
            m_queuedHistory.erase(m_queuedHistory.begin());
            m_activeHistory.push_back(*next);
        }
    }
    // Started after the lock: the start reaches the data lock and the set's.
    if (next) {
        StartHistoryRequest(*next);
    }
}

// Lets HandleBarsReceived tell a requested batch from one that nobody is waiting for.
bool apiGVX::HasActiveHistory(const std::string& symbol, int minutes) const {
    Guard guard(m_historyLock);
    return std::any_of(m_activeHistory.begin(), m_activeHistory.end(), [&](const HistoryRequest& request) {
        return request.symbol == symbol && request.minutes == minutes;
    });
}

// Copies are returned, so callers read the lists without holding the lock.
std::vector<apiGVX::HistoryRequest> apiGVX::GetActiveHistory() const {
    Guard guard(m_historyLock);
    return m_activeHistory;
}

std::vector<apiGVX::HistoryRequest> apiGVX::GetQueuedHistory() const {
    Guard guard(m_historyLock);
    return m_queuedHistory;
}

// Each non-empty batch is appended and the series stays receiving. Only an empty batch marks it
// complete, cancels the subscription, frees the place and writes the cache.
void apiGVX::HandleTicksReceived(const std::shared_ptr<GVXAPICOM::GvxSubscription>& subscription,
                                 const std::shared_ptr<GVXAPICOM::GvxTicks>& ticks) {
    const std::shared_ptr<GVXAPICOM::GvxContract> contract =
        subscription ? subscription->Contract() : nullptr;
    if (!contract) {
        return;
    }
    const std::string symbol = contract->Name();
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
    if (!set) {
        return;
    }
    set->SetSeriesState(BaseData::TICKS, BaseData::kStateReceiving, kEpoch);
    const std::size_t count =
        ticks ? std::min({ticks->dates.size(), ticks->prices.size(), ticks->volumes.size()}) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double price = ticks->prices[i];
        set->AddBar(BaseData::TICKS,
                    BarRecord(plat::OleDate(ticks->dates[i]), price, price, price, price, ticks->volumes[i]));
    }
    if (count > 0) {
        return;
    }
    set->SetSeriesState(BaseData::TICKS, BaseData::kStateComplete, kEpoch);
    if (const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi()) {
        api->CancelSubscription(subscription);
    }
    FinishHistoryRequest(symbol, BaseData::TICKS);
    set->WriteCache(BaseData::TICKS);
}

void apiGVX::HandleBarsReceived(const std::shared_ptr<GVXAPICOM::GvxSubscription>& subscription,
                                const std::shared_ptr<std::vector<GVXAPICOM::GvxBar>>& bars) {
    const std::shared_ptr<GVXAPICOM::GvxContract> contract =
        subscription ? subscription->Contract() : nullptr;
    if (!contract) {
        return;
    }
    const std::string symbol = contract->Name();
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
    if (!set) {
        return;
    }
    // A bar length of zero is taken as the daily interval.
    const int minutes = subscription->BarMinutes() == 0 ? BaseData::DAILY : subscription->BarMinutes();
    // Live batches feed the drawn series only and never change the series state.
    const bool live = subscription->Start().GetSecond() == kStreamMarkSecond && minutes == 1;
    const std::size_t count = bars ? bars->size() : 0;
    if (!live) {
        set->SetSeriesState(minutes, BaseData::kStateReceiving, kEpoch);
    }
    if (count == 0) {
        if (!live) {
            // The broker has nothing more: the series is complete, and the
            // request gives up its place and its subscription.
            if (const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi()) {
                api->CancelSubscription(subscription);
            }
            set->SetSeriesState(minutes, BaseData::kStateComplete, kEpoch);
            PostToMainWindow(RWM_REFRESH_AP);
            FinishHistoryRequest(symbol, minutes);
        }
        return;
    }
    // A large batch nobody asked for (an old subscription's) is not taken.
    if (!live && count > 100 && IsIntraday(minutes) && !HasActiveHistory(symbol, minutes)) {
        return;
    }
    for (const GVXAPICOM::GvxBar& bar : *bars) {
        const plat::OleDate minute = WholeMinute(bar.Time());
        if (live) {
            // The volume is treated as the minute's running total. A repeat of the same minute
            // adds only the growth, and a new minute adds its whole volume: 120 and then 150 in
            // one minute give 120 and then 30.
            std::int32_t increment = bar.Volume();
            {
                Guard guard(m_historyLock);
                // The last minute and volume of each symbol are kept in m_streamBars under
                // m_historyLock.
                StreamBarState& state = m_streamBars[symbol];
                if (state.time == minute) {
                    increment = bar.Volume() - state.volume;
                }
                state.time = minute;
                state.volume = bar.Volume();
            }
            set->UpdateDrawnSeries(QuoteTick(minute, 0.0, 0.0, bar.Close(), 0, 0, increment, 0.0));
            PostToMainWindow(RWM_API_CHECK_LOCAL_ORDERS);
        } else {
            set->AddBar(minutes,
                        BarRecord(minute, bar.Open(), bar.High(), bar.Low(), bar.Close(), bar.Volume()));
        }
    }
    if (live) {
        return;
    }
    // A batch shorter than 1440 bars ends the request, while exactly 1440 leaves it open for more.
    // For example, 1440 one-minute bars keep the subscription, and a following batch of 300
    // completes it. A daily batch ends on any count but 1440.
    const bool last = count < 1440 || (minutes == BaseData::DAILY && count != 1440);
    if (!last) {
        return;
    }
    if (const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi()) {
        api->CancelSubscription(subscription);
    }
    set->SetSeriesState(minutes, BaseData::kStateComplete, kEpoch);
    PostToMainWindow(RWM_REFRESH_AP);
    FinishHistoryRequest(symbol, minutes);
    set->WriteCache(minutes);
}

// Only a reply with status zero is used. Its service symbol is mapped back to a broker root, and
// every loaded symbol containing that root is updated, with session times from the last such
// symbol.
void apiGVX::OnMarketDataResponse(const QMDReply& reply) {
    if (reply.Status() != 0) {
        return;
    }
    const std::string root = ServiceToBroker(reply.Symbol(), true);
    if (root.empty()) {
        return;
    }
    const std::vector<std::string> symbols = GetLoadedSymbolsContaining(root);
    if (symbols.empty()) {
        return;
    }
    plat::OleDate open;
    plat::OleDate close;
    GetSessionTimes(open, close, symbols.back());
    std::lock_guard guard(m_historyFilesLock);
    marketdata::FuturesUpdates updates(*this);
    updates.OnFuturesDataReply(symbols, reply, open, close);
}

// The key is a broker symbol followed by four year digits, so "ABC2024" gives "ABC" and 2024. A
// key of four characters or fewer returns false with no days. A symbol with no service mapping
// falls back to the base TradingApi version.
bool apiGVX::GetYearDailyBars(std::vector<DailyBarRecord>& days, const std::string& key) {
    days.clear();
    constexpr std::size_t kYearDigits = 4;
    if (key.size() <= kYearDigits) {
        return false;
    }
    const std::string symbol = key.substr(0, key.size() - kYearDigits);
    const int year = std::atoi(key.c_str() + key.size() - kYearDigits);
    const std::string serviceSymbol = m_symbols.FromBrokerSymbol(symbol, false);
    if (serviceSymbol.empty()) {
        return TradingApi::GetYearDailyBars(days, key);
    }
    std::vector<marketdata::FuturesDailyRecord> records;
    {
        std::lock_guard guard(m_historyFilesLock);
        marketdata::FuturesHistory history(*this, marketdata::FuturesHistorySettings::Load());
        history.ReadContractFile(records, serviceSymbol);
    }
    for (const marketdata::FuturesDailyRecord& record : records) {
        // Dates are compared as yyyymmdd numbers: 20240315 / 10000 is 2024.
        if (record.IsEmpty() || record.date / 10000 != year) {
            continue;
        }
        DailyBarRecord day;
        day.date = record.date;
        day.open = record.open;
        day.high = record.high;
        day.low = record.low;
        day.close = record.close;
        day.volume = record.volume;
        day.openInterest = record.openInterest;
        days.push_back(day);
    }
    return !days.empty();
}

}  // namespace TRAPI::GVX

namespace TRAPI::GVX {

// For each loaded symbol matching the filter that has a contract, a set and at least one daily
// bar, it asks for bars from the midnight of that last bar's day to now. Symbols with no daily bar
// yet are skipped.
void apiGVX::RequestMissingDailyBars(const std::string& filter) {
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    if (!api) {
        return;
    }
    const std::shared_ptr<GVXAPICOM::GvxContracts> contracts = api->Contracts();
    if (!contracts) {
        return;
    }
    const plat::OleDate now = GetServerTime();
    for (const std::string& symbol : GetLoadedSymbolsContaining(filter)) {
        const std::shared_ptr<GVXAPICOM::GvxContract> contract = contracts->Item(symbol);
        const std::shared_ptr<BaseData> set = FindSymbolData(symbol, false);
        PriceRecord last;
        if (!contract || !set || !set->GetLastBar(BaseData::DAILY, last)) {
            continue;
        }
        const plat::OleDate lastDate(last.GetDate());
        const plat::OleDate from(lastDate.GetYear(), lastDate.GetMonth(), lastDate.GetDay());
        api->RequestBars(contract, from, now);
    }
}

}  // namespace TRAPI::GVX
