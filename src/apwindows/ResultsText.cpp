/*
 * Turns Auto Pilot statistics, trades and chart settings into the text that the results windows
 * and printed pages show. Statistics are read by index from an Auto_Pilot_Stats array through S
 * and I, and each cell function maps a column, and for statistics also a row, to one formatted
 * string. On-screen trade cells carry a shade and colour prefix between tildes, while the print
 * functions return the same values as plain text. Layout tables give each column's header and
 * width in column order, and two system tables turn a trading system index into its short name and
 * into an indicator code.
 */
#include "apwindows/ResultsText.h"

#include <cmath>

#include "chart/CChart.h"
#include "platform/OleDate.h"
#include "platform/StrFormat.h"

namespace apwindows {

namespace {

using autopilot::Auto_Pilot_Stats;
using plat::StrFormat;

// Reads statistic n, which must be a valid index into stats.
double S(const Auto_Pilot_Stats& stats, int n) {
    return stats[static_cast<std::size_t>(n)];
}

// Truncates toward zero, so a count stored as 12.0 comes back as 12.
int I(const Auto_Pilot_Stats& stats, int n) {
    return static_cast<int>(S(stats, n));
}

// Two decimals after a dollar sign; a negative value prints as $-12.50.
std::string Money(double value) {
    return StrFormat("$%.2f", value);
}

}  // namespace

const char* SystemShortName(int system) {
    static constexpr const char* kNames[] = {"ADV", "TRV", "ZIG", "",    "PSAR", "MACD", "SSTO", "RSI",
                                             "CCI", "%B",  "AD",  "CMF", "DMI",  "FSTO", "KST",  "MFI",
                                             "MOM", "PPO", "PVO", "%R",  "SRSI", "TRIX", "ULT",  "MA"};
    // Indices outside the table give an empty name, as index 3 already does.
    if (system < 0 || system >= static_cast<int>(std::size(kNames))) {
        return "";
    }
    return kNames[system];
}

std::string IntervalText(const CChart& chart) {
    const int mode = chart.GetTimeFrameMode();
    // Modes below kDailyMode are custom frames whose minute length the chart supplies, so 15 gives
    // "15 MIN".
    if (mode >= 0 && mode < CChart::kDailyMode) {
        return StrFormat("%d MIN", chart.GetCustomFrameMinutes(mode));
    }
    switch (mode) {
        case CChart::kDailyMode:
            return "DAILY";
        case CChart::kWeeklyMode:
            return "WEEKLY";
        case CChart::kMonthlyMode:
            return "MONTHLY";
        // Any other mode, negative ones included, falls back to the fixed tick label.
        default:
            return "Tick text";
    }
}

std::string ChartHeaderText(const CChart& chart) {
    // Symbol, interval and description joined, for example "SYM : 15 MIN  Description".
    return chart.GetSymbol() + " : " + IntervalText(chart) + "  " + chart.GetSymbolDescription();
}

double WinRate(const Auto_Pilot_Stats& stats) {
    const int trades = I(stats, autopilot::kTrades);
    // No trades gives 0 instead of a division by zero.
    if (trades == 0) {
        return 0.0;
    }
    // The count is converted before dividing, so 7 wins out of 20 trades gives 35.0.
    return static_cast<double>(I(stats, autopilot::kWinningTrades)) / trades * 100.0;
}

double GainPercent(const Auto_Pilot_Stats& stats, double initialBalance) {
    // A zero initial balance gives 0% instead of infinity.
    if (initialBalance == 0.0) {
        return 0.0;
    }
    // The total result over the starting balance: 250 on 10000 gives 2.5.
    return S(stats, autopilot::kTotalResult) / initialBalance * 100.0;
}

const std::array<StatsColumnLayout, kStatsColumns>& StatsColumnLayouts() {
    // Sixteen columns in the order StatsCellText uses, each with its header and width.
    static constexpr std::array<StatsColumnLayout, kStatsColumns> kLayouts{{
        {"No. RT Trades", 90},
        {"Repeated Wins", 90},
        {"Repeated Losses", 90},
        {"Max Draw ($)", 90},
        {"Max Acct. Draw", 90},
        {"Biggest Win", 90},
        {"Biggest Loss", 90},
        {"Total Wins", 90},
        {"Total Losses", 90},
        {"Profitable Days", 90},
        {"Losing Days", 90},
        {"Total Fees ($)", 120},
        {"% Gain", 75},
        {"Closed P/L ($)", 90},
        {"Open P/L ($)", 90},
        {"Total P/L ($)", 90},
    }};
    return kLayouts;
}

std::string PipsText(double distance, double pip, bool futures) {
    // A pip of 0 or below gives 0, so nothing is divided. A distance of 0.0025 with a pip of
    // 0.0001 gives "25.0 pips", or "25 points" for futures.
    const double pips = pip > 0.0 ? distance / pip : 0.0;
    return futures ? StrFormat("%.0f points", pips) : StrFormat("%.1f pips", pips);
}

std::string StatsCellText(int column, int row, const Auto_Pilot_Stats& stats, const StatsTerms& terms) {
    using namespace autopilot;
    // Without a pipsText formatter, the point-distance cells stay empty.
    const auto pips = [&](int n) { return terms.pipsText ? terms.pipsText(S(stats, n)) : std::string(); };
    const auto count = [&](int n) { return StrFormat("%d", I(stats, n)); };
    // Each column: row 1, then row 2.
    switch (column) {
        case 0:
            return row == 0 ? count(kTrades)
                            : StrFormat("%d (%.1f%%) win", I(stats, kWinningTrades), WinRate(stats));
        case 1:
            return row == 0 ? count(kLongestWinningStreak) : Money(S(stats, kBestWinningStreakAmount));
        case 2:
            return row == 0 ? count(kLongestLosingStreak) : Money(S(stats, kWorstLosingStreakAmount));
        case 3:
            return row == 0 ? pips(kLargestTradeDrawdownPoints) : Money(S(stats, kLargestTradeDrawdown));
        // The account drawdown has no point figure, so its first row is blank; column 12 is blank
        // there too.
        case 4:
            return row == 0 ? std::string() : Money(S(stats, kLargestAccountDrawdown));
        case 5:
            return row == 0 ? pips(kBiggestWinPoints) : Money(S(stats, kBiggestWin));
        case 6:
            return row == 0 ? pips(kBiggestLossPoints) : Money(S(stats, kBiggestLoss));
        case 7:
            return row == 0 ? count(kWinningTrades) : Money(S(stats, kTotalWins));
        case 8:
            return row == 0 ? count(kLosingTrades) : Money(S(stats, kTotalLosses));
        case 9:
            return row == 0 ? count(kProfitableDays) : Money(S(stats, kProfitableDaysResult));
        case 10:
            return row == 0 ? count(kLosingDays) : Money(S(stats, kLosingDaysResult));
        case 11:
            // Two sides per round trip, so 10 trades at 2.50 per side shows "Sides(20)*2.50".
            return row == 0 ? StrFormat("Sides(%d)*%.2f", 2 * I(stats, kTrades), S(stats, kFeePerSide))
                            : Money(S(stats, kFeesPaid));
        case 12:
            return row == 0 ? std::string() : StrFormat("%.2f%%", GainPercent(stats, terms.initialBalance));
        case 13:
            return row == 0 ? pips(kClosedPoints) : Money(S(stats, kClosedResult));
        case 14:
            return row == 0 ? pips(kOpenPoints) : Money(S(stats, kOpenResult));
        case 15:
            return row == 0 ? pips(kTotalPoints) : Money(S(stats, kTotalResult));
        // Columns outside 0 to 15 give an empty cell.
        default:
            return {};
    }
}

const std::array<TradeColumnLayout, kTradeColumns>& TradeColumnLayouts() {
    // Each entry holds a header, a per-column number and a width, in the same column order as
    // TradeCellText.
    static constexpr std::array<TradeColumnLayout, kTradeColumns> kLayouts{{
        {"B/S", 0, 40},
        {"QTY", 0, 40},
        {"Entry Time", 0, 125},
        {"Entry", 1, 65},
        {"Exit Time", 0, 125},
        {"Exit", 1, 65},
        {"Exit Type", 1, 70},
        {"P/L", 2, 60},
        {"Fees", 2, 60},
        {"Balance", 2, 80},
        {"Daily Realized", 2, 100},
    }};
    return kLayouts;
}

std::string EntryTimeText(double entryTime) {
    const plat::OleDate date(entryTime);
    // An invalid time shows as an empty cell.
    return date.IsValid() ? date.Format("%x %H:%M") : std::string();
}

std::string TradeCellText(const Auto_Pilot_Trade& trade, int column, double feePerSide, int priceDecimals) {
    // The shade code goes into every cell's prefix, so a row keeps one shading across all its
    // columns.
    const char* shade = trade.RowShadeCode();
    if (trade.IsMarginCallRow()) {
        // The marker row shows only the margin call, in red.
        if (column == 6) {
            return StrFormat("~C XFFF0000 %s~", shade);
        }
        if (column == 9) {
            return StrFormat("~C XFFF0000 %s~Margin Call", shade);
        }
        // Every other column of the marker row is blank.
        return {};
    }
    switch (column) {
        case 0:
            // A true side is shown as a buy.
            return StrFormat("~C%s~%s", shade, trade.side ? "BUY" : "SELL");
        case 1:
            return StrFormat("~C%s~%d", shade, trade.quantity);
        case 2:
            return StrFormat("~C%s~%s", shade, EntryTimeText(trade.entryTime).c_str());
        case 3:
            return StrFormat("~C%s~%s", shade,
                             Auto_Pilot_Trade::PriceText(trade.entryPrice, priceDecimals).c_str());
        case 4:
            return StrFormat("~C%s~%s", shade, trade.exitTimeText.c_str());
        case 5:
            return StrFormat("~C%s~%s", shade, trade.exitPriceText.c_str());
        case 6:
            // A margined trade replaces its exit type with the same red prefix the margin call row
            // uses.
            return trade.marginFlag ? StrFormat("~C XFFF0000 %s~Margined", shade)
                                    : StrFormat("~C%s~%s", shade, trade.exitTypeText.c_str());
        case 7:
            // The money columns use the "~R" prefix form instead of "~C"; the fees cell puts '-'
            // after the shade, where the others put '+' before it.
            return StrFormat("~R+%s~$%.2f", shade, trade.profitLoss);
        case 8:
            return StrFormat("~R%s-~$%.2f", shade, trade.Fees(feePerSide));
        case 9:
            return StrFormat("~R+%s~$%.2f", shade, trade.balance);
        case 10:
            return StrFormat("~R+%s~$%.2f", shade, trade.dailyRealized);
        default:
            return {};
    }
}

// Six lines for the printed page, holding the same figures as the statistics columns but without
// point distances or markup.
std::vector<std::string> PrintStatsRows(const Auto_Pilot_Stats& stats, double initialBalance) {
    using namespace autopilot;
    return {
        StrFormat("No. RT Trades: %d (%.1f%%) win    Total Wins: %d $%.2f    Total Losses: %d $%.2f",
                  I(stats, kTrades), WinRate(stats), I(stats, kWinningTrades), S(stats, kTotalWins),
                  I(stats, kLosingTrades), S(stats, kTotalLosses)),
        StrFormat("Repeated Wins: %d $%.2f    Repeated Losses: %d $%.2f    Biggest Win: $%.2f    Biggest "
                  "Loss: $%.2f",
                  I(stats, kLongestWinningStreak), S(stats, kBestWinningStreakAmount),
                  I(stats, kLongestLosingStreak), S(stats, kWorstLosingStreakAmount), S(stats, kBiggestWin),
                  S(stats, kBiggestLoss)),
        StrFormat("Max Draw: $%.2f    Max Acct. Draw: $%.2f", S(stats, kLargestTradeDrawdown),
                  S(stats, kLargestAccountDrawdown)),
        StrFormat("Profitable Days: %d $%.2f    Losing Days: %d $%.2f", I(stats, kProfitableDays),
                  S(stats, kProfitableDaysResult), I(stats, kLosingDays), S(stats, kLosingDaysResult)),
        StrFormat("Per Side Fee: $%.2f    %% Gain: %.2f%%", S(stats, kFeePerSide),
                  GainPercent(stats, initialBalance)),
        StrFormat("Closed P/L: $%.2f    Open P/L: $%.2f    Total P/L: $%.2f", S(stats, kClosedResult),
                  S(stats, kOpenResult), S(stats, kTotalResult)),
    };
}

const std::array<PrintColumnLayout, kTradeColumns>& PrintColumnLayouts() {
    // Printed widths in the same column order as the list's, most of them a little narrower.
    static constexpr std::array<PrintColumnLayout, kTradeColumns> kLayouts{{
        {"B/S", 30},
        {"QTY", 30},
        {"Entry Time", 125},
        {"Entry", 60},
        {"Exit Time", 125},
        {"Exit", 60},
        {"Exit Type", 65},
        {"P/L", 55},
        {"Fees", 55},
        {"Balance", 75},
        {"Daily Realized", 100},
    }};
    return kLayouts;
}

// Plain text for the same columns as TradeCellText, with no shade or colour prefix.
std::string PrintTradeCell(const Auto_Pilot_Trade& trade, int column, double feePerSide, int priceDecimals) {
    switch (column) {
        case 0:
            // A single letter fits the narrower printed column.
            return trade.side ? "B" : "S";
        case 1:
            return StrFormat("%d", trade.quantity);
        case 2:
            return EntryTimeText(trade.entryTime);
        case 3:
            return Auto_Pilot_Trade::PriceText(trade.entryPrice, priceDecimals);
        case 4:
            return trade.exitTimeText;
        case 5:
            return trade.exitPriceText;
        case 6:
            return trade.ExitTypeColumnText();
        case 7:
            return Money(trade.profitLoss);
        case 8:
            return Money(trade.Fees(feePerSide));
        case 9:
            return Money(trade.balance);
        case 10:
            return Money(trade.dailyRealized);
        default:
            return {};
    }
}

int SystemIndicatorCode(int system) {
    // Indexed like SystemShortName's table but two entries longer; index 3 and index 24 hold -1.
    static constexpr int kCodes[] = {39, 38, 35, -1, 32, 8,  19, 16, 2,  23, 1,  3,  4,
                                     18, 7,  9,  10, 11, 12, 14, 17, 20, 21, 31, -1, 42};
    // A system outside the table gives -1, the same value as the table's own -1 entries.
    if (system < 0 || system >= static_cast<int>(std::size(kCodes))) {
        return -1;
    }
    return kCodes[system];
}

}  // namespace apwindows
