#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "indicators/SeasonalHistory.h"

namespace TRAPI {
class TradingApi;
}

namespace workspace {

// The seasonal study's history over the trading core: the daily records of
// a symbol's year are fetched on a thread of this object, never on the GUI
// thread that asks. A first question answers what is here (nothing) and
// starts the fetch; when the records arrive the symbol's daily charts are
// told their data changed, so the study computes again with them.
class DailyHistorySource : public indicators::SeasonalHistory {
public:
    // The symbol a chart of the open workspace shows; empty for none.
    using ChartSymbolLookup = std::function<std::string(std::uint32_t chartId)>;

    // waitForHistory bounds how long a fetch waits for the data service to
    // deliver a symbol's daily history.
    DailyHistorySource(std::shared_ptr<TRAPI::TradingApi> api, ChartSymbolLookup charts,
                       std::chrono::milliseconds waitForHistory = std::chrono::seconds(30));
    // Stops the fetch thread and joins it.
    ~DailyHistorySource() override;
    DailyHistorySource(const DailyHistorySource&) = delete;
    DailyHistorySource& operator=(const DailyHistorySource&) = delete;

    foundation::MarketTraits Traits() const override;
    plat::OleDate GetServerTime() const override;
    std::string ChartSymbol(std::uint32_t chartId) const override;
    std::string ToBrokerSymbol(const std::string& symbol) const override;
    bool GetDailyHistory(std::vector<DailyBarRecord>& records, const std::string& name) override;

    // True once no fetch is queued or running; for tests.
    bool Idle() const;

private:
    void Run(std::stop_token stop);
    std::vector<DailyBarRecord> Fetch(const std::string& name, std::stop_token stop);

    const std::shared_ptr<TRAPI::TradingApi> m_api;
    const ChartSymbolLookup m_charts;
    const std::chrono::milliseconds m_waitForHistory;

    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<std::string> m_queue;
    std::set<std::string> m_pending;  // queued or being fetched
    std::map<std::string, std::vector<DailyBarRecord>> m_fetched;
    std::jthread m_thread;  // last: it stops before the members it uses go
};

}  // namespace workspace
