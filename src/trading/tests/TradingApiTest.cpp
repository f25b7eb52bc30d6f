/*
 * Tests the answers and notices that the trading API base gives a back-end, using FakeBackEnd.
 * FakeBackEnd records each call that reaches it, and `Calls()` lets a test show that an answer
 * came from the base alone. The tests cover defaults, construction from a connection profile, and
 * settings read through the test environment. They also cover server time taken from the
 * market-data client, the order-tag counter, two small order records, and window notices that are
 * posted to an event loop and read back by pumping it.
 */
#include "trading/TradingApi.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "foundation/SettingsStore.h"
#include "foundation/TimeZones.h"
#include "marketdata/QmdClient.h"
#include "marketdata/QmdRecords.h"
#include "platform/EventLoop.h"
#include "testing/RecordingSink.h"
#include "testing/TestEnvironment.h"
#include "trading/tests/FakeBackEnd.h"

namespace {

using trading_testing::FakeBackEnd;

// `m_environment` is declared before `m_api`, so it is built before the back-end and destroyed
// after it.
class TradingApiFixture : public ::testing::Test {
protected:
    testing_support::TestEnvironment m_environment;
    FakeBackEnd m_api;
};

// What a back-end does not answer itself the base answers without reaching
// it: symbols and amounts pass through unchanged, a history request is
// refused, and times show in the machine's own zone.
TEST_F(TradingApiFixture, BaseAnswersPassValuesThroughWithoutTheBackEnd) {
    EXPECT_EQ(m_api.ToBrokerSymbol("EUR/USD"), "EUR/USD");
    EXPECT_EQ(m_api.MoneyToPoints("EURUSD", 12.5), 12.5);
    EXPECT_EQ(m_api.PriceToMoney("EURUSD", -0.25), -0.25);
    EXPECT_FALSE(m_api.RequestHistory(nullptr, 1440, plat::OleDate(2009, 1, 2, 0, 0, 0)));
    EXPECT_EQ(m_api.GetDisplayTimeZone(), foundation::SystemTimeZoneName());
    // An empty call record proves that none of the answers above reached the back-end.
    EXPECT_TRUE(m_api.Calls().empty());
}

// The answers a back-end inherits when it has nothing of its own to say.
TEST_F(TradingApiFixture, TheBaseAnswersTheInterfacesDefaults) {
    EXPECT_EQ(m_api.GetSubscriptionLimit(), 20);
    EXPECT_EQ(m_api.GetSymbolLimit(), -1);
    EXPECT_EQ(m_api.GetContractId("ESZ9"), -1);
    EXPECT_EQ(m_api.GetLotSize(), 1);
    EXPECT_TRUE(m_api.IsOrderKindAllowed(TRAPI::OrderKind::MarketIfTouched));
    EXPECT_TRUE(m_api.IsStopLimitMarketOnly());
    EXPECT_FALSE(m_api.IsProductionServer());
    EXPECT_FALSE(m_api.HasOrderOptions("ES"));
    EXPECT_FALSE(m_api.IsSymbolSubscribed("ES"));
    // The offset helpers are given a price of 100.0, yet they answer 0.0 rather than passing the
    // price through.
    for (const double value :
         {m_api.GetUsableMargin("A1"), m_api.GetPipCost("ES"), m_api.GetInitialMargin("ES", 1),
          m_api.GetTickSize("ES"), m_api.GetReturnBase("ES"), m_api.GetPointValue("ES"),
          m_api.GetPipSize("ES"), m_api.OffsetStopPrice("ES", 100.0, 4, true),
          m_api.OffsetLimitPrice("ES", 100.0, 4, false)}) {
        EXPECT_EQ(value, 0.0);
    }
    for (const std::string& text :
         {m_api.GetContractName(7), m_api.GetOrderSymbol("T1"), m_api.GetContractInfoText("ES"),
          m_api.GetUserInfoText(), m_api.GetAccountInfoText(), m_api.FirstGroupSymbol("ALL"),
          m_api.NextGroupSymbol("ALL"), m_api.GetSessionInfoText("ES"),
          m_api.GetGroupSymbolValue("ALL", "ES"), m_api.GetSymbolNameAndExchange("ES")}) {
        EXPECT_EQ(text, "");
    }
    // Only the list answers and the three table indices are checked after the numeric and text
    // defaults; the indices are 0, 1 and 2 in order.
    EXPECT_TRUE(m_api.GetSymbolGroups().empty());
    EXPECT_TRUE(m_api.GetAvailableSymbols().empty());
    EXPECT_TRUE(m_api.GetExpirations("ES").empty());
    EXPECT_TRUE(m_api.GetStrikes("ES").empty());
    EXPECT_TRUE(m_api.GetAcctTableFilters().empty());
    EXPECT_EQ(m_api.GetOverviewTableIndex(), 0);
    EXPECT_EQ(m_api.GetKeyInfoTableIndex(), 1);
    EXPECT_EQ(m_api.GetQuickKeyInfoTableIndex(), 2);
    EXPECT_TRUE(m_api.Calls().empty());
}

// The default is a valid date whose raw value is 0.0, which is not the same as an invalid date.
TEST_F(TradingApiFixture, ExpirationDateIsTheValidZeroDate) {
    const plat::OleDate date = m_api.GetExpirationDate("ESZ9");
    EXPECT_TRUE(date.IsValid());
    EXPECT_EQ(date.Raw(), 0.0);
}

// INT_MIN is included to show that the full negative value is printed, as in "Unknown error code
// (-2147483648)".
TEST_F(TradingApiFixture, ErrorTextNamesTheCodeWithItsSign) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "Unknown error code (0)"},
        {-5, "Unknown error code (-5)"},
        {65132, "Unknown error code (65132)"},
        {INT_MIN, "Unknown error code (-2147483648)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_api.GetErrorText(c.code), c.text) << c.code;
    }
}

