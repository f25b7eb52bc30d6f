/*
 * Runs the part of the login dialog that every edition shares, while the edition's subclass
 * supplies the choices, texts and traits. The layout is built once per template id and cached. At
 * start the saved profiles are split into the broker's choices and one simulator profile, then
 * shown. On Connect the fields are checked, the profiles saved, a trading interface made and the
 * data-service logon started on a worker. After that the dialog is driven by the worker's notice,
 * the data service's reply, the broker's reply and a broker timeout, with m_serviceState,
 * m_brokerState, m_logonPosted and m_awaitingBroker deciding which replies still count and how the
 * dialog ends.
 */
#include "app/login/LoginDialog.h"

#include <QGuiApplication>
#include <algorithm>
#include <map>

#include "app/login/DLG_After_Hours.h"
#include "app/login/Login.h"
#include "app/login/LoginSettings.h"
#include "app/login/LoginTexts.h"
#include "foundation/Edition.h"
#include "foundation/Folders.h"
#include "foundation/RegisteredMessages.h"
#include "marketdata/QmdRecords.h"
#include "platform/MessageBus.h"
#include "platform/Services.h"
#include "trading/backends/CreateTradingApi.h"
#include "updates/CompanionPrograms.h"

namespace {

// Timer id for the wait on the broker's reply: set in StartBrokerLogon and killed on the reply, on
// the timeout or at the end of the login.
constexpr std::uintptr_t kBrokerReplyTimer = 1;

// The broker's fields and choices, which the simulator does not use.
constexpr int kBrokerControls[] = {IDC_LOGIN_BROKER_USER, IDC_LOGIN_BROKER_PASSWORD, IDC_LOGIN_REAL,
                                   IDC_LOGIN_DEMO, IDC_LOGIN_API};

plat::Prompter& Prompter() {
    return plat::Services::GetPrompter();
}

// The controls every edition has, around the edition's own.
std::vector<plat::DialogItem> LoginItems(std::string_view brokerGroup,
                                         std::span<const plat::DialogItem> editionItems) {
    using plat::Control;
    using plat::Style;
    // The shared header: banner, data-service email and password with the forgotten-password
    // button, and the broker's user and password under the edition's group caption.
    std::vector<plat::DialogItem> items = {
        {IDC_LOGIN_BANNER, Control::Static, "Kovalis Live", {7, 7, 342, 24}, Style::Center | Style::Sunken},
        {-1, Control::GroupBox, "Talvo Software Login:", {7, 38, 168, 84}},
        {-1, Control::Static, "Email:", {15, 56, 42, 9}},
        {IDC_LOGIN_EMAIL, Control::Edit, "", {60, 54, 108, 12}, Style::Group},
        {-1, Control::Static, "Password:", {15, 74, 42, 9}},
        {IDC_LOGIN_PASSWORD, Control::Edit, "", {60, 72, 108, 12}, Style::Password},
        {IDC_LOGIN_FORGOT, Control::PushButton, "Forgot Password", {60, 92, 108, 14}},
        {-1, Control::GroupBox, brokerGroup, {181, 38, 168, 84}},
        {-1, Control::Static, "User Name:", {189, 56, 42, 9}},
        {IDC_LOGIN_BROKER_USER, Control::Edit, "", {234, 54, 108, 12}},
        {-1, Control::Static, "Password:", {189, 74, 42, 9}},
        {IDC_LOGIN_BROKER_PASSWORD, Control::Edit, "", {234, 72, 108, 12}, Style::Password},
    };
    // The edition's own items go between the broker fields and the tail.
    items.insert(items.end(), editionItems.begin(), editionItems.end());
    // The animation label lies within the Connect button's rectangle, and ShowConnecting and
    // ReturnToIdle show only one of the two at a time.
    const plat::DialogItem tail[] = {
        {IDC_LOGIN_SIMULATOR,
         Control::AutoCheckBox,
         "Historical Trade Simulator (no broker account)",
         {7, 130, 168, 10},
         Style::Group},
        {IDC_LOGIN_REMEMBER, Control::AutoCheckBox, "Remember my passwords", {7, 144, 168, 10}},
        {IDOK, Control::DefPushButton, "Connect", {138, 172, 80, 16}, Style::Group},
        {IDC_LOGIN_ANIMATION, Control::Static, "Connecting...", {138, 176, 80, 10}, Style::Center},
        {-1, Control::Static, "For Help Please Call: 1-800-555-0142", {7, 204, 200, 9}},
    };
    items.insert(items.end(), std::begin(tail), std::end(tail));
    return items;
}

}  // namespace

