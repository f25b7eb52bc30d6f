#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/OleDate.h"

namespace TRAPI {

class TradingApi;

// The trading log of the broker interface: per symbol, the lines the Auto
// Pilot window shows, in the order they were added, and the start and end
// times of its automatic-trading runs. Written from several threads, so
// locked.
class TradingLog {
public:
    void AddLine(const std::string& symbol, const std::string& line);
    std::vector<std::string> GetLines(const std::string& symbol) const;
    void AddRunTime(const std::string& symbol, const plat::OleDate& time);
    std::vector<plat::OleDate> GetRunTimes(const std::string& symbol) const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<std::string>> m_lines;
    std::map<std::string, std::vector<plat::OleDate>> m_runTimes;
};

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

// The GUI thread's part of a status change, run when the interface's
// RWM_QMD_RESPOND_LOGON arrives: the data-service reader only records and
// posts, so the threads are stopped and the broker logged out here, never
// from the reader.
void ApplyOnlineStatus(TradingApi& api, int code);

}  // namespace TRAPI
