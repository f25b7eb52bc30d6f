#pragma once

#include <chrono>
#include <memory>

#include "platform/Dispatcher.h"
#include "platform/Message.h"
#include "trading/TradingApi.h"

// Logs the broker on, and after a failed log-on again, waiting first
// firstDelay, then twice as long each time up to maxDelay, for at most
// maxAttempts log-ons in all. A code the back-end calls a credential error
// (TradingApi::IsCredentialError) stops it at once: the same user and
// password would only be refused again. Everything runs on the dispatcher's
// thread and the waits are timers of the message bus, so no thread sleeps:
// on the GUI thread's dispatcher the window stays live, and on a worker's
// (plat::LoopThread) the retries stay off the GUI thread altogether. Start
// and Stop are called on that thread.
//
// Once decided, the outcome is posted to the notify window as
// RWM_API_RESPOND_LOGON: lParam 0 logged on, else the last failure's code
// (-1 when the back-end could not start a log-on).
class BrokerLogonRetry : public plat::MessageReceiver {
public:
    struct Policy {
        std::chrono::milliseconds firstDelay{4000};
        std::chrono::milliseconds maxDelay{60000};
        int maxAttempts = 6;
    };
    enum class State { Idle, LoggingOn, Waiting, LoggedOn, Refused, GaveUp };

    BrokerLogonRetry(plat::Dispatcher& dispatcher, std::shared_ptr<TRAPI::TradingApi> api, HWND notifyWindow,
                     Policy policy);
    ~BrokerLogonRetry() override;
    BrokerLogonRetry(const BrokerLogonRetry&) = delete;
    BrokerLogonRetry& operator=(const BrokerLogonRetry&) = delete;

    // Starts anew from the first attempt.
    void Start();
    // Drops a wait or a pending answer; the state goes back to Idle.
    void Stop();

    State GetState() const { return m_state; }
    int Attempts() const { return m_attempts; }

    LRESULT OnMessage(plat::Message& message) override;

private:
    void LogOn();
    void Failed(int code);
    void Decide(State state, int code);

    std::shared_ptr<TRAPI::TradingApi> m_api;
    const HWND m_notifyWindow;
    const Policy m_policy;
    HWND m_handle;
    State m_state = State::Idle;
    int m_attempts = 0;
    std::chrono::milliseconds m_delay{};
};
