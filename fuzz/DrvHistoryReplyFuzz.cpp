// Reads any bytes as the replies of a price history request, as the library does with whatever
// the broker's servers send: the streamed reply, the binary PriceHistory reply and both together
// through the merge, trim and aggregation must stay within the bytes and keep their bars sane.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "DRVHistoryDecoder.h"

namespace {

void CheckBars(const std::vector<TAPIBar>& bars) {
    for (const TAPIBar& bar : bars) {
        const int32_t time = bar.time;
        if (time < 0 && bar.minuteIndex > 0) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<TAPIBar> bars;
    drv::DecodeStreamedHistory(bytes, "MSFT", true, bars);
    CheckBars(bars);
    bars.clear();
    // Every decoded bar came from 28 bytes of the reply.
    if (drv::DecodePriceHistory(bytes, drv::UsEasternUtcOffset, bars).empty() && bars.size() * 28 > size) {
        std::abort();
    }
    CheckBars(bars);

    // The first half as the streamed reply, the rest as the PriceHistory reply.
    const std::string_view first = bytes.substr(0, size / 2);
    const std::string_view second = bytes.substr(size / 2);
    drv::BackfillRequest intraday;
    intraday.symbol = "MSFT";
    intraday.days = 5;
    intraday.interval = size > 0 ? 1 + data[0] % 30 : 5;
    const drv::BackfillOutcome outcome =
        drv::DecodeBackfillReplies(intraday, first, second, 200, {}, drv::UsEasternUtcOffset);
    if (!outcome.error.empty() && !outcome.bars.empty()) {
        std::abort();
    }
    CheckBars(outcome.bars);
    drv::BackfillRequest daily;
    daily.symbol = "MSFT";
    daily.periodKind = "DAILY";
    const drv::DailyQuote quote{1, 2, 0.5, 1.5, 1000, 20000};
    const drv::BackfillOutcome history =
        drv::DecodeBackfillReplies(daily, "-", bytes, 200, quote, drv::UsEasternUtcOffset);
    drv::ToHistBars(history.bars);
    return 0;
}
