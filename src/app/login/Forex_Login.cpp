/*
 * Specialises LoginDialog for the forex edition. The constructor passes the Real/Demo controls and
 * the Traits that the shared log-in flow consults. The overrides map profiles to choices and
 * prepare the chosen profile, and OnOwnBrokerReply handles the broker's report of a newer runtime
 * by starting its updater. InstallSimulatedForexRuntime registers and installs a simulated
 * runtime, returning a handle whose release undoes both.
 */
#include "app/login/Forex_Login.h"

#include <chrono>

#include "app/login/BrokerUpdater.h"
#include "app/login/LoginSettings.h"
#include "foundation/DebugTrace.h"
#include "foundation/Edition.h"
#include "foundation/Folders.h"
#include "foundation/SettingsStore.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "trading/backends/plyx/apiPLYX.h"
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntime.h"

namespace {

using plat::Control;
using plat::Style;

constexpr plat::DialogItem kForexChoiceItems[] = {
    {IDC_LOGIN_REAL, Control::AutoRadioButton, "Real", {189, 94, 40, 10}, Style::Group},
    {IDC_LOGIN_DEMO, Control::AutoRadioButton, "Demo", {234, 94, 40, 10}},
    {IDC_LOGIN_OPEN_ACCOUNT,
     Control::PushButton,
     "Open a FX Real Money Account",
     {181, 128, 168, 16},
     Style::Group},
};

// Demo is saved before Real.
constexpr int kForexSaveOrder[] = {Forex_Login::kDemo, Forex_Login::kReal};
// Indexed by Choice: kReal is 0 and picks IDC_LOGIN_REAL, kDemo is 1 and picks IDC_LOGIN_DEMO.
constexpr int kForexChoiceButtons[] = {IDC_LOGIN_REAL, IDC_LOGIN_DEMO};
// Indexed by Choice the same way: these are the account-type strings ChoiceOf reads back.
constexpr const char* kChoiceKinds[] = {"Real", "Demo"};

// The core file the runtime's installer registers, which its check looks for.
constexpr const char* kRuntimeCoreFile = "/opt/stelmar/plyxorvanta/bin/Tarnex.dll";
constexpr const char* kBrokerUpdaterCaption = "PLYXOrvanta Update";

}  // namespace

Forex_Login::Forex_Login(marketdata::DataServiceSettings settings, QWidget* owner)
    : LoginDialog(
          LoginTemplate({IDD_FOREX_LOGIN, "Kovalis Live Forex", 356, "PLYX Login:", kForexChoiceItems}),
          Traits{.edition = foundation::kEditionForex,
                 .brokerFieldsMessage = "Please enter an PLYX user name and/or password.",
                 .offlineQuestion = "Unable to connect to servers. Please check your internet connection "
                                    "and make sure there are no firewalls blocking the connection.\n\n"
                                    "Would you like to open the software in offline mode?",
                 .offlineCaption = "Unable to Connect",
                 .newApiEveryConnect = true,
                 .rewriteFileUnremembered = true,
                 .saveOrder = kForexSaveOrder,
                 .choiceButtons = kForexChoiceButtons,
                 .defaultChoice = kDemo,
                 .accountPage = kAccountOpeningPage},
          std::move(settings), owner) {}

int Forex_Login::ChoiceOf(const TRAPI::Conn& profile) const {
    const auto* forex = dynamic_cast<const TRAPI::PLYX::Conn_PLYX*>(&profile);
    // A profile that is not of the forex kind also counts as Real.
    return forex && forex->GetAccountTypeRef() == "Demo" ? kDemo : kReal;
}

int Forex_Login::LastChoice() const {
    return kForexLastChoiceSetting.Read();
}

void Forex_Login::OnStarted() {
    std::string email;
    std::string brokerUser;
    std::string brokerPassword;
    // Fields are filled only on the first run and only when a remembered login was read. The
    // program's own password field is left empty.
    if (!kFirstRunSetting.Read() || !ReadRememberedForexLogin(email, brokerUser, brokerPassword)) {
        return;
    }
    SetDlgItemText(IDC_LOGIN_BROKER_USER, brokerUser);
    SetDlgItemText(IDC_LOGIN_BROKER_PASSWORD, brokerPassword);
    SetDlgItemText(IDC_LOGIN_EMAIL, email);
    SetDlgItemText(IDC_LOGIN_PASSWORD, "");
}

