/*
 * Checks the account side of the PLYX tables: the account list and selection, looking up a
 * ticket's symbol, the account-kind and error texts, and the figures and texts read from a
 * connected simulated runtime. Each test either fills the cached account map directly through
 * AddAccount and m_AccountId, or connects a simulated runtime with ConnectRuntime so the tables
 * read its rows live. Failures are injected with Runtime().FailCall. Statement requests go through
 * the statically bound statement dialog, which every test that binds it clears again. Opened
 * statement addresses are observed through the fixture's URL opener.
 */
#include <gtest/gtest.h>

#include <string>

#include "trading/backends/plyx/tests/PlyxTablesFixture.h"

namespace {

using plyx_test::PlyxTablesFixture;

class AccountsTest : public PlyxTablesFixture {
protected:
    // Puts a row keyed by its own id straight into the cached account map without any runtime;
    // only AccountID is set.
    void AddAccount(const std::string& id) {
        TRAPI::PLYX::PLYX_AccountRow account;
        account.AccountID = id;
        Tables().m_Accounts[id] = account;
    }
};

TEST_F(AccountsTest, AccountsAreListedInIdOrderAndOnlyACachedOneIsSelected) {
    // B2 is added before A1, so the expected listing shows the accounts ordered by id rather than
    // by insertion.
    AddAccount("B2");
    AddAccount("A1");
    Tables().m_AccountId = "A1";
    EXPECT_EQ(Tables().GetAccountCount(), 2);
    EXPECT_EQ(Tables().GetAccountId(0), "A1");
    EXPECT_EQ(Tables().GetAccountId(1), "B2");
    // An index past the end or below zero gives the selected id, here A1, rather than failing.
    EXPECT_EQ(Tables().GetAccountId(2), "A1");
    EXPECT_EQ(Tables().GetAccountId(-1), "A1");

    Tables().SelectAccount("B2");
    EXPECT_EQ(Tables().GetSelectedAccountId(), "B2");
    // C3 is not in the cache, so the selection stays on B2, and index 5 then falls back to B2.
    Tables().SelectAccount("C3");
    EXPECT_EQ(Tables().GetSelectedAccountId(), "B2");
    EXPECT_EQ(Tables().GetAccountId(5), "B2");
}

TEST_F(AccountsTest, ATicketNamesTheSymbolOfItsTradeBeforeAnOrderOfTheSameId) {
    AddTrade("12345", "EUR/USD", true, 1, 1.3);
    AddOrder("12345", "USD/JPY", true, 1, 110.0, true);
    AddOrder("777", "GBP/USD", true, 1, 1.5, true);
    // A trade and an order both carry ticket 12345, and the trade's symbol wins. The -S and -L
    // exit-row suffixes are stripped before the lookup, and an id found in neither table gives an
    // empty string.
    EXPECT_EQ(Tables().GetOrderSymbol("12345"), "EUR/USD");
    EXPECT_EQ(Tables().GetOrderSymbol("12345-S"), "EUR/USD");
    EXPECT_EQ(Tables().GetOrderSymbol("12345-L"), "EUR/USD");
    EXPECT_EQ(Tables().GetOrderSymbol("777"), "GBP/USD");
    EXPECT_EQ(Tables().GetOrderSymbol("778"), "");
}

TEST_F(AccountsTest, KindAndErrorTexts) {
    // The practice text is expected before any connection is fetched; after it, both account types
    // set below expect the real-money text.
    EXPECT_EQ(Tables().GetAccountKindText(), "Forex PLYX Practice Account");
    Tables().GetConn();
    auto conn = TRAPI::CastToConnPLYX(Tables().GetConn());
    conn->SetAccountType("demo");
    EXPECT_EQ(Tables().GetAccountKindText(), "Forex PLYX Real Money Account");
    conn->SetAccountType("Real");
    EXPECT_EQ(Tables().GetAccountKindText(), "Forex PLYX Real Money Account");

    EXPECT_EQ(Tables().GetErrorText(501), "Invalid User ID or Password");
    // Any code without a text of its own, including a negative one, is echoed inside the
    // parentheses.
    EXPECT_EQ(Tables().GetErrorText(7), "Unknown error code (7)");
    EXPECT_EQ(Tables().GetErrorText(-3), "Unknown error code (-3)");
    // The long offline text is checked by its start, a middle piece and its last ten characters.
    const std::string offline = Tables().GetErrorText(502);
    EXPECT_EQ(offline.rfind("PLYX servers are currently offline. They should be back up shortly. If you", 0), 0u);
    EXPECT_NE(offline.find(" and they will address this issue immediately. You may also contact PLYX at "),
              std::string::npos);
    EXPECT_EQ(offline.substr(offline.size() - 10), " for help.");
    EXPECT_EQ(Tables().GetErrorText(503).rfind("Trade and update servers are only available during regularly "
                                               "traded market hours. If you have received",
                                               0),
              0u);
}

TEST_F(AccountsTest, LoggedOutTheRuntimeFiguresAndTextsAreEmpty) {
    // With no runtime connected, the margin is 0 and both texts are empty.
    EXPECT_EQ(Tables().GetUsableMargin(""), 0.0);
    EXPECT_EQ(Tables().GetServerText(), "");
    EXPECT_EQ(Tables().GetVersionText(), "");
    int asked = 0;
    // The dialog is still asked once, but its answer opens nothing while logged out.
    TRAPI::PLYX::apiPLYX::BindStatementDialog([&] {
        ++asked;
        return std::optional<TRAPI::PLYX::apiPLYX::StatementRequest>(TRAPI::PLYX::apiPLYX::StatementRequest{});
    });
    Tables().GetReportURL();
    // The binding is static, so clearing it keeps this callback from reaching later tests.
    TRAPI::PLYX::apiPLYX::BindStatementDialog(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(m_services.UrlOpener().Urls().empty());
}

// A user with three accounts of distinct balances (no trades: the usable
// margin is the balance).
PLYXRT::sim::SimulatedPlyxRuntimeConfig ThreeAccounts() {
    PLYXRT::sim::SimulatedPlyxRuntimeConfig config;
    // The user name and password are both trio. The balances 1000, 2000 and 3000 make the row that
    // was read identifiable from the margin alone.
    config.users = {{"trio", "trio", "Demo", false,
                     {{"A1", "First", 1000.0, "32"}, {"B2", "Second", 2000.0, "32"}, {"C3", "Third", 3000.0, "32"}}}};
    return config;
}

TEST_F(AccountsTest, UsableMarginIsReadLiveFromTheSelectedAccountsRow) {
    ConnectRuntime(ThreeAccounts(), "trio", "trio");
    Tables().m_AccountId = "B2";
    EXPECT_DOUBLE_EQ(Tables().GetUsableMargin(""), 2000.0);
    // No row of the selected account: the last row read.
    Tables().m_AccountId = "Z9";
    // C3 is the last of the three rows, so its 3000 comes back.
    EXPECT_DOUBLE_EQ(Tables().GetUsableMargin(""), 3000.0);
    // Worked figure: a balance of 1000 minus 100 of margin for two lots gives 900, and the 5.0
    // tolerance absorbs the spread loss.
    Tables().m_AccountId = "A1";
    OpenRuntimeTrade("A1", "EUR/USD", true, 2);  // 2 x 50 of margin
    // Less the spread the new trade is down.
    EXPECT_NEAR(Tables().GetUsableMargin(""), 900.0, 5.0);

    // One failed row read makes the margin 0 rather than a stale figure.
    Runtime().FailCall("Accounts.Rows.GetItem", "Table not ready", 1);
    EXPECT_EQ(Tables().GetUsableMargin(""), 0.0);
}

TEST_F(AccountsTest, ASingleAccountRowIsTakenWhateverIsSelected) {
    // The default configuration's demo user has a single account row, and that row is used even
    // though the selected id matches no account.
    ConnectRuntime({}, "demo", "demo");
    Tables().m_AccountId = "other";
    EXPECT_DOUBLE_EQ(Tables().GetUsableMargin(""), 50000.0);
}

TEST_F(AccountsTest, ServerAndVersionTextsNameTheRuntimesAndAFifoAccount) {
    ConnectRuntime({}, "demo", "demo");
    EXPECT_EQ(Tables().GetServerText(), "API Server: Orvanta Trading Server");
    EXPECT_EQ(Tables().GetVersionText(), "API Version: 01.04.081109");
    // The FIFO flag only appends a suffix to the server text.
    Tables().m_Fifo = true;
    EXPECT_EQ(Tables().GetServerText(), "API Server: Orvanta Trading Server - FIFO");

    // Each read fails once, and a failed read gives an empty text rather than the prefix alone.
    Runtime().FailCall("GetServerName", "Lost", 1);
    Runtime().FailCall("GetVersion", "Lost", 1);
    EXPECT_EQ(Tables().GetServerText(), "");
    EXPECT_EQ(Tables().GetVersionText(), "");
}

TEST_F(AccountsTest, TheStatementTheUserAsksForOpensInTheBrowser) {
    ConnectRuntime(ThreeAccounts(), "trio", "trio");
    Tables().m_AccountId = "B2";
    using Request = TRAPI::PLYX::apiPLYX::StatementRequest;
    // The lambda captures the answer by reference, so resetting or reassigning it below changes
    // what later dialog calls return.
    std::optional<Request> answer = Request{plat::OleDate(0.0), plat::OleDate(0.0), "HTML", "enu"};
    TRAPI::PLYX::apiPLYX::BindStatementDialog([&] { return answer; });

    Tables().GetReportURL();
    ASSERT_EQ(m_services.UrlOpener().Urls().size(), 1u);
    const std::string address = m_services.UrlOpener().Urls().front();
    // The address starts with the statement page for the selected account, B2, and carries the
    // chosen format and language.
    EXPECT_EQ(address.rfind("https://statements.plyx.example/statement?account=B2&", 0), 0u) << address;
    EXPECT_NE(address.find("format=HTML"), std::string::npos);
    EXPECT_NE(address.find("lang=enu"), std::string::npos);

    // Cancelled, or refused by the runtime: nothing opens and nothing is shown.
    answer.reset();
    Tables().GetReportURL();
    answer = Request{plat::OleDate(0.0), plat::OleDate(0.0), "PDF", "enu"};
    Runtime().FailCall("GetReportURL", "Statements are not available", 1);
    Tables().GetReportURL();
    TRAPI::PLYX::apiPLYX::BindStatementDialog(nullptr);
    // The count is still one: neither the cancelled request nor the refused one added an address.
    EXPECT_EQ(m_services.UrlOpener().Urls().size(), 1u);
}

TEST_F(AccountsTest, AStatementAddressThatIsNoWebPageIsNotOpened) {
    PLYXRT::sim::SimulatedPlyxRuntimeConfig config;
    // This report host is not a web address, so the statement address built from it must not be
    // opened.
    config.reportHost = "file:///home/user";
    ConnectRuntime(config, "demo", "demo");
    TRAPI::PLYX::apiPLYX::BindStatementDialog([] {
        return std::optional(TRAPI::PLYX::apiPLYX::StatementRequest{plat::OleDate(0.0), plat::OleDate(0.0), "PDF", "enu"});
    });
    Tables().GetReportURL();
    TRAPI::PLYX::apiPLYX::BindStatementDialog(nullptr);
    EXPECT_TRUE(m_services.UrlOpener().Urls().empty());
}

}  // namespace
