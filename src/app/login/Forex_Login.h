#pragma once

#include <memory>

#include "app/login/LoginDialog.h"

namespace plat {
class Dispatcher;
class Registry;
}  // namespace plat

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
    // A profile whose kind is not "Demo" is the Real one.
    int ChoiceOf(const TRAPI::Conn& profile) const override;
    int LastChoice() const override;
    // On the first run an older release's remembered demo login fills the fields.
    void OnStarted() override;
    std::shared_ptr<TRAPI::Conn> PrepareChoiceProfile() override;
    // The broker's news of a newer runtime: its own updater is started and
    // the program closes while it runs.
    bool OnOwnBrokerReply(int code) override;
};

// Makes our simulated forex trading runtime the process's, as its installer
// would: its entries in the machine registry (the proxy key is left to the
// first log-in's check), its prices stepping each second, and the forex
// back-end's message boxes on the dispatcher's thread (the GUI's). It knows
// the user "demo" with the password "demo" on "Demo". Its accounts, orders
// and trades are kept in the user's data folder and restored at the next
// start; trouble with that file is told in a message box. The runtime stays
// installed while the answer is held.
std::shared_ptr<void> InstallSimulatedForexRuntime(plat::Dispatcher& gui, const plat::Registry& registry);