const plat::DialogTemplate& LoginDialog::LoginTemplate(const TemplateShape& shape) {
    // Items and template are kept together in one heap block, beside the template built from them,
    // for the rest of the program.
    struct Built {
        std::vector<plat::DialogItem> items;
        plat::DialogTemplate dialogTemplate;
    };
    // Made and read on the GUI thread only.
    static std::map<int, std::unique_ptr<Built>> built;
    // Keyed by shape.id alone: a later shape with the same id gets the first layout, whatever its
    // caption, width or items.
    std::unique_ptr<Built>& entry = built[shape.id];
    if (!entry) {
        entry = std::make_unique<Built>();
        entry->items = LoginItems(shape.brokerGroup, shape.editionItems);
        // The height is 220 for every edition; only the width comes from the shape.
        entry->dialogTemplate = {shape.id, shape.caption, {shape.width, 220}, {}, 0, entry->items};
    }
    return entry->dialogTemplate;
}

// One profile slot is made per entry of saveOrder, so every choice number in saveOrder must be
// below that size or the at() calls in ChoiceProfiles throw.
LoginDialog::LoginDialog(const plat::DialogTemplate& dialogTemplate, const Traits& traits,
                         marketdata::DataServiceSettings settings, QWidget* owner)
    : Dialog(dialogTemplate, owner),
      m_traits(traits),
      m_login(EditionLoginOf(traits.edition)),
      m_settings(std::move(settings)),
      m_choiceProfiles(traits.saveOrder.size()) {
    // Clicks on any id from IDC_LOGIN_REAL to IDC_LOGIN_API go to OnChoiceClicked. The logon
    // replies are addressed to this dialog's window handle, which OnOK and StartBrokerLogon hand
    // out.
    AddMessageMap<LoginDialog>({
        {IDC_LOGIN_REAL, IDC_LOGIN_API, BN_CLICKED, &LoginDialog::OnChoiceClicked},
        {IDC_LOGIN_SIMULATOR, BN_CLICKED, &LoginDialog::OnSimulatorClicked},
        {IDC_LOGIN_FORGOT, BN_CLICKED, &LoginDialog::OnForgotPassword},
        {IDC_LOGIN_OPEN_ACCOUNT, BN_CLICKED, &LoginDialog::OnOpenAccount},
        {RWM_QMD_RESPOND_LOGON, &LoginDialog::OnQMDRespondLogon},
        {RWM_SERVICE_LOGON_SENT, &LoginDialog::OnServiceLogonSent},
        {RWM_API_RESPOND_LOGON, &LoginDialog::OnApiRespondLogon},
        {RWM_QMD_RESPOND_SOFTWARE_UPDATE, &LoginDialog::OnSoftwareUpdate},
        {WM_TIMER, &LoginDialog::OnTimer},
    });
}

