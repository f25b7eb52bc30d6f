/*
 * Names data-service status codes, decides which of them end the connection or the broker session,
 * and keeps the latest code with a flag-and-condition event between the recording thread and the
 * waiting one.
 */
#include "trading/OnlineStatus.h"

#include "trading/TradingApi.h"

namespace TRAPI {

std::string OnlineStatusName(int code) {
    switch (code) {
        case kOnlineDuplicate:
            return "DUPLICATE";
        case kOnlineDisabled:
            return "DISABLED";
        case kOnlineBadLogin:
            return "BAD LOGIN INFO";
        case kOnlineLater:
            return "LATER";
        case kOnlineNotConnected:
            return "NOT CONNECTED";
        case kOnlineConnecting:
            return "CONNECTING";
        case kOnlineLoggedOn:
            return "LOGGED ON";
        case kOnlineUpdateAvailable:
            return "UPDATE AVAILABLE";
        default:
            return "UNKNOWN";
    }
}

bool EndsDataConnection(int code) {
    // 96 is neither 95 nor in 97 to 100, so it ends nothing; 101 to 103 keep the connection.
    return code == kOnlineDuplicate || (code >= kOnlineDisabled && code <= kOnlineNotConnected);
}

bool EndsBrokerSession(int code) {
    return code == kOnlineDuplicate || code == kOnlineDisabled || code == kOnlineBadLogin;
}

int OnlineStatus::Get() const {
    std::lock_guard lock(m_mutex);
    return m_code;
}

void OnlineStatus::Record(int code) {
    {
        std::lock_guard lock(m_mutex);
        m_code = code;
        m_signalled = true;
    }
    // The notify comes after the lock is released, so a woken waiter need not block on it; the
    // flag, set under the lock, lets a change recorded before any wait still count.
    m_changed.notify_all();
}

bool OnlineStatus::WaitForChange(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, timeout, [this] { return m_signalled; })) {
        return false;
    }
    // Clearing the flag makes the event auto-reset: the next wait needs a new Record.
    m_signalled = false;
    return true;
}

void ApplyOnlineStatus(TradingApi& api, int code) {
    if (!EndsDataConnection(code)) {
        return;
    }
    api.StopDataServiceThreads();
    if (EndsBrokerSession(code)) {
        api.Logout();
    }
}

}  // namespace TRAPI
