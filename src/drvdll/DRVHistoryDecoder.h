#pragma once
// Decoding of price history replies into bars: the streamed reply of the most recent days (zlib
// text records), the binary PriceHistory reply of older days, their merge, the trim to the asked
// days or dates and the aggregation to the asked interval. Pure functions over the reply bytes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DRVHistoryRecords.h"

namespace drv {

// Hours between UTC and US Eastern exchange time on a day (days since 1970-01-01): 4 or 5.
using EasternOffsetFn = std::function<int(int32_t day)>;

// What one history request asked for.
struct BackfillRequest {
    std::string symbol;
    int32_t days = 0;        // 0 for dated requests
    int32_t interval = 1;    // minutes
    std::string periodKind;  // empty for intraday, else "DAILY", "WEEKLY", "MONTHLY"
    int32_t startDay = 0;    // days since 1970-01-01; 0 when not set
    int32_t endDay = 0;
    bool asynchronous = true;

    bool Intraday() const { return periodKind.empty(); }
};

// The quote of a daily request's first reply; open -1 means there was none.
struct DailyQuote {
    double open = -1;
    double high = 0;
    double low = 0;
    double close = 0;
    int64_t volume = 0;
    int32_t date = 0;
};

struct BackfillOutcome {
    std::vector<TAPIBar> bars;
    std::string error;  // empty when the replies were good
};

// The streamed history reply. Appends bars in time order; returns the error text, empty on success.
// With checkSymbol the reply's symbol must be the request's.
std::string DecodeStreamedHistory(std::string_view reply, std::string_view requestSymbol, bool checkSymbol,
                                  std::vector<TAPIBar>& bars);

// The binary PriceHistory reply. Appends bars; returns the error text, empty on success. A reply
// shorter than its counts say is refused whole. Intraday bars stamped after midnight UTC but
// before midnight Eastern keep their Eastern day; daily and longer bars keep their UTC day.
std::string DecodePriceHistory(std::string_view reply, const EasternOffsetFn& easternOffset,
                               std::vector<TAPIBar>& bars, bool intraday = true);

// Both replies of one request ("-" or empty for an absent one) into the bars to deliver.
BackfillOutcome DecodeBackfillReplies(const BackfillRequest& request, std::string_view firstReply,
                                      std::string_view secondReply, int secondStatus, const DailyQuote& quote,
                                      const EasternOffsetFn& easternOffset);

// Keeps the bars of the last `days` distinct dates.
void TrimToLastDays(std::vector<TAPIBar>& bars, int32_t days);
// Keeps the bars dated from startDay to endDay.
void TrimToDates(std::vector<TAPIBar>& bars, int32_t startDay, int32_t endDay);
// Merges one-minute bars into bars of `interval` minutes.
std::vector<TAPIBar> AggregateBars(const std::vector<TAPIBar>& bars, int32_t interval);

std::vector<TAPIHistBar> ToHistBars(const std::vector<TAPIBar>& bars);

// The US rule: daylight-saving time from the second Sunday of March to the day before the first
// Sunday of November, for any year.
int UsEasternUtcOffset(int32_t day);

}  // namespace drv
