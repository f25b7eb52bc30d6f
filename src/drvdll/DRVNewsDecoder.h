#pragma once
// News items: the streamed news frame (symbol, time text, zlib items) and the one-shot news
// history reply (a header naming the symbol, then zlib items), both into TAPINews records.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DRVFieldSource.h"
#include "DRVQuoteRecords.h"

namespace drv {

struct NewsDelivery {
    std::string symbol;
    TAPINews record{};
};

struct NewsFrame {
    std::vector<NewsDelivery> deliveries;  // one per item field, in frame order
    std::vector<std::string> log;
};

// One streamed news frame body. Deliveries read before a failed read are kept.
NewsFrame DecodeNewsFrame(DRVFieldSource& source);

struct NewsHistory {
    std::string symbol;
    std::vector<TAPINews> records;
};

// The news history reply; no records when the broker has none or the header is not a news one.
NewsHistory DecodeNewsHistory(std::string_view reply);

// The time value of a news history request: local time rounded to the hour, in seconds, then "000".
std::string NewsHistoryTime(int64_t localSecondsSince1970);

}  // namespace drv
