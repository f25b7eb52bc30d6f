// Decodes any bytes as a server cache file, as a damaged or foreign file on
// disk would be read: a file is either rejected whole or gives a series that
// the writer encodes to bytes which decode to the same series again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "marketdata/ServerCacheFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TRAPI::PriceSeries series;
    try {
        series = marketdata::DecodeCacheFile(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const marketdata::CacheFileError&) {
        return 0;  // rejected whole, as a damaged file must be
    }
    const std::string again = marketdata::EncodeCacheFile(series);
    if (marketdata::EncodeCacheFile(marketdata::DecodeCacheFile(again)) != again) {
        std::abort();
    }
    return 0;
}
