#pragma once

#include <cstdint>
#include <string>

#include "autopilot/Snapshot.h"
#include "autopilot/Strategy.h"

namespace TRAPI {
class DrawnData;
class TradingApi;
}  // namespace TRAPI

namespace autopilot {

// What the live step keeps between bars beside the series' pending counters.
struct LiveState {
    int side = 0;  // 1 long, 2 short: the last entry, or the position found open
    bool orderSent = false;
};

// The live step on a new bar: the bar before the newest is the signal bar.
// It applies the strategy's rules (TradingRules.h), exits and enters through
// the trading interface, attaches the stop and limit legs, writes the Auto
// Pilot log line and sends the order.
//
// Where live trading differs from the back-test: it exits before the close
// once, on the first bar past the cut-off; it stays in on signals only while
// the back-end reports working orders of the symbol (a position's stop and
// limit); it reads system 3 (SystemReading::Live); a bars-back stop takes the
// newest bar as well; sizing by percent takes the usable margin of the
// account (the back-test the running balance over the margin per contract);
// a stop at a distance is set below (above) the entry by the spread as well,
// since the order's price is the ask (bid) and its stop triggers on the other
// side; without margin data from the back-end a fixed quantity enters without
// the margin test and percent sizing does not enter, each with a log line.
void RunLiveStep(TRAPI::TradingApi& api, TRAPI::DrawnData& series, const std::string& symbol,
                 std::uint32_t chartId, const Auto_Pilot_Strategy& strategy, const IndicatorPlaces& places,
                 LiveState& state);

// The label of the strategy's system in the log line.
std::string SystemLabel(TRAPI::DrawnData& series, std::uint32_t chartId, int system);

}  // namespace autopilot
