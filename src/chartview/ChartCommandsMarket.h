#pragma once

namespace chart_commands {

// Whether the connection of the trading interface trades the forex market.
bool IsForex();

}  // namespace chart_commands
