// Reads any bytes as the log-in reply and as the streamer information reply,
// as the library does with whatever the broker's servers answer: a session
// is taken only with its id, the accounts never outnumber those the reply
// counts, and the streamer's host holds no "/".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DRVLoginReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const drv::LoginReply login = drv::ReadLoginReply(bytes);
    if (login.ok && !login.sessionId) {
        std::abort();
    }
    if (static_cast<int>(login.accounts.size()) > login.accountCount ||
        login.associatedIndex >= static_cast<int>(login.accounts.size())) {
        std::abort();
    }
    drv::StreamerValues values;
    const drv::StreamerInfoReply streamer = drv::ReadStreamerInfoReply(bytes, values);
    if ((streamer.ok && !streamer.hasResult) || streamer.host.find('/') != std::string::npos) {
        std::abort();
    }
    return 0;
}
