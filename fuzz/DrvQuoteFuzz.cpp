// Reads any bytes as a quote, option chain or daily history reply, as the
// library does with whatever the broker's servers answer, and as a trade
// date-time text: a day and second that are read lie within their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "DRVQuoteXml.h"
#include "TXMLThing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const drv::TradeDateTime time = drv::ParseTradeDateTime(bytes);
    // Days since 1970 of the years 1 to 9999; seconds of a day with a leap second or two.
    if (time.day < -719162 || time.day > 2932896 || time.seconds < 0 || time.seconds > 24 * 60 * 60 + 1) {
        std::abort();
    }
    TXMLThing root;
    root.ParseText(bytes);
    try {
        drv::ReadSnapshotQuotes(root);
    } catch (const std::runtime_error&) {
        // a volume that is no whole number refuses the reply
    }
    drv::ReadOptionChain(root);
    drv::ReadDailyQuote(root);
    drv::ReplyError(root);
    return 0;
}
