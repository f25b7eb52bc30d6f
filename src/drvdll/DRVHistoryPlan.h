#pragma once
// Which requests a history request sends and what they ask for: the streamed request of the
// most recent days, the daily quote, and the PriceHistory request of older days.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drv {

// The streaming server's chart service of a symbol: "INDEX_CHART", "NYSE_CHART" or "NASDAQ_CHART".
std::string ChartKind(std::string_view symbol);

inline constexpr int32_t kSecondsPerDay = 86'400;

// Day numbers (days since 1970-01-01) and their "yyyymmdd" texts.
std::string DayText(int32_t day);
// None unless the first eight characters are a valid calendar date.
std::optional<int32_t> DayFromText(std::string_view text);

// Days of a request for the last N days: the streamed request asks for streamedDays, the
// PriceHistory request (when priceHistoryDays > 0) for the older ones.
struct DaysPlan {
    int32_t streamedDays = 0;
    int32_t priceHistoryDays = 0;
    int32_t startDay = 0;  // of the PriceHistory request
    int32_t endDay = 0;
};
DaysPlan PlanLastDays(int32_t days, int32_t localToday);

enum class FirstRequest { None, Streamed, DailyQuote };

// A request between two dates.
struct DatesPlan {
    FirstRequest first = FirstRequest::None;
    bool priceHistory = false;
    std::string endDateText;  // of the PriceHistory request, clamped to the day before yesterday's close
};
// periodKind empty for intraday. nowUtcSeconds: seconds since 1970-01-01 UTC.
DatesPlan PlanDates(std::string_view periodKind, int32_t startDay, int32_t endDay,
                    std::string_view endDateText, int64_t nowUtcSeconds);

// "&intervaltype=..." of a request, empty for a kind the broker has no interval type for.
std::string IntervalTypeQuery(std::string_view periodKind);

// The text after the streaming credentials of a streamed history request (not yet encoded).
std::string StreamedHistoryCommand(std::string_view symbol, std::string_view range);

struct PriceHistoryQuery {
    std::string interfaceVersion;  // path segment after "/apps/"
    std::string sessionId;
    std::string source;
    std::string symbol;
    std::string periodKind;  // empty for intraday
    int32_t interval = 1;
    std::string startDate;  // yyyymmdd
    std::string endDate;
};
// Path and query of the PriceHistory request; every value travels encoded.
std::string PriceHistoryPath(const PriceHistoryQuery& query);

// Path and query of a Quote request for symbols (comma-separated).
std::string QuotePath(std::string_view interfaceVersion, std::string_view sessionId, std::string_view source,
                      std::string_view symbols);

}  // namespace drv
