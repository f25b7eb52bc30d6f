#include "trading/TradingLog.h"

#include "foundation/RegisteredMessages.h"
#include "marketdata/AutoPilotEngine.h"
#include "marketdata/AutopilotNotes.h"
#include "marketdata/DrawnData.h"
#include "marketdata/SignalLog.h"
#include "platform/MessageBus.h"
#include "platform/StrFormat.h"
#include "trading/TradingApi.h"

namespace TRAPI {

void TradingLog::AddLine(const std::string& symbol, const std::string& line) {
    std::lock_guard lock(m_mutex);
    m_lines[symbol].push_back(line);
}

std::vector<std::string> TradingLog::GetLines(const std::string& symbol) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_lines.find(symbol);
    return found == m_lines.end() ? std::vector<std::string>() : found->second;
}

void TradingLog::AddRunTime(const std::string& symbol, const plat::OleDate& time) {
    std::lock_guard lock(m_mutex);
    m_runTimes[symbol].push_back(time);
}

std::vector<plat::OleDate> TradingLog::GetRunTimes(const std::string& symbol) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_runTimes.find(symbol);
    return found == m_runTimes.end() ? std::vector<plat::OleDate>() : found->second;
}

void TradingLog::Clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
    m_runTimes.clear();
}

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
    return code == kOnlineDuplicate || (code >= kOnlineDisabled && code <= kOnlineNotConnected);
}

bool EndsBrokerSession(int code) {
    return code == kOnlineDuplicate || code == kOnlineDisabled || code == kOnlineBadLogin;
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

namespace {

std::string LogTimeText(TradingApi& api) {
    return marketdata::AutopilotNoteTime(api.GetServerTime(), api.GetDisplayTimeZone());
}

// Every entry: into the symbol's list, then its signal log file with the
// line ending, then the Auto Pilot view is told.
void AddEntry(TradingApi& api, TradingLog& log, const std::string& symbol, const std::string& line,
              const char* ending) {
    log.AddLine(symbol, line);
    marketdata::SignalLog::Append(&api, symbol, line + ending);
    if (const HWND window = api.GetMainWindow()) {
        plat::MessageBus::Instance().Post(window, plat::Message{RWM_REFRESH_AP, 0, 0, {}});
    }
}

}  // namespace

void TradingApi::AddAutopilotText(const std::string& symbol, int /*minutes*/, const std::string& text) {
    AddEntry(*this, m_tradingLog, symbol, text, "\n");
}

void TradingApi::AddAutopilotSignal(const std::string& symbol, int minutes, const std::string& text) {
    AddEntry(*this, m_tradingLog, symbol,
             plat::StrFormat("Signal %s: %d min - %s", symbol.c_str(), minutes, text.c_str()), "\n");
}

void TradingApi::AddAutopilotOrderText(const std::string& symbol, int minutes, const std::string& text) {
    AddEntry(*this, m_tradingLog, symbol,
             plat::StrFormat("%s %s: %d min - %s", LogTimeText(*this).c_str(), symbol.c_str(), minutes,
                             text.c_str()),
             "\n");
}

void TradingApi::AddAutopilotStartText(const std::string& symbol, int minutes) {
    // Without a strategy there is no run to note.
    const std::shared_ptr<DrawnData> series = GetBarSeries(symbol, minutes);
    const marketdata::AutoPilotEngine* engine = series->GetAutoPilot();
    const std::string description = engine ? engine->GetDescription() : std::string();
    if (description.empty()) {
        return;
    }
    const plat::OleDate now = GetServerTime();
    m_tradingLog.AddRunTime(symbol, now);
    AddEntry(*this, m_tradingLog, symbol,
             marketdata::AutopilotStartText(now, GetDisplayTimeZone(), description), "\n\n");
}

void TradingApi::AddAutopilotEndText(const std::string& symbol, int minutes) {
    const plat::OleDate now = GetServerTime();
    m_tradingLog.AddRunTime(symbol, now);
    AddEntry(*this, m_tradingLog, symbol,
             marketdata::AutopilotEndText(symbol, minutes, now, GetDisplayTimeZone()), "\n\n");
}

std::vector<std::string> TradingApi::GetTradingLogLines(const std::string& symbol) const {
    return m_tradingLog.GetLines(symbol);
}

int TradingApi::GetOnlineStatus() const {
    std::lock_guard lock(m_onlineStatusLock);
    return m_onlineStatus;
}

bool TradingApi::WaitForOnlineStatusChange(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_onlineStatusLock);
    if (!m_onlineStatusChanged.wait_for(lock, timeout, [this] { return m_onlineStatusSignalled; })) {
        return false;
    }
    // Auto-reset: one change wakes one wait.
    m_onlineStatusSignalled = false;
    return true;
}

void TradingApi::RecordOnlineStatus(int code) {
    {
        std::lock_guard lock(m_onlineStatusLock);
        m_onlineStatus = code;
        m_onlineStatusSignalled = true;
    }
    m_onlineStatusChanged.notify_all();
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
