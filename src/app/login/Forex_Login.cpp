#include "app/login/Forex_Login.h"

#include "foundation/Edition.h"
#include "foundation/Setting.h"
#include "foundation/SettingsStore.h"

namespace {

using plat::Control;
using plat::Style;

constexpr plat::DialogItem kChoiceItems[] = {
    {IDC_LOGIN_REAL, Control::AutoRadioButton, "Real", {189, 94, 40, 10}, Style::Group},
    {IDC_LOGIN_DEMO, Control::AutoRadioButton, "Demo", {234, 94, 40, 10}},
    {IDC_LOGIN_OPEN_ACCOUNT,
     Control::PushButton,
     "Open a FX Real Money Account",
     {181, 128, 168, 16},
     Style::Group},
};

const plat::DialogTemplate& ForexTemplate() {
    static const std::vector<plat::DialogItem> items = LoginDialog::LoginItems("PLYX Login:", kChoiceItems);
    static const plat::DialogTemplate dialogTemplate{
        IDD_FOREX_LOGIN, "Kovalis Live Forex", {356, 220}, {}, 0, items};
    return dialogTemplate;
}

constexpr int kChoiceButtons[] = {IDC_LOGIN_REAL, IDC_LOGIN_DEMO};
constexpr const char* kChoiceKinds[] = {"Real", "Demo"};

const foundation::Setting<std::int32_t> kLastChoice{"FX_LAST_LOGIN_TYPE", Forex_Login::kReal};

}  // namespace

Forex_Login::Forex_Login(marketdata::DataServiceSettings settings, QWidget* owner)
    : LoginDialog(
          ForexTemplate(),
          Traits{foundation::kEditionForex, "Please enter an PLYX user name and/or password.", "", "",
                 "Unable to connect to servers. Please check your internet connection and make sure "
                 "there are no firewalls blocking the connection.\n\nWould you like to open the software "
                 "in offline mode?",
                 "Unable to Connect", true, false, true},
          std::move(settings), owner) {
    AddMessageMap<Forex_Login>({
        {IDC_LOGIN_REAL, BN_CLICKED, &Forex_Login::OnRealChoice},
        {IDC_LOGIN_DEMO, BN_CLICKED, &Forex_Login::OnDemoChoice},
        {IDC_LOGIN_OPEN_ACCOUNT, BN_CLICKED, &Forex_Login::OnOpenRealAccount},
    });
}

void Forex_Login::ShowSavedProfiles(const std::vector<std::shared_ptr<TRAPI::Conn>>& profiles) {
    CheckRadioButton(IDC_LOGIN_REAL, IDC_LOGIN_DEMO, IDC_LOGIN_DEMO);
    CheckDlgButton(IDC_LOGIN_REMEMBER, BST_CHECKED);
    const int last = kLastChoice.Read();
    for (const std::shared_ptr<TRAPI::Conn>& profile : profiles) {
        std::shared_ptr<TRAPI::PLYX::Conn_PLYX> forex = TRAPI::CastToConnPLYX(profile);
        if (!forex) {
            continue;
        }
        const Choice choice = forex->GetAccountTypeRef() == "Demo" ? kDemo : kReal;
        m_profiles[choice] = forex;
        if (choice == last) {
            CheckRadioButton(IDC_LOGIN_REAL, IDC_LOGIN_DEMO, kChoiceButtons[choice]);
            ShowAccounts(*forex);
        }
    }
    ShowFirstRunLogin();
}

// An older release's remembered demo login fills the fields on the first run.
void Forex_Login::ShowFirstRunLogin() {
    bool firstRun = true;
    ReadBoolSetting(&firstRun, "IS_FIRST_RUN");
    std::string email;
    std::string brokerUser;
    std::string brokerPassword;
    if (!firstRun || !ReadRememberedForexLogin(email, brokerUser, brokerPassword)) {
        return;
    }
    SetDlgItemText(IDC_LOGIN_BROKER_USER, brokerUser);
    SetDlgItemText(IDC_LOGIN_BROKER_PASSWORD, brokerPassword);
    SetDlgItemText(IDC_LOGIN_EMAIL, email);
    SetDlgItemText(IDC_LOGIN_PASSWORD, "");
}

void Forex_Login::OnChoice(Choice choice) {
    if (!IsInitialising()) {
        ShowBrokerAccount(m_profiles[choice]);
    }
}

std::shared_ptr<TRAPI::Conn> Forex_Login::PrepareChoiceProfile() {
    const Choice choice = IsDlgButtonChecked(IDC_LOGIN_REAL) == BST_CHECKED ? kReal : kDemo;
    std::shared_ptr<TRAPI::PLYX::Conn_PLYX>& profile = m_profiles[choice];
    if (!profile) {
        profile = TRAPI::CastToConnPLYX(TRAPI::CreateConn(TRAPI::CONN_FOREX_PLYX));
    }
    profile->SetAccountType(kChoiceKinds[choice]);
    profile->SetServerUrl(kServerUrl);
    kLastChoice.Write(choice);
    return profile;
}

std::vector<std::shared_ptr<TRAPI::Conn>> Forex_Login::ChoiceProfiles() const {
    std::vector<std::shared_ptr<TRAPI::Conn>> profiles;
    for (const Choice choice : {kDemo, kReal}) {
        if (m_profiles[choice]) {
            profiles.push_back(m_profiles[choice]);
        }
    }
    return profiles;
}
