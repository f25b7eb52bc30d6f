#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "autopilot/Strategy.h"
#include "autopilot/TradingRules.h"
#include "marketdata/PriceRecord.h"

namespace TRAPI {
class TradingApi;
}

namespace autopilot {

// How a simulated position was closed.
enum Auto_Pilot_ExitKind : std::int32_t {
    kExitNone = 0,  // signal, time exit or end of data
    kExitStop = 1,
    kExitLimit = 2,
    kExitMarginCall = 3,
    kExitTrv = 4,
    kExitProfitFilter = 5,
};

// One simulated position or pending stop-entry order.
struct Auto_Pilot_Position {
    bool isLong = false;
    int entryBar = -1;  // -1 while a stop-entry order is pending
    int exitBar = -1;   // -1 while open
    int worstBar = -1;  // bar of the largest adverse excursion; -1 none
    double stop = 0.0;  // 0 while none is set
    double limit = 0.0;
    double forcedExitPrice = 0.0;
    double marginLoss = 0.0;
    std::int32_t exitKind = kExitNone;
    bool atGivenPrice = false;  // opened by a reversal at a stop price
    bool stopEntry = false;     // fills at its own price
    double entryPrice = 0.0;
    int signalBar = -1;
    bool profitChecked = false;

    bool IsPending() const { return stopEntry && entryBar < 0; }
    bool IsOpen() const { return entryBar >= 0 && exitBar < 0; }
};

// One snapshot of a chart's series for back-tests: the bars (as many as
// there are signal rows), the signals of the strategy's two systems per
// bar, and what the strategy reads besides (display-zone times, the
// trailing overlay's line, the RLGL light). Searches run many back-tests on
// one snapshot.
struct BackTestBars {
    std::vector<PriceRecord> bars;
    std::vector<std::int8_t> system;     // +1 buy, -1 sell, 0 none
    std::vector<std::int8_t> condition;  // of the conditional system
    std::vector<double> localTimes;      // bar dates in the display zone for the time window; else empty
    std::vector<double> trailLine;       // trailing kinds 3 to 5; empty when not needed
    std::vector<std::int32_t> trvState;  // RLGL light (2 neutral); empty when not needed
    bool heikinAshi = false;
    int minutesPerBar = 0;

    int Count() const { return static_cast<int>(bars.size()); }
};

// The derived amounts of one run, taken from the trading interface once.
struct BackTestTerms {
    TRAPI::TradingApi* api = nullptr;  // PriceToMoney and MoneyToPoints
    std::string symbol;
    double pip = 0.0;
    double marginPerContract = 0.0;
    int priceStepDivisor = 1;  // MarketTraits::priceStepDivisor
    double initialBalance = 0.0;
    double feePerSide = 0.0;
    double startUtc = 0.0;  // the back-test period, in the bars' time base
    double endUtc = 0.0;
    SessionTimes session;
    bool ready = true;  // the system's indicator is on the chart with its arrows

    double PriceToMoney(double difference) const;
    double MoneyToPoints(double money) const;
};

struct SimulationResult {
    std::vector<Auto_Pilot_Position> positions;
    double balance = 0.0;
    double rangeSum = 0.0;
    int rangeCount = 0;
    int barsTested = 0;
    bool cancelled = false;
};

// The simulation pass: replays the bars through the strategy.
SimulationResult Simulate(const BackTestBars& bars, const Auto_Pilot_Strategy& strategy,
                          const BackTestTerms& terms, std::stop_token stop = {});

// The money result of one position at a quantity, with its points, entry
// and exit price.
struct TradeValue {
    double money = 0.0;
    double points = 0.0;
    double entryPrice = 0.0;
    double exitPrice = 0.0;
};
TradeValue TradeResult(const Auto_Pilot_Position& position, int quantity, const BackTestBars& bars,
                       const BackTestTerms& terms);

// The quantity of the next entry under percent sizing: the percentage of
// the balance over the margin per contract, at least 1 when one contract is
// affordable, at most the maximum; 0 (no entry) without margin data.
int PercentQuantity(const Auto_Pilot_Strategy& strategy, double balance, double marginPerContract);

}  // namespace autopilot
