#include <gtest/gtest.h>

#include <string>

#include "trading/backends/plyx/tests/PlyxTablesFixture.h"

namespace {

using plyx_test::PlyxTablesFixture;

class AccountsTest : public PlyxTablesFixture {
protected:
    void AddAccount(const std::string& id) {
        TRAPI::PLYX::PLYX_AccountRow account;
        account.AccountID = id;
        Tables().m_Accounts[id] = account;
    }
};

TEST_F(AccountsTest, AccountsAreListedInIdOrderAndOnlyACachedOneIsSelected) {
    AddAccount("B2");
    AddAccount("A1");
    Tables().m_AccountId = "A1";
    EXPECT_EQ(Tables().GetAccountCount(), 2);
    EXPECT_EQ(Tables().GetAccountId(0), "A1");
    EXPECT_EQ(Tables().GetAccountId(1), "B2");
    EXPECT_EQ(Tables().GetAccountId(2), "A1");
    EXPECT_EQ(Tables().GetAccountId(-1), "A1");

    Tables().SelectAccount("B2");
    EXPECT_EQ(Tables().GetSelectedAccountId(), "B2");
    Tables().SelectAccount("C3");
    EXPECT_EQ(Tables().GetSelectedAccountId(), "B2");
    EXPECT_EQ(Tables().GetAccountId(5), "B2");
}

TEST_F(AccountsTest, ATicketNamesTheSymbolOfItsTradeBeforeAnOrderOfTheSameId) {
    AddTrade("12345", "EUR/USD", true, 1, 1.3);
    AddOrder("12345", "USD/JPY", true, 1, 110.0, true);
    AddOrder("777", "GBP/USD", true, 1, 1.5, true);
    EXPECT_EQ(Tables().GetOrderSymbol("12345"), "EUR/USD");
    EXPECT_EQ(Tables().GetOrderSymbol("12345-S"), "EUR/USD");
    EXPECT_EQ(Tables().GetOrderSymbol("12345-L"), "EUR/USD");
    EXPECT_EQ(Tables().GetOrderSymbol("777"), "GBP/USD");
    EXPECT_EQ(Tables().GetOrderSymbol("778"), "");
}

TEST_F(AccountsTest, KindAndErrorTexts) {
    EXPECT_EQ(Tables().GetAccountKindText(), "Forex PLYX Practice Account");
    Tables().GetConn();
    auto conn = TRAPI::CastToConnPLYX(Tables().GetConn());
    conn->SetAccountType("demo");
    EXPECT_EQ(Tables().GetAccountKindText(), "Forex PLYX Real Money Account");
    conn->SetAccountType("Real");
    EXPECT_EQ(Tables().GetAccountKindText(), "Forex PLYX Real Money Account");

    EXPECT_EQ(Tables().GetErrorText(501), "Invalid User ID or Password");
    EXPECT_EQ(Tables().GetErrorText(7), "Unknown error code (7)");
    EXPECT_EQ(Tables().GetErrorText(-3), "Unknown error code (-3)");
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
    EXPECT_EQ(Tables().GetUsableMargin(""), 0.0);
    EXPECT_EQ(Tables().GetServerText(), "");
    EXPECT_EQ(Tables().GetVersionText(), "");
    int asked = 0;
    TRAPI::PLYX::apiPLYX::BindStatementDialog([&] {
        ++asked;
        return std::optional<TRAPI::PLYX::apiPLYX::StatementRequest>(TRAPI::PLYX::apiPLYX::StatementRequest{});
    });
    Tables().GetReportURL();
    TRAPI::PLYX::apiPLYX::BindStatementDialog(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(m_services.UrlOpener().Urls().empty());
}

}  // namespace
