/*
 * Specialises LoginDialog for the futures edition, with Real, Demo and a hidden API choice, each
 * tied to a broker host. ChoiceOfServer maps a profile's host back to a choice, and
 * PrepareChoiceProfile sets the chosen profile's host and stored flag.
 * InstallSimulatedFuturesBroker puts a simulated broker class behind the broker's class maker and
 * returns a handle whose release restores the previous maker.
 */
#include "app/login/Futures_Login.h"

#include <chrono>

#include "app/login/LoginSettings.h"
#include "foundation/Edition.h"
#include "foundation/Folders.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "trading/backends/gvx/api/SimulatedGvxBroker.h"
#include "trading/backends/gvx/apiGVX.h"

namespace {

using plat::Control;
using plat::Style;

constexpr plat::DialogItem kFuturesChoiceItems[] = {
    {IDC_LOGIN_REAL, Control::AutoRadioButton, "Real", {189, 94, 40, 10}, Style::Group},
    {IDC_LOGIN_DEMO, Control::AutoRadioButton, "Demo", {234, 94, 40, 10}},
    {IDC_LOGIN_API, Control::AutoRadioButton, "API", {279, 94, 40, 10}, Style::Hidden},
    {IDC_LOGIN_OPEN_ACCOUNT,
     Control::PushButton,
     "Setup an Gravex Real Money Account",
     {181, 128, 168, 16},
     Style::Group},
};

constexpr int kFuturesSaveOrder[] = {Futures_Login::kDemo, Futures_Login::kReal, Futures_Login::kApi};
constexpr int kFuturesChoiceButtons[] = {IDC_LOGIN_REAL, IDC_LOGIN_DEMO, IDC_LOGIN_API};
// Indexed by Choice, so its order must follow the Choice values, as kFuturesChoiceButtons' order
// does.
constexpr const char* kChoiceHosts[] = {Futures_Login::kProductionHost, Futures_Login::kSimulationHost,
                                        Futures_Login::kApiHost};

}  // namespace

Futures_Login::Futures_Login(marketdata::DataServiceSettings settings, QWidget* owner)
    : LoginDialog(
          LoginTemplate(
              {IDD_FUTURES_LOGIN, "Kovalis Live Futures", 356, "Gravex Login:", kFuturesChoiceItems}),
          Traits{.edition = foundation::kEditionFutures,
                 .brokerFieldsMessage = "Please enter an Gravex user name and/or password.",
                 .offlineQuestion = "Unable to connect to Gravex servers. Please check your internet "
                                    "connection and make sure there are no firewalls blocking the "
                                    "connection.\n\nWould you like to open the software in offline mode?",
                 .offlineCaption = "Unable to Connect to GVX",
                 .releaseApiOnBrokerFailure = true,
                 .rewriteFileUnremembered = true,
                 .saveOrder = kFuturesSaveOrder,
                 .choiceButtons = kFuturesChoiceButtons,
                 .defaultChoice = kDemo,
                 .rememberWhenSaved = true,
                 .accountPage = kAccountApplicationPage},
          std::move(settings), owner) {}

Futures_Login::Choice Futures_Login::ChoiceOfServer(const std::string& server) {
    if (server == kSimulationHost) {
        return kDemo;
    }
    // Any host other than the simulation and production hosts counts as API.
    return server == kProductionHost ? kReal : kApi;
}

int Futures_Login::ChoiceOf(const TRAPI::Conn& profile) const {
    const auto* futures = dynamic_cast<const TRAPI::GVX::Conn_GVX*>(&profile);
    // A profile that is not of the futures kind also counts as API.
    return futures ? ChoiceOfServer(futures->GetServerRef()) : kApi;
}

int Futures_Login::LastChoice() const {
    return kFuturesLastChoiceSetting.Read();
}

std::shared_ptr<TRAPI::Conn> Futures_Login::PrepareChoiceProfile() {
    // API is what remains when neither Real nor Demo is checked.
    Choice choice = kApi;
    if (IsDlgButtonChecked(IDC_LOGIN_REAL) == BST_CHECKED) {
        choice = kReal;
    } else if (IsDlgButtonChecked(IDC_LOGIN_DEMO) == BST_CHECKED) {
        choice = kDemo;
    }
    std::shared_ptr<TRAPI::Conn>& profile = ChoiceProfile(choice);
    if (!profile) {
        profile = TRAPI::CreateConn(TRAPI::CONN_FUTURES_GVX);
    }
    const std::shared_ptr<TRAPI::GVX::Conn_GVX> futures = TRAPI::CastToConnGVX(profile);
    // The host is set from the choice on every Connect, and the profile is marked stored.
    futures->SetServer(kChoiceHosts[choice]);
    futures->SetStoredFlag(true);
    kFuturesLastChoiceSetting.Write(choice);
    return profile;
}

std::shared_ptr<void> InstallSimulatedFuturesBroker(plat::Dispatcher& events) {
    GVXAPICOM::sim::SimulatedGvxBrokerConfig config;
    // One practice user: "demo" with the password "demo".
    config.users.push_back({"demo", "demo", 0});
    config.stepInterval = std::chrono::seconds(1);
    // The practice accounts are the user's: kept in the data folder between runs.
    config.storeFile = GetDataFolder(false) / "practice-futures-accounts.dat";
    // As with the forex runtime, store trouble is posted to the dispatcher thread, which must
    // outlive the broker.
    config.storeTrouble = [&events](const std::string& text) {
        events.Post([text] {
            plat::Services::GetPrompter().MessageBox(text, "Practice Accounts", MB_OK | MB_ICONWARNING);
        });
    };
    auto brokerClass = std::make_shared<GVXAPICOM::sim::SimulatedGvxBrokerClass>(config);
    TRAPI::GVX::apiGVX::BindEventDispatcher(&events);
    GVXAPICOM::GvxClassMaker previous =
        GVXAPICOM::InstallGvxClassMaker([brokerClass] { return brokerClass; });
    // Releasing the last copy reinstalls the previous maker, then unbinds the event dispatcher.
    return std::shared_ptr<void>(nullptr, [previous = std::move(previous)](void*) mutable {
        GVXAPICOM::InstallGvxClassMaker(std::move(previous));
        TRAPI::GVX::apiGVX::BindEventDispatcher(nullptr);
    });
}
