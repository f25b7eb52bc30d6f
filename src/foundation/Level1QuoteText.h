#pragma once

#include <string>

#include "foundation/StockBrokerServices.h"

// Columns of the stock broker's watch list.
inline constexpr int kL1QuoteColumns = 48;

// The text of one watch-list cell, with cell mark-up: money columns "~$+~"
// and the amount, other numbers and texts "~R~" and the value, the flag
// columns the adapter's flag texts. Floating-point values show the record's
// digits as decimals (0 to foundation::kMaxPriceDecimals: the count comes from
// the broker). Empty for a column outside 0 .. 47.
std::string L1QuoteCellText(const L1QuoteRecord& quote, int column);

// The column's title ("Bid", "52 Week High" ...); empty outside 0 .. 47.
std::string L1QuoteColumnTitle(int column);
