#pragma once

#include <deque>
#include <memory>
#include <string>

#include "foundation/RegisteredMessages.h"
#include "platform/MessageBus.h"
#include "trading/backends/simulator/Simulator.h"

namespace login_testing {

// A broker back-end that answers each log-on with the next scripted code and,
// with none left, starts the log-on and never answers. Code 401 is its
// credential error.
class ScriptedBroker : public TRAPI::SIM::Simulator {
public:
    static constexpr int kBadPassword = 401;

    ScriptedBroker(std::shared_ptr<TRAPI::Conn> conn, marketdata::DataServiceSettings settings,
                   std::deque<int> codes = {})
        : Simulator(std::move(conn), std::move(settings)), m_codes(std::move(codes)) {}

    bool Login(HWND replyWindow) override {
        ++logins;
        if (!m_codes.empty()) {
            const int code = m_codes.front();
            m_codes.pop_front();
            plat::MessageBus::Instance().Post(replyWindow, plat::Message{RWM_API_RESPOND_LOGON, 0, code, {}});
        }
        return true;
    }
    void Logout() override { ++logouts; }
    bool IsCredentialError(int code) override { return code == kBadPassword; }
    std::string GetErrorText(int code) override {
        return code == kBadPassword ? "Bad user name or password"
                                    : "Broker busy (" + std::to_string(code) + ")";
    }

    int logins = 0;
    int logouts = 0;

private:
    std::deque<int> m_codes;
};

}  // namespace login_testing