bool LoginDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    // While this is set, OnChoiceClicked ignores clicks, so setting the radio buttons below does
    // not overwrite the fields filled from saved profiles.
    m_initialising = true;
    ShowWindow(IDC_LOGIN_ANIMATION, SW_HIDE);

    // Records that could not be read are kept so they can be handed back to SaveConnections.
    SavedConnections saved = LoadConnections(m_login);
    m_damagedRecords = std::move(saved.damaged);
    std::vector<std::shared_ptr<TRAPI::Conn>> brokerProfiles;
    for (const std::shared_ptr<TRAPI::Conn>& profile : saved.profiles) {
        // Profiles of the edition's broker become choices; a profile of any other broker is taken
        // as the simulator profile.
        if (profile->GetBroker() == m_login.broker) {
            brokerProfiles.push_back(profile);
        } else {
            m_simulatorProfile = profile;  // the last one read wins
        }
    }
    ShowSavedProfiles(brokerProfiles);
    // Comes after ShowSavedProfiles, which may have left the box unchecked.
    if (m_simulatorProfile) {
        CheckDlgButton(IDC_LOGIN_REMEMBER, BST_CHECKED);  // a remembered profile is kept remembered
    }
    OnStarted();

    const bool simulator = kSimulatorChoiceSetting.Read();
    CheckDlgButton(IDC_LOGIN_SIMULATOR, simulator ? BST_CHECKED : BST_UNCHECKED);
    // When the simulator was last chosen, its account replaces the data-service account that a
    // broker profile put in the fields.
    if (simulator && m_simulatorProfile) {
        SetDlgItemText(IDC_LOGIN_EMAIL, m_simulatorProfile->GetUserNameRef());
        SetDlgItemText(IDC_LOGIN_PASSWORD, m_simulatorProfile->GetPasswordRef());
    }
    // Brings the broker controls' enabled state into line with the simulator box.
    OnSimulatorClicked();
    m_initialising = false;
    return true;
}

void LoginDialog::ShowBrokerAccount(const std::shared_ptr<TRAPI::Conn>& profile) {
    SetDlgItemText(IDC_LOGIN_BROKER_USER, profile ? profile->GetUser() : std::string());
    SetDlgItemText(IDC_LOGIN_BROKER_PASSWORD, profile ? profile->GetPassword() : std::string());
}

// The base versions put every profile in choice 0 and make 0 the last choice, so with several
// saved profiles the last one fills the fields.
int LoginDialog::ChoiceOf(const TRAPI::Conn& /*profile*/) const {
    return 0;
}

int LoginDialog::LastChoice() const {
    return 0;
}

void LoginDialog::ShowSavedProfiles(const std::vector<std::shared_ptr<TRAPI::Conn>>& profiles) {
    const std::span<const int> buttons = m_traits.choiceButtons;
    if (!buttons.empty()) {
        // defaultChoice must be a valid index into choiceButtons.
        CheckRadioButton(buttons.front(), buttons.back(), buttons[m_traits.defaultChoice]);
    }
    // The starting remember state: unchecked when the edition remembers only once something is
    // saved, checked otherwise. Any saved profile checks it below.
    CheckDlgButton(IDC_LOGIN_REMEMBER, m_traits.rememberWhenSaved ? BST_UNCHECKED : BST_CHECKED);
    const int last = LastChoice();
    for (const std::shared_ptr<TRAPI::Conn>& profile : profiles) {
        // Profiles with the same choice replace each other in the slot, and the later one wins.
        const int choice = ChoiceOf(*profile);
        ChoiceProfile(choice) = profile;
        // Only a profile of the last used choice selects its radio button and fills the broker and
        // data-service fields.
        if (choice != last) {
            continue;
        }
        if (!buttons.empty()) {
            CheckRadioButton(buttons.front(), buttons.back(), buttons[choice]);
        }
        SetDlgItemText(IDC_LOGIN_BROKER_USER, profile->GetUser());
        SetDlgItemText(IDC_LOGIN_BROKER_PASSWORD, profile->GetPassword());
        SetDlgItemText(IDC_LOGIN_EMAIL, profile->GetUserNameRef());
        SetDlgItemText(IDC_LOGIN_PASSWORD, profile->GetPasswordRef());
    }
    if (!profiles.empty()) {
        CheckDlgButton(IDC_LOGIN_REMEMBER, BST_CHECKED);
    }
}

void LoginDialog::OnChoiceClicked(plat::Notification& notification) {
    const std::span<const int> buttons = m_traits.choiceButtons;
    // The button's index in choiceButtons is the choice number; an id inside the mapped range that
    // is not in the list is ignored.
    const auto button = std::find(buttons.begin(), buttons.end(), notification.id);
    if (!m_initialising && button != buttons.end()) {
        // Shows that choice's remembered broker account, or empty fields when there is none; the
        // data-service fields stay as they are.
        ShowBrokerAccount(ChoiceProfile(static_cast<int>(button - buttons.begin())));
    }
}

