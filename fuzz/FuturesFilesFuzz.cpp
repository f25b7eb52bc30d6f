// Parses any bytes as one of the futures files that the data host sends and
// the program stores (the first byte picks which): a file is refused with
// FuturesFileError or parsed within its bytes, and what parses is written
// back to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marketdata/FuturesFiles.h"

using marketdata::FuturesBundle;
using marketdata::FuturesContractFile;
using marketdata::FuturesCotFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        // Round trips compare bytes: a file may hold NaN prices.
        switch (data[0] % 4) {
            case 0: {
                const std::string written = FuturesBundle::Parse(bytes).Serialize();
                if (FuturesBundle::Parse(written).Serialize() != written) {
                    std::abort();
                }
                break;
            }
            case 1: {
                const std::string written = FuturesContractFile::Serialize(FuturesContractFile::Parse(bytes));
                if (FuturesContractFile::Serialize(FuturesContractFile::Parse(written)) != written) {
                    std::abort();
                }
                break;
            }
            case 2: {
                const std::string written = FuturesCotFile::Parse(bytes).Serialize();
                if (FuturesCotFile::Parse(written).Serialize() != written) {
                    std::abort();
                }
                break;
            }
            default:
                marketdata::ParseUpdateStamp(bytes);
                break;
        }
    } catch (const marketdata::FuturesFileError&) {
        // Refused, as a damaged file must be.
    }
    return 0;
}
