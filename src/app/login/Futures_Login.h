#pragma once

#include <memory>
#include <string>

#include "app/login/LoginDialog.h"

namespace plat {
class Dispatcher;
}

inline constexpr int IDD_FUTURES_LOGIN = 1542;

// The futures edition's login: the Gravex account on one of three servers,
// "Real" (production), "Demo" (simulation) or the hidden "API" choice, one
// remembered profile each, told apart by their server host.
class Futures_Login : public LoginDialog {
public:
    enum Choice { kReal = 0, kDemo = 1, kApi = 2 };

    static constexpr char kProductionHost[] = "gvx-live.gravex.com";
    static constexpr char kSimulationHost[] = "gvx-sim.gravex.com";
    static constexpr char kApiHost[] = "gvx-api.gravex.com";
    static constexpr char kAccountApplicationPage[] =
        "https://www.gravex.com/ibportal/Pages/ApplyOnline.cfm?WLID=7212";

    explicit Futures_Login(marketdata::DataServiceSettings settings, QWidget* owner = nullptr);

    // The choice a server host means: the simulation host Demo, the
    // production host Real, any other API.
    static Choice ChoiceOfServer(const std::string& server);

protected:
    int ChoiceOf(const TRAPI::Conn& profile) const override;
    int LastChoice() const override;
    std::shared_ptr<TRAPI::Conn> PrepareChoiceProfile() override;
};

// Makes our simulated futures broker the process's broker component, its
// events running on the dispatcher's thread (the GUI's) and its prices
// stepping each second; it knows the user "demo" with the password "demo".
// Its accounts, orders and positions are kept in the user's data folder and
// restored at the next start; trouble with that file is told in a message box.
// The component stays installed while the answer is held.
std::shared_ptr<void> InstallSimulatedFuturesBroker(plat::Dispatcher& events);
