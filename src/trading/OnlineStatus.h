#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace TRAPI {

class TradingApi;

// Data-service online status codes (the status letters '_' to 'g').
inline constexpr int kOnlineDuplicate = 95;
inline constexpr int kOnlineDisabled = 97;
inline constexpr int kOnlineBadLogin = 98;
inline constexpr int kOnlineLater = 99;
inline constexpr int kOnlineNotConnected = 100;
inline constexpr int kOnlineConnecting = 101;
inline constexpr int kOnlineLoggedOn = 102;
inline constexpr int kOnlineUpdateAvailable = 103;

// "DUPLICATE", "DISABLED", ... "UPDATE AVAILABLE"; "UNKNOWN" for any other code.
std::string OnlineStatusName(int code);
// 95 and 97 to 100 end the data-service connection.
bool EndsDataConnection(int code);
// Only the account-level statuses (95, 97, 98) end the broker session too: a
// busy or lost data link (99, 100) is no reason to drop the trading session.
bool EndsBrokerSession(int code);

// The latest data-service status and an auto-reset event signalled at each
// change: the reader records, the login waits. 0 before the first change.
class OnlineStatus {
public:
    int Get() const;
    void Record(int code);
    // Waits until a change is signalled or the timeout passes; true on a
    // change. A change recorded before the wait counts; one signal wakes one
    // wait, however many changes it covers.
    bool WaitForChange(std::chrono::milliseconds timeout);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_code = 0;
    bool m_signalled = false;
};

// The GUI thread's part of a status change, run when the interface's
// RWM_QMD_RESPOND_LOGON arrives: the data-service reader only records and
// posts, so the threads are stopped and the broker logged out here, never
// from the reader.
void ApplyOnlineStatus(TradingApi& api, int code);

}  // namespace TRAPI
