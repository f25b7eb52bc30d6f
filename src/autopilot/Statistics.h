#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "autopilot/BackTest.h"
#include "foundation/AutoPilotTrade.h"
#include "platform/OleDate.h"

namespace autopilot {

// The 32 statistics of a full back-test, by statistic number.
enum Statistic : int {
    kBarsTested = 0,
    kTrades = 1,
    kWinningTrades = 2,
    kLosingTrades = 3,
    kFlatTrades = 4,
    kClosedResult = 5,
    kOpenResult = 6,
    kTotalResult = 7,
    kClosedPoints = 8,
    kOpenPoints = 9,
    kTotalPoints = 10,
    kLargestTradeDrawdown = 11,
    kQuantityAtDrawdown = 12,
    kBiggestWin = 13,
    kBiggestLoss = 14,
    kBiggestWinPoints = 15,
    kBiggestLossPoints = 16,
    kAverageBarRange = 17,
    kLongestLosingStreak = 18,
    kLongestWinningStreak = 19,
    kWorstLosingStreakAmount = 20,
    kBestWinningStreakAmount = 21,
    kFeePerSide = 22,
    kFeesPaid = 23,
    kProfitableDays = 24,
    kLosingDays = 25,
    kProfitableDaysResult = 26,
    kLosingDaysResult = 27,
    kTotalWins = 28,
    kTotalLosses = 29,
    kLargestAccountDrawdown = 30,
    kLargestTradeDrawdownPoints = 31,
    kStatisticCount = 32,
};

using Auto_Pilot_Stats = std::array<double, kStatisticCount>;

// One numbered result record: record 0 the initial balance at the back-test
// start, record n the result of trade n at its entry date.
struct Auto_Pilot_Result {
    double amount = -1.0;
    double dayResult = 0.0;
    plat::OleDate date{1970, 1, 1};
};

using ResultRecords = std::map<unsigned, Auto_Pilot_Result>;

// What the statistics pass needs beyond the simulation: how entry and exit
// dates are shown.
struct StatisticsTerms {
    std::string displayZone;
    bool shiftOneDay = false;  // a daily chart of a subscribed symbol
    int priceDecimals = 2;
    plat::OleDate backTestStart;
};

struct StatisticsResult {
    Auto_Pilot_Stats stats{};
    std::vector<Auto_Pilot_Trade> trades;
    ResultRecords records;
    double balance = 0.0;
};

// The statistics pass over the positions of a simulation.
StatisticsResult ComputeStatistics(const SimulationResult& simulation, const BackTestBars& bars,
                                   const Auto_Pilot_Strategy& strategy, const BackTestTerms& terms,
                                   const StatisticsTerms& display);

}  // namespace autopilot
