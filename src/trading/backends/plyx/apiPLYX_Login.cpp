#include "trading/backends/plyx/apiPLYX.h"

#include <string>
#include <system_error>

#include "foundation/DebugTrace.h"
#include "foundation/RegisteredMessages.h"
#include "marketdata/QmdClient.h"
#include "platform/MessageBus.h"

namespace TRAPI::PLYX {

namespace {

// The runtime's refusals the login window tells apart, by a part of their
// text, in the order they are looked for.
struct KnownRefusal {
    const char* text;
    int code;
};
constexpr KnownRefusal kKnownRefusals[] = {
    {"There is a new version of PLYXOrvanta API, please run updater program.", apiPLYX::kLoginNewRuntime},
    {"Incorrect user name", apiPLYX::kLoginBadUser},
    {"Trade and update servers are only available during regularly traded market hours",
     apiPLYX::kLoginMarketClosed},
    {"Timed out", apiPLYX::kLoginTimedOut},
    {"timed out", apiPLYX::kLoginTimedOut},
    {"Login failed", apiPLYX::kLoginTimedOut},
    {"Login timeout", apiPLYX::kLoginTimedOut},
};

int RefusalCode(const std::string& description) {
    for (const KnownRefusal& refusal : kKnownRefusals) {
        if (description.find(refusal.text) != std::string::npos) {
            return refusal.code;
        }
    }
    return -1;
}

void PostTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window) {
        plat::MessageBus::Instance().Post(window, plat::Message{message, wParam, lParam, {}});
    }
}

constexpr WPARAM kBadConnectionKind = static_cast<WPARAM>(-1);

}  // namespace

bool apiPLYX::Login(HWND replyWindow) {
    const auto refuse = [replyWindow](WPARAM wParam) {
        PostTo(replyWindow, RWM_API_RESPOND_LOGON, wParam, kLoginFailed);
        return false;
    };
    if (!m_Conn || m_Conn->GetUser().empty() || m_Conn->GetPassword().empty()) {
        return refuse(0);
    }
    const std::string& kind = m_Conn->GetAccountTypeRef();
    if (kind != "Demo" && kind != "Real") {
        return refuse(kBadConnectionKind);
    }
    m_IsReal = kind == "Real";
    if (m_Conn->GetServerUrlRef().empty()) {
        return refuse(0);
    }

    const RuntimeHooks hooks = GetRuntimeHooks();
    if ((hooks.apiUpdateSwitch && hooks.apiUpdateSwitch()) || !PlyxRuntimeUpdateCheck()) {
        if (hooks.showMissingRuntimeDialog) {
            hooks.showMissingRuntimeDialog();
        }
        if (!PlyxRuntimeUpdateCheck()) {
            return refuse(0);
        }
    }
    // The threads of an earlier log-in end before its desk is replaced: the
    // log-in thread has posted its outcome or is about to, and one event
    // thread applies the events of the new desk.
    JoinLoginThread();
    StopEventThread();
    if (!InitPLYX()) {
        return refuse(0);
    }
    m_LoginWnd = replyWindow;
    try {
        std::lock_guard lock(m_ThreadsLock);
        m_LoginThread = std::thread([this] { PlyxLoginThread(); });
    } catch (const std::system_error&) {
        return refuse(0);
    }
    return true;
}

