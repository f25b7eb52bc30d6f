/*
 * Logs the program in, either through the edition's modal dialog or unattended for tests and
 * demos. RunLoginDialog picks the dialog by edition and returns its trading interface when the
 * dialog ends with OK. The unattended entry points build a profile (simulator, futures broker,
 * forex broker or stock broker) and hand it to LogOnWithoutDialog. That function creates the
 * trading interface, starts the data-service logon on a worker through ServiceLogon and runs a
 * local QEventLoop. SimulatorLogon takes the bus messages, starts the broker logon after a good
 * data-service reply, and quits the loop on the first failure, the final success or the timeout.
 */
#include "app/login/Login.h"

#include <QEventLoop>
#include <QTimer>

#include "app/login/Forex_Login.h"
#include "app/login/Futures_Login.h"
#include "app/login/LoginTexts.h"
#include "logon/ServiceLogon.h"
#include "app/login/Stocks_Login.h"
#include "foundation/BrokerAndMarketCodes.h"
#include "foundation/Edition.h"
#include "foundation/MarketTraits.h"
#include "foundation/RegisteredMessages.h"
#include "platform/MessageBus.h"
#include "platform/gui/QtDispatcher.h"
#include "trading/TradingSettings.h"
#include "trading/backends/CreateTradingApi.h"

namespace {

// Any edition other than forex or stocks, an unknown number included, gets the futures dialog.
std::unique_ptr<LoginDialog> MakeLoginDialog(int edition, marketdata::DataServiceSettings settings,
                                             QWidget* owner) {
    switch (edition) {
        case foundation::kEditionForex:
            return std::make_unique<Forex_Login>(std::move(settings), owner);
        case foundation::kEditionStocks:
            return std::make_unique<Stocks_Login>(std::move(settings), owner);
        default:
            return std::make_unique<Futures_Login>(std::move(settings), owner);
    }
}

// Takes the two logon replies, and the notice of the logon sent on a worker
// (ServiceLogon), on the GUI thread and ends the local loop when the login is
// decided.
class SimulatorLogon : public plat::MessageReceiver {
public:
    // m_handle comes from the bus registration, which is given m_dispatcher; this works only
    // because m_dispatcher is declared before m_handle and so is constructed first.
    SimulatorLogon(std::shared_ptr<TRAPI::TradingApi> api, QEventLoop& loop, std::string where)
        : m_api(std::move(api)),
          m_loop(loop),
          m_where(std::move(where)),
          m_handle(plat::MessageBus::Instance().Register(*this, m_dispatcher)) {}
    // Undoes the constructor's registration when the receiver leaves LogOnWithoutDialog's scope.
    ~SimulatorLogon() override { plat::MessageBus::Instance().Unregister(m_handle); }
    SimulatorLogon(const SimulatorLogon&) = delete;
    SimulatorLogon& operator=(const SimulatorLogon&) = delete;

    HWND Handle() const { return m_handle; }
    bool Succeeded() const { return m_succeeded; }
    const std::string& Error() const { return m_error; }

    // Records why the login failed and ends the loop while Succeeded stays false; the bus replies
    // and the timeout lambda both end up here.
    void Fail(std::string error) {
        m_error = std::move(error);
        m_loop.quit();
    }

    LRESULT OnMessage(plat::Message& message) override {
        // The worker's notice: wParam 0 means the logon could not be sent, so the service is named
        // as unreachable; any other value waits for the service's reply.
        if (message.message == RWM_SERVICE_LOGON_SENT) {
            if (message.wParam == 0) {
                Fail("Could not reach the market-data service at " + m_where + ".");
            }
        } else if (message.message == RWM_QMD_RESPOND_LOGON) {
            // Status 0 is the data service accepting; only then is the broker logon started, with
            // this receiver's handle as the place its reply goes.
            const auto status = static_cast<std::int32_t>(message.lParam);
            if (status != 0) {
                Fail("Could not connect to Talvo Software servers.\n\n" +
                     DataServiceReason(status, m_api->GetConn()->GetUserNameRef()) + "\n");
            } else if (!m_api->Login(m_handle)) {
                Fail(BrokerFailureText(m_api->GetConn()->GetBroker(), "The log-on could not start."));
            }
        } else if (message.message == RWM_API_RESPOND_LOGON) {
            // Broker code 0 is the only success; any other code becomes the broker's error text.
            const auto code = static_cast<int>(message.lParam);
            if (code != 0) {
                Fail(BrokerFailureText(m_api->GetConn()->GetBroker(), m_api->GetErrorText(code)));
            } else {
                m_succeeded = true;
                m_loop.quit();
            }
        }
        return 0;
    }

private:
    std::shared_ptr<TRAPI::TradingApi> m_api;
    QEventLoop& m_loop;
    const std::string m_where;
    plat::QtDispatcher m_dispatcher;
    HWND m_handle;
    bool m_succeeded = false;
    std::string m_error;
};

}  // namespace

