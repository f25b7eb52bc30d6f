#pragma once

#include <functional>
#include <optional>
#include <string>

class CChart;

namespace TRAPI {
class DrawnData;
}

// The trading systems an Auto Pilot strategy of a series trades: its main
// system and, when its conditional second system is in use, that one.
struct StrategySystems {
    int main = -1;
    std::optional<int> conditional;
};

// Reads the systems of a series' strategy; nullopt when they cannot be
// known. The Auto Pilot binds its reader at start-up.
using StrategySystemsReader = std::function<std::optional<StrategySystems>(TRAPI::DrawnData&)>;

// Replaces the bound reader (an empty one unbinds) and answers the previous.
StrategySystemsReader BindStrategySystemsReader(StrategySystemsReader reader);

// The guard of an indicator or overlay that an auto-traded strategy may
// trade. When the chart's series is auto-traded and its strategy trades
// the system (as main or conditional system; with no reader bound, or one
// that cannot tell, every system counts as traded), asks the question with
// Yes and No under "Auto Trade Error"; Yes turns the chart's auto trading
// off. Answers whether the change may go ahead. A system below 0 never asks.
bool ConfirmAutoTradedChange(CChart& chart, int system, const std::string& question);
