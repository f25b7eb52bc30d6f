#pragma once

#include <map>
#include <string>
#include <vector>

#include "DRVAccountRecords.h"
#include "DRVOrderRecords.h"

// The day's profit and loss of an account: today's fills matched first in,
// first out against the positions the account held at the start of the day.
namespace drv {

// Snapshot prices of a symbol, as the quote reply names it.
struct PandLQuote {
    double last = 0.0;  // last trade, or the net asset value when there was none
    double base = 0.0;  // previous close, or what the net asset value was then
    std::string tradeTime;
};
using PandLQuoteTable = std::map<std::string, PandLQuote>;

// A fill with the asset letter ("E", "O", ...) of the order that holds it.
struct PandLFill {
    FillRecord fill;
    char assetLetter = 0;
};

struct PandLResult {
    double total = 0.0;
    double realized = 0.0;
    double unrealized = 0.0;
    std::vector<std::string> log;  // the queues and matches, for the session log
};

// The asset letter of a fill: that of the first order record with the
// fill's order number, 0 when there is none.
char FillAssetLetter(const FillRecord& fill, const std::vector<OrderStatusRecord>& orders);

// Symbols to quote for the calculation, each once: the prefixed symbol of
// every equity or option position, then of every equity or option order.
std::vector<std::string> PandLSymbols(const std::vector<PositionRecord>& positions,
                                      const std::vector<OrderStatusRecord>& orders);

// Symbol lists of the snapshot quote requests: at most ten symbols each,
// upper-cased, a leading "+" written "%2B", joined by ",".
std::vector<std::string> PandLQuoteBatches(const std::vector<std::string>& symbols);

PandLResult ComputeProfitLoss(const std::vector<PositionRecord>& positions,
                              const std::vector<PandLFill>& fills, const PandLQuoteTable& quotes);

}  // namespace drv
