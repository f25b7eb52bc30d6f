#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "marketdata/QmdRecords.h"

namespace testing_support {

// A symbol's daily bars of about the last year, oldest first.
using YearOfBars = std::function<std::vector<QMDHistoryRecord>(std::string_view symbol)>;

// The replies of a market pulse report (kinds 10 stocks, 11 averages, 12
// statistics) as the service sends them: the record count at byte 26, the
// more-to-come byte at 30 and the packed records from byte 43, as many as a
// reply holds, every reply but the last marked more to come. `head` carries
// the kind, symbol and request number of the request; `report` is the number
// the request's text names ("201", or "201.1" outside trading hours).
//
// The stock reports list a few stocks of the group's market ordered by the
// report's measure (volume, change, gap, ...); the averages reports a few
// index averages; the statistics reports advances, declines, new highs and
// lows and volume of a market's stocks. Figures come from the symbols' bars.
std::vector<QMDReply> PulseReplies(const QMDReply& head, std::int32_t kind, int report,
                                   const YearOfBars& bars);

}  // namespace testing_support