std::shared_ptr<TRAPI::TradingApi> RunLoginDialog(int edition, marketdata::DataServiceSettings settings,
                                                  QWidget* owner) {
    // The dialog is destroyed on return, and the shared trading interface handed back outlives it.
    const std::unique_ptr<LoginDialog> dialog = MakeLoginDialog(edition, std::move(settings), owner);
    if (dialog->DoModal() != IDOK) {
        return nullptr;
    }
    return dialog->GetTradingApi();
}

std::int32_t SimulatorTypeCode(int edition) {
    // Shift binds tighter than OR, so the market fills the upper 16 bits and the simulator broker
    // code fills the low ones; a market of 3 gives 0x30000 before the broker code is added.
    return EditionLoginOf(edition).market << 16 | foundation::kBrokerSimulator;
}

namespace {

// Logs the profile on to the data service, then to its broker, running a
// local event loop until both have answered or the time is up.
SimulatorLoginResult LogOnWithoutDialog(const std::shared_ptr<TRAPI::Conn>& profile,
                                        marketdata::DataServiceSettings settings,
                                        std::chrono::milliseconds timeout) {
    SimulatorLoginResult result;
    // The port depends on whether the market trades currency pairs. The host and port only name
    // the service in the unreachable message, and they are read before settings is moved into
    // CreateTradingApi.
    const bool pairs = foundation::MarketTraitsOf(profile->GetMarket(), profile->GetBroker()).currencyPairs;
    const std::string where = settings.HostOf(0).value_or("") + ":" + std::to_string(settings.PortOf(pairs));
    std::shared_ptr<TRAPI::TradingApi> api =
        TRAPI::CreateTradingApi(profile, std::move(settings), result.error);
    if (!api) {
        return result;
    }
    {
        // Teardown runs in reverse order: serviceLogon, then logon, then loop. The timer's context
        // is the loop, so its lambda cannot run once the loop is gone.
        QEventLoop loop;
        SimulatorLogon logon(api, loop, where);
        ServiceLogon serviceLogon;
        // false asks for the normal host, where the dialog lets Ctrl choose an alternate one; the
        // worker's notice goes to the receiver's handle.
        serviceLogon.Start(api, false, logon.Handle());
        QTimer::singleShot(timeout, &loop,
                           [&] { logon.Fail("No answer to the log-on within the time allowed."); });
        // Blocks here, processing GUI events, until SimulatorLogon quits the loop on success or
        // through Fail.
        loop.exec();
        if (!logon.Succeeded()) {
            // A failed or timed-out attempt stops the worker, which may still be connecting; a
            // successful one only waits for it to finish.
            serviceLogon.Stop();
            result.error = logon.Error();
            return result;
        }
        serviceLogon.Finish();
    }
    // Marked online only after both logons have succeeded.
    profile->SetOnline(true);
    result.api = std::move(api);
    return result;
}

}  // namespace

SimulatorLoginResult LoginToSimulator(int edition, const SimulatorAccount& account,
                                      marketdata::DataServiceSettings settings,
                                      std::chrono::milliseconds timeout) {
    // A fresh profile is made on each call; nothing is read from or written to the saved
    // connections.
    const std::shared_ptr<TRAPI::Conn> profile = TRAPI::CreateConn(SimulatorTypeCode(edition));
    profile->AssignUserName(account.user);
    profile->AssignPassword(account.password);
    return LogOnWithoutDialog(profile, std::move(settings), timeout);
}