bool apiPLYX::InitPLYX() {
    try {
        std::shared_ptr<PLYXRT::PlyxEngine> engine = PLYXRT::CreatePlyxEngine();
        if (!engine) {
            return false;
        }
        std::shared_ptr<PLYXRT::PlyxDesk> desk = engine->CreateDesk("trader");
        if (!desk) {
            return false;
        }
        // The desk before the engine, as they are released.
        {
            std::lock_guard lock(m_DeskLock);
            m_Desk = std::move(desk);
        }
        m_Engine = std::move(engine);
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

std::shared_ptr<PLYXRT::PlyxDesk> apiPLYX::GetDesk() const {
    std::lock_guard lock(m_DeskLock);
    return m_Desk;
}

void apiPLYX::PostLoginResult(WPARAM wParam, LPARAM lParam) {
    PostTo(m_LoginWnd, RWM_API_RESPOND_LOGON, wParam, lParam);
}

void apiPLYX::PlyxLoginThread() {
    constexpr int kAttempts = 2;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        try {
            LoginAttempt();
            return;
        } catch (const plat::ComError& error) {
            const std::string& description = error.Description();
            if (description.empty()) {
                break;
            }
            if (const int code = RefusalCode(description); code >= 0) {
                PostLoginResult(0, code);
                return;
            }
            DebugTrace("PLYX log-in attempt %d failed: %s\n", attempt, description.c_str());
        } catch (const std::exception& error) {
            // Not the runtime's refusal (a thread or event that could not be
            // made): the login window still gets its answer.
            DebugTrace("PLYX log-in failed: %s\n", error.what());
            break;
        }
    }
    PostLoginResult(0, kLoginFailed);
}

void apiPLYX::LoginAttempt() {
    const std::shared_ptr<PLYXRT::PlyxDesk> deskHeld = GetDesk();
    PLYXRT::PlyxDesk& desk = *deskHeld;

    std::shared_ptr<plat::NamedEvent> tableEvent = plat::NamedEvent::Open(desk.GetEventName());
    if (!tableEvent) {
        throw plat::ComError("The runtime's table event cannot be opened.");
    }
    // A retry ends the first attempt's event thread before starting its own:
    // one thread applies the events.
    StopEventThread();
    StartEventThread(std::move(tableEvent));

    const PLYXRT::PlyxEventKindMasks masks = desk.GetEventKindMask();
    desk.EnablePendingEvents(masks.add | masks.change | masks.remove | masks.connection);

    desk.Login(m_Conn->GetUser(), m_Conn->GetPassword(), m_Conn->GetServerUrlRef(), m_Conn->GetAccountTypeRef());

    if (PLYXRT::CellText(desk.GetTradingSetting("TP_94")) == "N" &&
        PLYXRT::CellText(desk.GetTradingSetting("TP_172")) == "N") {
        m_Fifo = true;
    }
    // Read as the runtime expects it to be; the broker's times are taken as
    // UTC whatever it says.
    desk.GetTradingSetting("SERVER_TIME_UTC");
    const plat::OleDate serverTime = desk.GetServerTime();
    {
        const std::string zone = PLYXRT::CellText(desk.GetTradingSetting("BASE_TIME_ZONE"));
        std::lock_guard lock(m_BaseTimeZoneLock);
        m_BaseTimeZone = zone;
    }
    m_ServerTimeUtc = true;
    GetQmdClient().SetServerTime(serverTime);

    PrefetchTables();
    {
        Guard guard(m_AccountsLock);
        if (!m_Accounts.empty()) {
            m_AccountId = m_Accounts.begin()->first;
        }
    }
    if (m_LoginCount > 0) {
        PostTo(m_LoginWnd, RWM_API_RE_REQUEST, 0, 0);
    }
    ++m_LoginCount;
    PostLoginResult(0, kLoginOk);
}

void apiPLYX::JoinLoginThread() {
    std::thread thread;
    {
        std::lock_guard lock(m_ThreadsLock);
        thread = std::move(m_LoginThread);
    }
    if (thread.joinable()) {
        thread.join();
    }
}

void apiPLYX::Logout() {
    // A runtime that fails these (a dropped connection) must not keep the
    // event thread running nor stop the program's shut-down: the failure is
    // traced and the log-out goes on.
    bool threadRan = false;
    {
        std::lock_guard lock(m_ThreadsLock);
        threadRan = m_EventThread != nullptr;
    }
    const std::shared_ptr<PLYXRT::PlyxDesk> desk = GetDesk();
    if (threadRan) {
        if (desk) {
            try {
                desk->EnablePendingEvents(0);
            } catch (const plat::ComError& error) {
                DebugTrace("PLYX log-out: %s\n", error.Description().c_str());
            }
        }
        StopEventThread();
    }
    if (desk) {
        try {
            desk->Logout();
        } catch (const plat::ComError& error) {
            DebugTrace("PLYX log-out: %s\n", error.Description().c_str());
        }
        m_LoginCount = 0;
    }
    // Returns once every cache was free: each lock is taken and let go in
    // turn, never two at once, since the offers lock is a leaf that order
    // placement takes under the trading core's orders lock.
    for (Lock* lock : {&m_OffersLock, &m_ClosedTradesLock, &m_OpenTradesLock, &m_OrdersLock, &m_MessagesLock,
                       &m_SummaryLock, &m_AccountsLock}) {
        Guard guard(*lock);
    }
}

}  // namespace TRAPI::PLYX
