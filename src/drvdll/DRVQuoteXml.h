#pragma once
// Reading of the broker's quote and option chain replies (XML trees of TXMLThing) into records.

#include <cstdint>
#include <string_view>
#include <vector>

#include "DRVHistoryDecoder.h"
#include "DRVQuoteRecords.h"

class TXMLThing;

namespace drv {

// "Y-M-D h:m:s zone": the day (0 when the date is not valid) and the seconds after midnight (0
// unless a blank follows the seconds).
struct TradeDateTime {
    int32_t day = 0;
    int32_t seconds = 0;
};
TradeDateTime ParseTradeDateTime(std::string_view text);

// One "quote" element into a zeroed record; a quote with an error text gives its symbol alone.
// Throws std::runtime_error for a volume that is no whole number (the reply is then refused).
DRVL1Quote ReadSnapshotQuote(TXMLThing& quote);

// The "quote" elements directly below "quote-list" below the top of a reply. Empty when there is
// no list.
std::vector<DRVL1Quote> ReadSnapshotQuotes(TXMLThing& root);

// The option entries of a chain reply, calls before puts of each strike.
std::vector<TAPIChainEntry> ReadOptionChain(TXMLThing& root);

// The quote of a daily history request's first reply; open stays -1 when the reply has none.
DailyQuote ReadDailyQuote(TXMLThing& root);

// The error of a reply whose result is not "OK"; empty when there is none to report.
std::string ReplyError(TXMLThing& root);

}  // namespace drv
