// Reads any bytes as a balances-and-positions reply, as the library does with
// whatever the broker's servers answer: a reply with an error is not usable
// and the reader stays within the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DRVBalancesReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const drv::BalancesReply reply =
        drv::ReadBalancesReply(std::string(reinterpret_cast<const char*>(data), size));
    if (reply.Usable() && (!reply.hasResult || !reply.error.empty())) {
        std::abort();
    }
    if (!reply.hasPositions && !reply.positions.empty()) {
        std::abort();
    }
    return 0;
}
