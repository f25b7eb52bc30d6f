#pragma once

#include <string>
#include <string_view>

// Texts and numbers the forex back-end's tables, watch list and symbol
// answers share. Pure functions, safe from any thread.
namespace TRAPI::PLYX {

// Decimals of a pair's prices: 3 when it is quoted in yen (the text holds
// "JPY", letter case counting), else 5.
int PairPriceDecimals(const std::string& symbol);

// Pips in one unit of price with that many decimals, 10^(decimals - 1):
// 10,000 for five decimals, 100 for three.
double PipsPerUnit(int decimals);

// The mark-up sign of an offer price's last change: "+P" up, "+N" down,
// empty unchanged.
std::string ChangeDirectionSign(int direction);

// A working order's state: "Waiting", "Processing", "Canceled", "Requoted",
// "Margin Call", "Executing", "Equity Stop" for 0 to 6, empty for others.
std::string OrderStatusText(int statusCode);

// "MKT", "LMT" or "STP" for a market, limit or stop order; empty for the
// kinds the broker does not take.
std::string WorkingOrderKindText(int kind);

// The number the text starts with (after blanks): an optional sign, digits
// with an optional point, an optional exponent; 0 when it starts with none.
// Only decimal notation reads: "0x1A" gives 0, "inf" and "nan" give 0.
double LeadingDecimalNumber(std::string_view text);

// The ticket of the order or trade a stop or limit row stands for: the
// tables show those rows as the ticket followed by "-S" or "-L".
std::string TicketOfExitRow(std::string ticket);

}  // namespace TRAPI::PLYX
