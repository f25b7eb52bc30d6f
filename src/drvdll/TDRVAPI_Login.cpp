// Log-in, log-out and keep-alive of a session.
#include <thread>

#include "DRVAccountParams.h"
#include "DRVExportFrame.h"
#include "DRVLog.h"
#include "DRVLoginReply.h"
#include "DRVTextHelpers.h"
#include "TDRVAPI.h"

using drvexport::GuardOperation;

namespace {

constexpr const char* kMask = "*******";

}  // namespace

// Builds a secure request to tradingHost, or to webTradingHost when webHost is set. It uses the
// request proxy, not the streaming one, and clears m_readFailure.
std::shared_ptr<THTTPRequest> TDRVAPI::NewTradingRequest(const std::string& verb, const std::string& path,
                                                         bool webHost) {
    const DRVSessionSettings settings = Settings();
    auto request = std::make_shared<THTTPRequest>();
    request->SetSecure(true);
    request->SetHost(webHost ? settings.webTradingHost : settings.tradingHost);
    request->SetVerb(verb);
    request->SetPath(path);
    request->SetProxy(settings.requestProxyHost, settings.requestProxyPort, settings.proxyUser,
                      settings.proxyPassword);
    request->SetUseSystemSettings(settings.useSystemSettings);
    request->SetCaFile(settings.caFile);
    request->SetTimeout(settings.httpTimeoutSeconds);
    m_readFailure.store(false);
    return request;
}

