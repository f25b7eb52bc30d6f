/*
 * Checks the apiGVX back end's fixed tables and small answers, its stored settings, and its
 * log-in, log-out, event and page-opening behaviour, each test on a fresh GvxFixture. Log-in
 * outcomes are steered through the fixture's broker configuration, FailCall and FailNextConnect,
 * and a replaceable class maker installed with InstallGvxClassMaker; tests that replace the maker
 * put the previous one back. Prompts, opened URLs and main-window messages are recorded by the
 * fixture's services, and prompts and events are checked after Pump, since the back end delivers
 * them through the event queue.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "foundation/SettingsStore.h"
#include "marketdata/BaseData.h"
#include "trading/OrderCharts.h"
#include "trading/backends/gvx/tests/GvxFixture.h"

namespace {

using gvx_test::GvxFixture;
using TRAPI::GVX::apiGVX;

// The open document's charts as the watch list reads them.
class ChartsOf : public TRAPI::OrderCharts {
public:
    // HasChart answers from a fixed symbol set, so the watch list shows exactly those symbols;
    // CalcStopPrice always returns 0.0.
    explicit ChartsOf(std::set<std::string> symbols) : m_symbols(std::move(symbols)) {}
    bool HasChart(const std::string& symbol) override { return m_symbols.count(symbol) > 0; }
    double CalcStopPrice(const std::string&, int, double, bool, double, int) override { return 0.0; }

private:
    std::set<std::string> m_symbols;
};

// --- The object as made.

TEST_F(GvxFixture, AFreshBackEndHasItsTablesWatchColumnsAndRootList) {
    apiGVX& api = Api();
    EXPECT_EQ(api.GetSettingsPrefix(), "GVX_");
    // Tables 4 to 6 are the back end's own order tables, with 4 selected from the start.
    EXPECT_EQ(api.GetSelectedAcctTable(), 4);
    EXPECT_EQ(api.GetAcctTableName(4), "Working Orders");
    EXPECT_EQ(api.GetAcctTableName(5), "Open Orders");
    EXPECT_EQ(api.GetAcctTableName(6), "Closed Orders");
    EXPECT_EQ(api.GetAcctTableColCount(4), 10);
    EXPECT_EQ(api.GetAcctTableColCount(5), 12);
    EXPECT_EQ(api.GetAcctTableColCount(6), 13);
    EXPECT_EQ(api.GetAcctTableColCount(2), 4);
    EXPECT_EQ(api.GetAcctTableColTitle(5, 0), "Ticket");
    EXPECT_EQ(api.GetAcctTableColWidth(5, 0), 0);  // the ticket is held, not shown
    EXPECT_EQ(api.GetAcctTableColTitle(6, 7), "Date/Time");
    EXPECT_EQ(api.GetAcctTableColTitle(2, 3), "Field4");
    // Table 6 has 13 columns, so index 13 is past the end and gives an empty title.
    EXPECT_EQ(api.GetAcctTableColTitle(6, 13), "");
    // The trading core's tables stay as they are.
    EXPECT_EQ(api.GetAcctTableName(3), "Local Orders");
    EXPECT_EQ(api.GetAcctTableColTitle(0, 0), "Field");

    // Default watch widths in column order; the column order starts as the identity.
    const std::array<int, 8> widths = {125, 65, 65, 140, 65, 65, 65, 65};
    ASSERT_EQ(api.GetWatchColumnCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(api.GetWatchColumnWidth(i), widths[static_cast<std::size_t>(i)]);
        EXPECT_EQ(api.GetWatchColumnOrder(i), i);
    }
    EXPECT_EQ(api.GetWatchColumnTitle(3), "Time");
    // The loadable symbols form one comma-delimited string with a comma at each end.
    EXPECT_TRUE(api.GetLoadableSymbols().starts_with(",ZB,GCL,"));
    EXPECT_TRUE(api.GetLoadableSymbols().ends_with(",FESX,DA,"));
    // No log-in has been tried, so the status is -1 rather than connected or disconnected.
    EXPECT_EQ(api.GetBrokerConnectionStatus(), -1);
}

TEST_F(GvxFixture, StoredSettingsReplaceTheWatchWidthsAndProfitModes) {
    const std::array<std::int32_t, 8> widths = {1, 2, 3, 4, 5, 6, 7, 8};
    // Stored settings use the "GVX_" prefix that GetSettingsPrefix reports.
    WriteSetting("GVX_WATCH_COL_WID", widths.data(), sizeof widths, SettingType::IntArrays, 8);
    const std::int32_t two = 2;
    WriteSetting("GVX_WhichDisplayChartPL", &two, sizeof two, SettingType::Ints, 1);
    apiGVX& api = Api();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(api.GetWatchColumnWidth(i), i + 1);
    }
    // Stored widths change only the widths, not the titles.
    EXPECT_EQ(api.GetWatchColumnTitle(0), "Symbol");
    EXPECT_EQ(api.GetChartPLMode(), 2);
    // Only the chart mode was stored; the open mode keeps 0.
    EXPECT_EQ(api.GetOpenPLMode(), 0);
}

TEST_F(GvxFixture, ProfitDisplayModesStepOnlyForTheQuickKeyTableAndAreStored) {
    apiGVX& api = Api();
    // Table 2, row 1, column 0 steps the open mode; a second step brings it back from 1 to 0.
    api.SetPLDisplayMode(2, 1, 1);
    EXPECT_EQ(api.GetOpenPLMode(), 1);
    api.SetPLDisplayMode(2, 1, 1);
    EXPECT_EQ(api.GetOpenPLMode(), 0);
    api.SetPLDisplayMode(2, 1, 2);  // a column the modes do not sit in
    api.SetPLDisplayMode(1, 1, 0);  // another table
    api.SetPLDisplayMode(2, 5, 0);  // a row without a mode
    EXPECT_EQ(api.GetOpenPLMode(), 0);
    // Row 2 steps the realized mode through three values, 1, 2 and back to 0.
    for (int step = 1; step <= 3; ++step) {
        api.SetPLDisplayMode(2, 2, 0);
        EXPECT_EQ(api.GetRealizedPLMode(), step % 3);
    }
    // Row 0 steps the chart mode, and the new mode is written to the store, which reads back 1.
    api.SetPLDisplayMode(2, 0, 0);
    std::int32_t stored = -1;
    ReadSetting("GVX_WhichDisplayChartPL", &stored, sizeof stored, SettingType::Ints, 1);
    EXPECT_EQ(stored, 1);
}

TEST_F(GvxFixture, SmallAnswersOfTheBackEnd) {
    apiGVX& api = Api();
    const std::array<std::pair<int, int>, 8> intervals = {
        {{2880, 1440}, {45, 15}, {7, 1}, {0, 0}, {-5, 0}, {57600, 28800}, {120, 60}, {25, 5}}};
    for (const auto& [minutes, interval] : intervals) {
        EXPECT_EQ(api.GetRequestInterval(minutes), interval) << minutes;
    }
    // The order-kind questions sit in the account-table slots.
    const std::array<std::array<int, 3>, 7> kinds = {
        {{0, -1, 65535}, {2, -1, 65535}, {3, 0, 13}, {4, 0, 13}, {5, 0, 200}, {6, -1, 8}, {7, -1, 65535}}};
    // Each row gives a kind, its expected key column and its expected menu flags.
    for (const auto& [kind, check, limit] : kinds) {
        EXPECT_EQ(api.GetAcctTableKeyColumn(kind), check) << kind;
        EXPECT_EQ(api.GetAcctTableMenuFlags(kind), limit) << kind;
    }
    EXPECT_TRUE(api.HasAcctTableSuperHeader(6));
    EXPECT_FALSE(api.HasAcctTableSuperHeader(5));
    EXPECT_TRUE(api.HasAcctTableFooter(5));
    EXPECT_FALSE(api.HasAcctTableFooter(4));
    EXPECT_EQ(api.GetServerText(), "GVX Demo Server");
    EXPECT_FALSE(api.IsRealAccount());
    EXPECT_EQ(api.GetLocalOrdersTableIndex(), 4);
    EXPECT_EQ(api.GetLotSize(), 1);
    EXPECT_EQ(api.GetSubscriptionLimit(), 0);
}

TEST_F(GvxFixture, ErrorTextsOfTheLogInCodes) {
    apiGVX& api = Api();
    EXPECT_EQ(api.GetErrorText(501), "Invalid User ID or Password");
    EXPECT_EQ(api.GetErrorText(507), "Users account is locked.");
    // Codes without a text are shown with the code in parentheses, negative ones included.
    EXPECT_EQ(api.GetErrorText(500), "Unknown error code (500)");
    EXPECT_EQ(api.GetErrorText(-1), "Unknown error code (-1)");
    EXPECT_NE(api.GetErrorText(666).find("currently offline"), std::string::npos);
    EXPECT_NE(api.GetErrorText(667).find("\nPlease Try again Later."), std::string::npos);
    EXPECT_NE(api.GetErrorText(668).find("Connection to Gravex servers has failed."), std::string::npos);
    // The wrong-password code counts as a credential error; the connection failure does not.
    EXPECT_TRUE(api.IsCredentialError(501));
    EXPECT_FALSE(api.IsCredentialError(668));
}

// --- Log-in.

TEST_F(GvxFixture, LogsInSelectsAnAccountAndTellsTheMainWindow) {
    EXPECT_EQ(LogIn(), apiGVX::kLoginOk);
    EXPECT_EQ(Api().GetBrokerConnectionStatus(), apiGVX::kConnected);
    EXPECT_FALSE(Api().GetSelectedAccountId().empty());
    EXPECT_EQ(Api().GetLoginCount(), 1);
    EXPECT_EQ(MainWindowCount(RWM_API_STATUS_CHANGED), 1);
    // A first log-in raises no re-request; only a reconnection does.
    EXPECT_EQ(MainWindowCount(RWM_API_RE_REQUEST), 0);
    EXPECT_EQ(Api().GetAccountCount(), 2);
    EXPECT_EQ(Api().GetAccountId(1), Broker().Accounts()->Item(1)->Name());
    // An index outside the accounts keeps the id given before.
    EXPECT_EQ(Api().GetAccountId(-1), Broker().Accounts()->Item(1)->Name());
    EXPECT_EQ(Api().GetAccountId(2), Broker().Accounts()->Item(1)->Name());
}

TEST_F(GvxFixture, RefusedLogInsAnswerTheLoginWindowWithTheReason) {
    // Extra users, each with a status number; the cases below expect the code each one's log-in
    // answers.
    BrokerConfig().users.push_back({"elsewhere", "pw", 2});
    BrokerConfig().users.push_back({"expired", "pw", 5});
    BrokerConfig().users.push_back({"locked", "pw", 7});
    const struct {
        const char* user;
        const char* password;
        int code;
    } cases[] = {
        {"demo", "wrong", 501}, {"nobody", "demo", 501}, {"elsewhere", "pw", 502},
        {"expired", "pw", 505}, {"locked", "pw", 507},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // The profile is changed for every case before each log-in.
        auto profile = TRAPI::CastToConnGVX(Api().GetConn());
        profile->SetUser(c.user);
        profile->SetPassword(c.password);
        EXPECT_EQ(LogIn(), c.code);
        EXPECT_EQ(Api().GetBrokerConnectionStatus(), apiGVX::kDisconnected);
    }
    // None of the refused attempts counted as a log-in.
    EXPECT_EQ(Api().GetLoginCount(), 0);
}

TEST_F(GvxFixture, AnIncompleteProfileIsRefusedWithoutReachingTheBroker) {
    int made = 0;
    // The counting maker shows whether log-in ever tried to create the broker component.
    const GVXAPICOM::GvxClassMaker previous = GVXAPICOM::InstallGvxClassMaker([&made] {
        ++made;
        return std::shared_ptr<GVXAPICOM::GvxApiClass>();
    });
    for (const auto& [user, password] :
         std::vector<std::pair<std::string, std::string>>{{"demo", ""}, {"", "demo"}}) {
        auto profile = TRAPI::CastToConnGVX(Api().GetConn());
        profile->SetUser(user);
        profile->SetPassword(password);
        EXPECT_EQ(LogIn(), apiGVX::kLoginFailed);
    }
    // An empty user or password fails before the component is made.
    EXPECT_EQ(made, 0);
    GVXAPICOM::InstallGvxClassMaker(previous);
}

TEST_F(GvxFixture, AMissingBrokerComponentIsReportedOnceAndAnswersTheLogin) {
    const GVXAPICOM::GvxClassMaker previous =
        GVXAPICOM::InstallGvxClassMaker([] { return std::shared_ptr<GVXAPICOM::GvxApiClass>(); });
    // Queues the answer the prompter gives to the error prompt.
    m_services.Prompter().Answer(IDOK);
    EXPECT_EQ(LogIn(), apiGVX::kLoginFailed);
    EXPECT_EQ(LogIn(), apiGVX::kLoginFailed);
    // After the failure the back end lists one account with an empty id.
    EXPECT_EQ(Api().GetAccountCount(), 1);
    EXPECT_EQ(Api().GetAccountId(0), "");
    Pump();
    // Two failed log-ins, but the error is prompted once.
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text, "Cannot create GVX API COM instance");
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Error Creating GVXAPICOM!");
    GVXAPICOM::InstallGvxClassMaker(previous);
}

TEST_F(GvxFixture, ConnectionFailuresAnswerTheLoginWindowByTheirCause) {
    // The messages overlap in wording, so the code depends on which phrases each contains; none of
    // these three prompts the user.
    const struct {
        const char* message;
        int code;
    } cases[] = {
        {"The remote party did not properly respond after a period of time, actively refused", 667},
        {"No connection: the host actively refused it. Connect to GVX Server failed", 666},
        {"Connect to GVX Server failed", 668},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Broker().FailNextConnect(c.message);
        EXPECT_EQ(LogIn(), c.code);
    }
    Pump();
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());

    // Any other cause is shown as the broker words it, and the window is
    // still answered.
    m_services.Prompter().Answer(IDOK);
    Broker().FailNextConnect("Something nobody has seen before");
    EXPECT_EQ(LogIn(), apiGVX::kConnectFailed);
    Pump();
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text, "Something nobody has seen before");
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "System Error");
}

TEST_F(GvxFixture, ABrokerErrorDuringTheLogInStillAnswersTheLoginWindow) {
    // Only the first Connect fails: the first log-in fails and the next succeeds.
    Broker().FailCall("Connect", "the component broke down");
    EXPECT_EQ(LogIn(), apiGVX::kLoginFailed);
    EXPECT_EQ(LogIn(), apiGVX::kLoginOk);
}

TEST_F(GvxFixture, EventsRunOnTheEventThreadAfterTheCallThatCausedThem) {
    // Log-in called from another thread queues its work and returns.
    std::thread worker([this] { Api().Login(m_loginWindow.Handle()); });
    worker.join();
    // Nothing has happened until the event thread runs its queue.
    EXPECT_EQ(Api().GetBrokerConnectionStatus(), -1);
    EXPECT_TRUE(PumpUntil([&] { return !LoginAnswers().empty(); }));
    EXPECT_EQ(Api().GetBrokerConnectionStatus(), apiGVX::kConnected);
    ASSERT_EQ(LoginAnswers(), std::vector<int>{0});
    // The login window's answer arrived on this thread, the one that pumped the queue.
    EXPECT_EQ(m_loginWindow.Messages()[0].thread, std::this_thread::get_id());
}

TEST_F(GvxFixture, ALogInWhileLoggedInAnswersAtOnceAndAReconnectionAsksForDataAgain) {
    ASSERT_EQ(LogIn(), apiGVX::kLoginOk);
    // Already logged in: the answer comes at once, no completion follows.
    EXPECT_EQ(LogIn(), apiGVX::kLoginOk);
    EXPECT_EQ(Api().GetLoginCount(), 1);

    // A dropped connection shows as disconnected and empties the contract tree once the event is
    // pumped.
    Broker().DropConnection();
    Pump();
    EXPECT_EQ(Api().GetBrokerConnectionStatus(), apiGVX::kDisconnected);
    EXPECT_TRUE(Api().GetContractTree().empty());

    ASSERT_EQ(LogIn(), apiGVX::kLoginOk);
    EXPECT_EQ(Api().GetLoginCount(), 2);
    EXPECT_EQ(Api().GetBrokerConnectionStatus(), apiGVX::kConnected);
    // The log-in after the drop asked the main window once to request data again.
    EXPECT_EQ(MainWindowCount(RWM_API_RE_REQUEST), 1);
}

TEST_F(GvxFixture, LogOutWithdrawsTheSinkAndALaterLogInBringsItBack) {
    ASSERT_EQ(LogIn(), apiGVX::kLoginOk);
    Api().Logout();
    // Log-out withdrew the event sink; a second log-out finds nothing to withdraw.
    EXPECT_FALSE(Api().IsAdvised());
    Api().Logout();  // twice is harmless
    EXPECT_EQ(LogIn(), apiGVX::kLoginOk);
    EXPECT_TRUE(Api().IsAdvised());
    EXPECT_EQ(Api().GetLoginCount(), 2);
}

TEST_F(GvxFixture, NewsIsShownAfterTheEventNotInsideIt) {
    ASSERT_EQ(LogIn(), apiGVX::kLoginOk);
    m_services.Prompter().Answer(IDOK);
    // The news body is shown as sent, markup included, but only when the pump runs the event.
    Broker().SendNews("Headline", "<b>Markets</b> close early");
    Pump();
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text, "<b>Markets</b> close early");
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "News Message");
}

TEST_F(GvxFixture, TheWatchListHoldsTheChartedSymbolsInSymbolOrder) {
    apiGVX& api = Api();
    EXPECT_EQ(api.GetWatchItemCount(), 0);  // no document open
    for (const char* symbol : {"NQZ9", "ESZ9", "YMZ9"}) {
        // Three data sets exist, but only two get a chart below.
        api.FindSymbolData(symbol, true);
    }
    api.SetOrderCharts(std::make_shared<ChartsOf>(std::set<std::string>{"NQZ9", "ESZ9"}));
    EXPECT_EQ(api.GetWatchItemCount(), 2);
    // Charted symbols are listed in symbol order, so ESZ9 comes before NQZ9.
    EXPECT_EQ(api.GetWatchItemSymbol(0), "ESZ9");
    EXPECT_EQ(api.GetWatchItemSymbol(1), "NQZ9");
    // Indexes outside the list give an empty symbol.
    EXPECT_EQ(api.GetWatchItemSymbol(2), "");
    EXPECT_EQ(api.GetWatchItemSymbol(-1), "");
    // A symbol without a chart gives empty cells.
    EXPECT_EQ(api.GetWatchItemCell("YMZ9", 0), "");
}

TEST_F(GvxFixture, BrokerPagesOpenOverHttpsWithoutTheUsersPassword) {
    // Each call opens one page through the fixture's URL opener.
    Api().GetReportURL();
    Api().OpenAccountManagement();
    const std::vector<std::string>& urls = m_services.UrlOpener().Urls();
    ASSERT_EQ(urls.size(), 2u);
    for (const std::string& url : urls) {
        EXPECT_TRUE(url.starts_with("https://")) << url;
        // The fixture's password must not appear in either URL.
        EXPECT_EQ(url.find(kPassword), std::string::npos) << url;
    }
    EXPECT_NE(urls[0].find("/jsp/logon.do"), std::string::npos);
    EXPECT_NE(urls[1].find("/ibportal/myaccountmgm/index.cfm?WLID="), std::string::npos);
}

TEST_F(GvxFixture, TheVersionComesFromTheBrokerComponent) {
    EXPECT_EQ(Api().GetVersionText(), "API Version: 3.4.0.21");
}

TEST_F(GvxFixture, RegistrationRecordsAShippedScriptOnceAndRunsNothing) {
    std::error_code error;
    // The script is written beside the test executable, located through the Linux /proc link,
    // where registration looks for shipped scripts.
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    ASSERT_FALSE(error);
    const std::filesystem::path script = folder / "GVXAPICOM_3-4.reg";
    std::ofstream(script) << "REGEDIT4\n";
    EXPECT_TRUE(Api().RegisterBrokerApi());
    // The script is removed before the settings are read, so only the recorded flags remain to
    // check.
    std::filesystem::remove(script);
    bool registered33 = false;
    bool registered34 = false;
    ReadBoolSetting(&registered33, "BOOL_REGISTERED_3-3");
    ReadBoolSetting(&registered34, "BOOL_REGISTERED_3-4");
    EXPECT_FALSE(registered33);  // no script, nothing recorded
    EXPECT_TRUE(registered34);
}

}  // namespace
