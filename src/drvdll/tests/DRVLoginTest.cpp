// Log-in, log-out and keep-alive of a session against the broker's stand-in.
#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "DRVTestSupport.h"
#include "DRVTextHelpers.h"
#include "testing/stockbroker/StockBrokerStandIn.h"

namespace {

using namespace std::chrono_literals;
using drvtest::DrvTest;
using drvtest::PumpUntil;
using drvtest::SessionOf;
using testing_support::StandInRequest;
using testing_support::StockBrokerAccount;
using testing_support::StockBrokerScript;
using testing_support::StockBrokerStandIn;

// The callbacks may run on a driver thread while the test thread reads these vectors, so every
// access to either vector takes this lock. SetUp clears both for each test.
std::mutex g_messagesLock;
std::vector<std::string> g_messages;
std::vector<int> g_statuses;

// Only the new status is kept; the other arguments are ignored.
void OnStatus(int32_t, int32_t, int32_t, int32_t newStatus) {
    std::lock_guard lock(g_messagesLock);
    g_statuses.push_back(newStatus);
}

// A null text is stored as an empty string, so comparisons against g_messages never meet a null.
void OnMessage(int32_t, int32_t, const char* text) {
    std::lock_guard lock(g_messagesLock);
    g_messages.emplace_back(text != nullptr ? text : "");
}

// A session pointed at the stand-in broker, trusting its certificate.
class LoginTest : public DrvTest {
protected:
    // The password holds '&', '=', '+' and '%', which all need percent-encoding in a form body.
    // This lets the tests check both the encoding and the masking of the raw and encoded forms.
    static constexpr const char* kPassword = "p&ss=w+rd%";

    // The broker's user and certificate exist before the session is pointed at them. The callbacks
    // go on a subscriber registered on the session's own handle. The shared vectors are cleared
    // last, so anything reported during these setup calls is discarded.
    void SetUp() override {
        DrvTest::SetUp();
        broker.AddDemoData();
        StockBrokerAccount account;
        account.accountId = "555000111";
        account.associated = true;
        broker.AddUser("trader", kPassword, {account});
        // The broker's certificate is written as the CA file so the TLS check accepts its host;
        // the untrusted-certificate test empties this setting.
        std::ofstream(m_dir / "ca.pem") << broker.CertificatePem();
        handle = OpenSession(10);
        session = SessionOf(handle);
        DRVSetLoginSite(handle, broker.TradingHost().c_str());
        DRVSetCAFile(handle, (m_dir / "ca.pem").c_str());
        DRVSetSourceApp(handle, "KOVL");
        DRVSetLoginInfo(handle, "trader", kPassword);
        const DRVSubscriberId subscriber = DRVRegisterSubscriber(handle, handle, 0);
        DRVSetCallback(handle, subscriber, DRV_CB_MESSAGE, reinterpret_cast<DRVCallbackProc>(&OnMessage));
        DRVSetCallback(handle, subscriber, DRV_CB_STATUS, reinterpret_cast<DRVCallbackProc>(&OnStatus));
        std::lock_guard lock(g_messagesLock);
        g_messages.clear();
        g_statuses.clear();
    }

    static bool SawStatus(int status) {
        std::lock_guard lock(g_messagesLock);
        return std::find(g_statuses.begin(), g_statuses.end(), status) != g_statuses.end();
    }

    // Drops the test's reference to the session before the base fixture tears down.
    void TearDown() override {
        session.reset();
        DrvTest::TearDown();
    }

    // Collects trading requests, in the order the broker returns them, whose path starts with the
    // prefix.
    std::vector<StandInRequest> RequestsTo(const std::string& pathStart) const {
        std::vector<StandInRequest> found;
        for (const StandInRequest& request : broker.TradingRequests()) {
            if (request.path.starts_with(pathStart)) {
                found.push_back(request);
            }
        }
        return found;
    }

