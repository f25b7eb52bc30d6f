/*
 * Drives one broker log-on with timed retries on the message bus. Start resets and calls LogOn. A
 * Login refusal, or a failing RWM_API_RESPOND_LOGON reply, goes to Failed, which either settles
 * the outcome or arms the single retry timer whose WM_TIMER calls LogOn again. Decide records the
 * final state and posts the outcome. m_state gates both handlers, so a timer or reply arriving in
 * another state is ignored.
 */
#include "logon/BrokerLogonRetry.h"

#include <algorithm>

#include "foundation/RegisteredMessages.h"
#include "platform/MessageBus.h"

namespace {

constexpr std::uintptr_t kRetryTimer = 1;

}  // namespace

BrokerLogonRetry::BrokerLogonRetry(plat::Dispatcher& dispatcher, std::shared_ptr<TRAPI::TradingApi> api,
                                   HWND notifyWindow, Policy policy)
    : m_api(std::move(api)),
      m_notifyWindow(notifyWindow),
      m_policy(policy),
      m_handle(plat::MessageBus::Instance().Register(*this, dispatcher)) {}

BrokerLogonRetry::~BrokerLogonRetry() {
    plat::MessageBus::Instance().Unregister(m_handle);
}

void BrokerLogonRetry::Start() {
    Stop();
    m_delay = m_policy.firstDelay;
    LogOn();
}

void BrokerLogonRetry::Stop() {
    plat::MessageBus::Instance().KillTimer(m_handle, kRetryTimer);
    m_state = State::Idle;
    m_attempts = 0;
}

void BrokerLogonRetry::LogOn() {
    ++m_attempts;
    m_state = State::LoggingOn;
    // A refused start fails at once with -1, which Failed never treats as a credential error.
    if (!m_api->Login(m_handle)) {
        Failed(-1);
    }
}

LRESULT BrokerLogonRetry::OnMessage(plat::Message& message) {
    if (message.message == WM_TIMER && message.wParam == kRetryTimer) {
        plat::MessageBus::Instance().KillTimer(m_handle, kRetryTimer);
        // A timer left over after Stop or an outcome finds no Waiting state and is dropped.
        if (m_state == State::Waiting) {
            LogOn();
        }
    } else if (message.message == RWM_API_RESPOND_LOGON && m_state == State::LoggingOn) {
        const auto code = static_cast<int>(message.lParam);
        if (code == 0) {
            Decide(State::LoggedOn, 0);
        } else {
            Failed(code);
        }
    }
    return 0;
}

void BrokerLogonRetry::Failed(int code) {
    if (code != -1 && m_api->IsCredentialError(code)) {
        Decide(State::Refused, code);
    } else if (m_attempts >= m_policy.maxAttempts) {
        Decide(State::GaveUp, code);
    } else {
        m_state = State::Waiting;
        // With the default policy the waits are 4000, 8000, 16000, 32000 and then 60000 ms; with
        // six attempts at most five waits occur.
        plat::MessageBus::Instance().SetTimer(m_handle, kRetryTimer, static_cast<UINT>(m_delay.count()));
        m_delay = std::min(m_delay * 2, m_policy.maxDelay);
    }
}

void BrokerLogonRetry::Decide(State state, int code) {
    m_state = state;
    plat::MessageBus::Instance().Post(m_notifyWindow, plat::Message{RWM_API_RESPOND_LOGON, 0, code, {}});
}
