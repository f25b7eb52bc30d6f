/*
 * Checks the session side of the Dravik back-end. Log-in is tested on success, with wrong
 * credentials and with an unreachable site, each time for the single answer sent to the window.
 * Further tests cover account listing and selection, symbol checks, quote decimals and the fixed
 * answers of the stocks edition. Tests that need a session call LogIn or LogInWithAccounts
 * themselves.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "foundation/RegisteredMessages.h"
#include "foundation/Setting.h"
#include "trading/backends/drv/tests/DravikFixture.h"

namespace drv_test {
namespace {

using namespace std::chrono_literals;
using TRAPI::DRV::Dravik;

using DravikSessionTest = DravikFixture;

TEST_F(DravikSessionTest, LogInAnswersTheWindowWithTheAccountsSetUp) {
    ASSERT_EQ(LogIn(), 0);
    Dravik& api = Api();
    // Exactly one answer, code 0, reached the log-in window.
    EXPECT_EQ(LoginAnswers(), std::vector<int>{0});
    // The accounts exist by the time the window has its answer.
    EXPECT_EQ(api.GetAccountCount(), 2);
    EXPECT_EQ(api.GetAccountId(0), kMainAccount);
    EXPECT_EQ(api.GetAccountId(1), kSecondAccount);
    // Indexes outside 0..count-1 give an empty id.
    EXPECT_EQ(api.GetAccountId(-1), "");
    EXPECT_EQ(api.GetAccountId(2), "");
    EXPECT_EQ(api.GetSelectedAccountId(), kMainAccount);
    const std::tm start = api.GetSessionStartTime();
    // tm_year counts years since 1900, so this only asks for a plausible start year; the hour must
    // be a real clock hour.
    EXPECT_GE(start.tm_year, 120);
    EXPECT_TRUE(start.tm_hour >= 0 && start.tm_hour < 24);
    // The selected account's balances and positions follow.
    ASSERT_TRUE(PumpUntil([&] { return !api.FindAccount(kMainAccount)->awaitingFirstPositions; }));
    EXPECT_DOUBLE_EQ(api.FindAccount(kMainAccount)->balances.cashBalance.current, 25000.0);
}

TEST_F(DravikSessionTest, AFailedLogInAnswersTheWindowInsteadOfLeavingItWaiting) {
    SetCredentials("demo", "wrong");
    const int code = LogIn();
    // A result of -1 would mean the window was never answered; a refused log-in gives kLoginFailed
    // instead.
    EXPECT_EQ(code, Dravik::kLoginFailed) << "-1: the window got no answer";
    EXPECT_TRUE(Api().IsCredentialError(code));
    EXPECT_NE(Api().GetErrorText(code).find("refused"), std::string::npos);
    EXPECT_EQ(Api().GetAccountCount(), 0);
    // One answer per log-in, however many failures the session reports (they
    // follow at once: a short look shows no second answer).
    PumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(LoginAnswers().size(), 1u);
}

TEST_F(DravikSessionTest, ALogInToABrokerThatIsNotThereIsAnsweredToo) {
    // Points the log-in site at port 1 of the loopback address, where the test expects no broker
    // to listen.
    foundation::Setting<std::string>("DRV_LOGIN_SITE", "").Write("127.0.0.1:1");
    const int code = LogIn();
    EXPECT_NE(code, 0);
    // Any failure code is accepted except -1, the no-answer result.
    EXPECT_NE(code, -1);
}

TEST_F(DravikSessionTest, CheckSymbolKeepsTheSnapshotOfAKnownSymbol) {
    ASSERT_EQ(LogIn(), 0);
    Dravik& api = Api();
    // A known symbol returns 2 and adds one watch item holding its snapshot; an unknown one
    // returns 0 and adds none.
    EXPECT_EQ(api.CheckSymbol("IBM"), 2);
    EXPECT_EQ(api.GetWatchItemCount(), 1);
    double bid = 0, ask = 0, last = 0;
    api.GetQuote("IBM", bid, ask, last);
    EXPECT_DOUBLE_EQ(bid, 141.25);
    EXPECT_DOUBLE_EQ(last, 141.26);
    EXPECT_EQ(api.GetVenueText("IBM"), "International Business Machines");
    EXPECT_EQ(api.CheckSymbol("NOSUCH"), 0);
    EXPECT_EQ(api.GetWatchItemCount(), 1);
    EXPECT_EQ(api.GetVenueText("NOSUCH"), "");
}

TEST_F(DravikSessionTest, PriceDecimalsComeFromTheQuoteWithTwoAsDefault) {
    Dravik& api = Api();
    // Without a quote the decimals default to 2, giving a pip of 0.01.
    EXPECT_EQ(api.GetPriceDecimals("IBM"), 2);
    EXPECT_DOUBLE_EQ(api.GetPipSize("IBM"), 0.01);
    DRVL1Quote quote = MakeQuote("IBM", 1u << DRV_L1_BID, 1, 2, 3);
    // Four digits from the quote give a pip of 10^-4.
    quote.digits = 4;
    api.OnL1Quote(quote);
    EXPECT_EQ(api.GetPriceDecimals("IBM"), 4);
    EXPECT_DOUBLE_EQ(api.GetPipSize("IBM"), 0.0001);
    // The outputs start at 9 so that zeroing them for an unknown symbol is visible.
    double bid = 9, ask = 9, last = 9;
    api.GetQuote("MSFT", bid, ask, last);
    EXPECT_EQ(bid + ask + last, 0.0);
}

TEST_F(DravikSessionTest, SelectAccountAsksOnlyForAnAccountItHas) {
    LogInWithAccounts();
    Dravik& api = Api();
    const auto requestsFor = [&](const std::string& account) {
        int count = 0;
        for (const auto& request : m_broker.TradingRequests()) {
            // Counts trading requests whose target contains the account id.
            count += request.target.find(account) != std::string::npos ? 1 : 0;
        }
        return count;
    };
    const int tablesBefore = AccountWindowCount(RWM_QMDAPI_ACCOUNTING_TABLE_MSG);
    api.SelectAccount("NOACCOUNT");
    PumpUntil([] { return false; }, 300ms);  // a request would go out at once: a short look shows none
    EXPECT_EQ(requestsFor("NOACCOUNT"), 0);
    // Asking for an account the session lacks keeps the current selection.
    EXPECT_EQ(api.GetSelectedAccountId(), kMainAccount);

    api.SelectAccount(kSecondAccount);
    EXPECT_EQ(api.GetSelectedAccountId(), kSecondAccount);
    ASSERT_TRUE(PumpUntil([&] { return !api.FindAccount(kSecondAccount)->awaitingFirstPositions; }));
    EXPECT_DOUBLE_EQ(api.FindAccount(kSecondAccount)->balances.cashBalance.current, 1234567.89);
    // Selecting a known account requests its data and posts accounting tables to the account
    // window.
    EXPECT_GT(AccountWindowCount(RWM_QMDAPI_ACCOUNTING_TABLE_MSG), tablesBefore);
}

TEST_F(DravikSessionTest, FixedAnswersOfTheStocksEdition) {
    Dravik& api = Api();
    int open = 0, close = 0;
    api.GetSessionHours("ANY", open, close);
    EXPECT_EQ(open, 930);
    EXPECT_EQ(close, 1615);
    EXPECT_EQ(api.GetLocalOrdersTableIndex(), 3);
    EXPECT_EQ(api.GetDataSourceName(), "Live Streaming Data");
    EXPECT_EQ(api.GetAccountKindText(), "Stocks Dravik Account");
    EXPECT_TRUE(api.IsBrokerAccount());
    EXPECT_TRUE(api.HasStreamingData());
    EXPECT_TRUE(api.IsRealAccount());
    EXPECT_EQ(api.GetSubscriptionLimit(), 0);
}

}  // namespace
}  // namespace drv_test
