/*
 * Runs one chart's Auto Pilot. It holds the strategy, the back-test window, the balance and fee,
 * and the last back-test's statistics, trades and result records. A generation counter marks those
 * results stale: InvalidateResults bumps it, RunBackTest records the value it started from, and
 * GetStatistic and GetResultRecord re-run the back-test whenever the two differ. Prepare finds the
 * chart through the lookup, snapshots its bars and gathers the trading API's pip, session, margin
 * and time zone into simulation and display terms, which RunBackTest then simulates and
 * summarizes. Live steps go through ExecuteAutoPilot, and the strategy block is read and written
 * through the AutoPilotBlock functions.
 */
#include "autopilot/Auto_Pilot_System.h"

#include <cmath>
#include <utility>

#include "autopilot/AutoPilotBlock.h"
#include "autopilot/AutoPilotSettings.h"
#include "autopilot/Description.h"
#include "autopilot/LiveExecution.h"
#include "autopilot/StrategyStore.h"
#include "autopilot/TradingRules.h"
#include "chart/CChart.h"
#include "chart/ChartDocument.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/TimeZones.h"
#include "marketdata/DrawnData.h"
#include "platform/MessageBus.h"
#include "trading/QuickOrderRules.h"
#include "trading/TradingApi.h"

namespace autopilot {

namespace {

// The time of day of a date-time on 1899-12-30.
double TimeOfDay(const plat::OleDate& date) {
    // Keeps the fractional part of the day count: a raw 2.75 gives 0.75, that is 18:00. An invalid
    // date gives 0.0.
    return date.IsValid() ? date.Raw() - std::floor(date.Raw()) : 0.0;
}

}  // namespace

Auto_Pilot_System::Auto_Pilot_System(std::weak_ptr<TRAPI::TradingApi> api, ChartsLookup charts)
    : m_api(std::move(api)), m_charts(std::move(charts)) {
    const plat::OleDate now = plat::OleDate::Now();
    // Back-tests run from 1 January of the current year to now unless changed. The fee and balance
    // start from the account bar's settings.
    backTestStart = plat::OleDate(now.GetYear(), 1, 1);
    backTestEnd = now;
    m_stats[kFeePerSide] = kFeePerSideSetting.Read();
    initialBalance = kInitialBalanceSetting.Read();
    // The empty-name load runs first and its result is ignored. The default strategy's name is
    // kept only when its load succeeds.
    autopilot::LoadStrategy(m_strategy, "");
    const std::string name = DefaultStrategyName();
    if (!name.empty() && autopilot::LoadStrategy(m_strategy, name)) {
        m_strategyName = name;
    }
}

Auto_Pilot_System::~Auto_Pilot_System() = default;

void Auto_Pilot_System::InvalidateResults(bool force) {
    // The generation is bumped only when forced or when automatic recalculation is on. With
    // recalculation off, results stay current until a forced invalidation.
    if (force || m_autoRecalculate.load()) {
        m_generation.fetch_add(1);
    }
}

bool Auto_Pilot_System::ResultsCurrent() const {
    // True only when the stored results came from a back-test begun at the current generation.
    return m_resultsGeneration == m_generation.load();
}

std::string Auto_Pilot_System::GetDescription() const {
    return Describe(*this, false);
}

marketdata::TradedSystems Auto_Pilot_System::GetTradedSystems() const {
    // The condition system stays unset unless the strategy uses a condition.
    marketdata::TradedSystems traded{m_strategy.system, std::nullopt, m_places.systemPane,
                                     m_places.systemSlot};
    if (m_strategy.useCondition) {
        traded.conditionSystem = m_strategy.conditionSystem;
    }
    return traded;
}

void Auto_Pilot_System::WriteBlock(plat::ArchiveWriter& out) const {
    WriteAutoPilotBlock(out, m_strategy);
}

void Auto_Pilot_System::ReadBlock(plat::ArchiveReader& in, std::uint8_t version) {
    ReadAutoPilotBlock(in, version, m_strategy);
}

void Auto_Pilot_System::ExecuteAutoPilot(TRAPI::DrawnData& series, const std::string& symbol,
                                         std::uint32_t chartId) {
    // The API is held weakly; once it is gone the live step is skipped.
    const std::shared_ptr<TRAPI::TradingApi> api = m_api.lock();
    if (api) {
        RunLiveStep(*api, series, symbol, chartId, m_strategy, m_places, m_live);
    }
}

bool Auto_Pilot_System::SaveStrategy(const std::string& name) const {
    return autopilot::SaveStrategy(m_strategy, name);
}

bool Auto_Pilot_System::LoadStrategy(const std::string& name) {
    if (!autopilot::LoadStrategy(m_strategy, name)) {
        return false;
    }
    // Loading with an empty name does not invalidate the results. A named load forces invalidation
    // even with automatic recalculation off.
    if (!name.empty()) {
        InvalidateResults(true);
    }
    return true;
}

std::shared_ptr<CChart> Auto_Pilot_System::FindChart(int chartId) {
    // With a document, every chart is scanned, the last one with the id wins, and finding none
    // clears the remembered chart. Without a document, the previously remembered chart is returned
    // if it still exists.
    if (ChartDocument* document = m_charts ? m_charts() : nullptr) {
        std::shared_ptr<CChart> found;
        for (const std::shared_ptr<CChart>& chart : document->GetCharts()) {
            if (chart && chart->GetChartId() == chartId) {
                found = chart;
            }
        }
        m_chart = found;
    }
    return m_chart.lock();
}

bool Auto_Pilot_System::Prepare(int chartId, Prepared& prepared) {
    const std::shared_ptr<CChart> chart = FindChart(chartId);
    prepared.api = m_api.lock();
    // A missing chart, API or series ends preparation with false before any terms are filled.
    if (!chart || !prepared.api) {
        return false;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    if (!series) {
        return false;
    }
    TRAPI::TradingApi& api = *prepared.api;
    const std::string symbol = chart->GetSymbol();
    const std::string zone = api.GetDisplayTimeZone();
    const auto id = static_cast<std::uint32_t>(chart->GetChartId());

    BackTestTerms& t = prepared.terms;
    t.api = prepared.api.get();
    t.symbol = symbol;
    t.ready = SystemReady(*chart, *series, m_strategy.system, m_places);
    t.pip = TRAPI::PipStepOf(api, symbol);
    t.priceStepDivisor = api.Traits().priceStepDivisor;
    t.startUtc = ZoneTimeToUtc(backTestStart, zone).Raw();
    t.endUtc = ZoneTimeToUtc(backTestEnd, zone).Raw();
    prepared.bars = TakeSnapshot(*series, id, m_strategy, m_places, zone);
    prepared.bars.minutesPerBar = chart->GetTimeFrameMinutes();
    // The start moves to the first bar's date on the first run, or while no start has been chosen
    // and it is not to be kept. The start is stored back in display time, and the main window is
    // asked to refresh.
    if ((m_firstRun || (!startChosen && !m_keepStart)) && !prepared.bars.bars.empty()) {
        m_firstRun = false;
        t.startUtc = prepared.bars.bars.front().GetDate();
        backTestStart = UtcToZoneTime(plat::OleDate(t.startUtc), zone);
        if (const HWND window = api.GetMainWindow()) {
            plat::MessageBus::Instance().Post(window, plat::Message{RWM_REFRESH_AP, 1, 0, {}});
        }
    }
    // Only the session's times of day are used; TimeOfDay drops the date parts.
    plat::OleDate sessionStart(0.0);
    plat::OleDate sessionEnd(0.0);
    api.GetSessionTimes(sessionStart, sessionEnd, symbol);
    t.session = SessionTimes{TimeOfDay(sessionStart), TimeOfDay(sessionEnd)};
    t.initialBalance = initialBalance;
    t.feePerSide = m_stats[kFeePerSide];
    t.marginPerContract = api.GetInitialMargin(symbol, 0);
    // A margin that is NaN, infinite or negative is treated as none, 0.0.
    if (!std::isfinite(t.marginPerContract) || t.marginPerContract < 0.0) {
        t.marginPerContract = 0.0;
    }

    StatisticsTerms& d = prepared.display;
    d.displayZone = zone;
    // Daily bars of a symbol whose session crosses midnight get their dates shifted one day in the
    // display.
    d.shiftOneDay = chart->GetTimeFrameMode() == CChart::kDailyMode && api.SessionCrossesMidnight(symbol);
    d.priceDecimals = chart->GetPriceDecimals();
    d.backTestStart = backTestStart;
    return true;
}

double Auto_Pilot_System::QuickBalance(const Prepared& prepared, const Auto_Pilot_Strategy& strategy,
                                       std::stop_token stop) {
    return Simulate(prepared.bars, strategy, prepared.terms, std::move(stop)).balance;
}

double Auto_Pilot_System::RunBackTest(int chartId, bool quick) {
    // The generation is taken before preparing, so an invalidation during the run leaves the
    // results stale and the next read runs the back-test again.
    const std::uint64_t generation = m_generation.load();
    Prepared prepared;
    if (!Prepare(chartId, prepared)) {
        return 0.0;
    }
    // Trades are cleared before simulating. A quick run returns only the balance and stores
    // neither statistics nor a generation, so it leaves the trade list empty.
    m_trades.clear();
    const SimulationResult simulation = Simulate(prepared.bars, m_strategy, prepared.terms);
    if (quick) {
        return simulation.balance;
    }
    StatisticsResult result =
        ComputeStatistics(simulation, prepared.bars, m_strategy, prepared.terms, prepared.display);
    // Stats, trades and records are replaced together and only then marked current.
    m_stats = result.stats;
    m_trades = std::move(result.trades);
    m_records = std::move(result.records);
    m_resultsGeneration = generation;
    return result.balance;
}

double Auto_Pilot_System::GetStatistic(int chartId, int n) {
    if (!ResultsCurrent()) {
        RunBackTest(chartId, false);
    }
    // An index outside the statistics block gives 0.0.
    return n >= 0 && n < kStatisticCount ? m_stats[static_cast<std::size_t>(n)] : 0.0;
}

Auto_Pilot_Result Auto_Pilot_System::GetResultRecord(int chartId, unsigned n) {
    if (!ResultsCurrent()) {
        RunBackTest(chartId, false);
    }
    const auto found = m_records.find(n);
    // A record number with no stored record gives a default-constructed result.
    return found != m_records.end() ? found->second : Auto_Pilot_Result{};
}

marketdata::AutoPilotEngineFactory BindAutoPilotEngine(std::weak_ptr<TRAPI::TradingApi> api,
                                                       ChartsLookup charts) {
    // Each engine made by the factory gets the same weak API and chart lookup.
    return marketdata::SetAutoPilotEngineFactory(
        [api, charts] { return std::make_unique<Auto_Pilot_System>(api, charts); });
}

}  // namespace autopilot
