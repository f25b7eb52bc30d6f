#pragma once
// Level-1 quotes: the session's cache of one DRVL1Quote per symbol, and the decoding of the
// streamed stock (service 1) and option (service 18) messages into it, field by field.

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "DRVFieldSource.h"
#include "DRVQuoteRecords.h"

namespace drv {

// One record per symbol, symbols compared without regard to case. Records never move, so a
// pointer handed to a callback stays good while the cache lives.
class DRVL1QuoteCache {
public:
    // The symbol's record, a zeroed one added when the symbol is new.
    DRVL1Quote& Acquire(std::string_view symbol);
    DRVL1Quote* Find(std::string_view symbol);
    std::size_t Size() const { return m_records.size(); }

private:
    struct NoCase {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::deque<DRVL1Quote> m_records;
    std::map<std::string, std::size_t, NoCase> m_index;
};

enum class L1Service { Stock, Option };

// Reads one message body through field 255 into the cache. Gives the updated record when the
// message is to be delivered: not when its symbol is empty, a read failed or the session stops.
// The record keeps the values of earlier messages; its mask names the fields this one carried.
DRVL1Quote* DecodeLevel1(DRVFieldSource& source, DRVL1QuoteCache& cache, L1Service service);

// The cached form of an option symbol: "ABC.D" becomes "+ABCD".
std::string OptionSymbolKey(std::string_view symbol);

}  // namespace drv