SimulatorLoginResult LoginToFuturesBroker(const SimulatorAccount& service, const SimulatorAccount& broker,
                                          marketdata::DataServiceSettings settings,
                                          std::chrono::milliseconds timeout) {
    // The data-service account goes on the profile itself and the broker account on its futures
    // view.
    const std::shared_ptr<TRAPI::Conn> profile = TRAPI::CreateConn(TRAPI::CONN_FUTURES_GVX);
    profile->AssignUserName(service.user);
    profile->AssignPassword(service.password);
    const std::shared_ptr<TRAPI::GVX::Conn_GVX> futures = TRAPI::CastToConnGVX(profile);
    futures->SetUser(broker.user);
    futures->SetPassword(broker.password);
    // The simulation host is the one Futures_Login::ChoiceOfServer maps to Demo.
    futures->SetServer(Futures_Login::kSimulationHost);
    return LogOnWithoutDialog(profile, std::move(settings), timeout);
}

SimulatorLoginResult LoginToForexBroker(const SimulatorAccount& service, const SimulatorAccount& broker,
                                        marketdata::DataServiceSettings settings,
                                        std::chrono::milliseconds timeout) {
    const std::shared_ptr<TRAPI::Conn> profile = TRAPI::CreateConn(TRAPI::CONN_FOREX_PLYX);
    profile->AssignUserName(service.user);
    profile->AssignPassword(service.password);
    const std::shared_ptr<TRAPI::PLYX::Conn_PLYX> forex = TRAPI::CastToConnPLYX(profile);
    forex->SetUser(broker.user);
    forex->SetPassword(broker.password);
    // The forex broker's demo account type, with the forex dialog's server address.
    forex->SetAccountType("Demo");
    forex->SetServerUrl(Forex_Login::kServerUrl);
    return LogOnWithoutDialog(profile, std::move(settings), timeout);
}

std::optional<StockBrokerLogin> ParseStockBrokerLogin(const std::string& text) {
    // The last '@' splits the credentials from the hosts, so a user or password may contain '@'
    // while the hosts may not. The first ':' splits user from password, so a password may contain
    // ':', and with no ':' the password is empty.
    const std::size_t at = text.rfind('@');
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::string credentials = text.substr(0, at);
    const std::size_t colon = credentials.find(':');
    StockBrokerLogin login;
    login.user = credentials.substr(0, colon);
    login.password = colon == std::string::npos ? std::string() : credentials.substr(colon + 1);
    std::vector<std::string> parts;
    std::size_t start = at + 1;
    // Takes at most two comma-separated hosts, and whatever follows the second comma, commas
    // included, becomes the CA file. For "u:p@a:1,b:2,c.pem" the parts are "a:1" and "b:2", and
    // start points at "c.pem".
    while (parts.size() < 2) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            start = text.size();
            break;
        }
        start = comma + 1;
    }
    if (start < text.size()) {
        login.caFile = text.substr(start);
    }
    // An empty user, fewer than two hosts or an empty host rejects the text; "u@a:1" yields one
    // part and so nullopt, while an empty password is accepted.
    if (login.user.empty() || parts.size() < 2 || parts[0].empty() || parts[1].empty()) {
        return std::nullopt;
    }
    login.tradingHost = parts[0];
    login.streamingHost = parts[1];
    return login;
}

SimulatorLoginResult LoginToStockBroker(const StockBrokerLogin& login,
                                        marketdata::DataServiceSettings settings,
                                        std::chrono::milliseconds timeout) {
    // The hosts and CA file are written to the stored stocks settings before the profile is made,
    // and they stay written whether the logon succeeds or not. The trading host serves both the
    // login site and the web-trading site.
    TRAPI::kStockLoginSiteSetting.Write(login.tradingHost);
    TRAPI::kStockWebTradingSiteSetting.Write(login.tradingHost);
    TRAPI::kStockStreamingSiteSetting.Write(login.streamingHost);
    TRAPI::kStockCaFileSetting.Write(login.caFile);
    const std::shared_ptr<TRAPI::Conn> profile = TRAPI::CreateConn(TRAPI::CONN_STOCKS_DRV);
    profile->AssignUserName(login.dataService.user);
    profile->AssignPassword(login.dataService.password);
    // For this broker the broker credentials go on the profile directly through SetUser and
    // SetPassword.
    profile->SetUser(login.user);
    profile->SetPassword(login.password);
    return LogOnWithoutDialog(profile, std::move(settings), timeout);
}
