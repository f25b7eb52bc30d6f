#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class PriceRecord;

// The records a data set keeps for its symbol and hands out as copies.

// The symbol's specification. The set keeps the code as its symbol text; the
// fields marked as filled by producers (the trading core's symbol records and
// the broker adapters) are stored and copied unchanged.
struct SymbolSpec {
    static constexpr std::size_t kMaxCodeBytes = 13;
    static constexpr std::size_t kMaxExchangeBytes = 50;

    std::string code{};  // the symbol text, at most kMaxCodeBytes bytes
    std::string description{};
    std::string exchangeText{};     // at most kMaxExchangeBytes bytes
    std::int16_t sessionStart = 0;  // hhmm
    std::int16_t sessionEnd = 0;    // hhmm
    std::int32_t industryCode = 0;  // four-digit industry classification code
    std::int32_t valueB = 0;
    std::string divisionText{};
    std::string majorGroupText{};
    std::string industryGroupText{};
    std::string industryText{};
    std::array<std::uint8_t, 12> twelveBytes{};
    std::array<std::int16_t, 3> startDate{};  // year (two or four digits), month, day of the first data
    std::array<std::int16_t, 3> secondDate{};
    std::array<std::int32_t, 4> fourValues{};
    std::uint8_t flagByte = 0;
    std::array<std::uint8_t, 7> sevenBytes{};
    std::int8_t exchangeCode = -1;  // 0 to 62; -1 (255) until known
    double tickSize = 0.01;

    bool operator==(const SymbolSpec& other) const = default;
};

// One level of a depth or volume list: a price and the size resting (or
// traded) there.
struct PriceLevel {
    double price = 0.0;
    std::int32_t size = 0;

    bool operator==(const PriceLevel& other) const = default;
};

// The symbol's depth of market as its trading back-end records it when the
// broker's depth changes; the set only stores it and hands out copies, which
// the depth-of-market ladder reads.
struct DataSetVectors {
    std::vector<PriceLevel> asks;     // the first depth list
    std::vector<PriceLevel> bids;     // the second depth list
    std::vector<PriceLevel> volumes;  // the volume traded at each price
    std::int32_t imbalance = 0;       // ask sizes less bid sizes
    std::int32_t highestImbalance = 0;
    std::int32_t lowestImbalance = 0;
    std::int32_t volumeTotal = 0;
    double volumeHigh = 0.0;  // the highest and lowest price of the volume list
    double volumeLow = 0.0;

    bool operator==(const DataSetVectors& other) const = default;
};

// A compact copy of one daily bar, as the trading interface hands out the
// daily bars of a year.
struct DailyBarRecord {
    std::int32_t date = 0;  // year * 10000 + month * 100 + day
    std::int16_t valueA = 0;
    std::int16_t valueB = 0;
    float open = 0.0f;  // the prices with the price record's fallbacks
    float high = 0.0f;
    float low = 0.0f;
    float close = 0.0f;
    float volume = 0.0f;        // 0 when the bar has none
    float openInterest = 0.0f;  // 0 when the bar has none

    DailyBarRecord() = default;
    DailyBarRecord(const PriceRecord& bar, std::int16_t a, std::int16_t b);
};
