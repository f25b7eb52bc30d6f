/*
 * Core of one broker session: its worker thread and the gate that holds it, lifecycle calls,
 * status, settings, synchronous results, accounts and subscribers, plus the host:port and US
 * daylight-time arithmetic. The constructor starts the worker, which waits at the gate because the
 * suspend count starts at 1. GO lowers the count so the worker runs Execute, and STOP raises the
 * stop flag. The destructor terminates the worker, then keeps resuming it and pumping the mailbox
 * until the worker reports its end. Shared values are atomics or are guarded by their own mutexes
 * (settings, accounts, results, streaming).
 */
#include "TDRVAPI.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>

#include "DRVExportFrame.h"
#include "DRVLog.h"
#include "THTTPRequest.h"
#include "THTTPStream.h"

using drvexport::GuardOperation;

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int32_t DaysFromCivil(int year, int month, int day) {
    // Years are counted from March so that February's leap day falls at the end of the counted
    // year, and January and February belong to the previous year. Trace for 1970-01-01: year 1969,
    // era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    // Rounds the era down for negative years, because integer division truncates toward zero.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int YearOfDay(int32_t dayNumber) {
    // Inverse of DaysFromCivil that keeps only the year. Day 0 gives dayOfEra 135080, yearOfEra
    // 369, dayOfYear 306 and month 1, so 1600 + 369 + 1 = 1970.
    const int32_t z = dayNumber + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int dayOfEra = z - era * 146097;
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int monthIndex = (5 * dayOfYear + 2) / 153;
    const int month = monthIndex + (monthIndex < 10 ? 3 : -9);
    return yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// The first Sunday on or after the day (1970-01-01 was a Thursday).
int32_t SundayOnOrAfter(int32_t dayNumber) {
    // Adding 4 puts day 0 on Thursday, and the second modulo keeps negative day numbers in 0 to 6.
    const int weekday = ((dayNumber + 4) % 7 + 7) % 7;  // 0 Sunday
    // A Sunday gives 0, so the day itself is returned; a Thursday gives 3.
    return dayNumber + (7 - weekday) % 7;
}

}  // namespace

DRVHostPort ParseHostPort(std::string_view text, int defaultPort) {
    DRVHostPort result{std::string(text), defaultPort};
    // The text is split at the last colon, so "host:8443" gives "host" and 8443. Without a colon,
    // or with nothing after it, the whole text is the host with defaultPort.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon + 1 >= text.size())
        return result;
    int port = 0;
    for (char c : text.substr(colon + 1)) {
        // The bound is checked before each digit is added, so port never exceeds 655359 and cannot
        // overflow int. Any non-digit keeps the whole text as the host.
        if (c < '0' || c > '9' || port > 65535)
            return result;
        port = port * 10 + (c - '0');
    }
    // Port 0, or a value above 65535 such as "host:99999", also falls back to the whole text and
    // defaultPort.
    if (port < 1 || port > 65535)
        return result;
    result.host = std::string(text.substr(0, colon));
    result.port = port;
    return result;
}

// The worker starts here but waits at the gate until GO resumes it. m_thread is the last member,
// so every other member is built before the thread runs.
TDRVAPI::TDRVAPI() : m_thread([this] { WorkerThread(); }) {}

