#include "app/login/Futures_Login.h"

#include "foundation/Edition.h"
#include "foundation/Setting.h"

namespace {

using plat::Control;
using plat::Style;

constexpr plat::DialogItem kChoiceItems[] = {
    {IDC_LOGIN_REAL, Control::AutoRadioButton, "Real", {189, 94, 40, 10}, Style::Group},
    {IDC_LOGIN_DEMO, Control::AutoRadioButton, "Demo", {234, 94, 40, 10}},
    {IDC_LOGIN_API, Control::AutoRadioButton, "API", {279, 94, 40, 10}},
    {IDC_LOGIN_OPEN_ACCOUNT,
     Control::PushButton,
     "Setup an Gravex Real Money Account",
     {181, 128, 168, 16},
     Style::Group},
};

const plat::DialogTemplate& FuturesTemplate() {
    static const std::vector<plat::DialogItem> items = LoginDialog::LoginItems("Gravex Login:", kChoiceItems);
    static const plat::DialogTemplate dialogTemplate{
        IDD_FUTURES_LOGIN, "Kovalis Live Futures", {356, 220}, {}, 0, items};
    return dialogTemplate;
}

constexpr int kChoiceButtons[] = {IDC_LOGIN_REAL, IDC_LOGIN_DEMO, IDC_LOGIN_API};
constexpr const char* kChoiceHosts[] = {Futures_Login::kProductionHost, Futures_Login::kSimulationHost,
                                        Futures_Login::kApiHost};

const foundation::Setting<std::int32_t> kLastChoice{"GVX_LAST_LOGIN_TYPE", Futures_Login::kDemo};

}  // namespace

Futures_Login::Futures_Login(marketdata::DataServiceSettings settings, QWidget* owner)
    : LoginDialog(
          FuturesTemplate(),
          Traits{foundation::kEditionFutures, "Please enter an Gravex user name and/or password.", "", "",
                 "Unable to connect to Gravex servers. Please check your internet connection and make "
                 "sure there are no firewalls blocking the connection.\n\nWould you like to open the "
                 "software in offline mode?",
                 "Unable to Connect to GVX", false, true, true},
          std::move(settings), owner) {
    AddMessageMap<Futures_Login>({
        {IDC_LOGIN_REAL, BN_CLICKED, &Futures_Login::OnRealChoice},
        {IDC_LOGIN_DEMO, BN_CLICKED, &Futures_Login::OnDemoChoice},
        {IDC_LOGIN_API, BN_CLICKED, &Futures_Login::OnApiChoice},
        {IDC_LOGIN_OPEN_ACCOUNT, BN_CLICKED, &Futures_Login::OnOpenRealAccount},
    });
}

Futures_Login::Choice Futures_Login::ChoiceOfServer(const std::string& server) {
    if (server == kSimulationHost) {
        return kDemo;
    }
    return server == kProductionHost ? kReal : kApi;
}

void Futures_Login::ShowSavedProfiles(const std::vector<std::shared_ptr<TRAPI::Conn>>& profiles) {
    CheckRadioButton(IDC_LOGIN_REAL, IDC_LOGIN_API, IDC_LOGIN_DEMO);
    CheckDlgButton(IDC_LOGIN_REMEMBER, BST_UNCHECKED);
    ShowWindow(IDC_LOGIN_API, SW_HIDE);
    const int last = kLastChoice.Read();
    for (const std::shared_ptr<TRAPI::Conn>& profile : profiles) {
        std::shared_ptr<TRAPI::GVX::Conn_GVX> futures = TRAPI::CastToConnGVX(profile);
        if (!futures) {
            continue;
        }
        const Choice choice = ChoiceOfServer(futures->GetServerRef());
        m_profiles[choice] = futures;
        if (choice == last) {
            CheckRadioButton(IDC_LOGIN_REAL, IDC_LOGIN_API, kChoiceButtons[choice]);
            ShowAccounts(*futures);
        }
    }
    if (!profiles.empty()) {
        CheckDlgButton(IDC_LOGIN_REMEMBER, BST_CHECKED);
    }
}

Futures_Login::Choice Futures_Login::CheckedChoice() const {
    if (IsDlgButtonChecked(IDC_LOGIN_REAL) == BST_CHECKED) {
        return kReal;
    }
    return IsDlgButtonChecked(IDC_LOGIN_DEMO) == BST_CHECKED ? kDemo : kApi;
}

void Futures_Login::OnChoice(Choice choice) {
    if (!IsInitialising()) {
        ShowBrokerAccount(m_profiles[choice]);
    }
}

std::shared_ptr<TRAPI::Conn> Futures_Login::PrepareChoiceProfile() {
    const Choice choice = CheckedChoice();
    std::shared_ptr<TRAPI::GVX::Conn_GVX>& profile = m_profiles[choice];
    if (!profile) {
        profile = TRAPI::CastToConnGVX(TRAPI::CreateConn(TRAPI::CONN_FUTURES_GVX));
    }
    profile->SetServer(kChoiceHosts[choice]);
    profile->SetStoredFlag(true);
    kLastChoice.Write(choice);
    return profile;
}

std::vector<std::shared_ptr<TRAPI::Conn>> Futures_Login::ChoiceProfiles() const {
    std::vector<std::shared_ptr<TRAPI::Conn>> profiles;
    for (const Choice choice : {kDemo, kReal, kApi}) {
        if (m_profiles[choice]) {
            profiles.push_back(m_profiles[choice]);
        }
    }
    return profiles;
}
