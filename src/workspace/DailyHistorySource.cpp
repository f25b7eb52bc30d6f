/*
 * Serves the seasonal study's daily records from one background thread. GetDailyHistory runs on
 * the caller's thread. It answers from m_fetched, or queues the name once, with m_pending keeping
 * duplicates out. Run pops names and calls Fetch without the lock, then stores whatever came back.
 * When records were found for a key with a symbol and the main window exists, it posts a daily
 * data-changed message. m_mutex guards the queue, the pending set and the results, and the thread
 * ends through its stop token, which the destructor requests.
 */
#include "workspace/DailyHistorySource.h"

#include <algorithm>
#include <cctype>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "platform/MessageBus.h"
#include "trading/TradingApi.h"

namespace workspace {
namespace {

// A year key names a symbol's year ("EURUSD2008"); the symbol is what
// precedes the four digits. Anything else (a futures contract) has no
// symbol of its own to fetch.
std::string SymbolOfYearKey(const std::string& name) {
    constexpr std::size_t kDigits = 4;
    // The key must be longer than four characters and end in four digits: "AB1234" gives "AB",
    // while "1234" or "AB12X4" give an empty symbol.
    if (name.size() <= kDigits || !std::all_of(name.end() - kDigits, name.end(),
                                               [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return {};
    }
    return name.substr(0, name.size() - kDigits);
}

}  // namespace

DailyHistorySource::DailyHistorySource(std::shared_ptr<TRAPI::TradingApi> api, ChartSymbolLookup charts,
                                       std::chrono::milliseconds waitForHistory)
    : m_api(std::move(api)),
      m_charts(std::move(charts)),
      m_waitForHistory(waitForHistory),
      m_thread([this](std::stop_token stop) { Run(stop); }) {}

DailyHistorySource::~DailyHistorySource() {
    // The stop ends Run's wait and Fetch's poll. m_thread, the last member, is destroyed first,
    // and its destructor joins before the queue and maps go.
    m_thread.request_stop();
    m_wake.notify_all();
}

foundation::MarketTraits DailyHistorySource::Traits() const {
    return m_api->Traits();
}

plat::OleDate DailyHistorySource::GetServerTime() const {
    return m_api->GetServerTime();
}

std::string DailyHistorySource::ChartSymbol(std::uint32_t chartId) const {
    return m_charts ? m_charts(chartId) : std::string();
}

std::string DailyHistorySource::ToBrokerSymbol(const std::string& symbol) const {
    return m_api->ToBrokerSymbol(symbol);
}

bool DailyHistorySource::GetDailyHistory(std::vector<DailyBarRecord>& records, const std::string& name) {
    std::lock_guard lock(m_mutex);
    // A stored result, even an empty one, is answered from here and is never queued again; the
    // answer is true only when it holds records.
    if (const auto found = m_fetched.find(name); found != m_fetched.end()) {
        records.insert(records.end(), found->second.begin(), found->second.end());
        return !found->second.empty();
    }
    // A name already queued or being fetched is not queued twice; its callers get false until Run
    // stores the result.
    if (m_pending.insert(name).second) {
        m_queue.push_back(name);
        m_wake.notify_all();
    }
    return false;
}

bool DailyHistorySource::Idle() const {
    std::lock_guard lock(m_mutex);
    return m_pending.empty();
}

void DailyHistorySource::Run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        std::string name;
        {
            std::unique_lock lock(m_mutex);
            // The wait returns false only when a stop was requested with the queue still empty,
            // and that ends the thread.
            if (!m_wake.wait(lock, stop, [this] { return !m_queue.empty(); })) {
                return;
            }
            name = m_queue.front();
            m_queue.pop_front();
        }
        // Fetch runs without the lock, so GetDailyHistory and Idle are not held for the whole wait
        // on the data service.
        std::vector<DailyBarRecord> records = Fetch(name, stop);
        const bool found = !records.empty();
        {
            std::lock_guard lock(m_mutex);
            // The result is stored and the name leaves m_pending under one lock, so a caller sees
            // the name either pending or fetched, never neither.
            m_fetched[name] = std::move(records);
            m_pending.erase(name);
        }
        const std::string symbol = SymbolOfYearKey(name);
        const HWND window = m_api->GetMainWindow();
        // Only a fetch that found records for a year key with a symbol tells that symbol's charts;
        // a name without a symbol or an empty result posts nothing.
        if (found && window && !symbol.empty()) {
            plat::MessageBus::Instance().Post(
                window, plat::Message{RWM_QMDAPI_DRAWN_DATA_CHANGED, 0, TRAPI::BaseData::DAILY,
                                      plat::Payload::Of(foundation::MessageText{symbol})});
        }
    }
}

std::vector<DailyBarRecord> DailyHistorySource::Fetch(const std::string& name, std::stop_token stop) {
    std::vector<DailyBarRecord> days;
    // A year the trading interface already holds is returned at once, without opening the series
    // or waiting.
    if (m_api->GetYearDailyBars(days, name)) {
        return days;
    }
    const std::string symbol = SymbolOfYearKey(name);
    if (symbol.empty()) {
        return {};
    }
    // The symbol's daily series asks the data service for its history; the
    // year is there once that history has arrived.
    const std::shared_ptr<TRAPI::DrawnData> series = m_api->OpenBarSeries(symbol, TRAPI::BaseData::DAILY);
    const std::shared_ptr<TRAPI::BaseData> set = m_api->FindSymbolData(symbol, false);
    const auto deadline = std::chrono::steady_clock::now() + m_waitForHistory;
    std::mutex mutex;
    std::condition_variable_any tick;
    // Polls until the daily series is complete or failed or the deadline passes; without symbol
    // data the loop is skipped and the year is read at once.
    while (set && std::chrono::steady_clock::now() < deadline) {
        const int state = set->GetSeriesState(TRAPI::BaseData::DAILY);
        if (state == TRAPI::BaseData::kStateComplete || state == TRAPI::BaseData::kStateFailed) {
            break;
        }
        std::unique_lock lock(mutex);
        // The predicate is always false, so this is a 50 ms sleep that a stop cuts short; the stop
        // check then abandons the fetch with no records.
        if (tick.wait_for(lock, stop, std::chrono::milliseconds(50), [] { return false; }) ||
            stop.stop_requested()) {
            return {};
        }
    }
    // Read again whether the history completed, failed or timed out; the result is whatever this
    // second read gives.
    m_api->GetYearDailyBars(days, name);
    return days;
}

}  // namespace workspace