std::shared_ptr<TRAPI::Conn> Forex_Login::PrepareChoiceProfile() {
    // Any state other than Real checked counts as Demo.
    const Choice choice = IsDlgButtonChecked(IDC_LOGIN_REAL) == BST_CHECKED ? kReal : kDemo;
    // A reference to the stored slot, so a profile created here stays in it.
    std::shared_ptr<TRAPI::Conn>& profile = ChoiceProfile(choice);
    if (!profile) {
        profile = TRAPI::CreateConn(TRAPI::CONN_FOREX_PLYX);
    }
    const std::shared_ptr<TRAPI::PLYX::Conn_PLYX> forex = TRAPI::CastToConnPLYX(profile);
    // Account type and server are set again on every Connect, and the choice is kept for the next
    // start.
    forex->SetAccountType(kChoiceKinds[choice]);
    forex->SetServerUrl(kServerUrl);
    kForexLastChoiceSetting.Write(choice);
    return profile;
}

bool Forex_Login::OnOwnBrokerReply(int code) {
    // Other codes return false so that LoginDialog's own handling applies.
    if (code != TRAPI::PLYX::apiPLYX::kLoginNewRuntime) {
        return false;
    }
    plat::Prompter& prompter = plat::Services::GetPrompter();
    prompter.MessageBox(BrokerUpdaterNotice(IsUserAdmin()), kBrokerUpdaterCaption, MB_OK);
    std::string why;
    if (StartBrokerUpdater(plat::Registry(), why)) {
        // Ends the log-in so the program closes while the updater runs.
        EndLogin(IDCANCEL);
        return true;
    }
    // Without the updater the user may still log on to another account or leave.
    prompter.MessageBox(why, kBrokerUpdaterCaption, MB_OK | MB_ICONERROR);
    ReturnToIdle();
    return true;
}

std::shared_ptr<void> InstallSimulatedForexRuntime(plat::Dispatcher& gui, const plat::Registry& registry) {
    PLYXRT::sim::SimulatedPlyxRuntimeConfig config;
    // Prices step once a second.
    config.stepInterval = std::chrono::seconds(1);
    // The practice accounts are the user's: kept in the data folder between runs.
    config.storeFile = GetDataFolder(false) / "practice-forex-accounts.dat";
    // Store trouble may be reported from other threads, so the message box is posted to the
    // dispatcher. The dispatcher is captured by reference and must outlive the runtime.
    config.storeTrouble = [&gui](const std::string& text) {
        gui.Post([text] {
            plat::Services::GetPrompter().MessageBox(text, "Practice Accounts", MB_OK | MB_ICONWARNING);
        });
    };
    std::shared_ptr<PLYXRT::sim::SimulatedPlyxRuntime> runtime =
        PLYXRT::sim::SimulatedPlyxRuntime::Create(config);
    try {
        // The Files value's name is the core file's path, whose "Tarnex.dll" ending RuntimeFolder
        // matches upper-cased, giving the folder "/opt/stelmar/plyxorvanta/bin/".
        registry.SetString(plat::RegistryRoot::LocalMachine, kBrokerRuntimeKey, "Version", config.version);
        registry.SetString(plat::RegistryRoot::LocalMachine, kBrokerRuntimeFilesKey, kRuntimeCoreFile,
                           config.version);
    } catch (const plat::RegistryError& error) {
        // The log-in's check then finds no runtime and says so.
        DebugTrace("The forex runtime was not registered: %s\n", error.what());
    }
    // The dispatcher is bound before the runtime is installed, so the back end has it from the
    // first use.
    TRAPI::PLYX::apiPLYX::BindGuiDispatcher(&gui);
    std::shared_ptr<PLYXRT::PlyxRuntimeClasses> previous = PLYXRT::InstallPlyxRuntime(runtime);
    // The null handle owns only the deleter. When the last copy is released it reinstalls the
    // previous runtime and then unbinds the dispatcher.
    return std::shared_ptr<void>(nullptr, [previous = std::move(previous)](void*) mutable {
        PLYXRT::InstallPlyxRuntime(std::move(previous));
        TRAPI::PLYX::apiPLYX::BindGuiDispatcher(nullptr);
    });
}
