#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "autopilot/LiveExecution.h"
#include "autopilot/Snapshot.h"
#include "autopilot/Statistics.h"
#include "autopilot/Strategy.h"
#include "foundation/AutoPilotTrade.h"
#include "marketdata/AutoPilotEngine.h"
#include "platform/OleDate.h"

class CChart;
class ChartDocument;

namespace TRAPI {
class TradingApi;
}

namespace autopilot {

// Where an engine finds the charts it back-tests: the program's document,
// asked at each back-test; null while there is none. The program hands it to
// the engine factory; it is called on the GUI thread only, as back-tests run.
using ChartsLookup = std::function<ChartDocument*()>;

// The Auto Pilot engine of one data series: its strategy, the back-test
// period, balance and fee, the places of the strategy's indicators, the
// back-test results and the live state. All charts of the series share it.
//
// GUI thread, except InvalidateResults, which the data worker calls when a
// series is rebuilt: it only moves an atomic generation, which a back-test
// reads at its start and records as the generation of its results, so a run
// that finishes on data invalidated meanwhile leaves its results stale.
class Auto_Pilot_System final : public marketdata::AutoPilotEngine {
public:
    // The factory strategy, then the user's default strategy; the back-test
    // runs from January 1 of this year to now (the first back-test moves the
    // start to the chart's first bar); balance and fee from the stored
    // account-analysis settings. The engine trades and back-tests through
    // the session's trading interface, held weakly, on the charts of the
    // lookup's document.
    Auto_Pilot_System(std::weak_ptr<TRAPI::TradingApi> api, ChartsLookup charts);
    ~Auto_Pilot_System() override;

    // --- marketdata::AutoPilotEngine
    void InvalidateResults(bool force) override;
    // Without indicator parameters (the trading log's line).
    std::string GetDescription() const override;
    marketdata::TradedSystems GetTradedSystems() const override;
    void WriteBlock(plat::ArchiveWriter& out) const override;
    void ReadBlock(plat::ArchiveReader& in, std::uint8_t version) override;
    void ExecuteAutoPilot(TRAPI::DrawnData& series, const std::string& symbol,
                          std::uint32_t chartId) override;

    // --- Strategy.
    Auto_Pilot_Strategy& Strategy() { return m_strategy; }
    const Auto_Pilot_Strategy& Strategy() const { return m_strategy; }
    IndicatorPlaces& Places() { return m_places; }
    const IndicatorPlaces& Places() const { return m_places; }
    const std::string& GetStrategyName() const { return m_strategyName; }
    void SetStrategyName(std::string name) { m_strategyName = std::move(name); }
    // The store under a name (StrategyStore.h); a named load invalidates the
    // results. False for a name the store refuses.
    bool SaveStrategy(const std::string& name) const;
    bool LoadStrategy(const std::string& name);

    // --- Back-test settings (the account bar writes them).
    plat::OleDate backTestStart;
    plat::OleDate backTestEnd;
    double initialBalance = 0.0;
    bool startChosen = false;
    bool endTimeChosen = false;
    double GetFeePerSide() const { return m_stats[kFeePerSide]; }
    void SetFeePerSide(double fee) { m_stats[kFeePerSide] = fee; }
    void SetAutoRecalculate(bool on) { m_autoRecalculate.store(on); }
    bool GetAutoRecalculate() const { return m_autoRecalculate.load(); }

    // --- Back-test and results.
    // Runs the strategy over the bars of the chart of that id in the
    // lookup's document (the chart is kept for later runs and the
    // description; without a document the kept chart runs).
    // Quick: the final balance only. Full: also the statistics, trade list
    // and result records, current until invalidated. 0.0 without a trading
    // interface or a chart.
    double RunBackTest(int chartId, bool quick);
    // The full back-test first when the results are not current.
    double GetStatistic(int chartId, int n);
    Auto_Pilot_Result GetResultRecord(int chartId, unsigned n);
    std::size_t GetResultRecordCount() const { return m_records.size(); }
    const std::vector<Auto_Pilot_Trade>& GetTrades() const { return m_trades; }
    bool ResultsCurrent() const;

    // What a back-test of the chart reads, taken once: the searches run
    // many back-tests on one snapshot. Empty (no bars) without a chart or a
    // trading interface.
    struct Prepared {
        BackTestBars bars;
        BackTestTerms terms;
        StatisticsTerms display;
        std::shared_ptr<TRAPI::TradingApi> api;
    };
    bool Prepare(int chartId, Prepared& prepared);
    // A quick back-test of a strategy on a prepared snapshot.
    static double QuickBalance(const Prepared& prepared, const Auto_Pilot_Strategy& strategy,
                               std::stop_token stop = {});

    // The chart of the last back-test; null when none or gone.
    std::shared_ptr<CChart> GetChart() const { return m_chart.lock(); }
    // The session's trading interface; null once it is gone.
    std::shared_ptr<TRAPI::TradingApi> TradingInterface() const { return m_api.lock(); }

    // --- Live state (the live step keeps it between bars).
    LiveState& Live() { return m_live; }

private:
    std::shared_ptr<CChart> FindChart(int chartId);

    std::weak_ptr<TRAPI::TradingApi> m_api;
    ChartsLookup m_charts;
    Auto_Pilot_Strategy m_strategy;
    IndicatorPlaces m_places;
    std::string m_strategyName;
    std::atomic<bool> m_autoRecalculate{true};
    bool m_keepStart = true;
    bool m_firstRun = true;
    // Results are current while their generation is the engine's.
    std::atomic<std::uint64_t> m_generation{1};
    std::uint64_t m_resultsGeneration = 0;
    Auto_Pilot_Stats m_stats{};
    std::vector<Auto_Pilot_Trade> m_trades;
    ResultRecords m_records;
    std::weak_ptr<CChart> m_chart;
    LiveState m_live;
};

// Binds the engine factory of the data series: every series made from now
// on carries an Auto_Pilot_System on that trading interface and charts
// lookup. Answers the factory bound before.
marketdata::AutoPilotEngineFactory BindAutoPilotEngine(std::weak_ptr<TRAPI::TradingApi> api,
                                                       ChartsLookup charts);

}  // namespace autopilot