// Polls the request's finished flag every millisecond; false when the session ended meanwhile.
bool TDRVAPI::WaitForRequest(THTTPRequest& request, const char* terminatedLine) {
    // The request is started here, so callers must not start it themselves. On termination
    // terminatedLine is logged.
    request.Start();
    while (!request.Finished()) {
        if (Terminated()) {
            Log(1, terminatedLine);
            request.Terminate();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Any failure in the steps is logged and swallowed. Unless terminated, the status then becomes 4
// when logged in and 3 otherwise, which covers every early return from FLoginSteps.
void TDRVAPI::FLogin() {
    try {
        FLoginSteps();
    } catch (const std::exception& failure) {
        LogException("FLogin", failure.what());
        Log(1, "Exiting Login");
    } catch (...) {
        LogException("FLogin", "unknown failure");
        Log(1, "Exiting Login");
    }
    if (!Terminated()) {
        SetStatus(LoggedIn() ? 4 : 3);
    }
}

void TDRVAPI::FLoginSteps() {
    // An emptied trading host falls back to the broker's web host, which also serves the log-in.
    ChangeSettings([](DRVSessionSettings& s) {
        if (s.tradingHost.empty()) {
            s.tradingHost = DRVSessionSettings::kDefaultWebTradingHost;
        }
    });
    // A 'Y' ping is recorded and reported before the attempt begins.
    m_lastPing.store('Y');
    CallPingCallback('Y');
    const DRVSessionSettings settings = Settings();
    Log(2, "Attempting Login " + settings.userName);
    // While the attempt runs, the status is 2 and the session counts as logged out.
    SetStatus(2);
    SetLoggedIn(false);
    if (settings.sourceApp.empty()) {
        // No dialog from a library thread: the host hears of it through the log and its message procedure.
        const std::string text = "Error: the SourceApp has to be set to something.";
        Log(1, "No SOURCE: " + text);
        CallMessageCallback(text);
        return;
    }
    // The password is registered with the log before any request is described, like the session
    // id, token and acl later.
    drvlog::RememberSecret(settings.password);

    // First request: the credentials, form-encoded as the form content type says.
    const std::string version = settings.interfaceVersion;
    auto login = NewTradingRequest("POST", "/apps/" + version + "/LogIn");
    // The 60-second timeout replaces the configured HTTP timeout for this request only.
    login->SetTimeout(60);
    login->SetBody("userid=" + URLEncode(settings.userName) + "&password=" + URLEncode(settings.password) +
                   "&source=" + URLEncode(settings.sourceApp) + "&version=1.0");
    if (LogLevel() > 1) {
        std::string line = login->Describe();
        // The description may contain the password both raw and URL-encoded, so both forms are
        // replaced by the mask.
        if (!settings.password.empty()) {
            ReplaceAll(line, settings.password, kMask);
            ReplaceAll(line, URLEncode(settings.password), kMask);
        }
        Log(1, "Login N 1: " + line);
    }
    const bool loginDone = WaitForRequest(*login, "TERMINATED! Breaking Login");
    // The reply is empty when termination broke the wait.
    const std::string reply = loginDone ? login->ResponseBuffer().TakeAll() : std::string();
    login.reset();
    if (Terminated()) {
        Log(1, "TERMINATED! Exiting login");
        return;
    }
    drv::LoginReply loginReply = drv::ReadLoginReply(reply);
    if (loginReply.sessionId) {
        drvlog::RememberSecret(*loginReply.sessionId);
    }
    Log(1, "LOGIN RES " + reply);  // the log masks the session id

    // A rejected log-in returns still logged out, so FLogin sets status 3.
    if (!loginReply.ok) {
        return;
    }
    const std::string sessionId = *loginReply.sessionId;
    SetSessionId(sessionId);

    // The account tables are sized to the reported account count; a negative count gives empty
    // tables.
    ResetAccountState(loginReply.accountCount);
    // A negative associatedIndex means no associated account; otherwise it indexes the accounts
    // list.
    if (loginReply.associatedIndex >= 0) {
        std::lock_guard lock(m_streamerLock);
        m_associatedAccountId =
            loginReply.accounts[static_cast<std::size_t>(loginReply.associatedIndex)].accountId;
        m_associatedAccountIndex = loginReply.associatedIndex;
    }
    SetAccounts(std::move(loginReply.accounts));

    // Second request: the streamer information.
    auto streamerInfo =
        NewTradingRequest("GET", "/apps/" + version + "/StreamerInfo;jsessionid=" + sessionId +
                                     "?source=" + URLEncode(settings.sourceApp));
    streamerInfo->SetTimeout(60);
    if (LogLevel() > 1) {
        Log(1, "Login N 2: " + streamerInfo->Describe());
    }
    const bool infoDone = WaitForRequest(*streamerInfo, "TERMINATED 2! Breaking Login");
    const std::string info = infoDone ? streamerInfo->ResponseBuffer().TakeAll() : std::string();
    streamerInfo.reset();
    if (Terminated()) {
        Log(1, "TERMINATED! Exiting login 2");
        return;
    }
    drv::StreamerInfoReply streamer;
    {
        std::lock_guard lock(m_streamerLock);
        // ReadStreamerInfoReply updates m_streamer under m_streamerLock, and the new token and acl
        // are registered while the lock is still held.
        streamer = drv::ReadStreamerInfoReply(info, m_streamer);
        if (streamer.ok) {
            drvlog::RememberSecret(m_streamer.token);
            drvlog::RememberSecret(m_streamer.acl);
        }
    }
    // Without a usable reply the log-in ends logged out. A reply that is not ok still completes
    // the log-in, but with streaming disabled.
    if (!streamer.hasResult) {
        return;
    }
    if (!streamer.ok) {
        m_canStream.store(false);
    } else {
        ChangeSettings([&](DRVSessionSettings& s) {
            // The site list becomes just the reported host. An empty host leaves the current
            // streaming site unchanged.
            s.streamingSites = {streamer.host};
            if (!streamer.host.empty()) {
                s.streamingSite = streamer.host;
            }
        });
        m_canStream.store(true);
    }
    SetSessionId(sessionId);
    // The logged-in flag is set last, after the session id and the streaming state.
    SetLoggedIn(true);
    Log(1, "Exiting Login");
}

// Clears the accounts, then resets the account parameters and the P&L and liquidation states to
// count empty entries under m_tradingLock; a negative count gives zero entries.
void TDRVAPI::ResetAccountState(int count) {
    SetAccounts({});
    const auto size = static_cast<std::size_t>(count > 0 ? count : 0);
    std::lock_guard lock(m_tradingLock);
    m_accountParams = std::make_shared<std::vector<TAccountParams>>(size);
    m_pandLStates.assign(size, std::string());
    m_liquidationStates.assign(size, std::string());
}

// ---- log-out and keep-alive ----

int32_t TDRVAPI::RequestLogout(bool asynchronous) {
    // This only warns; the log-out request still proceeds.
    if (InsideCallback()) {
        Log(1, "WARNING: ReqLogout is called from inside a callback!");
    }
    return GuardOperation(*this, "RequestLogout", int32_t{0},
                          [&] { return SendLogoutOrKeepAlive(true, asynchronous); });
}

int32_t TDRVAPI::RequestKeepAlive(bool asynchronous) {
    // This only warns; the keep-alive request still proceeds.
    if (InsideCallback()) {
        Log(1, "WARNING: ReqKeepAlive is called from inside a callback!");
    }
    return GuardOperation(*this, "RequestKeepAlive", int32_t{0},
                          [&] { return SendLogoutOrKeepAlive(false, asynchronous); });
}

int32_t TDRVAPI::SendLogoutOrKeepAlive(bool logout, bool asynchronous) {
    // Default hosts are filled in even when the session is not logged in; in that case nothing is
    // sent and 0 is returned.
    ChangeSettings([&](DRVSessionSettings& s) {
        if (s.tradingHost.empty()) {
            s.tradingHost = DRVSessionSettings::kDefaultWebTradingHost;
        }
        if (logout && s.webTradingHost.empty()) {
            s.webTradingHost = DRVSessionSettings::kDefaultWebTradingHost;
        }
    });
    if (!LoggedIn()) {
        return 0;
    }
    if (logout) {
        Log(1, "Requesting logout");
    }
    const DRVSessionSettings settings = Settings();
    // The log-out path carries the interface version, and the keep-alive path does not.
    const std::string path =
        logout ? "/apps/" + settings.interfaceVersion + "/LogOut;jsessionid=" + SessionId() +
                     "?source=" + URLEncode(settings.sourceApp)
               : "/apps/KeepAlive;jsessionid=" + SessionId() + "?source=" + URLEncode(settings.sourceApp);
    const char* prefix = logout ? "ReqLogOut: " : "ReqKeepAlive: ";
    if (asynchronous) {
        std::lock_guard lock(m_requestListLock);
        auto& slot = logout ? m_logoutRequests : m_keepAliveRequests;
        // At most one request of each kind is pending. A repeated asynchronous call returns 0
        // without sending anything.
        if (!slot.empty()) {
            return 0;
        }
        auto request = NewTradingRequest("GET", path);
        if (LogLevel() > 1) {
            Log(1, prefix + request->Describe());
        }
        request->Start();
        // The worker evaluates the reply once the request has finished.
        DRVPendingRequest entry;  // no buffer: the request's own holds the reply
        entry.request = request;
        entry.tag = logout ? "LOGOUT" : "KEEPALIVE";
        slot.push_back(std::move(entry));
        return 0;
    }
    auto request = NewTradingRequest("GET", path);
    if (LogLevel() > 1) {
        Log(1, prefix + request->Describe());
    }
    request->Start();
    // The synchronous wait does not check for termination.
    request->WaitFinished();
    const std::string reply = request->ResponseBuffer().TakeAll();
    request.reset();
    if (logout) {
        Log(5, "Sync Logged Out Result: " + reply);
        // Without the exact LoggedOut result element, the call returns -3 and the session stays
        // marked logged in.
        if (reply.find("<result>LoggedOut</result>") == std::string::npos) {
            return -3;
        }
        SetLoggedIn(false);
        return 0;
    }
    Log(5, "Sync KeepAlive Result: " + reply);
    // The "loggedon" match ignores case. If it is missing, the session is marked logged out and
    // the call returns -3.
    if (LowerCase(reply).find("loggedon") == std::string::npos) {
        SetLoggedIn(false);
        return -3;
    }
    return 0;
}
