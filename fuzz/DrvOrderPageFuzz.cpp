// Reads any bytes as the web page an order command may be answered with,
// through the current and the older interface: a page gives an
// acknowledgement or a review form to confirm, never both.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DRVOrderPage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    drv::IsOrderPage(bytes);
    for (const bool viaOldInterface : {false, true}) {
        const drv::OrderPageOutcome outcome = drv::ReadOrderPage(bytes, viaOldInterface);
        if (!outcome.confirmStateId.empty() && outcome.noReviewForm) {
            std::abort();
        }
    }
    return 0;
}