void LoginDialog::OnOpenAccount() {
    OpenUrlInBrowser(m_traits.accountPage);
}

std::vector<std::shared_ptr<TRAPI::Conn>> LoginDialog::ChoiceProfiles() const {
    std::vector<std::shared_ptr<TRAPI::Conn>> profiles;
    for (const int choice : m_traits.saveOrder) {
        // saveOrder sets the order in which profiles are saved; empty slots are skipped.
        if (m_choiceProfiles.at(choice)) {
            profiles.push_back(m_choiceProfiles.at(choice));
        }
    }
    return profiles;
}

bool LoginDialog::SimulatorChosen() const {
    return IsDlgButtonChecked(IDC_LOGIN_SIMULATOR) == BST_CHECKED;
}

void LoginDialog::OnSimulatorClicked() {
    const bool broker = !SimulatorChosen();
    for (const int id : kBrokerControls) {
        // An edition may lack some of these controls, such as a choice button, so only the ones
        // present are toggled.
        if (GetDlgItem(id)) {
            EnableWindow(id, broker);
        }
    }
}

void LoginDialog::OnForgotPassword() {
    OpenUrlInBrowser(kAccountManagerPage);
}

std::shared_ptr<TRAPI::Conn> LoginDialog::PrepareSimulatorProfile() {
    // Made on first use and reused afterwards, so saving and later logons keep the same object.
    if (!m_simulatorProfile) {
        m_simulatorProfile = TRAPI::CreateConn(SimulatorTypeCode(m_traits.edition));
    }
    return m_simulatorProfile;
}

void LoginDialog::OnOK() {
    // A second Connect while the worker is still sending is ignored.
    if (m_serviceLogon.InProgress()) {
        return;
    }
    const std::string email = GetDlgItemText(IDC_LOGIN_EMAIL);
    const std::string password = GetDlgItemText(IDC_LOGIN_PASSWORD);
    // The data-service account is needed in both modes; the broker fields only without the
    // simulator.
    if (email.empty() || password.empty()) {
        Prompter().MessageBox(kNeedServiceUser, kNeedUserCaption, MB_OK);
        return;
    }
    const bool simulator = SimulatorChosen();
    const std::string brokerUser = GetDlgItemText(IDC_LOGIN_BROKER_USER);
    const std::string brokerPassword = GetDlgItemText(IDC_LOGIN_BROKER_PASSWORD);
    if (!simulator && (brokerUser.empty() || brokerPassword.empty())) {
        Prompter().MessageBox(std::string(m_traits.brokerFieldsMessage), kNeedUserCaption, MB_OK);
        return;
    }

    // Stored before connecting, so the choice is remembered even when the attempt fails.
    kSimulatorChoiceSetting.Write(simulator);
    const std::shared_ptr<TRAPI::Conn> profile =
        simulator ? PrepareSimulatorProfile() : PrepareChoiceProfile();
    profile->AssignUserName(email);
    profile->AssignPassword(password);
    if (!simulator) {
        profile->SetUser(brokerUser);
        profile->SetPassword(brokerPassword);
    }
    // Profiles are saved before the trading interface is made, so the typed credentials are stored
    // or forgotten whatever the outcome.
    SaveProfiles();

    if (!CreateApiFor(profile)) {
        return;
    }
    // Both logons start undecided, with 0 for pending.
    m_serviceState = 0;
    m_brokerState = 0;
    ShowConnecting();
    // Holding Ctrl at Connect asks ServiceLogon for the alternate data-service host.
    const bool alternateHost = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
    // Stays false until the worker's notice or the service's reply shows that the logon went out;
    // OnQMDRespondLogon and OnApiRespondLogon read it.
    m_logonPosted = false;
    m_serviceLogon.Start(m_api, alternateHost, GetSafeHwnd());
}

