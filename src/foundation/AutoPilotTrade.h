#pragma once

#include <string>

// Texts the back-test writes into a trade's exit columns.
inline constexpr char kOpenTradeText[] = "Open Trade";  // exit time of a trade still open at the end
inline constexpr char kExitStop[] = "Stop";
inline constexpr char kExitLimit[] = "Limit";
inline constexpr char kExitNeutral[] = "Neutral";
inline constexpr char kExitProfitable[] = "Profitable";
inline constexpr char kExitSignal[] = "Signal";

// One row of an Auto Pilot back-test's trade list: a simulated trade from
// entry to exit (or still open at the end of the test), or a margin-call row.
// A plain value; the trades page shows the list newest first.
struct Auto_Pilot_Trade {
    int side = 0;                // nonzero: a buy (long) trade; column "B/S"
    int quantity = 1;            // contracts or shares; column "QTY"
    double entryTime = 0.0;      // OLE date of the entry bar; 0.0 on a margin-call row
    double entryPrice = 0.0;     // column "Entry"
    std::string exitTimeText;    // kOpenTradeText, or the exit bar's short date and time
    std::string exitPriceText;   // PriceText of the exit price
    std::string exitTypeText;    // kExitStop .. kExitSignal, empty for an open trade
    double profitLoss = 0.0;     // in account currency; column "P/L"
    int openFlag = 0;            // nonzero: still open at the end of the test
    double balance = 0.0;        // account balance after the trade
    double dailyRealized = 0.0;  // realized result of the exit day up to this trade
    int rowShade = 1;            // alternates from one exit day to the next
    int entryBar = -1;           // index of the entry bar in the series
    int marginFlag = 0;          // closed by a margin call, or the final margin-call row

    // A price as the "Entry" and "Exit" columns show it: "%.*f" with the
    // symbol's decimals, 0 to foundation::kMaxPriceDecimals.
    static std::string PriceText(double price, int decimals);

    // The "Fees" column: an open trade has paid one side, a closed one both.
    double Fees(double feePerContract) const;

    // The row's background mark-up: "XbFFFFFF" when shaded, else "XbF0F0F0".
    const char* RowShadeCode() const;

    // The "Exit Type" column: "Margined" for a trade closed by a margin call.
    std::string ExitTypeColumnText() const;

    // The final margin-call row, which shows "Margin Call" in the balance column.
    bool IsMarginCallRow() const;
};
