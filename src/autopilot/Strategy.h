#pragma once

#include <array>
#include <cstdint>

#include "platform/OleDate.h"

namespace autopilot {

// Trading-system numbers: 0 .. 25 name a system (TradingSystems.h), 26 none.
inline constexpr int kNoSystem = 26;

// Units of the stop amount. Pips are stored under every style: the money
// style only shows and takes the amount as money.
enum StopStyle : std::int32_t { kStopPips = 0, kStopBars = 1, kStopMoney = 2 };

// Trailing kinds of a strategy (the tab offers 0, 1, 3, 4 and 5).
enum TrailingKind : std::int32_t {
    kNoTrailing = 0,
    kContinuousTrailing = 1,
    kBarTrailing = 2,
    kPsarTrailing = 3,
    kTrvTrailing = 4,
    kAtrTrailing = 5,
};

// Sides of a strategy.
enum Sides : std::int32_t { kBothSides = 0, kLongOnly = 1, kShortOnly = 2 };

// The 44 keyed settings of an Auto Pilot strategy, with their factory values.
// The settings key of each field is beside it; the start and end time take
// two keys each (hour and minute).
struct Auto_Pilot_Strategy {
    std::int32_t quantity = 1;                                         // VAL_QTY
    std::int32_t system = kNoSystem;                                   // VAL_SYSTEM
    std::int32_t trailingKind = kNoTrailing;                           // BOOL_TRAILING_STOP
    bool breakEven = false;                                            // BOOL_USE_BREAK_EVEN
    bool stop = true;                                                  // BOOL_TRAILING
    bool limit = false;                                                // BOOL_LIMIT
    std::int32_t stopStyle = kStopPips;                                // VAL_STOP_STYLE
    bool limitInPips = true;                                           // BOOL_LIMIT_STYLE
    double stopAmount = 30.0;                                          // VAL_TRAILING_AMOUNT
    double limitAmount = 25.0;                                         // VAL_LIMIT_AMOUNT
    bool reversal = false;                                             // BOOL_REVERSAL
    bool useTime = false;                                              // BOOL_USE_TIME
    bool marketOnSignal = true;                                        // BOOL_USE_MKT_SIGNAL
    bool percentSizing = false;                                        // BOOL_USE_PERCENT_QTY
    std::int32_t percentMax = 20;                                      // VAL_PERCENT_QTY_MAX
    std::int32_t entryOffset = 5;                                      // VAL_ABOVEBELOW
    bool remainIn = false;                                             // BOOL_REMAININ
    std::int32_t sides = kBothSides;                                   // BOOL_TAKE_SIDES
    bool exitBeforeClose = false;                                      // BOOL_EXITXMIN
    std::int32_t barsBeforeClose = 20;                                 // VAL_EXITXMIN
    bool barStopFilter = false;                                        // BOOL_USE_BB_FILTER
    bool trvExit = false;                                              // BOOL_USE_TRV_EXIT
    bool useCondition = false;                                         // BOOL_USE_COND
    std::int32_t conditionSystem = kNoSystem;                          // VAL_SYSTEM_2
    std::int32_t conditionBarsAfter = 3;                               // VAL_WITHIN_BARS
    std::int32_t conditionBarsBefore = 3;                              // VAL_WITHIN_BARS2
    bool thrustFilter = false;                                         // BOOL_USE_THRUST
    std::int32_t thrustPoints = 20;                                    // VAL_THRUST_PTS
    std::int32_t thrustBars = 2;                                       // VAL_THRUST_BARS
    bool gapRule = true;                                               // BOOL_USE_GAP
    std::int32_t gapPoints = 4;                                        // VAL_GAP_PTS
    bool profitFilter = false;                                         // BOOL_USE_PROFIT
    std::int32_t profitPoints = 5;                                     // VAL_PROFIT_PTS
    std::int32_t profitBars = 10;                                      // VAL_PROFIT_BARS
    plat::OleDate startTime{2009, 1, 1, 6, 0, 0};                      // VAL_START_HOUR, VAL_START_MIN
    plat::OleDate endTime{2009, 1, 1, 16, 0, 0};                       // VAL_END_HOUR, VAL_END_MIN
    std::array<bool, 6> weekdays{true, true, true, true, true, true};  // BOOL_TIMEDAY0 .. 5, Sunday .. Friday

    bool operator==(const Auto_Pilot_Strategy& other) const = default;
};

}  // namespace autopilot