void LoginDialog::OnCancel() {
    // Stops a worker that is still sending, so OnServiceLogonSent ignores its late notice.
    m_serviceLogon.Stop();
    Dialog::OnCancel();
}

LRESULT LoginDialog::OnServiceLogonSent(WPARAM wParam, LPARAM /*lParam*/) {
    if (!m_serviceLogon.InProgress()) {
        return 0;  // given up
    }
    m_serviceLogon.Finish();
    // A nonzero wParam means the logon was sent; zero means the service could not be reached.
    m_logonPosted = wParam != 0;
    if (!m_logonPosted) {
        OnServiceUnreachable();
    }
    return 0;
}

void LoginDialog::SaveProfiles() {
    std::vector<std::shared_ptr<TRAPI::Conn>> profiles = ChoiceProfiles();
    if (m_simulatorProfile) {
        profiles.push_back(m_simulatorProfile);
    }
    // The damaged records go back to SaveConnections along with the profiles.
    if (IsDlgButtonChecked(IDC_LOGIN_REMEMBER) == BST_CHECKED) {
        SaveConnections(m_login, profiles, m_damagedRecords);
        return;
    }
    // Not remembered: no password may stay behind in the secret store either.
    for (const std::shared_ptr<TRAPI::Conn>& profile : profiles) {
        profile->ForgetPasswords();
    }
    // Some editions also empty the saved file, which drops the damaged records too.
    if (m_traits.rewriteFileUnremembered) {
        SaveConnections(m_login, {}, {});
        m_damagedRecords.clear();
    }
}

