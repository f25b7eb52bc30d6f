// Reads any bytes as the broker's host-status page "Hosts.jsp".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "plyxupdater/transfer/ServerCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view takes all the bytes as text, zero bytes included, since its length comes from the
    // size rather than a terminator.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const plyxupdater::HostsStatus status = plyxupdater::ParseHostsDocument(text, "Demo");
    // Inactive text may be filled only when the status kind is Inactive; any other kind with such
    // text aborts.
    if (status.kind != plyxupdater::HostsStatus::Kind::Inactive && !status.inactiveText.empty()) {
        std::abort();
    }
    return 0;
}