// GetSessionTimes leaves its in-out dates exactly as given, while GetLoadedSymbols empties the
// vector even when it already holds entries.
TEST_F(TradingApiFixture, SessionTimesAndLoadedSymbolsKeepTheirContract) {
    plat::OleDate start(2009, 3, 4, 9, 30, 0);
    plat::OleDate end(2009, 3, 4, 16, 15, 0);
    m_api.GetSessionTimes(start, end, "ES");
    EXPECT_EQ(start, plat::OleDate(2009, 3, 4, 9, 30, 0));
    EXPECT_EQ(end, plat::OleDate(2009, 3, 4, 16, 15, 0));

    std::vector<std::string> symbols{"stale"};
    m_api.GetLoadedSymbols(symbols, 0);
    EXPECT_TRUE(symbols.empty());
}

// A null profile throws, and so does a table count of 3; a count of 4 is accepted.
TEST(TradingApiConstruction, RefusesMissingProfileAndTooFewTables) {
    testing_support::TestEnvironment environment;
    EXPECT_THROW(FakeBackEnd(nullptr), std::invalid_argument);
    EXPECT_THROW(FakeBackEnd(TRAPI::CreateConn(0x10001), 3), std::invalid_argument);
    EXPECT_NO_THROW(FakeBackEnd(TRAPI::CreateConn(0x10001), 4));
}

// The market goes to the data service's logon; the traits, built once from
// the same profile, are what every layer reads.
TEST(TradingApiConstruction, MarketAndTraitsComeFromTheProfile) {
    testing_support::TestEnvironment environment;
    const struct {
        std::int32_t typeCode;
        int market;
        bool currencyPairs;
        bool ordersHeldLocally;
    } cases[] = {{0x10001, 1, true, true},
                 {0x10002, 1, true, false},
                 {0x20003, 2, false, false},
                 {0x30004, 3, false, false}};
    // In every case here the market equals the upper 16 bits of the type code (0x20003 gives 2),
    // and only 0x10001 holds orders locally.
    for (const auto& c : cases) {
        FakeBackEnd api(TRAPI::CreateConn(c.typeCode));
        EXPECT_EQ(api.GetMarket(), c.market) << std::hex << c.typeCode;
        EXPECT_EQ(api.Traits().currencyPairs, c.currencyPairs) << std::hex << c.typeCode;
        EXPECT_EQ(api.Traits().ordersHeldLocally, c.ordersHeldLocally) << std::hex << c.typeCode;
    }
}