TDRVAPI::~TDRVAPI() {
    try {
        m_pendingOcaReplacements.clear();
        if (InsideCallback())
            Log(1, "WARNING: DESTROY is called from inside a callback!");
        Log(1, "Destroying TDRVAPI object");
        Log(5, "Destroying TDRVAPI object: waiting to terminate");
        Terminate();
        // Callbacks the worker waits for are delivered here when this is the delivery thread, and
        // withdrawn otherwise (the session is terminated), so the worker always gets to its end.
        while (!m_workerEnded.load()) {
            // Each pass lowers any suspension and pumps the mailbox, so a worker held at the gate
            // or waiting for a delivery can reach its end. m_workerEnded starts true, so a worker
            // that never ran does not hold this loop.
            Resume();
            DRVMailbox::Instance().Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (m_thread.joinable()) {
            // A thread cannot join itself, so a session destroyed from its own worker detaches the
            // thread instead.
            if (m_thread.get_id() == std::this_thread::get_id())
                m_thread.detach();
            else
                m_thread.join();
        }
        // These stage names are only written to the log, at level 5.
        for (const char* stage : {"STU",       "FAS",       "FL1",          "FL2",
                                  "FLII",      "FTV",       "FISLD",        "FARCA",
                                  "FNEWS",     "FLOCKS",    "MSTR",         "MHTTP",
                                  "POSBALREQ", "LOGOUTREQ", "KeepAliveREQ", "LastOrderStatusREQ",
                                  "ORDSTREQ",  "BFREQ",     "XMLQ",         "ChainQ",
                                  "NWS",       "OREQ",      "SYML",         "STD",
                                  "FRES",      "INH"})
            Log(5, std::string("Destroying TDRVAPI object: freeing internals ") + stage);
        {
            std::lock_guard guard(m_streamingLock);
            m_streamingRequest.reset();
        }
        Log(1, "Destroying TDRVAPI object: Done");
    } catch (const std::exception& failure) {
        LogException("Destroy", failure.what());
    } catch (...) {
        LogException("Destroy", "unknown failure");
    }
}

// ---- Thread and its cooperative suspension ----

void TDRVAPI::WorkerThread() {
    {
        std::unique_lock lock(m_gateLock);
        // The wait also ends on termination before any GO, and the condition is rechecked after
        // every wake-up.
        m_gateChanged.wait(lock, [this] { return m_suspendCount == 0 || m_terminated.load(); });
    }
    if (m_terminated.load())
        return;  // never started: worker ended stays set
    // Marks the worker as running, so the destructor waits for Execute to return.
    m_workerEnded.store(false);
    Execute();
    Log(1, "MAINEXEC ALLDONE");
    m_workerEnded.store(true);
}

void TDRVAPI::Terminate() {
    m_terminated.store(true);
    // Notifying under the gate lock keeps a waiter from missing the flag between its check and its
    // wait.
    std::lock_guard guard(m_gateLock);
    m_gateChanged.notify_all();
}

bool TDRVAPI::Suspended() const {
    std::lock_guard guard(m_gateLock);
    return m_suspendCount > 0;
}

void TDRVAPI::Resume() {
    std::lock_guard guard(m_gateLock);
    // The count never goes below zero, so extra Resume calls do nothing.
    if (m_suspendCount > 0)
        --m_suspendCount;
    m_gateChanged.notify_all();
}

void TDRVAPI::SuspendSelf() {
    std::unique_lock lock(m_gateLock);
    // The worker parks itself here. From count 1, a single Resume releases it, and termination
    // releases it too.
    ++m_suspendCount;
    m_gateChanged.wait(lock, [this] { return m_suspendCount == 0 || m_terminated.load(); });
}

// ---- Lifecycle ----

void TDRVAPI::GO() {
    if (InsideCallback())
        Log(1, "WARNING: GO is called from inside a callback!");
    if (Terminated())
        Log(1, "GO - was TERMINATED");
    if (Suspended())
        Log(1, "GO - was SUSPENDED");
    GuardOperation(*this, "GO", [&] {
        // A session left in a lost-connection status (3, 7, 8 or 9) is set back to 1 before it is
        // resumed.
        if (IsLostConnection(Status()))
            SetStatus(1);
        m_chunkTimeoutSeconds.store(1000.0);
        m_streamingWanted.store(true);
        Log(5, "GO - RESUMING");
        m_stopRequested.store(false);
        Log(1, "SUSPENDIT=FALSE");
        // Two calls lower the count by up to two, for example from 2 to 0; from 1, the second call
        // does nothing.
        Resume();
        Resume();
    });
    if (Suspended())
        Log(1, "GO - STILL SUSPENDED!!");
}

void TDRVAPI::STOP() {
    if (InsideCallback())
        Log(1, "WARNING: STOP is called from inside a callback!");
    GuardOperation(*this, "STOP 1", [&] {
        m_stopRequested.store(true);
        Log(1, "SUSPENDIT1=TRUE");
        m_chunkTimeoutSeconds.store(0.0);
        // A callback the worker is delivering to this thread runs meanwhile.
        for (int i = 0; i < 21; ++i) {
            // About 21 ms of pumping, so a callback the worker hands to this thread is delivered
            // while STOP waits.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            DRVMailbox::Instance().Pump();
        }
        Log(1, m_stopRequested.load() ? "SUSPENDIT2=TRUE" : "SUSPENDIT2=FALSE");
    });
}

const char* TDRVAPI::StatusText(int status) {
    static constexpr const char* kTexts[] = {"Idle",
                                             "Logging In",
                                             "Login Failed",
                                             "Logged In",
                                             "Started Main Request",
                                             "Running",
                                             "Streaming Connection Died",
                                             "Chunk Timeout",
                                             "System Temporarily Unavailable",
                                             "Logout Failed",
                                             "Logged Out Successfully",
                                             "Got a Valid Keep-Alive Response",
                                             "Got an Invalid Keep-Alive Response"};
    // Statuses are 1-based: 7 gives kTexts[6], "Streaming Connection Died", and 0 or anything
    // above 13 gives "Unknown Status".
    if (status < 1 || status > 13)
        return "Unknown Status";
    return kTexts[status - 1];
}

void TDRVAPI::SetStatus(int newStatus) {
    // After termination a status change is only logged, and no callback follows.
    if (Terminated()) {
        Log(1, "SetST: Session Terminated");
        return;
    }
    GuardOperation(*this, "SetStatus", [&] {
        const int current = m_status.load();
        // Setting the current status again stores nothing and makes no callback.
        if (newStatus == current)
            return;
        m_previousStatus.store(current);
        m_status.store(newStatus);
        if (LogLevel() > 0)
            Log(1, std::string("Status Change: ") + StatusText(current) + " --> " + StatusText(newStatus));
        CallStatusCallback(current, newStatus);
        // On a lost connection, the streaming request is dropped and the stream cleared under the
        // streaming lock. The 'R' ping callback is made only after that lock is released.
        if (IsLostConnection(newStatus)) {
            {
                std::lock_guard guard(m_streamingLock);
                m_streamingRequest.reset();
                if (m_stream)
                    m_stream->Clear();
            }
            CallPingCallback('R');
        }
    });
}

// ---- Settings ----

DRVSessionSettings TDRVAPI::Settings() const {
    std::lock_guard guard(m_settingsLock);
    return m_settings;
}

void TDRVAPI::ChangeSettings(const std::function<void(DRVSessionSettings&)>& change) {
    // The change runs while the non-recursive lock is held, so it must not call Settings or
    // ChangeSettings.
    std::lock_guard guard(m_settingsLock);
    change(m_settings);
}

void TDRVAPI::SetFName(const std::string& name) {
    GuardOperation(*this, "SetFName", [&] {
        std::lock_guard guard(m_settingsLock);
        if (name == m_settings.userName)
            return;
        Log(5, "Changing Login Name");
        // A new name clears the logged-in flag; an unchanged name leaves it as it is.
        m_loggedIn.store(false);
        m_settings.userName = name;
    });
}

void TDRVAPI::SetFPass(const std::string& password) {
    GuardOperation(*this, "SetFPass", [&] {
        // The password is remembered as a log secret before the comparison, even when it is
        // unchanged.
        drvlog::RememberSecret(password);
        std::lock_guard guard(m_settingsLock);
        if (password == m_settings.password)
            return;
        Log(5, "Changing Login Password");
        m_loggedIn.store(false);
        m_settings.password = password;
    });
}

void TDRVAPI::SetStreamingSite(const std::string& site) {
    GuardOperation(*this, "SetStreamingSite", [&] {
        ChangeSettings([&](DRVSessionSettings& s) { s.streamingSite = site; });
        // The flag is raised only after the settings change has finished.
        m_streamingSiteChanged.store(true);
        Log(1, "SETSTREAMINGSITE exit");
    });
}

void TDRVAPI::SetSourceApp(const std::string& sourceApp) {
    Log(1, "SETTING TRDSOURCE to " + sourceApp);
    ChangeSettings([&](DRVSessionSettings& s) { s.sourceApp = sourceApp; });
}

void TDRVAPI::SetTradingHost(const std::string& host) {
    ChangeSettings([&](DRVSessionSettings& s) { s.tradingHost = host; });
}

void TDRVAPI::SetWebTradingHost(const std::string& host) {
    ChangeSettings([&](DRVSessionSettings& s) { s.webTradingHost = host; });
}

void TDRVAPI::SetL1Fields(const std::string& fields) {
    ChangeSettings([&](DRVSessionSettings& s) { s.l1Fields = fields; });
}

void TDRVAPI::SetHttpTimeout(int32_t seconds) {
    ChangeSettings([&](DRVSessionSettings& s) { s.httpTimeoutSeconds = seconds; });
}

void TDRVAPI::SetCAFile(const std::string& path) {
    ChangeSettings([&](DRVSessionSettings& s) { s.caFile = path; });
}

void TDRVAPI::SetProxy(const char* streamingHost, int32_t streamingPort, const char* requestHost,
                       int32_t requestPort, const char* user, const char* password,
                       int32_t useSystemSettings) {
    // The proxy password is remembered as a log secret before it is stored.
    const std::string proxyPassword = drvexport::Text(password);
    drvlog::RememberSecret(proxyPassword);
    ChangeSettings([&](DRVSessionSettings& s) {
        s.streamingProxyHost = drvexport::Text(streamingHost);
        s.streamingProxyPort = streamingPort;
        s.requestProxyHost = drvexport::Text(requestHost);
        s.requestProxyPort = requestPort;
        s.proxyUser = drvexport::Text(user);
        s.proxyPassword = proxyPassword;
        // Any non-zero value counts as true.
        s.useSystemSettings = useSystemSettings != 0;
    });
}

std::string TDRVAPI::SessionId() const {
    std::lock_guard guard(m_settingsLock);
    return m_sessionId;
}

void TDRVAPI::SetSessionId(const std::string& sessionId) {
    drvlog::RememberSecret(sessionId);
    std::lock_guard guard(m_settingsLock);
    m_sessionId = sessionId;
}

int TDRVAPI::EasternUTCOffset(int32_t dayNumber) {
    // The US rule for every year: daylight time from the second Sunday of March to the first
    // Sunday of November.
    const int year = YearOfDay(dayNumber);
    // The Sunday on or after March 1 is the first Sunday, so adding 7 gives the second. When March
    // 1 is a Sunday, start is March 8.
    const int32_t start = SundayOnOrAfter(DaysFromCivil(year, 3, 1)) + 7;
    const int32_t end = SundayOnOrAfter(DaysFromCivil(year, 11, 1));
    // On the change days themselves, start is inside daylight time (4) and end is outside it (5).
    return dayNumber >= start && dayNumber < end ? 4 : 5;
}

// ---- Last data time ----

void TDRVAPI::SetLastDataTime(double time) {
    // Time 0 means no data and also clears the steady-clock tick. Any other time is paired with
    // the steady-clock moment of this call.
    m_lastDataTick.store(time == 0 ? 0 : std::chrono::steady_clock::now().time_since_epoch().count());
    m_lastDataTime.store(time);
}

// ---- Log ----

void TDRVAPI::Log(int level, std::string_view text) const {
    // With the default level 0, only lines of level 0 or below are written.
    if (m_logLevel.load() >= level)
        drvlog::WriteLogLine(text);
}

void TDRVAPI::LogException(std::string_view operation, std::string_view message) const {
    std::string line = "EXCEPTION in TDRVAPI.";
    line += operation;
    line += ' ';
    line += message;
    Log(1, line);
}

// ---- Synchronous results ----

int32_t TDRVAPI::StoreSyncResult(std::vector<uint8_t> block) {
    std::lock_guard guard(m_resultLock);
    // The counter is pre-incremented from 1, so the first id is 2. Ids are not reused while the
    // session lives.
    const int32_t id = ++m_nextSyncResultId;
    m_syncResults[id] = std::move(block);
    return id;
}

bool TDRVAPI::TakeSyncResult(int32_t resultId, void* buffer) {
    std::lock_guard guard(m_resultLock);
    const auto found = m_syncResults.find(resultId);
    if (found == m_syncResults.end())
        return false;
    // The block's position in the id-ordered map, used only in the log line.
    const auto index = std::distance(m_syncResults.begin(), found);
    Log(5, "FRES GOT: " + std::to_string(index) + " " + std::to_string(resultId) + " " +
               std::to_string(found->second.size()));
    // The buffer must hold the whole block. An empty block copies nothing but still counts as
    // taken and is removed.
    if (buffer != nullptr && !found->second.empty())
        std::memcpy(buffer, found->second.data(), found->second.size());
    m_syncResults.erase(found);
    return true;
}

// ---- Accounts ----

std::vector<TAccountInfo> TDRVAPI::Accounts() const {
    std::lock_guard guard(m_accountsLock);
    return m_accounts;
}

void TDRVAPI::SetAccounts(std::vector<TAccountInfo> accounts) {
    std::lock_guard guard(m_accountsLock);
    m_accounts = std::move(accounts);
}

int TDRVAPI::FindAccountNoCase(std::string_view accountId) const {
    std::lock_guard guard(m_accountsLock);
    // The first account in list order that matches wins.
    for (std::size_t i = 0; i < m_accounts.size(); ++i)
        if (EqualNoCase(m_accounts[i].accountId, accountId))
            return static_cast<int>(i);
    return -1;
}

// ---- Subscribers ----

int TDRVAPI::RegisterSubscriber(int32_t value1, int32_t value2) {
    if (InsideCallback())
        Log(1, "WARNING: RegSub is called from inside a callback!");
    return GuardOperation(*this, "RegisterSubscriber", -1,
                          [&] { return m_subscribers.Register(value1, value2); });
}

int TDRVAPI::UnRegisterSubscriber(int subscriberId) {
    if (InsideCallback())
        Log(1, "WARNING: UnRegSub is called from inside a callback!");
    GuardOperation(*this, "UnRegisterSubscriber", [&] {
        // The subscriber's subscriptions are removed before the subscriber itself, and an unknown
        // id changes nothing.
        if (m_subscribers.IsRegistered(subscriberId)) {
            Unsubscribe(subscriberId);
            m_subscribers.Unregister(subscriberId);
        }
    });
    // -1 is returned in every case.
    return -1;
}

void TDRVAPI::SetCallbackEvent(int subscriberId, int slot, DRVCallbackProc procedure) {
    GuardOperation(*this, "SetCallbackEvent", [&] {
        // The procedure's address is logged as a number.
        Log(1, "SETCALLBACK " + std::to_string(subscriberId) + " " + std::to_string(slot) + " " +
                   std::to_string(reinterpret_cast<std::uintptr_t>(procedure)));
        m_subscribers.SetCallback(subscriberId, slot, procedure);
    });
}
