/*
 * Decodes streamed level-1 stock and option messages into a cache that holds one DRVL1Quote per
 * symbol. Two constant tables give, for each wire field number, how its value is encoded, where it
 * goes in DRVL1Quote and which changed-mask bit it sets. DecodeLevel1 reads a field number, looks
 * up its rule in the table for the service, and hands the rule to ReadField, which reads the value
 * and writes it at that byte offset. Field 0 names the symbol, which selects or creates the record
 * and clears its mask. Field 255 ends the message.
 */
#include "DRVLevel1Decoder.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

#include "DRVNumberText.h"
#include "DRVRecordFields.h"
#include "DRVTextHelpers.h"

namespace drv {

namespace {

// How a field's value is encoded in the stream; this picks which source read ReadField makes.
enum class Wire { Real, Int, Int64, Text, Char, Flag };

// One field of a level-1 message. Offset is the byte position in DRVL1Quote that ReadField writes,
// width bounds text copies and is 0 for other kinds, and bit is the changedMask bit, which must
// stay below 64 for the shift in ReadField.
struct FieldRule {
    uint8_t field;
    Wire wire;
    std::size_t offset;
    std::size_t width;  // of text fields
    int bit;
};

// These macros give the offset of a DRVL1Quote member and, for text, its width as well, so the
// tables follow the struct layout.
#define DRV_AT(member) offsetof(DRVL1Quote, member)
#define DRV_TEXT(member) offsetof(DRVL1Quote, member), sizeof(DRVL1Quote::member)

constexpr FieldRule kStockFields[] = {
    {1, Wire::Real, DRV_AT(bid), 0, DRV_L1_BID},
    {2, Wire::Real, DRV_AT(ask), 0, DRV_L1_ASK},
    {3, Wire::Real, DRV_AT(last), 0, DRV_L1_LAST},
    {4, Wire::Int, DRV_AT(bidSize), 0, DRV_L1_BID_SIZE},
    {5, Wire::Int, DRV_AT(askSize), 0, DRV_L1_ASK_SIZE},
    {6, Wire::Char, DRV_AT(bidExchange), 0, DRV_L1_BID_EXCHANGE},
    {7, Wire::Char, DRV_AT(askExchange), 0, DRV_L1_ASK_EXCHANGE},
    {8, Wire::Int64, DRV_AT(volume), 0, DRV_L1_VOLUME},
    {9, Wire::Int, DRV_AT(lastSize), 0, DRV_L1_LAST_SIZE},
    {10, Wire::Int, DRV_AT(tradeTime), 0, DRV_L1_TRADE_TIME},
    {11, Wire::Int, DRV_AT(quoteTime), 0, DRV_L1_QUOTE_TIME},
    {12, Wire::Real, DRV_AT(high), 0, DRV_L1_HIGH},
    {13, Wire::Real, DRV_AT(low), 0, DRV_L1_LOW},
    {14, Wire::Char, DRV_AT(upOrDown), 0, DRV_L1_UP_OR_DOWN},
    {15, Wire::Real, DRV_AT(prevClose), 0, DRV_L1_PREV_CLOSE},
    {16, Wire::Char, DRV_AT(exchange), 0, DRV_L1_EXCHANGE},
    {17, Wire::Flag, DRV_AT(marginable), 0, DRV_L1_MARGINABLE},
    {18, Wire::Flag, DRV_AT(shortable), 0, DRV_L1_SHORTABLE},
    {19, Wire::Real, DRV_AT(islandBid), 0, DRV_L1_ISLAND_BID},
    {20, Wire::Real, DRV_AT(islandAsk), 0, DRV_L1_ISLAND_ASK},
    {21, Wire::Int64, DRV_AT(islandVolume), 0, DRV_L1_ISLAND_VOLUME},
    {22, Wire::Int, DRV_AT(quoteDate), 0, DRV_L1_QUOTE_DATE},
    {23, Wire::Int, DRV_AT(tradeDate), 0, DRV_L1_TRADE_DATE},
    {24, Wire::Real, DRV_AT(volatility), 0, DRV_L1_VOLATILITY},
    {25, Wire::Text, DRV_TEXT(name), DRV_L1_NAME},
    {26, Wire::Char, DRV_AT(tradeId), 0, DRV_L1_TRADE_ID},
    {27, Wire::Int, DRV_AT(digits), 0, DRV_L1_DIGITS},
    {28, Wire::Real, DRV_AT(open), 0, DRV_L1_OPEN},
    {29, Wire::Real, DRV_AT(change), 0, DRV_L1_CHANGE},
    {30, Wire::Real, DRV_AT(yearHigh), 0, DRV_L1_YEAR_HIGH},
    {31, Wire::Real, DRV_AT(yearLow), 0, DRV_L1_YEAR_LOW},
    {32, Wire::Real, DRV_AT(pe), 0, DRV_L1_PE},
    {33, Wire::Real, DRV_AT(dividend), 0, DRV_L1_DIVIDEND},
    {34, Wire::Real, DRV_AT(yield), 0, DRV_L1_YIELD},
    {35, Wire::Int, DRV_AT(islandBidSize), 0, DRV_L1_ISLAND_BID_SIZE},
    {36, Wire::Int, DRV_AT(islandAskSize), 0, DRV_L1_ISLAND_ASK_SIZE},
    {37, Wire::Real, DRV_AT(nav), 0, DRV_L1_NAV},
    {38, Wire::Real, DRV_AT(fund), 0, DRV_L1_FUND},
    {39, Wire::Text, DRV_TEXT(exchangeName), DRV_L1_EXCHANGE_NAME},
    {40, Wire::Text, DRV_TEXT(dividendDate), DRV_L1_DIVIDEND_DATE},
};

// The fields an option subscription asks for.
constexpr FieldRule kOptionFields[] = {
    {1, Wire::Text, DRV_TEXT(name), DRV_L1_NAME},
    {2, Wire::Real, DRV_AT(bid), 0, DRV_L1_BID},
    {3, Wire::Real, DRV_AT(ask), 0, DRV_L1_ASK},
    {4, Wire::Real, DRV_AT(last), 0, DRV_L1_LAST},
    {5, Wire::Real, DRV_AT(high), 0, DRV_L1_HIGH},
    {6, Wire::Real, DRV_AT(low), 0, DRV_L1_LOW},
    {7, Wire::Real, DRV_AT(prevClose), 0, DRV_L1_PREV_CLOSE},
    {8, Wire::Int64, DRV_AT(volume), 0, DRV_L1_VOLUME},
    {9, Wire::Int, DRV_AT(openInterest), 0, DRV_L1_OPEN_INTEREST},
    {10, Wire::Real, DRV_AT(volatility), 0, DRV_L1_VOLATILITY},
    {12, Wire::Int, DRV_AT(quoteTime), 0, DRV_L1_QUOTE_TIME},
    {19, Wire::Real, DRV_AT(open), 0, DRV_L1_OPEN},
    {29, Wire::Real, DRV_AT(timeValue), 0, DRV_L1_TIME_VALUE},
    {32, Wire::Real, DRV_AT(delta), 0, DRV_L1_DELTA},
    {33, Wire::Real, DRV_AT(gamma), 0, DRV_L1_GAMMA},
    {34, Wire::Real, DRV_AT(theta), 0, DRV_L1_THETA},
    {35, Wire::Real, DRV_AT(vega), 0, DRV_L1_VEGA},
    {36, Wire::Real, DRV_AT(rho), 0, DRV_L1_RHO},
};

#undef DRV_AT
#undef DRV_TEXT

// A linear search that returns null for numbers absent from the table, such as option field 11 or
// 13.
template <std::size_t N>
const FieldRule* RuleOf(const FieldRule (&rules)[N], uint8_t field) {
    const auto found = std::find_if(std::begin(rules), std::end(rules),
                                    [field](const FieldRule& r) { return r.field == field; });
    return found == std::end(rules) ? nullptr : found;
}

// memcpy writes sizeof(T) bytes without needing alignment, so T must match the member's width;
// Char and Flag values are widened to int32_t before they are stored.
template <typename T>
void Store(unsigned char* record, std::size_t offset, T value) {
    std::memcpy(record + offset, &value, sizeof value);
}

// Reads the value of a field; stores it only when there is a record to store it in.
void ReadField(DRVFieldSource& source, const FieldRule& rule, DRVL1Quote* quote) {
    // With no record, bytes is null and is used only behind the quote checks below.
    auto* bytes = reinterpret_cast<unsigned char*>(quote);
    switch (rule.wire) {
        case Wire::Real: {
            const double value = RoundByMagnitude(source.ReadFloat());
            if (quote) {
                Store(bytes, rule.offset, value);
            }
            break;
        }
        case Wire::Int: {
            const int32_t value = source.ReadInt();
            if (quote) {
                Store(bytes, rule.offset, value);
            }
            break;
        }
        case Wire::Int64: {
            const int64_t value = source.ReadInt64();
            if (quote) {
                Store(bytes, rule.offset, value);
            }
            break;
        }
        case Wire::Text: {
            const std::string value = source.ReadString();
            if (quote) {
                CopyField(reinterpret_cast<char*>(bytes + rule.offset), rule.width, value);
            }
            break;
        }
        case Wire::Char: {
            const uint16_t value = source.ReadShort();  // the first byte is dropped
            if (quote) {
                Store(bytes, rule.offset, static_cast<int32_t>(value & 0xff));
            }
            break;
        }
        case Wire::Flag: {
            const uint8_t value = source.ReadByte();
            if (quote) {
                Store(bytes, rule.offset, static_cast<int32_t>(value == 0 ? -1 : 0));
            }
            break;
        }
    }
    // The bit is set only when the read succeeded, so a failed read leaves the field unmarked.
    if (quote && !source.Failed()) {
        quote->changedMask |= uint64_t{1} << rule.bit;
    }
}

}  // namespace

// Compares after toupper, so "abc" and "ABC" are the same key and share one record; is_transparent
// lets find take a string_view.
bool DRVL1QuoteCache::NoCase::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::toupper(x) < std::toupper(y); });
}

