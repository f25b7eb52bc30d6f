// Reads any bytes as an order-status reply, as the library does with whatever
// the broker's servers answer: records and the last status stay within their
// room, and a date-time kept in a record is digits of at most 15 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DRVOrderStatusReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const drv::OrderStatusReply reply = drv::ReadOrderStatusReply(bytes);
    if (reply.Usable() && (!reply.hasAccount || !reply.error.empty())) {
        std::abort();
    }
    std::string account;
    drv::ReadLastOrderStatus(bytes, account);
    if (drv::DateTimeDigits(bytes).size() > 15) {
        std::abort();
    }
    return 0;
}
