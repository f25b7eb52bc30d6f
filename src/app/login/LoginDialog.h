#pragma once

#include <chrono>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "app/login/ConnectionFile.h"
#include "logon/ServiceLogon.h"
#include "marketdata/DataServiceSettings.h"
#include "platform/gui/Dialog.h"
#include "trading/TradingApi.h"

// The controls the three editions' login dialogs share.
inline constexpr int IDC_LOGIN_EMAIL = 1801;
inline constexpr int IDC_LOGIN_PASSWORD = 1802;
inline constexpr int IDC_LOGIN_BROKER_USER = 1477;
inline constexpr int IDC_LOGIN_BROKER_PASSWORD = 1478;
inline constexpr int IDC_LOGIN_REMEMBER = 1480;
inline constexpr int IDC_LOGIN_ANIMATION = 1535;
inline constexpr int IDC_LOGIN_BANNER = 1800;
inline constexpr int IDC_LOGIN_FORGOT = 1831;
inline constexpr int IDC_LOGIN_SIMULATOR = 1806;
// The broker choices of the futures and forex dialogs, and their account button.
inline constexpr int IDC_LOGIN_REAL = 1803;
inline constexpr int IDC_LOGIN_DEMO = 1804;
inline constexpr int IDC_LOGIN_API = 1805;
inline constexpr int IDC_LOGIN_OPEN_ACCOUNT = 1808;

// Where the data-service account is managed.
inline constexpr char kAccountManagerPage[] =
    "https://secure.talvosoftware.com/account_manager/login_setup.cgi";

// What the login dialogs do alike: the saved connection file, Connect (the
// trading interface for the chosen profile, the data-service logon through
// it, then the broker's), the replies of both, and how the dialog ends: OK
// once the broker answers or the user takes the offline way, Cancel on Esc
// or a declined weekend notice. The editions add their choices and texts.
//
// The simulator choice (a check box) logs in with the simulator profile of
// the edition's market: the data-service account is also the simulator's, so
// the broker fields are not used. Its profile is kept in the edition's file
// with the broker's profiles, and the choice in the setting "LOGIN_SIMULATOR".
//
// The data-service logon is sent on a worker (ServiceLogon) while the dialog
// shows that it is connecting; Cancel gives it up at once. A data service out
// of reach is always told: the edition's question, or else a notice that the
// program opens offline, before the broker logs on alone.
//
// A broker that has no back-end is told as the reason CreateTradingApi
// gives; a broker log-on that sends no reply within BrokerReplyTimeout is
// logged out and reported as failed, so the dialog never waits for good.
class LoginDialog : public plat::Dialog {
public:
    static constexpr std::chrono::milliseconds kBrokerReplyTimeout{60000};

    const std::shared_ptr<TRAPI::TradingApi>& GetTradingApi() const { return m_api; }
    // Shortened by tests.
    void SetBrokerReplyTimeout(std::chrono::milliseconds timeout) { m_brokerReplyTimeout = timeout; }

protected:
    // The edition's texts and ways.
    struct Traits {
        int edition = 0;
        std::string_view brokerFieldsMessage{};
        // Asked first when the data service cannot be reached; empty for none.
        std::string_view unreachableQuestion{};
        std::string_view unreachableCaption{};
        // Asked when the broker log-on cannot even start after that.
        std::string_view offlineQuestion{};
        std::string_view offlineCaption{};
        bool newApiEveryConnect = false;
        bool releaseApiOnBrokerFailure = false;
        // With "Remember my passwords" clear: rewrite the file without
        // profiles, or leave it.
        bool rewriteFileUnremembered = false;
        // The broker choices in the order the file keeps their profiles; one
        // for an edition without a choice.
        std::span<const int> saveOrder{};
        // The radio buttons of the choices, by choice; none without a choice.
        std::span<const int> choiceButtons{};
        int defaultChoice = 0;
        // "Remember my passwords" starts checked only when profiles were read.
        bool rememberWhenSaved = false;
        // The broker's account-opening page of button 1808; empty without one.
        std::string_view accountPage{};
    };
    // An edition's template: the shared controls around the edition's own
    // (which start a group), in the broker's group box titled brokerGroup.
    struct TemplateShape {
        int id;
        std::string_view caption;
        int width;
        std::string_view brokerGroup;
        std::span<const plat::DialogItem> editionItems;
    };
    // Built once per template id, for the life of the program.
    static const plat::DialogTemplate& LoginTemplate(const TemplateShape& shape);