// emplace_back on a deque keeps earlier references valid, and the map stores indexes, so a
// returned reference stays usable as more symbols are added.
DRVL1Quote& DRVL1QuoteCache::Acquire(std::string_view symbol) {
    const auto found = m_index.find(symbol);
    if (found != m_index.end()) {
        return m_records[found->second];
    }
    m_records.emplace_back(DRVL1Quote{});
    m_index.emplace(std::string(symbol), m_records.size() - 1);
    return m_records.back();
}

DRVL1Quote* DRVL1QuoteCache::Find(std::string_view symbol) {
    const auto found = m_index.find(symbol);
    return found == m_index.end() ? nullptr : &m_records[found->second];
}

// Only the first dot is removed, so "AB.C.D" becomes "+ABC.D"; a symbol with no dot is returned
// unchanged, without a plus.
std::string OptionSymbolKey(std::string_view symbol) {
    const std::size_t dot = symbol.find('.');
    if (dot == std::string_view::npos) {
        return std::string(symbol);
    }
    return "+" + std::string(symbol.substr(0, dot)) + std::string(symbol.substr(dot + 1));
}

DRVL1Quote* DecodeLevel1(DRVFieldSource& source, DRVL1QuoteCache& cache, L1Service service) {
    DRVL1Quote* quote = nullptr;
    for (;;) {
        // A message is a run of field numbers, each followed by its value, up to field 255.
        const uint8_t field = source.ReadByte();
        if (source.Failed() || source.Stopped()) {
            return nullptr;
        }
        // The byte after 255 is consumed so the next message starts at its first field; quote is
        // still null here if the message had no field 0.
        if (field == 255) {
            source.ReadByte();
            return quote;
        }
        // Fields that come before any field 0 in a message are read and discarded, because quote
        // is null until then.
        if (field == 0) {
            std::string symbol = source.ReadString();
            if (symbol.empty()) {
                return nullptr;
            }
            if (service == L1Service::Option) {
                symbol = OptionSymbolKey(symbol);
            }
            quote = &cache.Acquire(symbol);
            // Values from earlier messages stay in the record; only the mask tells which fields
            // this message carried.
            quote->changedMask = 0;
            CopyField(quote->symbol, symbol);
            continue;
        }
        // Field numbers differ by service: 1 is the bid for stocks but the name text for options.
        const FieldRule* rule =
            service == L1Service::Stock ? RuleOf(kStockFields, field) : RuleOf(kOptionFields, field);
        if (rule) {
            ReadField(source, *rule, quote);
        }
        // A field the decoder does not know carries no value it could skip.
    }
}

}  // namespace drv