    // The log holds none of the session's secrets.
    void ExpectNoSecretsLogged() {
        const std::string log = Log();
        EXPECT_EQ(log.find(kPassword), std::string::npos);
        // The raw and the URL-encoded password are both checked, because the request body carries
        // the encoded form.
        EXPECT_EQ(log.find(URLEncode(kPassword)), std::string::npos);
        // Also checked are every session id the broker still counts as live, and the broker's
        // current streamer token and acl.
        for (const std::string& id : broker.LiveSessions()) {
            EXPECT_EQ(log.find(id), std::string::npos) << id;
        }
        broker.WithState([&](auto& state) {
            EXPECT_EQ(log.find(state.token), std::string::npos);
            EXPECT_EQ(log.find(state.acl), std::string::npos);
        });
    }

    StockBrokerStandIn broker;
    DRVSessionHandle handle = 0;
    std::shared_ptr<TDRVAPI> session;
};

TEST_F(LoginTest, LogsInWithEncodedCredentialsAndReadsAccountsAndStreamer) {
    // Switches to the demo user, whose two accounts come from AddDemoData.
    DRVSetLoginInfo(handle, "demo", "demo");
    // These broker-wide values are copied into every account. "professional" becomes 'P',
    // "delayed" sets only the NASDAQ delay flag, and "45" becomes a timeout of 45.
    broker.WithState([](auto& state) {
        state.exchangeStatus = "professional";
        state.nasdaqQuotes = "delayed";
        state.timeout = "45";
    });
    session->FLogin();
    ASSERT_EQ(session->Status(), DRV_STATUS_LOGGED_IN);
    EXPECT_TRUE(session->LoggedIn());
    EXPECT_TRUE(session->CanStream());
    // The broker holds exactly one live session, and it is the one this session stored.
    EXPECT_EQ(broker.LiveSessions(), std::vector<std::string>{session->SessionId()});

    const std::vector<TAccountInfo> accounts = session->Accounts();
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].accountId, "123456789");
    EXPECT_TRUE(accounts[0].associatedAccount);
    EXPECT_EQ(accounts[0].company, "AMER");
    EXPECT_TRUE(accounts[0].marginTrading);
    EXPECT_FALSE(accounts[1].marginTrading);
    EXPECT_EQ(accounts[1].description, "Demo cash account");
    for (const TAccountInfo& account : accounts) {
        EXPECT_EQ(account.exchangeStatus, 'P');
        EXPECT_TRUE(account.nasdaqQuotesDelayed);
        EXPECT_FALSE(account.nyseQuotesDelayed);
        EXPECT_EQ(account.timeout, 45);
    }

    // The streamer's host (with its port) is now the only streaming site.
    const DRVSessionSettings settings = session->Settings();
    EXPECT_EQ(settings.streamingSite, broker.StreamingHost());
    EXPECT_EQ(settings.streamingSites, std::vector<std::string>{broker.StreamingHost()});
    const std::string token = broker.WithState([](auto& s) { return s.token; });
    // The account id 123456789 fills both U and userid, and the streamer token fills both W and
    // token. The streamer's other fields follow, and the source application closes the string as
    // appid.
    EXPECT_EQ(session->StreamingCredentials(),
              "!U=123456789&W=" + token + "&A=userid=123456789&token=" + token +
                  "&company=AMER&segment=ADVNCED&cddomain=A000000012345678&usergroup=ACCT&accesslevel=ACCT"
                  "&authorized=Y&acl=ADAQC0DRESGKMAQSRFTLNSTOWSAR&timestamp=1765700000000&appid=KOVL");

    // One POST to LogIn, with its form fields in the order userid, password, source, version.
    const auto login = RequestsTo("/apps/100/LogIn");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].method, "POST");
    EXPECT_EQ(login[0].body, "userid=demo&password=demo&source=KOVL&version=1.0");
    EXPECT_EQ(login[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    ASSERT_EQ(RequestsTo("/apps/100/StreamerInfo").size(), 1u);
    // The session id travels as a jsessionid path parameter and the source application as the
    // query.
    EXPECT_EQ(RequestsTo("/apps/100/StreamerInfo")[0].target,
              "/apps/100/StreamerInfo;jsessionid=" + session->SessionId() + "?source=KOVL");
    EXPECT_NE(Log().find("Exiting Login"), std::string::npos);
    ExpectNoSecretsLogged();
}

TEST_F(LoginTest, PasswordWithFormCharactersIsEncodedAndNeverLogged) {
    session->FLogin();
    ASSERT_EQ(session->Status(), DRV_STATUS_LOGGED_IN);
    const auto login = RequestsTo("/apps/100/LogIn");
    ASSERT_EQ(login.size(), 1u);
    // Encoding maps & to %26, = to %3D, + to %2B and % to %25.
    EXPECT_EQ(login[0].body, "userid=trader&password=p%26ss%3Dw%2Brd%25&source=KOVL&version=1.0");
    EXPECT_NE(Log().find("Login N 1: POST https://"), std::string::npos);
    // The log keeps the request but masks the password while leaving the neighbouring fields
    // readable.
    EXPECT_NE(Log().find("&password=***&source=KOVL"), std::string::npos) << Log();
    ExpectNoSecretsLogged();
}

TEST_F(LoginTest, RefusedOrUnusableRepliesFailTheLogin) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"bad password", [&] { DRVSetLoginInfo(handle, "trader", "wrong"); }},
        {"unknown user", [&] { DRVSetLoginInfo(handle, "nobody", kPassword); }},
        {"OK without a session id",
         [&] { broker.Script("LogIn", {.body = "<drvk><result>OK</result><accounts></accounts></drvk>"}); }},
        {"HTML page",
         [&] {
             broker.Script("LogIn", {.status = 500,
                                     .body = "<html><body>Maintenance</body></html>",
                                     .contentType = "text/html"});
         }},
        {"empty reply", [&] { broker.Script("LogIn", {.body = ""}); }},
        {"no streamer reply", [&] { broker.Script("StreamerInfo", {.body = "<html>gone</html>"}); }},
        {"streamer reply without result", [&] { broker.Script("StreamerInfo", {.body = "<drvk></drvk>"}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Credentials are reset and scripts cleared on each pass, so one case's wrong password or
        // scripted reply cannot leak into the next.
        DRVSetLoginInfo(handle, "trader", kPassword);
        broker.ClearScripts();
        c.arrange();
        session->FLogin();
        EXPECT_EQ(session->Status(), DRV_STATUS_LOGIN_FAILED);
        EXPECT_FALSE(session->LoggedIn());
    }
    ExpectNoSecretsLogged();
}

// An empty source application stops the log-in before any request. The error text goes to the log
// and exactly once to the message callback.
TEST_F(LoginTest, WithoutSourceApplicationNothingIsSent) {
    DRVSetSourceApp(handle, "");
    session->FLogin();
    EXPECT_EQ(session->Status(), DRV_STATUS_LOGIN_FAILED);
    EXPECT_TRUE(broker.TradingRequests().empty());
    EXPECT_NE(Log().find("Error: the SourceApp has to be set to something."), std::string::npos);
    std::lock_guard lock(g_messagesLock);
    EXPECT_EQ(g_messages, std::vector<std::string>{"Error: the SourceApp has to be set to something."});
}

TEST_F(LoginTest, EmptiedHostsFallBackToTheBrokersWebHost) {
    // Keep-alive fills only the trading host, log-out both; neither sends anything logged out.
    DRVSetLoginSite(handle, "");
    DRVSetWebTradingSite(handle, "");
    EXPECT_EQ(DRVKeepAliveX(handle), 0);
    EXPECT_EQ(session->Settings().tradingHost, DRVSessionSettings::kDefaultWebTradingHost);
    EXPECT_EQ(session->Settings().webTradingHost, "");
    // The trading host is emptied again so the log-out is seen to refill it as well as the web
    // trading host.
    DRVSetLoginSite(handle, "");
    EXPECT_EQ(DRVLogoutX(handle), 0);
    EXPECT_EQ(session->Settings().tradingHost, DRVSessionSettings::kDefaultWebTradingHost);
    EXPECT_EQ(session->Settings().webTradingHost, DRVSessionSettings::kDefaultWebTradingHost);
    EXPECT_TRUE(broker.TradingRequests().empty());
}

// A streamer result of FAIL still leaves a logged-in session, but one that cannot stream, and the
// streaming sites stay as they were before the log-in.
TEST_F(LoginTest, StreamerInfoRefusedKeepsTheSessionWithoutStreaming) {
    broker.WithState([](auto& state) { state.streamerResult = "FAIL"; });
    const DRVSessionSettings before = session->Settings();
    session->FLogin();
    EXPECT_EQ(session->Status(), DRV_STATUS_LOGGED_IN);
    EXPECT_TRUE(session->LoggedIn());
    EXPECT_FALSE(session->CanStream());
    EXPECT_EQ(session->Settings().streamingSites, before.streamingSites);
    EXPECT_EQ(session->Settings().streamingSite, before.streamingSite);
}

TEST_F(LoginTest, AccountListEdges) {
    // No accounts: logged in with an empty list, and nothing to stream for.
    broker.AddUser("lonely", "pw", {});
    DRVSetLoginInfo(handle, "lonely", "pw");
    session->FLogin();
    EXPECT_EQ(session->Status(), DRV_STATUS_LOGGED_IN);
    EXPECT_TRUE(session->Accounts().empty());
    // With no account to stream for, the credentials string is empty.
    EXPECT_EQ(session->StreamingCredentials(), "");

    // Two accounts marked associated: the later one is the session's.
    StockBrokerAccount first;
    first.accountId = "111";
    first.associated = true;
    // A copy keeps the associated flag, so both accounts are marked.
    StockBrokerAccount second = first;
    second.accountId = "222";
    broker.AddUser("pair", "pw", {first, second});
    DRVSetLoginInfo(handle, "pair", "pw");
    session->FLogin();
    ASSERT_EQ(session->Accounts().size(), 2u);
    EXPECT_TRUE(session->StreamingCredentials().starts_with("!U=222&"));

    // A later log-in with fewer accounts and none marked: the kept index no longer fits, the first account
    // streams.
    StockBrokerAccount single;
    single.accountId = "333";
    broker.AddUser("single", "pw", {single});
    DRVSetLoginInfo(handle, "single", "pw");
    session->FLogin();
    ASSERT_EQ(session->Accounts().size(), 1u);
    // Without a marked account and with the earlier index out of range, the first account's id
    // leads the credentials.
    EXPECT_TRUE(session->StreamingCredentials().starts_with("!U=333&"));
}

// The match is exact and case-sensitive: only "professional" gives 'P' and "unknown" gives 'U',
// while anything else, including the capitalised form, gives 'N'.
TEST_F(LoginTest, ExchangeStatusIsReadExactly) {
    const std::vector<std::pair<std::string, char>> cases = {
        {"professional", 'P'}, {"Professional", 'N'}, {"unknown", 'U'}, {"non-professional", 'N'}};
    for (const auto& [text, expected] : cases) {
        broker.WithState([&text = text](auto& state) { state.exchangeStatus = text; });
        // Each pass logs in again, and the status is read from the first account.
        session->FLogin();
        ASSERT_FALSE(session->Accounts().empty());
        EXPECT_EQ(session->Accounts()[0].exchangeStatus, expected) << text;
    }
}

TEST_F(LoginTest, SynchronousLogoutAndKeepAlive) {
    // Not logged in: nothing is sent.
    EXPECT_EQ(DRVLogoutX(handle), 0);
    EXPECT_EQ(DRVKeepAliveX(handle), 0);
    EXPECT_TRUE(broker.TradingRequests().empty());

    session->FLogin();
    ASSERT_TRUE(session->LoggedIn());
    EXPECT_EQ(DRVKeepAliveX(handle), 0);
    EXPECT_EQ(RequestsTo("/apps/KeepAlive;jsessionid=").size(), 1u);
    EXPECT_EQ(session->Status(), DRV_STATUS_LOGGED_IN);  // the synchronous forms change no status

    EXPECT_EQ(DRVLogoutX(handle), 0);
    EXPECT_FALSE(session->LoggedIn());
    EXPECT_TRUE(broker.LiveSessions().empty());
    // A second log-out after the confirmed one sends nothing, so exactly one LogOut request
    // exists.
    EXPECT_EQ(DRVLogoutX(handle), 0);
    EXPECT_EQ(RequestsTo("/apps/100/LogOut").size(), 1u);

    // The broker no longer knows the session: the keep-alive is invalid and the session logged out.
    session->FLogin();
    // An "InvalidSession" reply makes the synchronous keep-alive return -3 and logs the session
    // out.
    broker.Script("KeepAlive", {.body = "InvalidSession"});
    EXPECT_EQ(DRVKeepAliveX(handle), -3);
    EXPECT_FALSE(session->LoggedIn());
    session->FLogin();
    // A LogOut reply whose result is not OK also returns -3, but the session stays logged in.
    broker.Script("LogOut", {.body = "<drvk><result>Error</result></drvk>"});
    EXPECT_EQ(DRVLogoutX(handle), -3);
    EXPECT_TRUE(session->LoggedIn());
    ExpectNoSecretsLogged();
}

TEST_F(LoginTest, AsynchronousLogoutAndKeepAliveAreEvaluatedByTheWorker) {
    ASSERT_EQ(DRVStart(handle), 0);
    // DRVStart leads the worker to log in; PumpUntil waits until the predicate holds or gives up.
    ASSERT_TRUE(PumpUntil([&] { return session->LoggedIn(); }));

    // Keep-alive answers in any letter case count; one is pending at a time.
    broker.Script("KeepAlive", {.delay = 300ms, .body = "LOGGEDON"});
    EXPECT_EQ(DRVKeepAlive(handle), 0);
    EXPECT_EQ(DRVKeepAlive(handle), 0);
    ASSERT_TRUE(PumpUntil([&] { return SawStatus(DRV_STATUS_KEEPALIVE_VALID); }));
    EXPECT_EQ(RequestsTo("/apps/KeepAlive;jsessionid=").size(), 1u);

    // An invalid answer logs the session out; the worker logs in again.
    broker.Script("KeepAlive", {.body = "expired"});
    // The count before the invalid answer lets the wait below detect a fresh log-in rather than
    // the first one.
    const std::size_t loginsBefore = RequestsTo("/apps/100/LogIn").size();
    EXPECT_EQ(DRVKeepAlive(handle), 0);
    ASSERT_TRUE(PumpUntil([&] { return SawStatus(DRV_STATUS_KEEPALIVE_INVALID); }));
    ASSERT_TRUE(PumpUntil(
        [&] { return RequestsTo("/apps/100/LogIn").size() > loginsBefore && session->LoggedIn(); }));

    // With times set to 1 only the next LogOut is refused; later ones get the broker's normal
    // reply.
    broker.Script("LogOut", {.body = "<drvk><result>Refused</result></drvk>", .times = 1});
    EXPECT_EQ(DRVLogout(handle), 0);
    ASSERT_TRUE(PumpUntil([&] { return SawStatus(DRV_STATUS_LOGOUT_FAILED); }));
    EXPECT_TRUE(session->LoggedIn());

    // The delay makes the second call find the first log-out still pending.
    broker.Script("LogOut", {.delay = 300ms, .times = 1});
    EXPECT_EQ(DRVLogout(handle), 0);
    EXPECT_EQ(DRVLogout(handle), 0);  // the first is still pending: nothing sent
    ASSERT_TRUE(PumpUntil([&] { return SawStatus(DRV_STATUS_LOGGED_OUT); }));
    // A confirmed log-out stops the session.
    EXPECT_TRUE(PumpUntil([&] { return session->Suspended() && !session->LoggedIn(); }));
    // Two LogOut requests in total: the refused one and the confirmed one.
    EXPECT_EQ(RequestsTo("/apps/100/LogOut").size(), 2u);
    const auto live = broker.LiveSessions();
    EXPECT_EQ(std::find(live.begin(), live.end(), session->SessionId()), live.end());
    ExpectNoSecretsLogged();
}

// With an empty CA file the broker's certificate is not trusted, so the log-in fails before any
// request reaches the broker.
TEST_F(LoginTest, UntrustedBrokerCertificateFailsTheLogin) {
    DRVSetCAFile(handle, "");
    session->FLogin();
    EXPECT_EQ(session->Status(), DRV_STATUS_LOGIN_FAILED);
    EXPECT_TRUE(broker.TradingRequests().empty());
}

}  // namespace