    LoginDialog(const plat::DialogTemplate& dialogTemplate, const Traits& traits,
                marketdata::DataServiceSettings settings, QWidget* owner);

    // The choice a saved profile of the edition's broker is for, and the
    // choice the last login took; both 0 without a choice.
    virtual int ChoiceOf(const TRAPI::Conn& profile) const;
    virtual int LastChoice() const;
    // Runs at the end of the start, before the simulator choice is shown.
    virtual void OnStarted() {}
    // The profile of the checked choice, made when missing, with the
    // edition's own fields set and the choice remembered in the settings.
    virtual std::shared_ptr<TRAPI::Conn> PrepareChoiceProfile() = 0;

    // The trading interface for the profile (CreateTradingApi); null with
    // the reason in error.
    virtual std::shared_ptr<TRAPI::TradingApi> CreateApi(const std::shared_ptr<TRAPI::Conn>& profile,
                                                         std::string& error);

    // An edition's own answer to a broker log-on reply code, before the
    // shared ones; true when it took the reply.
    virtual bool OnOwnBrokerReply(int /*code*/) { return false; }

    void ReturnToIdle();
    void EndLogin(int result);

    bool OnInitDialog() override;
    // Connect.
    void OnOK() override;
    void OnCancel() override;

    // The broker profile of a choice; empty while there is none.
    std::shared_ptr<TRAPI::Conn>& ChoiceProfile(int choice) { return m_choiceProfiles.at(choice); }
    const marketdata::DataServiceSettings& DataService() const { return m_settings; }

private:
    // The saved profiles of the edition's broker, in file order, become the
    // choices' profiles (a later one of a choice replaces an earlier one);
    // those of the last login's choice check it and fill the fields.
    void ShowSavedProfiles(const std::vector<std::shared_ptr<TRAPI::Conn>>& profiles);
    // The choices' profiles that exist, in the file's order.
    std::vector<std::shared_ptr<TRAPI::Conn>> ChoiceProfiles() const;
    // The broker fields from a profile, or emptied when there is none.
    void ShowBrokerAccount(const std::shared_ptr<TRAPI::Conn>& profile);
    bool SimulatorChosen() const;
    std::shared_ptr<TRAPI::Conn> PrepareSimulatorProfile();
    void SaveProfiles();
    bool CreateApiFor(const std::shared_ptr<TRAPI::Conn>& profile);
    void OnServiceUnreachable();
    bool StartBrokerLogon();
    void BrokerFailed(const std::string& errorText);
    void ShowConnecting();
    // A click on a choice shows its broker account (nothing while starting).
    void OnChoiceClicked(plat::Notification& notification);
    void OnSimulatorClicked();
    void OnForgotPassword();
    void OnOpenAccount();
    LRESULT OnServiceLogonSent(WPARAM wParam, LPARAM lParam);
    LRESULT OnQMDRespondLogon(WPARAM wParam, LPARAM lParam);
    LRESULT OnApiRespondLogon(WPARAM wParam, LPARAM lParam);
    LRESULT OnSoftwareUpdate(plat::Message& message);
    LRESULT OnTimer(WPARAM wParam, LPARAM lParam);

    const Traits m_traits;
    const EditionLogin& m_login;
    const marketdata::DataServiceSettings m_settings;
    std::chrono::milliseconds m_brokerReplyTimeout = kBrokerReplyTimeout;
    std::shared_ptr<TRAPI::TradingApi> m_api;
    std::vector<std::shared_ptr<TRAPI::Conn>> m_choiceProfiles;
    std::shared_ptr<TRAPI::Conn> m_simulatorProfile;
    std::vector<std::string> m_damagedRecords;
    int m_serviceState = 0;  // 0 undecided or refused, 1 logged on, -1 failed and going on
    int m_brokerState = 0;   // 0 none or failed, 1 logged on, -1 logged on with the data service failed
    bool m_initialising = false;
    bool m_logonPosted = false;
    bool m_awaitingBroker = false;
    // Last: stopped before anything else of the dialog goes.
    ServiceLogon m_serviceLogon;
};