// A missing setting or a stored 0 reads as false, and any other value (1 or 7) reads as true; the
// setter then overrides whatever was read.
TEST(TradingApiConstruction, DynamicIndicatorUpdatesFollowTheSetting) {
    const struct {
        const char* name;
        int stored;
        bool write;
        bool expected;
    } cases[] = {{"missing", 0, false, false},
                 {"zero", 0, true, false},
                 {"one", 1, true, true},
                 {"other", 7, true, true}};
    for (const auto& c : cases) {
        // A fresh environment for each case keeps one case's stored setting from leaking into the
        // next; the setting is written before the back-end exists.
        testing_support::TestEnvironment environment;
        if (c.write) {
            ASSERT_TRUE(WriteSetting("VAL_DYNAMIC_INDICATOR_UPDATES", &c.stored, sizeof c.stored,
                                     SettingType::Ints, 1));
        }
        FakeBackEnd api;
        EXPECT_EQ(api.DynamicIndicatorUpdates(), c.expected) << c.name;
        api.SetDynamicIndicatorUpdates(!c.expected);
        EXPECT_EQ(api.DynamicIndicatorUpdates(), !c.expected) << c.name;
    }
}

// Each ExecuteOrder call raises the order's execution count by one, so two calls give 2.
TEST_F(TradingApiFixture, ExecuteOrderCountsEachExecution) {
    TRAPI::Order_Local order;
    m_api.ExecuteOrder(order);
    m_api.ExecuteOrder(order);
    EXPECT_EQ(order.GetExecutionCount(), 2);
}

TEST_F(TradingApiFixture, ServerTimeStartsAtTheMachinesUtcClockAndFollowsTheService) {
    const double now = plat::OleDate::NowUtc().Raw();
    const plat::OleDate initial = m_api.GetServerTime();
    ASSERT_TRUE(initial.IsValid());
    // The tolerance is five seconds expressed in OLE days (5 / 86400), because raw dates count
    // days.
    EXPECT_LT(std::abs(initial.Raw() - now), 5.0 / 86400.0);

    const plat::OleDate serviceTime(2009, 11, 30, 14, 5, 0);
    m_api.GetQmdClient().SetServerTime(serviceTime);
    EXPECT_EQ(m_api.GetServerTime(), serviceTime);

    // An invalid service time is returned as it is; the server time does not fall back to the
    // machine clock.
    m_api.GetQmdClient().SetServerTime(plat::OleDate(0.0, plat::OleStatus::Invalid));
    EXPECT_FALSE(m_api.GetServerTime().IsValid());
}

// MakeOrderTag yields a decimal string. The first tag is read rather than assumed, because earlier
// tests in the process may already have used the counter.
TEST(MakeOrderTag, CountsUpByOne) {
    const long first = std::stol(TRAPI::MakeOrderTag());
    EXPECT_EQ(std::stol(TRAPI::MakeOrderTag()), first + 1);
    EXPECT_EQ(std::stol(TRAPI::MakeOrderTag()), first + 2);
}

// 4 threads each take 500 tags. Each thread's own tags must rise strictly, and the set must hold
// 2000 distinct values, which proves that no tag was handed out twice.
TEST(MakeOrderTag, StaysUniqueAndIncreasingAcrossThreads) {
    constexpr int kThreads = 4;
    constexpr int kTagsEach = 500;
    std::vector<std::vector<long>> tags(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&tags, t] {
            for (int i = 0; i < kTagsEach; ++i) {
                tags[t].push_back(std::stol(TRAPI::MakeOrderTag()));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<long> all;
    for (const std::vector<long>& own : tags) {
        for (std::size_t i = 1; i < own.size(); ++i) {
            EXPECT_LT(own[i - 1], own[i]);
        }
        all.insert(own.begin(), own.end());
    }
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kTagsEach));
}

// Init takes kind, index, price and present for the first leg, then for the second; `extra` starts
// at 7 to show that Init resets it to 0.
TEST(OrderRequestLeg, InitSetsBothLegsInOrderAndClearsTheLastByte) {
    TRAPI::OrderRequestLeg legs;
    legs.extra = 7;
    legs.Init(1, 2, 3.5, true, 4, 5, -6.25, false);
    EXPECT_EQ(legs.firstKind, 1);
    EXPECT_EQ(legs.firstIndex, 2);
    EXPECT_EQ(legs.firstPrice, 3.5);
    EXPECT_TRUE(legs.firstPresent);
    EXPECT_EQ(legs.secondKind, 4);
    EXPECT_EQ(legs.secondIndex, 5);
    EXPECT_EQ(legs.secondPrice, -6.25);
    EXPECT_FALSE(legs.secondPresent);
    EXPECT_EQ(legs.extra, 0);
}

