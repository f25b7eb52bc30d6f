// Reads any bytes as an order-status reply followed, after a zero byte, by
// the text of a one-cancels-all modification, as the library replaces a pair
// with whatever the broker's servers answered: the new text holds "~" and
// names no order it was not given, or is one of the two refusals.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "DRVOcaModify.h"
#include "DRVOrderStatusReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\0');
    const std::string reply(bytes.substr(0, split));
    const std::string modifyText(split == std::string_view::npos ? std::string_view()
                                                                 : bytes.substr(split + 1));
    const drv::OrderStatusReply status = drv::ReadOrderStatusReply(reply);
    if (status.orders.empty()) {
        return 0;
    }
    const std::string a = drv::ReadFixedText(status.orders.front().orderNumber);
    const std::string b = drv::ReadFixedText(status.orders.back().orderNumber);
    std::string replacedId;
    const std::string text = drv::BuildOcaModifyText(a, b, modifyText, status.orders, replacedId);
    if (text.find('~') == std::string::npos && text != "Order cannot be replaced" &&
        text != "Order cannot be canceled") {
        std::abort();
    }
    if (!replacedId.empty() && replacedId != a && replacedId != b) {
        std::abort();
    }
    return 0;
}
