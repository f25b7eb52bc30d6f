// Reads any bytes as the reply to an order command, through the current and
// the older interface, as the library does with whatever the broker's
// servers answer: every step it calls for names what to acknowledge, cancel
// or confirm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DRVOrderReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const bool viaOldInterface : {false, true}) {
        const drv::OrderReplyReading reading =
            drv::ReadOrderReply(bytes, "action=buy~quantity=1~symbol=MSFT~", "A1,B2", viaOldInterface);
        for (const drv::OrderReplyStep& step : reading.steps) {
            if (step.action == drv::OrderReplyStep::Action::Acknowledge && step.kind.empty()) {
                std::abort();
            }
        }
    }
    return 0;
}
