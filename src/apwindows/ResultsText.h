#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "autopilot/Statistics.h"
#include "foundation/AutoPilotTrade.h"

class CChart;

// The texts the Auto Pilot results windows show: statistics cells, trade
// cells, the printable page's rows, system and interval names. Plain
// functions of the results, so the windows and the printed page agree.
namespace apwindows {

// The short name of a trading system as the graph's header writes it; empty
// for system 3, 24 and above, and any number outside the table.
const char* SystemShortName(int system);

// The chart's time frame as the graph's header writes it: "%d MIN" with the
// custom minutes of modes 0 to 4, "DAILY", "WEEKLY", "MONTHLY", "Tick text".
std::string IntervalText(const CChart& chart);

// "%s : %s  %s": symbol, interval, symbol description.
std::string ChartHeaderText(const CChart& chart);

// Wins in percent of the round-trip trades, in floating point; 0 without trades.
double WinRate(const autopilot::Auto_Pilot_Stats& stats);

// The gain in percent of the initial balance; 0 when the balance is 0.
double GainPercent(const autopilot::Auto_Pilot_Stats& stats, double initialBalance);

// --- The statistics list: sixteen columns of two rows.
inline constexpr int kStatsColumns = 16;

struct StatsColumnLayout {
    const char* title;
    int width;
};
const std::array<StatsColumnLayout, kStatsColumns>& StatsColumnLayouts();

// What a statistics cell needs beyond the statistics: the initial balance and
// how a price distance reads in pips or points.
struct StatsTerms {
    double initialBalance = 0.0;
    std::function<std::string(double distance)> pipsText;
};

// "%.0f points" on a futures connection, "%.1f pips" otherwise, of the
// distance in steps of the pip; 0 pips without a pip.
std::string PipsText(double distance, double pip, bool futures);

// The text of table column `column` (0 .. 15), row 0 or 1.
std::string StatsCellText(int column, int row, const autopilot::Auto_Pilot_Stats& stats,
                          const StatsTerms& terms);

// --- The trade list: eleven columns in the list cell mark-up.
inline constexpr int kTradeColumns = 11;

struct TradeColumnLayout {
    const char* title;
    int align;  // 0 left, 1 centre, 2 right
    int width;
};
const std::array<TradeColumnLayout, kTradeColumns>& TradeColumnLayouts();

// The entry time as the lists show it: short date, a blank, time without seconds.
std::string EntryTimeText(double entryTime);

std::string TradeCellText(const Auto_Pilot_Trade& trade, int column, double feePerSide, int priceDecimals);

// --- The printable page.
// The six statistics rows of the "Stats" section.
std::vector<std::string> PrintStatsRows(const autopilot::Auto_Pilot_Stats& stats, double initialBalance);

struct PrintColumnLayout {
    const char* title;
    int width;
};
const std::array<PrintColumnLayout, kTradeColumns>& PrintColumnLayouts();
std::string PrintTradeCell(const Auto_Pilot_Trade& trade, int column, double feePerSide, int priceDecimals);

// --- The trading systems.
// The indicator or overlay code that carries a system's signals; -1 for none.
int SystemIndicatorCode(int system);

}  // namespace apwindows