bool LoginDialog::CreateApiFor(const std::shared_ptr<TRAPI::Conn>& profile) {
    // A trading interface serves the profile it was made for: another choice
    // needs its own.
    if (m_api && !m_traits.newApiEveryConnect && m_api->GetConn() == profile) {
        return true;
    }
    // Otherwise a new interface is made, as when the choice changed or newApiEveryConnect is set;
    // the old one is released before the new one is created.
    m_api.reset();
    std::string error;
    m_api = CreateApi(profile, error);
    // On failure m_api stays empty and the dialog stays idle, so the next Connect tries again.
    if (!m_api) {
        Prompter().MessageBox(BrokerFailureText(profile->GetBroker(), error), kConnectionFailedCaption,
                              MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

std::shared_ptr<TRAPI::TradingApi> LoginDialog::CreateApi(const std::shared_ptr<TRAPI::Conn>& profile,
                                                          std::string& error) {
    return TRAPI::CreateTradingApi(profile, m_settings, error);
}

void LoginDialog::OnServiceUnreachable() {
    // Editions with an unreachable question let the user stop here; the others are told the data
    // service refused, and the login goes on.
    if (!m_traits.unreachableQuestion.empty()) {
        if (Prompter().MessageBox(std::string(m_traits.unreachableQuestion),
                                  std::string(m_traits.unreachableCaption),
                                  MB_YESNO | MB_ICONINFORMATION) != IDYES) {
            ReturnToIdle();
            return;
        }
    } else {
        // Said as a refused logon is, so that a broker log-on that goes on
        // alone does not leave the program looking connected to its data.
        Prompter().MessageBox(DataServiceFailureText(static_cast<std::int32_t>(QMDStatus::NotLoggedIn),
                                                     m_api->GetConn()->GetUserNameRef()),
                              kConnectionFailedCaption, MB_OK | MB_ICONINFORMATION);
    }
    // The broker logon goes ahead with the profile marked offline.
    m_api->GetConn()->SetOnline(false);
    if (StartBrokerLogon()) {
        return;
    }
    // When no broker logon could start, the user may still accept working offline, which ends the
    // dialog with OK; answering No leaves the dialog open.
    ReturnToIdle();
    if (Prompter().MessageBox(std::string(m_traits.offlineQuestion), std::string(m_traits.offlineCaption),
                              MB_YESNO | MB_ICONINFORMATION) == IDYES) {
        EndLogin(IDOK);
    }
}

bool LoginDialog::StartBrokerLogon() {
    // Login's result tells whether the attempt started; the reply comes later to this dialog as
    // RWM_API_RESPOND_LOGON.
    m_awaitingBroker = m_api->Login(GetSafeHwnd());
    if (m_awaitingBroker) {
        // Only a started attempt is timed; the timeout in milliseconds is cast to UINT for the
        // timer.
        plat::MessageBus::Instance().SetTimer(GetSafeHwnd(), kBrokerReplyTimer,
                                              static_cast<UINT>(m_brokerReplyTimeout.count()));
    }
    return m_awaitingBroker;
}

LRESULT LoginDialog::OnQMDRespondLogon(WPARAM /*wParam*/, LPARAM lParam) {
    // Ignores a reply when there is no interface, or when the worker is no longer sending and no
    // logon was known to have been sent, as after Cancel.
    if (!m_api || !(m_logonPosted || m_serviceLogon.InProgress())) {
        return 0;
    }
    m_logonPosted = true;  // a reply may come before the worker's notice
    const auto status = static_cast<std::int32_t>(lParam);
    // Status 0 means the service accepted, so m_serviceState becomes 1 unless the broker side was
    // already marked -1.
    if (status == 0) {
        if (m_brokerState == -1) {
            m_serviceState = -1;
            ReturnToIdle();
        } else {
            m_serviceState = 1;
        }
    } else {
        // Any other status is shown to the user. A refusal stops here with the state reset; other
        // failures still go on to the broker logon, and with m_serviceState left at -1 a later
        // broker success ends the login offline.
        Prompter().MessageBox(DataServiceFailureText(status, m_api->GetConn()->GetUserNameRef()),
                              kConnectionFailedCaption, MB_OK | MB_ICONINFORMATION);
        m_serviceState = -1;
        if (m_brokerState != 0) {
            ReturnToIdle();
        }
        if (IsDataServiceRefusal(status)) {
            m_serviceState = 0;
            ReturnToIdle();
            return 0;
        }
    }
    // During the weekend break, judged by the server's clock, the after-hours dialog may end the
    // whole login with Cancel.
    if (IsWeekendBreak(m_api->GetServerTime()) &&
        DLG_After_Hours(m_traits.edition == foundation::kEditionForex, this).DoModal() != IDOK) {
        ReturnToIdle();
        EndLogin(IDCANCEL);
        return 0;
    }
    // If the broker logon cannot start, the login ends with OK as it stands.
    if (!StartBrokerLogon()) {
        EndLogin(IDOK);
    }
    return 0;
}

LRESULT LoginDialog::OnApiRespondLogon(WPARAM /*wParam*/, LPARAM lParam) {
    // Only a reply to an attempt still awaited counts; the timeout and the end of the login clear
    // the flag.
    if (!m_awaitingBroker || !m_api) {
        return 0;
    }
    m_awaitingBroker = false;
    plat::MessageBus::Instance().KillTimer(GetSafeHwnd(), kBrokerReplyTimer);
    const auto code = static_cast<int>(lParam);
    // An edition's hook may take the reply over; by then the timer has already been stopped.
    if (OnOwnBrokerReply(code)) {
        return 0;
    }
    if (code != 0) {
        BrokerFailed(m_api->GetErrorText(code));
        return 0;
    }
    if (m_serviceState == -1) {
        m_brokerState = -1;
        ReturnToIdle();
    } else {
        m_brokerState = 1;
    }
    // The logon was posted but the data service has not answered yet, so the dialog waits for that
    // reply.
    if (m_logonPosted && m_serviceState == 0) {
        return 0;
    }
    // Online only when the data service took the logon, not merely was asked.
    m_api->GetConn()->SetOnline(m_serviceState == 1);
    // Reached with m_serviceState 1, which leaves the profile online, or with the service
    // unreachable or failed, which leaves it offline; only here is the first run marked over.
    kFirstRunSetting.Write(false);
    EndLogin(IDOK);
    return 0;
}

LRESULT LoginDialog::OnTimer(WPARAM wParam, LPARAM /*lParam*/) {
    if (wParam != kBrokerReplyTimer) {
        return 0;
    }
    // The timer is killed on its first tick, so it acts only once.
    plat::MessageBus::Instance().KillTimer(GetSafeHwnd(), kBrokerReplyTimer);
    if (!m_awaitingBroker || !m_api) {
        return 0;
    }
    // The broker never answered: the attempt is given up like a refused one.
    m_awaitingBroker = false;
    // Logs the unanswered attempt out before reporting it.
    m_api->Logout();
    BrokerFailed("The broker did not answer the log-on in time.");
    return 0;
}

void LoginDialog::BrokerFailed(const std::string& errorText) {
    const std::shared_ptr<TRAPI::Conn>& profile = m_api->GetConn();
    // A password typed for this attempt is not kept unless it was remembered.
    const std::uint32_t marks = profile->GetStoredPasswordMarks();
    // The marks tell which passwords came from storage. Typed ones are blanked: the data-service
    // password through AssignPassword and the broker's through SetPassword.
    if ((marks & TRAPI::Conn::kServicePasswordStored) == 0) {
        profile->AssignPassword(std::string());
    }
    if ((marks & TRAPI::Conn::kBrokerPasswordStored) == 0) {
        profile->SetPassword(std::string());
    }
    Prompter().MessageBox(BrokerFailureText(profile->GetBroker(), errorText), kConnectionFailedCaption,
                          MB_OK | MB_ICONINFORMATION);
    // The broker side goes back to pending, so the next Connect starts from the same state as the
    // first.
    m_brokerState = 0;
    ReturnToIdle();
    // Releasing the interface makes the next CreateApiFor build a new one.
    if (m_traits.releaseApiOnBrokerFailure) {
        m_api->Logout();
        m_api.reset();
    }
}

void LoginDialog::ShowConnecting() {
    ShowWindow(IDOK, SW_HIDE);
    ShowWindow(IDC_LOGIN_ANIMATION, SW_SHOW);
}

void LoginDialog::ReturnToIdle() {
    ShowWindow(IDOK, SW_SHOW);
    EnableWindow(IDOK, true);
    ShowWindow(IDC_LOGIN_ANIMATION, SW_HIDE);
}

// An update the user accepted: the cabinet updater takes its address and
// restarts the program afterwards, so start-up ends here. Without the updater
// the user is told that updates are not available and the login goes on.
LRESULT LoginDialog::OnSoftwareUpdate(plat::Message& message) {
    const auto* address = message.payload.Get<std::string>();
    if (!address || !m_api) {
        return 0;
    }
    // The updater is told which program asked for it, chosen by the profile's broker number; any
    // number other than 2, 3 or 4, or no profile, gives the general program name.
    const int broker = m_api->GetConn() ? m_api->GetConn()->GetBroker() : 0;
    const char* caller = broker == 2   ? "KOV_FX.exe"
                         : broker == 3 ? "KOV_STK.exe"
                         : broker == 4 ? "KOV_FUT.exe"
                                       : "KOV_Live.exe";
    const app::CompanionStart start = app::StartCabinetUpdater(GetModuleFolder(), *address, caller);
    // A failed start is shown to the user and the login carries on.
    if (!start.started) {
        Prompter().MessageBox(start.message, "Update failed", MB_OK | MB_ICONERROR);
        return 0;
    }
    // Stops any worker still sending before ending with Cancel.
    m_serviceLogon.Stop();
    EndLogin(IDCANCEL);
    return 0;
}

void LoginDialog::EndLogin(int result) {
    // Reached only after the worker's notice or the service's reply, so the
    // worker has ended or is ending; the trading interface keeps its client.
    m_serviceLogon.Finish();
    // With the timer killed and m_awaitingBroker cleared, a late broker reply or timer tick does
    // nothing.
    plat::MessageBus::Instance().KillTimer(GetSafeHwnd(), kBrokerReplyTimer);
    m_awaitingBroker = false;
    EndDialog(result);
}
