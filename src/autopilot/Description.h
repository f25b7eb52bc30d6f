#pragma once

#include <string>

namespace autopilot {

class Auto_Pilot_System;

// The strategy in one line: symbol and time frame, system, quantity and
// entry rule, stop, limit, exit rule, time restraints and, on request, the
// parameters of the system's indicators. Empty without a trading interface
// or before a back-test gave the engine its chart. A stop amount of the
// money style is shown as the money its pips are worth.
std::string Describe(const Auto_Pilot_System& engine, bool withIndicators);

}  // namespace autopilot
