// Reads any bytes as the payloads of the stream's market-data services and of the news history
// reply, as the session does with whatever the streaming server sends: level 1 (stock and
// option), the books, TotalView, the most-active lists and news must stay within the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "DRVActivesDecoder.h"
#include "DRVBookDecoder.h"
#include "DRVLevel1Decoder.h"
#include "DRVNewsDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    drv::DRVL1QuoteCache cache;
    {
        drv::DRVSpanFieldSource source(bytes);
        drv::DecodeLevel1(source, cache, drv::L1Service::Stock);
    }
    {
        drv::DRVSpanFieldSource source(bytes);
        drv::DecodeLevel1(source, cache, drv::L1Service::Option);
    }
    for (const char letter : {'N', 'I'}) {
        drv::DRVSpanFieldSource source(bytes);
        drv::DecodeBook(source, letter);
    }
    {
        drv::DRVSpanFieldSource source(bytes);
        if (const auto book = drv::DecodeTotalView(source)) {
            if (book->firstCount > static_cast<int>(size) || book->secondCount > static_cast<int>(size)) {
                std::abort();
            }
        }
    }
    drv::DecodeActives(bytes);
    {
        drv::DRVSpanFieldSource source(bytes);
        drv::DecodeNewsFrame(source);
    }
    drv::DecodeNewsHistory(bytes);
    return 0;
}
