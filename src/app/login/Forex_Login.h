#pragma once

#include <array>
#include <memory>

#include "app/login/LoginDialog.h"
#include "trading/Conn.h"

inline constexpr int IDD_FOREX_LOGIN = 1574;

// The forex edition's login: the PLYX account, "Real" or "Demo", one
// remembered profile each, told apart by their connection kind. Every
// Connect makes a new trading interface.
class Forex_Login : public LoginDialog {
public:
    enum Choice { kReal = 0, kDemo = 1 };

    static constexpr char kServerUrl[] = "https://trade.plyx.com/api";
    static constexpr char kAccountOpeningPage[] = "https://secure.plyx.com/fxtr/?ib=eu_talvobrokerid";

    explicit Forex_Login(marketdata::DataServiceSettings settings, QWidget* owner = nullptr);

protected:
    void ShowSavedProfiles(const std::vector<std::shared_ptr<TRAPI::Conn>>& profiles) override;
    std::shared_ptr<TRAPI::Conn> PrepareChoiceProfile() override;
    std::vector<std::shared_ptr<TRAPI::Conn>> ChoiceProfiles() const override;

private:
    void ShowFirstRunLogin();
    void OnChoice(Choice choice);
    void OnRealChoice() { OnChoice(kReal); }
    void OnDemoChoice() { OnChoice(kDemo); }
    void OnOpenRealAccount() { OnOpenUrl(kAccountOpeningPage); }

    std::array<std::shared_ptr<TRAPI::PLYX::Conn_PLYX>, 2> m_profiles;  // by Choice
};
