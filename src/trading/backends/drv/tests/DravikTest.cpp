/*
 * Exercises the Dravik adapter through the fixture's broker, library and event loop: a session's
 * handle and its registry entry across log-in and log-out, profile settings under the "DRV_"
 * prefix, level-one quotes and level-two books feeding a symbol's data set, per-account positions
 * and balances, the periodic update task and a live quote stream. Most tests call the adapter's
 * callbacks (OnL1Quote, OnLevel2, OnPositions, OnBalances) directly and read the result back
 * through its getters. Window messages the adapter posts are counted only after Pump or PumpUntil
 * has run the loop, and broker replies likewise arrive only while the loop runs.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "foundation/RegisteredMessages.h"
#include "foundation/Setting.h"
#include "marketdata/BaseData.h"
#include "testing/stockbroker/StockBrokerPayloads.h"
#include "trading/backends/drv/DRVLibrary.h"
#include "trading/backends/drv/tests/DravikFixture.h"

namespace drv_test {
namespace {

using namespace std::chrono_literals;
using TRAPI::DRV::Dravik;
using TRAPI::DRV::FindDravikByHandle;

using DravikTest = DravikFixture;

// A mask with only bit field set, used to build a level-one record's change bits; Bit(3) is 8.
// field must lie in 0 to 63, since a larger shift of a 64-bit value is undefined.
constexpr std::uint64_t Bit(int field) {
    return 1ULL << field;
}

// Value-initialises the record so every field not set here is zero, then copies the texts through
// SetFieldString and takes the three numbers as given.
PositionRecord MakePositionWithClose(const std::string& account, const std::string& symbol, const char* type,
                                     double quantity, double average, double close) {
    PositionRecord record{};
    TRAPI::DRV::SetFieldString(record.accountId, account);
    TRAPI::DRV::SetFieldString(record.symbol, symbol);
    TRAPI::DRV::SetFieldString(record.positionType, type);
    record.quantity = quantity;
    record.averagePrice = average;
    record.closePrice = close;
    return record;
}

TEST_F(DravikTest, ConstructionOpensARegisteredSessionThatLogoutEnds) {
    Dravik& api = Api();
    const std::int32_t handle = api.GetSessionHandle();
    EXPECT_GT(handle, 0);
    EXPECT_GE(api.GetSubscriberId(), 0);
    // Construction registers the adapter under its handle, and the lookup maps back to this very
    // object; a handle that is not registered maps to nullptr.
    EXPECT_EQ(FindDravikByHandle(handle), &api);
    EXPECT_EQ(FindDravikByHandle(handle + 1000), nullptr);
    EXPECT_EQ(api.GetSettingsPrefix(), "DRV_");
    EXPECT_EQ(api.GetAcctTableCount(), Dravik::kTableCount);
    EXPECT_EQ(api.GetConnectionState(), Dravik::kStateConnected);
    EXPECT_EQ(api.Library().DRVGetStreamStatus(handle), DRV_STATUS_IDLE);

    api.Logout();
    // Logout removes the registry entry, and the library no longer knows the handle.
    EXPECT_EQ(FindDravikByHandle(handle), nullptr);
    EXPECT_EQ(api.Library().DRVGetStreamStatus(handle), DRV_ERR_NO_SESSION);
    // A second log-out changes nothing; a log-in after it opens a new session.
    api.Logout();
    // LogIn returns 0 on success. The new handle is larger than the old one, so the closed handle
    // is not handed out again, and the account list is loaded anew.
    EXPECT_EQ(LogIn(), 0);
    EXPECT_GT(api.GetSessionHandle(), handle);
    EXPECT_EQ(FindDravikByHandle(api.GetSessionHandle()), &api);
    EXPECT_EQ(api.GetAccountCount(), 2);
}

TEST_F(DravikTest, SettingsOfTheProfileAreRead) {
    // Both settings are written before the getters read them; the chart P/L setting is left
    // unwritten and reads 0.
    foundation::Setting<std::int32_t>("DRV_WhichDisplayOpenPL", 0).Write(2);
    foundation::Setting<std::string>("DRV_DISPLAY_TIMEZONE", "").Write("Pacific Standard Time");
    EXPECT_EQ(Api().GetWhichDisplayOpenPL(), 2);
    EXPECT_EQ(Api().GetWhichDisplayChartPL(), 0);
    EXPECT_EQ(Api().GetDisplayTimeZone(), "Pacific Standard Time");
}

TEST_F(DravikTest, LevelOneQuotesWithAPriceChangeFeedTheDataSet) {
    Dravik& api = Api();
    const std::shared_ptr<TRAPI::BaseData> set = api.FindSymbolData("IBM", true);
    // A record that changed nothing a chart shows is not kept.
    api.OnL1Quote(MakeQuote("IBM", Bit(DRV_L1_HIGH) | Bit(DRV_L1_NAME), 1, 2, 3));
    EXPECT_EQ(api.GetWatchItemCount(), 0);
    EXPECT_EQ(set->GetTickCount(), 0);

    // Only the DRV_L1_LAST bit is set, a change the chart shows, so this record becomes a watch
    // item and one tick carrying the bid, ask and last given here.
    DRVL1Quote quote = MakeQuote("IBM", Bit(DRV_L1_LAST), 141.25, 141.27, 141.26);
    quote.tradeDate = 14308;  // 2009-03-05
    quote.tradeTime = 34200;  // 09:30
    api.OnL1Quote(quote);
    EXPECT_EQ(api.GetWatchItemCount(), 1);
    double bid = 0, ask = 0, last = 0;
    api.GetQuote("IBM", bid, ask, last);
    EXPECT_DOUBLE_EQ(bid, 141.25);
    EXPECT_DOUBLE_EQ(ask, 141.27);
    EXPECT_DOUBLE_EQ(last, 141.26);
    ASSERT_EQ(set->GetTickCount(), 1);
    const QuoteTick tick = set->GetTick(0);
    // The record's separate trade date and trade time combine into one date-time.
    EXPECT_EQ(tick.time, plat::OleDate(2009, 3, 5, 9, 30));
    EXPECT_DOUBLE_EQ(tick.last, 141.26);

    // A date out of range gives an invalid tick time, not a wrapped one.
    quote.tradeDate = 2000000000;
    api.OnL1Quote(quote);
    // The record is still added as a second tick; only its time is marked invalid.
    ASSERT_EQ(set->GetTickCount(), 2);
    EXPECT_FALSE(set->GetTick(1).time.IsValid());
}

TEST_F(DravikTest, LevelTwoFillsTheSymbolsDepthInTheLibrarysOrder) {
    Dravik& api = Api();
    TAPIBookEntry first[2]{};
    first[0].price = 10.0;
    first[0].size = 100;
    first[1].price = 9.9;
    first[1].size = 200;
    TAPIBookEntry second[1]{};
    second[0].price = 10.1;
    second[0].size = 300;
    // The two counts come before the two arrays: the 2 entries of first become the bids and the 1
    // entry of second the asks, each side kept in the order given.
    api.OnLevel2("IBM", 2, 1, first, second);
    const std::shared_ptr<TRAPI::BaseData> set = api.FindSymbolData("IBM", false);
    ASSERT_NE(set, nullptr);
    DataSetVectors book = set->GetSymbolInfo();
    EXPECT_EQ(book.asks, (std::vector<PriceLevel>{{10.1, 300}}));
    EXPECT_EQ(book.bids, (std::vector<PriceLevel>{{10.0, 100}, {9.9, 200}}));
    // The update message to the main window is counted only after the loop has run.
    Pump();
    EXPECT_EQ(MainWindowCount(RWM_API_DOM_UPDATE), 1);
    // A TotalView message of one side leaves the other side's levels.
    second[0].price = 10.2;
    // A count of -1 marks the side to leave alone, here the bids, while the asks take the one new
    // level.
    api.OnLevel2("IBM", -1, 1, nullptr, second);
    book = set->GetSymbolInfo();
    EXPECT_EQ(book.asks, (std::vector<PriceLevel>{{10.2, 300}}));
    EXPECT_EQ(book.bids.size(), 2u);
    // A new book of both sides replaces the old one whole.
    api.OnLevel2("IBM", 0, 0, nullptr, nullptr);
    book = set->GetSymbolInfo();
    EXPECT_TRUE(book.asks.empty());
    EXPECT_TRUE(book.bids.empty());
}

TEST_F(DravikTest, TheFirstPositionsOfAnAccountAreKeptAsItsOpeningPositions) {
    m_broker.WithState([](testing_support::StockBrokerState& state) {
        state.positions.push_back({kMainAccount, "IBM", 100, 10.0});
    });
    // The broker holds one IBM position before log-in, so the first positions that arrive become
    // both the current and the opening positions.
    LogInWithAccounts();
    Dravik& api = Api();
    const auto main = api.FindAccount(kMainAccount);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->positions.size(), 1u);
    EXPECT_EQ(main->openingPositions.size(), 1u);

    m_broker.WithState([](testing_support::StockBrokerState& state) {
        state.positions.push_back({kMainAccount, "MSFT", -50, 20.0});
    });
    api.SelectAccount(kMainAccount);
    // Selecting the account asks the broker for positions again; the reply arrives through the
    // loop, so PumpUntil waits for the second one.
    ASSERT_TRUE(PumpUntil([&] { return main->positions.size() == 2; }));
    // The later reply grows the current positions only; the opening positions stay as first
    // received.
    EXPECT_EQ(main->openingPositions.size(), 1u);

    // Positions of an account the adapter does not have are dropped.
    api.SelectAccount(kMainAccount);
    const PositionRecord stray = MakePositionWithClose("555", "AAPL", "LONG", 1, 1, 1);
    // OnPositions takes a count and a pointer to that many records; account "555" was never
    // loaded, so no account is created for it.
    api.OnPositions(1, &stray);
    EXPECT_EQ(api.FindAccount("555"), nullptr);
    EXPECT_EQ(main->positions.size(), 2u);
}

TEST_F(DravikTest, PositionTotalsFollowTheSideAndFallBackToTheClosePrice) {
    LogInWithAccounts();
    Dravik& api = Api();
    const PositionRecord records[] = {MakePositionWithClose(kMainAccount, "IBM", "LONG", 100, 10.0, 10.5),
                                      MakePositionWithClose(kMainAccount, "MSFT", "SHORT", 50, 20.0, 19.0)};
    api.SelectAccount(kMainAccount);
    api.OnPositions(2, records);

    TRAPI::PositionTotals ibm;
    api.AccumulatePositionTotals("IBM", ibm);  // no quote: the close price
    EXPECT_DOUBLE_EQ(ibm.longQuantity, 100);
    EXPECT_DOUBLE_EQ(ibm.longAveragePrice, 10.0);
    // IBM has no quote, so its open profit uses the close price: (10.5 - 10.0) * 100 = 50.
    EXPECT_DOUBLE_EQ(ibm.longOpenProfit, 50.0);

    // Once MSFT has a last price of 18.1, the short profit uses it rather than the close price
    // 19.0: (20.0 - 18.1) * 50 = 95, checked with a tolerance since the subtraction is not exact.
    api.OnL1Quote(MakeQuote("MSFT", Bit(DRV_L1_LAST), 18.0, 18.2, 18.1));
    TRAPI::PositionTotals msft;
    api.AccumulatePositionTotals("MSFT", msft);
    EXPECT_DOUBLE_EQ(msft.shortQuantity, 50);
    EXPECT_NEAR(msft.shortOpenProfit, (20.0 - 18.1) * 50, 1e-9);
    EXPECT_DOUBLE_EQ(msft.longQuantity, 0);

    TRAPI::PositionTotals none;
    api.AccumulatePositionTotals("AAPL", none);
    // A symbol with no position leaves the totals equal to a default PositionTotals.
    EXPECT_EQ(none, TRAPI::PositionTotals{});
}

TEST_F(DravikTest, BalancesOfAnUnknownAccountAreDroppedButTheTablesAreTold) {
    LogInWithAccounts();
    Dravik& api = Api();
    // Counted before the two calls, so only messages posted from here on add to the expected rise.
    const int before = AccountWindowCount(RWM_QMDAPI_ACCOUNTING_TABLE_MSG);
    BalancesRecord balances{};
    TRAPI::DRV::SetFieldString(balances.accountId, "555");
    balances.cashBalance.current = 1.0;
    api.OnBalances(balances);
    TRAPI::DRV::SetFieldString(balances.accountId, kMainAccount);
    balances.cashBalance.current = 77.5;
    api.OnBalances(balances);
    EXPECT_DOUBLE_EQ(api.FindAccount(kMainAccount)->balances.cashBalance.current, 77.5);
    EXPECT_EQ(api.FindAccount("555"), nullptr);
    Pump();
    // Each call posts the accounting-table message, the dropped one too, so after the loop runs
    // the count has risen by at least 2.
    EXPECT_GE(AccountWindowCount(RWM_QMDAPI_ACCOUNTING_TABLE_MSG), before + 2);
}

TEST_F(DravikTest, TheUpdateTaskPostsEveryDelayAndRetriesSoonWithoutAReceiver) {
    Dravik& api = Api();
    TRAPI::DRV::detail::DRVTaskUpdate task(&api, 60);
    const auto before = TRAPI::DRV::DRVWorkerThread::Clock::now();
    // The task's delay of 60 is taken in seconds; with the fixture's dispatcher bound, Run posts
    // the update and re-arms the task for about the full delay.
    task.Run();
    EXPECT_GE(task.GetDueTime(), before + 59s);

    // Without a dispatcher to deliver to, the post fails and the task re-arms for 5 seconds.
    TRAPI::DRV::DRVLibrary::BindDeliveryDispatcher(nullptr);
    testing_support::StockBrokerStandIn otherBroker;
    // This second adapter is built while no dispatcher is bound, with null for its last two
    // arguments; the fixture's loop is bound again before its task runs.
    auto lonely =
        std::make_shared<Dravik>(TRAPI::CreateConn(TRAPI::CONN_STOCKS_DRV), marketdata::DataServiceSettings{},
                                 LoadLibraryForTest(), nullptr, nullptr);
    TRAPI::DRV::DRVLibrary::BindDeliveryDispatcher(&m_loop);
    TRAPI::DRV::detail::DRVTaskUpdate retry(lonely.get(), 60);
    const auto retryStart = TRAPI::DRV::DRVWorkerThread::Clock::now();
    retry.Run();
    const auto retryEnd = TRAPI::DRV::DRVWorkerThread::Clock::now();
    // Reading the clock on both sides of Run bounds the due time: at least 4 seconds after the
    // start and under 6 after the end, around the 5-second retry.
    EXPECT_LT(retry.GetDueTime(), retryEnd + 6s);
    EXPECT_GE(retry.GetDueTime(), retryStart + 4s);
    // The extra session is ended before the adapter goes out of scope.
    lonely->Logout();
}

TEST_F(DravikTest, StreamedQuotesOfASubscribedSymbolReachTheDataSet) {
    ASSERT_EQ(LogIn(), 0);
    Dravik& api = Api();
    const std::shared_ptr<TRAPI::BaseData> set = api.FindSymbolData("MSFT", true);
    api.SubscribeQuotes("MSFT");
    // Subscribing makes the library open a stream to the broker; nothing is written until one is
    // open.
    ASSERT_TRUE(PumpUntil([&] { return m_broker.OpenStreams() > 0; }));
    // The library may replace the stream while subscriptions settle.
    PumpUntil([] { return false; }, 500ms);
    // The outer PumpUntil repeats the write until an inner 300 ms wait sees the first tick, so a
    // frame lost to a replaced stream is sent again.
    ASSERT_TRUE(PumpUntil([&] {
        m_broker.StreamWrite(testing_support::StreamFrame(1, testing_support::FieldPayload()
                                                                 .Text(0, "MSFT")
                                                                 .Real(1, 415.25f)
                                                                 .Real(2, 415.5f)
                                                                 .Real(3, 415.4f)
                                                                 .End()));
        // Sent again after a short while, as a quote stream keeps sending.
        return PumpUntil([&] { return set->GetTickCount() > 0; }, 300ms);
    }));
    double bid = 0, ask = 0, last = 0;
    api.GetQuote("MSFT", bid, ask, last);
    // 415.25 and 415.5 are exact in float, so the float fields compare equal as doubles.
    EXPECT_DOUBLE_EQ(bid, 415.25);
    EXPECT_DOUBLE_EQ(ask, 415.5);
}

}  // namespace
}  // namespace drv_test
