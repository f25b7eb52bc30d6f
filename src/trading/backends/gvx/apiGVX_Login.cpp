/*
 * Logs on to the futures broker and turns its login, connection and user-status events into
 * messages for the login window and the main window. Login either starts a connect whose result
 * arrives later through the login and connect events, or answers at once when the broker is
 * already reached. On each path the login window gets an answer, at once or from an event. A
 * completed login picks an account and loads the symbol list, and from the second login on it asks
 * the main window to request its data again.
 */
#include <string>

#include "foundation/RegisteredMessages.h"
#include "platform/MessageBus.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

namespace {

constexpr char kSupportMail[] = "support@gravex.com";
constexpr char kSupportPhone[] = "1-800-555-0148";

bool Contains(const std::string& text, const char* phrase) {
    return text.find(phrase) != std::string::npos;
}

}  // namespace

// The reply window is stored first, so later posts from the events reach it. Missing credentials
// or server fail before the broker component is touched. When the broker is disconnected, a
// connect is started and true is returned with no answer yet.
bool apiGVX::Login(HWND replyWindow) {
    m_hLoginWnd = replyWindow;
    if (!m_conn || m_conn->GetUser().empty() || m_conn->GetPassword().empty() ||
        m_conn->GetServerRef().empty()) {
        PostToLoginWindow(kLoginFailed);
        return false;
    }
    RegisterBrokerApi();
    try {
        const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
        if (!api) {
            PostToLoginWindow(kLoginFailed);
            return false;
        }
        if (api->IsDisconnected()) {
            api->Connect(m_conn->GetServerRef(), kBrokerPort, m_conn->GetUser(), m_conn->GetPassword(), true);
            return true;
        }
        if (!api->IsLoggedIn()) {
            PostToLoginWindow(kLoginFailed);
            return false;
        }
        PostToLoginWindow(kLoginOk);
        // On this path the first listed account is selected.
        if (const std::shared_ptr<GVXAPICOM::GvxAccounts> accounts = api->Accounts()) {
            if (const std::shared_ptr<GVXAPICOM::GvxAccount> first = accounts->First()) {
                m_selectedAccount = first->Name();
            }
        }
        LoadSymbolList();
        return true;
    } catch (const std::exception&) {
        // The login window waits for an answer: it gets the plain failure
        // rather than waiting for ever. The broker's text may echo what was
        // sent, so it is not kept.
        PostToLoginWindow(kLoginFailed);
        return false;
    }
}

// The component pointer is copied under m_apiLock and used outside it. Event advice is dropped
// before the logout.
void apiGVX::Logout() {
    std::shared_ptr<GVXAPICOM::GvxApi> api;
    {
        Guard guard(m_apiLock);
        api = m_api;
    }
    // Nothing to leave when the broker was never reached; the component is
    // not made (and its absence not reported) on the way out.
    if (!api) {
        return;
    }
    if (IsAdvised()) {
        DispEventUnadvise();
    }
    api->Logout();
}

// Codes 501 to 507 are the broker's login refusals, and the three connection codes are the ones
// HandleConnectFailed derives from the message text. Any other code gives its number in the text,
// as in "Unknown error code (42)".
std::string apiGVX::GetErrorText(int code) {
    switch (code) {
        case 501:
            return "Invalid User ID or Password";
        case 502:
            return "User is connected from another location.";
        case 503:
            return "Users API version is invalid.";
        case 504:
            return "There was a data error.";
        case 505:
            return "Users account has expired.";
        case 506:
            return "Users account is disabled.";
        case 507:
            return "Users account is locked.";
        case kConnectRefused:
            return std::string("Gravex servers are currently offline. They should be back up shortly. ") +
                   "If you have encountered this message during any market hours, please email " +
                   kSupportMail + " and they will address this issue immediately. You may " +
                   "also contact GVX at " + kSupportPhone + " for help.";
        case kConnectTimedOut:
            return std::string("Connect to GVX Server failed. Please, check your internet connection. ") +
                   "A connection attempt failed because the connected party did not properly " +
                   "respond after a period of time, or established connection failed because " +
                   "connected host has failed to respond.\nPlease Try again Later.";
        case kConnectFailed:
            return std::string("Connection to Gravex servers has failed. ") +
                   "Please, check your internet connection. You may " + "also contact GVX at " +
                   kSupportPhone + " for help.";
        default:
            return "Unknown error code (" + std::to_string(code) + ")";
    }
}

bool apiGVX::IsCredentialError(int code) {
    // A wrong password, or an account the broker will not let in: logging
    // on again cannot help.
    return code == 501 || code == 505 || code == 506 || code == 507;
}

// The account chosen is the first whose kind is at most 4; with none, the selection is left
// unchanged. m_loginCount is 0 on the first login, so only later logins post RWM_API_RE_REQUEST.
void apiGVX::HandleLoginComplete() {
    PostToLoginWindow(kLoginOk);
    if (const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi()) {
        if (const std::shared_ptr<GVXAPICOM::GvxAccounts> accounts = api->Accounts()) {
            for (int i = 0; i < accounts->Count(); ++i) {
                const std::shared_ptr<GVXAPICOM::GvxAccount> account = accounts->ItemAt(i);
                if (account && account->Kind() <= 4) {
                    m_selectedAccount = account->Name();
                    break;
                }
            }
        }
    }
    LoadSymbolList();
    if (m_loginCount > 0) {
        PostToMainWindow(RWM_API_RE_REQUEST);
    }
    ++m_loginCount;
    SetConnectionStatus(kConnected);
}

void apiGVX::HandleLoginFailed(int reason) {
    SetConnectionStatus(kDisconnected);
    // The reason is added to kLoginFailed, so the window gets the cause in one code.
    PostToLoginWindow(kLoginFailed + reason);
}

void apiGVX::HandleDisconnected() {
    {
        Guard guard(m_contractsLock);
        // The contract tree is emptied under its lock before the status changes.
        m_contractTree.clear();
    }
    SetConnectionStatus(kDisconnected);
}

void apiGVX::HandleUserStatusChanged(const std::shared_ptr<GVXAPICOM::GvxUserStatus>& status) {
    // A null status counts as disconnected. The status message is posted either way.
    if (status && status->Connected()) {
        SetBrokerConnectionStatus(kConnected);
        PostToMainWindow(RWM_API_RE_REQUEST);
    } else {
        SetBrokerConnectionStatus(kDisconnected);
    }
    PostToMainWindow(RWM_API_STATUS_CHANGED);
}

// The message text picks the code: the timeout and refusal phrases map to their own codes, and
// everything else keeps kConnectFailed. Text without the generic connect-failed phrase is also
// shown in a message box. A null error gives empty text, which takes that last path.
void apiGVX::HandleConnectFailed(const std::shared_ptr<GVXAPICOM::GvxErrorInfo>& error) {
    const std::string text = error ? error->Message() : std::string();
    int code = kConnectFailed;
    if (Contains(text, "did not properly respond after a period of time")) {
        code = kConnectTimedOut;
    } else if (Contains(text, "actively refused")) {
        code = kConnectRefused;
    } else if (!Contains(text, "Connect to GVX Server failed")) {
        // A cause the login window has no text for is shown as the broker
        // words it, and still answers the window (as a failed connection):
        // a window left without an answer waits for ever.
        QueueMessageBox(text, "System Error");
    }
    PostToLoginWindow(code);
}

}  // namespace TRAPI::GVX
