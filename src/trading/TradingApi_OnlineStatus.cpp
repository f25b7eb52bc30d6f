#include "foundation/RegisteredMessages.h"
#include "platform/MessageBus.h"
#include "trading/OnlineStatus.h"
#include "trading/TradingApi.h"

namespace TRAPI {

int TradingApi::GetOnlineStatus() const {
    return m_onlineStatus.Get();
}

bool TradingApi::WaitForOnlineStatusChange(std::chrono::milliseconds timeout) {
    return m_onlineStatus.WaitForChange(timeout);
}

void TradingApi::RecordOnlineStatus(int code) {
    m_onlineStatus.Record(code);
}

// Runs on the data-service reader: it records and posts only. Stopping the
// connection and logging the broker out are the GUI thread's, on the posted
// status (ApplyOnlineStatus), so the reader never waits on its own threads.
void TradingApi::SetOnlineStatus(int code) {
    RecordOnlineStatus(code);
    const HWND window = GetMainWindow();
    if (!window) {
        return;
    }
    plat::MessageBus& bus = plat::MessageBus::Instance();
    if (EndsDataConnection(code)) {
        bus.Post(window, plat::Message{RWM_KILL_NOOP_TIMER, 0, 0, {}});
    }
    bus.Post(window, plat::Message{RWM_QMD_RESPOND_LOGON, static_cast<WPARAM>(code & 0xFFFF), 0, {}});
}

}  // namespace TRAPI