// A default PositionTotals equals a value-built one. SetLong and SetShort each fill only their own
// side, and neither touches the symbol.
TEST(PositionTotals, StartsEmptyAndSetsOneSideAtATime) {
    TRAPI::PositionTotals totals;
    EXPECT_EQ(totals, TRAPI::PositionTotals());
    totals.SetLong(3.0, 1.25, 30.0);
    totals.SetShort(1.0, 1.5, -5.0);
    EXPECT_EQ(totals.longQuantity, 3.0);
    EXPECT_EQ(totals.longAveragePrice, 1.25);
    EXPECT_EQ(totals.longOpenProfit, 30.0);
    EXPECT_EQ(totals.shortQuantity, 1.0);
    EXPECT_EQ(totals.shortAveragePrice, 1.5);
    EXPECT_EQ(totals.shortOpenProfit, -5.0);
    EXPECT_EQ(totals.symbol, "");
}

// The main and account windows are recording sinks on this thread's loop.
class TradingApiNoticesFixture : public TradingApiFixture {
protected:
    // Posted notices reach the sink only when the loop runs its pending work, so the loop is
    // pumped before the messages are read.
    std::vector<testing_support::RecordingSink::Received> Received() {
        m_loop.PumpPending();
        return m_sink.Messages();
    }

    // `m_loop` must be declared before `m_sink`, because the sink is initialized with it.
    plat::EventLoop m_loop;
    testing_support::RecordingSink m_sink{m_loop};
};

// PostPulseReply and ForwardPulseReply each deliver a copy of the reply with wParam 0 and lParam
// 0, and a post made before a main window is set is dropped.
TEST_F(TradingApiNoticesFixture, PulseRepliesGoToTheMainWindowAsCopies) {
    QMDReply reply;
    reply.SetKind(21);
    reply.SetStatus(3);

    m_api.PostPulseReply(reply);  // no main window yet: nothing to post to
    EXPECT_TRUE(Received().empty());

    m_api.SetMainWindow(m_sink.Handle());
    m_api.PostPulseReply(reply);
    m_api.ForwardPulseReply(reply);
    reply.SetStatus(4);  // the posted copies stay as they were

    const auto received = Received();
    ASSERT_EQ(received.size(), 2u);
    for (const auto& message : received) {
        EXPECT_EQ(message.message, RWM_QMD_RESPOND_PULSE);
        EXPECT_EQ(message.wParam, 0u);
        EXPECT_EQ(message.lParam, 0);
        const auto* copy = message.payload->Get<QMDReply>();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Kind(), 21);
        EXPECT_EQ(copy->Status(), 3);
    }
}

// Both notices are dropped until a window is set. Clearing the account window before setting the
// main one shows that the orders notice goes to the main window: it carries lParam 1 and the order
// id as text.
TEST_F(TradingApiNoticesFixture, TableAndOrderNoticesReachTheirWindowsOnly) {
    m_api.NotifyAccountWindow();
    m_api.NotifyOrdersChanged("LOCAL-9");
    EXPECT_TRUE(Received().empty());

    m_api.SetAccountWindow(m_sink.Handle());
    m_api.NotifyAccountWindow();
    m_api.SetAccountWindow({});
    m_api.SetMainWindow(m_sink.Handle());
    m_api.NotifyOrdersChanged("LOCAL-9");

    const auto received = Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, RWM_QMDAPI_ACCOUNTING_TABLE_MSG);
    EXPECT_EQ(received[0].lParam, 0);
    EXPECT_EQ(received[1].message, RWM_API_ORDERS_CHANGED);
    EXPECT_EQ(received[1].lParam, 1);
    const auto* text = received[1].payload->Get<foundation::MessageText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "LOCAL-9");
}

// Stopping twice with no connection returns both times and leaves the client disconnected.
TEST_F(TradingApiFixture, StoppingAnUnconnectedDataServiceReturnsAtOnce) {
    m_api.StopDataServiceThreads();
    m_api.StopDataServiceThreads();
    EXPECT_FALSE(m_api.GetQmdClient().IsConnected());
}

}  // namespace
