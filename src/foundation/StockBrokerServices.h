#pragma once

#include <cstdint>
#include <string>

// What the watch-list texts need of the stock broker adapter: the fields of
// its level-1 quote record, which the adapter fills from the broker's record
// of each symbol, and its two flag texts.

struct L1QuoteRecord {
    std::string symbol;
    double bid = 0.0;
    double ask = 0.0;
    double last = 0.0;
    double high = 0.0;
    double low = 0.0;
    double previousClose = 0.0;
    double open = 0.0;
    double change = 0.0;
    double yearHigh = 0.0;  // 52 weeks
    double yearLow = 0.0;
    char upDown = 0;  // 'U' or 'u' up, anything else down
    std::int64_t volume = 0;
    std::int32_t bidSize = 0;
    std::int32_t askSize = 0;
    std::int32_t lastSize = 0;
    char bidExchange = 0;
    char askExchange = 0;
    char exchange = 0;
    std::int32_t tradeTime = 0;  // seconds after midnight
    std::int32_t quoteTime = 0;
    std::int32_t tradeDate = 0;  // days since 1970-01-01
    std::int32_t quoteDate = 0;
    double islandBid = 0.0;
    double islandAsk = 0.0;
    std::int64_t islandVolume = 0;
    std::int32_t islandBidSize = 0;
    std::int32_t islandAskSize = 0;
    std::string name;
    std::int32_t marginable = 0;  // -1 yes
    std::int32_t shortable = 0;   // -1 yes
    double volatility = 0.0;
    char tradeId = 0;
    std::int32_t digits = 0;  // decimals of every floating-point field shown
    double pe = 0.0;
    double dividend = 0.0;
    double yield = 0.0;
    double nav = 0.0;
    double fund = 0.0;
    std::string exchangeName;
    std::string dividendDate;
    std::int32_t openInterest = 0;
    double timeValue = 0.0;
    double delta = 0.0;
    double gamma = 0.0;
    double theta = 0.0;
    double vega = 0.0;
    double rho = 0.0;
};

// "~R+~Up" for 'U' or 'u', else "~RN+~Down".
std::string FormatUpDownCell(char upDown);

// "~R+~Yes" for -1, else "~RN+~No".
std::string FormatYesNoCell(std::int32_t flag);
