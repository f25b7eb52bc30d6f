/*
 * Tests the simulated broker through its event interface. RecordingSink turns each event into a
 * text line and notes the thread it ran on. The fixture advises the sink on a plat::EventLoop and
 * enables events, so events queue until the test pumps the loop and can then be compared as a
 * list. The cases cover logging in, contract months, each order type's fill price, linked orders,
 * modification, positions and balances, subscriptions, generated history, scripted failures, event
 * delivery and threads, and positions carried from an earlier session.
 */
#include "trading/backends/gvx/api/SimulatedGvxBroker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/EventLoop.h"
#include "testing/Eventually.h"

using namespace GVXAPICOM;
using namespace GVXAPICOM::sim;

namespace {

// Records each event as a line of text, with the thread it ran on.
class RecordingSink final : public CGVXAPIEvents {
public:
    // One line per event, in the order the loop ran them; threads holds the running thread at the
    // same index.
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    // The order objects from every order event, in event order.
    std::vector<std::shared_ptr<GvxOrder>> orders;
    // closedPositions, the two batch lists and connectError are not emptied by Clear. A test that
    // reads them after an earlier request clears them itself.
    std::vector<std::shared_ptr<GvxPosition>> closedPositions;
    std::vector<std::shared_ptr<std::vector<GvxBar>>> barBatches;
    std::vector<std::shared_ptr<GvxTicks>> tickBatches;
    std::shared_ptr<GvxErrorInfo> connectError;

    // Keeps the error so a test can read its full message.
    void OnConnectFailed(std::shared_ptr<GvxErrorInfo> error) override {
        connectError = error;
        Note("ConnectFailed " + error->Message());
    }
    void OnLoginComplete() override { Note("LoginComplete"); }
    void OnLoginFailed(int reason) override { Note("LoginFailed " + std::to_string(reason)); }
    void OnDisconnected(int) override { Note("Disconnected"); }
    void OnOrderChanged(std::shared_ptr<GvxOrder> order) override { NoteOrder("OrderChanged", order); }
    void OnOrderRejected(std::shared_ptr<GvxOrder> order) override { NoteOrder("OrderRejected", order); }
    void OnOrderFilled(std::shared_ptr<GvxOrder> order) override { NoteOrder("OrderFilled", order); }
    void OnOrderStateChanged(std::shared_ptr<GvxOrder> order) override {
        NoteOrder("OrderStateChanged", order);
    }
    void OnPositionClosed(std::shared_ptr<GvxPosition> position) override {
        closedPositions.push_back(position);
        Note("PositionClosed " + position->Contract()->Name());
    }
    void OnAccountDataChanged(std::shared_ptr<GvxAccount> account) override {
        Note("AccountData " + account->Name());
    }
    void OnPriceChanged(std::shared_ptr<GvxContract> contract, std::shared_ptr<GvxPrice>) override {
        Note("Price " + contract->Name());
    }
    void OnDomUpdate(std::shared_ptr<GvxContract> contract) override { Note("Dom " + contract->Name()); }
    void OnUserStatusChanged(std::shared_ptr<GvxUserStatus> status) override {
        Note(std::string("UserStatus ") + (status->Connected() ? "1" : "0"));
    }
    void OnNewsMessage(const std::string& headline, const std::string&) override { Note("News " + headline); }
    void OnTicksReceived(std::shared_ptr<GvxSubscription>, std::shared_ptr<GvxTicks> ticks) override {
        tickBatches.push_back(ticks);
        Note("Ticks " + std::to_string(ticks->Prices().size()));
    }
    void OnBarsReceived(std::shared_ptr<GvxSubscription>,
                        std::shared_ptr<std::vector<GvxBar>> bars) override {
        barBatches.push_back(bars);
        Note("Bars " + std::to_string(bars->size()));
    }
    void OnHistogramUpdate(std::shared_ptr<GvxSubscription>, std::shared_ptr<GvxHistogram>) override {
        Note("Histogram");
    }
    void OnContractsReceived(std::shared_ptr<GvxBaseContract> base) override {
        Note("Contracts " + base->BaseSymbol());
    }

    // Empties only the event lines, their threads and the orders.
    void Clear() {
        events.clear();
        threads.clear();
        orders.clear();
    }

private:
    // Pushing to both vectors together keeps events and threads the same length.
    void Note(std::string text) {
        events.push_back(std::move(text));
        threads.push_back(std::this_thread::get_id());
    }
    // Order events read as the event name and the order number, such as OrderFilled #2.
    void NoteOrder(const std::string& name, const std::shared_ptr<GvxOrder>& order) {
        orders.push_back(order);
        Note(name + " #" + std::to_string(order->Number()));
    }
};

// Two users: trader logs in (reason 0), while locked has the right password but is refused with
// kLoginFailedLocked. Seed 7 fixes the generated prices, so two brokers of this config give the
// same history.
SimulatedGvxBrokerConfig TestConfig() {
    SimulatedGvxBrokerConfig config;
    config.users = {{"trader", "secret", 0}, {"locked", "pw", kLoginFailedLocked}};
    config.today = plat::OleDate(2009, 2, 10, 10, 0, 0);
    config.seed = 7;
    return config;
}

class SimulatedGvxBrokerTest : public ::testing::Test {
protected:
    // The sink is advised on the test's loop before events are enabled, so each test's events
    // reach it through that loop.
    void SetUp() override {
        broker = SimulatedGvxBroker::Create(TestConfig());
        sink.DispEventAdvise(broker, loop);
        broker->SetEventsEnabled(true);
    }
    void TearDown() override { sink.DispEventUnadvise(); }

    // Runs, on this thread, the events posted to the loop so far.
    void Pump() { loop.PumpPending(); }
    // Runs what is pending and forgets it.
    void Settle() {
        Pump();
        sink.Clear();
    }
    // Drops the log-in's events so a test's lists start with what it does afterwards. The ASSERT
    // here returns only from LogIn, not from the test.
    void LogIn() {
        broker->Connect("demo", 9200, "trader", "secret", true);
        ASSERT_TRUE(broker->IsLoggedIn());
        Settle();
    }

    plat::EventLoop loop;
    RecordingSink sink;
    std::shared_ptr<SimulatedGvxBroker> broker;
};

TEST_F(SimulatedGvxBrokerTest, LogInListsAccountsAndContracts) {
    EXPECT_TRUE(broker->IsDisconnected());
    // No accounts are listed before a log-in.
    EXPECT_EQ(broker->Accounts()->Count(), 0);

    // Connect logs in before it returns, as LogIn relies on, but LoginComplete is only posted to
    // the loop.
    broker->Connect("demo", 9200, "trader", "secret", true);
    EXPECT_TRUE(sink.events.empty()) << "events wait for the advising thread's loop";
    Pump();
    EXPECT_EQ(sink.events, std::vector<std::string>{"LoginComplete"});
    EXPECT_TRUE(broker->IsLoggedIn());
    EXPECT_FALSE(broker->IsDisconnected());

    auto accounts = broker->Accounts();
    ASSERT_EQ(accounts->Count(), 2);
    EXPECT_EQ(accounts->First()->Name(), "GVX10021");
    EXPECT_EQ(accounts->ItemAt(1)->Name(), "GVX10022");
    // Item counts from 0 like ItemAt, so 2 is past the two accounts and gives null.
    EXPECT_EQ(accounts->Item(2), nullptr);
    EXPECT_DOUBLE_EQ(accounts->First()->Balance()->Balance(), 50000.0);

    // February 10th 2009, three months each: ES trades the quarterly months,
    // crude oil every month (February expires on the 20th, still ahead).
    auto contracts = broker->Contracts();
    for (const char* name :
         {"ESH9", "ESM9", "ESU9", "CLG9", "CLH9", "CLJ9", "GCJ9", "ZCH9", "ZBH9", "6EH9"}) {
        EXPECT_NE(contracts->Item(name), nullptr) << name;
    }
    // A fourth month is not listed: ESZ9 comes after ESU9, and CLK9 after CLJ9.
    EXPECT_EQ(contracts->Item("ESZ9"), nullptr);
    EXPECT_EQ(contracts->Item("CLK9"), nullptr);
    auto es = contracts->Item("ESH9");
    EXPECT_EQ(es->BaseSymbol(), "ES");
    EXPECT_DOUBLE_EQ(es->TickSize(), 0.25);
    EXPECT_DOUBLE_EQ(es->ContractSize(), 50.0);
    EXPECT_EQ(es->Exchange(), "CME");
    EXPECT_EQ(es->Expiration().GetDay(), 20);  // the third Friday of March 2009
    EXPECT_NE(es->CurrentPrice(), nullptr);
    // Only the ordering is checked; the default ES table has 12,650 and 11,500.
    EXPECT_GT(es->BaseContract()->InitialMargin(), es->BaseContract()->MaintenanceMargin());
}

TEST_F(SimulatedGvxBrokerTest, WrongPasswordAndRefusedUsersGiveTheReason) {
    // The three attempts queue three events in order. A wrong password and an unknown user both
    // give reason 1; the locked user gets the reason configured for it.
    broker->Connect("demo", 9200, "trader", "wrong", true);
    broker->Connect("demo", 9200, "nobody", "secret", true);
    broker->Connect("demo", 9200, "locked", "pw", true);
    Pump();
    EXPECT_EQ(sink.events, (std::vector<std::string>{"LoginFailed 1", "LoginFailed 1", "LoginFailed 7"}));
    EXPECT_FALSE(broker->IsLoggedIn());
    EXPECT_TRUE(broker->IsDisconnected());
}

// A draft of the first account on a contract.
std::shared_ptr<GvxOrderDraft> Draft(GvxApi& api, const std::string& contract, int side, int quantity,
                                     int type, double price = 0.0) {
    // Builds the draft without sending it, so a test can change it or pass it to a linked send.
    auto draft = api.CreateOrderDraft();
    draft->SetAccount(api.Accounts()->First());
    draft->SetContract(api.Contracts()->Item(contract));
    draft->SetSide(side);
    draft->SetQuantity(quantity);
    draft->SetType(type);
    // A non-market draft always gets SetPrice, even with the default 0.0. The tests expect a limit
    // draft left at 0 to report kMissingPrice.
    if (type != kTypeMarket) {
        draft->SetPrice(price);
    }
    return draft;
}

TEST_F(SimulatedGvxBrokerTest, ConnectionFailureAndDropAreEvents) {
    // Only the next Connect fails, with this message passed to OnConnectFailed; the LogIn below
    // succeeds.
    broker->FailNextConnect("No connection could be made because the target machine actively refused it");
    broker->Connect("demo", 9200, "trader", "secret", true);
    Pump();
    ASSERT_EQ(sink.events.size(), 1u);
    ASSERT_NE(sink.connectError, nullptr);
    EXPECT_NE(sink.connectError->Message().find("actively refused"), std::string::npos);
    EXPECT_TRUE(broker->IsDisconnected());

    LogIn();
    // A dropped connection raises Disconnected, then a user status of not connected.
    broker->DropConnection();
    Pump();
    EXPECT_EQ(sink.events, (std::vector<std::string>{"Disconnected", "UserStatus 0"}));
    EXPECT_FALSE(broker->IsLoggedIn());
}

TEST(SimulatedGvxBrokerContracts, SymbolsAndMonthsAcrossTheYearEnd) {
    // Only the year's last digit is used: 2010 gives 0 and 2019 gives 9.
    EXPECT_EQ(ContractSymbol("ES", 2009, 3), "ESH9");
    EXPECT_EQ(ContractSymbol("6E", 2010, 12), "6EZ0");
    EXPECT_EQ(ContractSymbol("CL", 2019, 1), "CLF9");
    EXPECT_EQ(MonthLetter(0), ' ');

    SimulatedGvxBrokerConfig config = TestConfig();
    // After December 2009's expiry, ES lists the next three quarterly months, all in 2010.
    config.today = plat::OleDate(2009, 12, 21, 9, 0, 0);  // after December's expiry on the 18th
    auto broker = SimulatedGvxBroker::Create(config);
    broker->Connect("demo", 9200, "trader", "secret", true);
    auto es = broker->BaseContracts()->ItemBySymbol("ES");
    ASSERT_NE(es, nullptr);
    std::vector<std::string> names;
    for (const auto& contract : es->Contracts()) {
        names.push_back(contract->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ESH0", "ESM0", "ESU0"}));
    EXPECT_EQ(broker->BaseContracts()->Count(), 8);
    // ZB prices read in thirty-seconds: 0.65625 × 32 = 21, so 118.65625 is 118'21.
    EXPECT_EQ(broker->Contracts()->Item("ZBH0")->PriceToText(118.65625), "118'21");
}

TEST_F(SimulatedGvxBrokerTest, LoadingContractsAnswersWithTheirEvent) {
    LogIn();
    auto base = broker->BaseContracts()->ItemBySymbol("GC");
    // LoadContracts answers true and posts the base's Contracts event; after Logout it answers
    // false.
    EXPECT_TRUE(broker->LoadContracts(base));
    Pump();
    EXPECT_EQ(sink.events, std::vector<std::string>{"Contracts GC"});
    broker->Logout();
    EXPECT_FALSE(broker->LoadContracts(base)) << "refused once logged out";
}

// Each kind of order against a market of bid 100.00 / ask 100.25 (CL moves
// 0.01, so the spread is set through the price): what it fills at now, or
// after the market moves to `later`, or why it is rejected.
TEST_F(SimulatedGvxBrokerTest, OrdersOfEachKindFillAtTheirPriceOrAreRejected) {
    // One row per order. Each row starts from a last price of 4500.00, sends 1 contract, moves the
    // last price to later if it is set, and checks the state and the fill price.
    struct Case {
        const char* name;
        int side;
        int type;
        double price;
        double limit;  // of stop-limit and touched-limit orders
        double later;  // the market's last price moved to, 0 for no move
        int state;
        double fillPrice;
    };
    // ES: bid = last, ask = last + 0.25.
    const Case cases[] = {
        {"market buy fills at the ask", kSideBuy, kTypeMarket, 0, 0, 0, kStateCompleted, 4500.25},
        {"market sell fills at the bid", kSideSell, kTypeMarket, 0, 0, 0, kStateCompleted, 4500.00},
        {"limit buy below the ask works", kSideBuy, kTypeLimit, 4499.00, 0, 0, kStateWorking, 0},
        {"limit buy fills when the ask comes down", kSideBuy, kTypeLimit, 4499.00, 0, 4498.75,
         kStateCompleted, 4499.00},
        {"marketable limit buy fills at the ask", kSideBuy, kTypeLimit, 4502.00, 0, 0, kStateCompleted,
         4500.25},
        {"limit sell fills when the bid reaches it", kSideSell, kTypeLimit, 4501.00, 0, 4501.00,
         kStateCompleted, 4501.00},
        {"buy stop above the market works", kSideBuy, kTypeStop, 4502.00, 0, 0, kStateWorking, 0},
        {"buy stop fills at the ask once touched", kSideBuy, kTypeStop, 4502.00, 0, 4502.00, kStateCompleted,
         4502.25},
        {"sell stop fills at the bid once touched", kSideSell, kTypeStop, 4498.00, 0, 4497.50,
         kStateCompleted, 4497.50},
        {"buy stop below the market is rejected", kSideBuy, kTypeStop, 4499.00, 0, 0, kStateRejected, 0},
        {"stop-limit waits for its limit after the trigger", kSideBuy, kTypeStopLimit, 4502.00, 4501.00,
         4502.00, kStateWorking, 0},
        {"stop-limit fills within its limit", kSideBuy, kTypeStopLimit, 4502.00, 4503.00, 4502.00,
         kStateCompleted, 4502.25},
        {"touched buy fills when the ask comes down", kSideBuy, kTypeMarketIfTouched, 4499.00, 0, 4498.50,
         kStateCompleted, 4498.75},
        {"price off the minimum move is rejected", kSideBuy, kTypeLimit, 4499.10, 0, 0, kStateRejected, 0},
    };
    LogIn();
    // Examples: the touched buy at 4499.00 sees an ask of 4498.75 after the move and fills there.
    // The stop-limit triggered at 4502.00 sees an ask of 4502.25, above its 4501.00 limit, so it
    // keeps working. 4499.10 is not a multiple of 0.25, so it is rejected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same price, so none depends on where the previous case left
        // the market.
        ASSERT_TRUE(broker->SetPrice("ESH9", 4500.00));
        auto draft = Draft(*broker, "ESH9", c.side, 1, c.type, c.price);
        // Set on every draft; cases other than stop-limit and touched-limit pass 0.
        draft->SetLimitPrice(c.limit);
        auto order = broker->SendOrder(draft);
        ASSERT_NE(order, nullptr);
        if (c.later != 0) {
            broker->SetPrice("ESH9", c.later);
        }
        EXPECT_EQ(order->State(), c.state);
        if (c.state == kStateCompleted) {
            auto executions = order->Executions();
            ASSERT_EQ(executions.size(), 1u);
            EXPECT_DOUBLE_EQ(executions[0]->Price(), c.fillPrice);
            EXPECT_EQ(executions[0]->Order()->Number(), order->Number());
        } else if (c.state == kStateRejected) {
            EXPECT_FALSE(order->CommentReason().empty());
        } else {
            // A working order is cancelled so the next case's price moves cannot fill it.
            broker->CancelOrder(order);
            EXPECT_EQ(order->State(), kStateCancelled);
        }
    }
}

TEST_F(SimulatedGvxBrokerTest, IncompleteDraftsAreNotTakenAndScriptedRejectionsCarryTheirReason) {
    LogIn();
    auto noPrice = Draft(*broker, "ESH9", kSideBuy, 1, kTypeLimit);
    EXPECT_EQ(noPrice->MissingParts(), kMissingPrice);
    // A draft with missing parts yields no order at all, not a rejected one.
    EXPECT_EQ(broker->SendOrder(noPrice), nullptr);

    auto zeroLimit = Draft(*broker, "ESH9", kSideBuy, 1, kTypeLimit, 0.0);
    EXPECT_EQ(broker->SendOrder(zeroLimit), nullptr) << "no order at limit 0";
    auto negative = Draft(*broker, "ESH9", kSideBuy, 1, kTypeLimit, -1.0);
    EXPECT_EQ(broker->SendOrder(negative), nullptr) << "no order at price -1";

    // Price is not among a blank draft's missing parts, since its type is still unset.
    auto blank = broker->CreateOrderDraft();
    EXPECT_EQ(blank->GetType(), kTypeUnset);
    EXPECT_EQ(blank->MissingParts(),
              kMissingAccount | kMissingContract | kMissingSide | kMissingQuantity | kMissingType);

    // The next order is created but rejected with this reason; it raises OrderRejected and opens
    // no position.
    broker->RejectNextOrder("Insufficient funds");
    auto order = broker->SendOrder(Draft(*broker, "ESH9", kSideBuy, 1, kTypeMarket));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->State(), kStateRejected);
    EXPECT_EQ(order->CommentReason(), "Insufficient funds");
    Pump();
    EXPECT_EQ(sink.events, std::vector<std::string>{"OrderRejected #1"});
    EXPECT_TRUE(broker->Accounts()->First()->Positions().empty());
}

TEST_F(SimulatedGvxBrokerTest, OcoFillOfOneLegCancelsTheOther) {
    LogIn();
    broker->SetPrice("ESH9", 4500.00);
    // Both legs sell: the stop below 4500 and the limit above it, so both work until the market
    // moves.
    auto stop = Draft(*broker, "ESH9", kSideSell, 1, kTypeStop, 4495.00);
    auto limit = Draft(*broker, "ESH9", kSideSell, 1, kTypeLimit, 4510.00);
    // The comment text reaches each order unchanged.
    stop->SetComments("T1;T1;");
    limit->SetComments("T2;T1;");
    auto first = broker->SendOCOOrder(stop, limit);
    ASSERT_NE(first, nullptr);
    // The second leg takes the number after the first.
    auto second = broker->Orders()->ItemById(first->Number() + 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Comments(), "T1;T1;");
    EXPECT_EQ(second->Comments(), "T2;T1;");
    EXPECT_EQ(first->State(), kStateWorking);
    EXPECT_EQ(second->State(), kStateWorking);

    // Clears the placement events, so the list below holds only the fill's events.
    Settle();
    // A bid of 4510 reaches the sell limit, so #2 fills. #1 is cancelled, which raises a state
    // change rather than a fill.
    broker->SetPrice("ESH9", 4510.00);
    EXPECT_EQ(second->State(), kStateCompleted);
    EXPECT_EQ(first->State(), kStateCancelled);
    Pump();
    EXPECT_EQ(sink.events,
              (std::vector<std::string>{"OrderFilled #2", "AccountData GVX10021", "OrderStateChanged #1"}));
}

TEST_F(SimulatedGvxBrokerTest, BracketExitsArePlacedOnlyAfterTheEntryFills) {
    LogIn();
    broker->SetPrice("ESH9", 4500.00);
    auto entry = Draft(*broker, "ESH9", kSideBuy, 2, kTypeLimit, 4499.00);
    auto stop = Draft(*broker, "ESH9", kSideSell, 2, kTypeStop, 4490.00);
    auto limit = Draft(*broker, "ESH9", kSideSell, 2, kTypeLimit, 4510.00);
    // Only the entry is placed; the stop and limit become orders once it fills.
    auto order = broker->SendBracketOrder(entry, stop, limit);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(broker->Orders()->Count(), 1) << "the exits wait for the fill";

    // The ask is now 4499.00, the entry's limit, so it fills. The exits are placed as #2 and #3,
    // and the limit notes its parent and its OCO partner.
    broker->SetPrice("ESH9", 4498.75);
    ASSERT_EQ(order->State(), kStateCompleted);
    ASSERT_EQ(broker->Orders()->Count(), 3);
    auto stopOrder = broker->Orders()->ItemById(2);
    auto limitOrder = broker->Orders()->ItemById(3);
    EXPECT_EQ(stopOrder->Type(), kTypeStop);
    EXPECT_EQ(limitOrder->Type(), kTypeLimit);
    EXPECT_EQ(stopOrder->State(), kStateWorking);
    EXPECT_EQ(limitOrder->CommentEntries(), (std::vector<std::string>{"Placed by #1 ", "OCO with #2 "}));

    // A bid of 4489.75 is below the 4490 stop, so the stop sells the 2 and the limit is cancelled.
    broker->SetPrice("ESH9", 4489.75);
    EXPECT_EQ(stopOrder->State(), kStateCompleted);
    EXPECT_EQ(limitOrder->State(), kStateCancelled);
    auto account = broker->Accounts()->First();
    EXPECT_TRUE(account->Positions().empty());
    // Bought 2 at 4499.00, sold 2 at 4489.75: 9.25 points x 50 x 2 lost.
    EXPECT_DOUBLE_EQ(account->Balance()->RealizedProfit(), -925.0);
}

TEST_F(SimulatedGvxBrokerTest, OsoSendsTheSecondOrderOnTheFill) {
    LogIn();
    broker->SetPrice("CLH9", 75.00);
    // The sell at 76.00 is held back until the buy at 74.50 fills.
    auto first = broker->SendOSOOrder(Draft(*broker, "CLH9", kSideBuy, 1, kTypeLimit, 74.50),
                                      Draft(*broker, "CLH9", kSideSell, 1, kTypeLimit, 76.00));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(broker->Orders()->Count(), 1);
    // At 74.40 the ask is 74.41, one CL tick above and within the limit, so the buy fills there
    // and the sell is placed.
    broker->SetPrice("CLH9", 74.40);
    ASSERT_EQ(broker->Orders()->Count(), 2);
    // Item counts from 0, so 1 is the second order.
    auto second = broker->Orders()->Item(1);
    EXPECT_EQ(second->Side(), kSideSell);
    EXPECT_EQ(second->CommentEntries(), std::vector<std::string>{"Placed by #1 "});
    EXPECT_DOUBLE_EQ(first->Executions()[0]->Price(), 74.41);
    EXPECT_EQ(first->Description(), "#1 Buy 1 CLH9 Limit @ 74.50");
}

TEST_F(SimulatedGvxBrokerTest, ModificationMovesAWorkingOrderAndRefusesADoneOne) {
    LogIn();
    broker->SetPrice("ESH9", 4500.00);
    auto order = broker->SendOrder(Draft(*broker, "ESH9", kSideBuy, 1, kTypeLimit, 4495.00));
    Settle();
    // A modify draft starts from the order's own values, so nothing is missing before any change.
    auto change = broker->CreateModifyDraft(order);
    EXPECT_EQ(change->ModifiedOrder()->Number(), order->Number());
    EXPECT_EQ(change->MissingParts(), 0);
    change->SetQuantity(3);
    change->SetPrice(4497.00);
    auto changed = broker->ModifyOrder(change);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(order->Quantity(), 3);
    EXPECT_DOUBLE_EQ(order->Price(), 4497.00);
    EXPECT_EQ(order->HistoryEntries().size(), 2u);

    auto marketable = broker->CreateModifyDraft(order);
    // 4501.00 is above the 4500.25 ask, so the changed limit fills at once at the ask.
    marketable->SetPrice(4501.00);
    broker->ModifyOrder(marketable);
    EXPECT_EQ(order->State(), kStateCompleted);
    EXPECT_DOUBLE_EQ(order->Executions()[0]->Price(), 4500.25);
    Pump();
    // Each modification raises OrderChanged; the fill adds OrderFilled and the account's data.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"OrderChanged #1", "OrderChanged #1", "OrderFilled #1",
                                                     "AccountData GVX10021"}));

    auto late = broker->CreateModifyDraft(order);
    late->SetPrice(4490.00);
    // A completed order cannot be modified: no order comes back.
    EXPECT_EQ(broker->ModifyOrder(late), nullptr);
}

TEST_F(SimulatedGvxBrokerTest, PositionsAverageReverseAndCloseIntoTheHistory) {
    LogIn();
    auto account = broker->Accounts()->First();
    broker->SetPrice("ESH9", 4500.00);
    broker->SendOrder(Draft(*broker, "ESH9", kSideBuy, 1, kTypeMarket));  // 4500.25
    broker->SetPrice("ESH9", 4502.00);
    broker->SendOrder(Draft(*broker, "ESH9", kSideBuy, 1, kTypeMarket));  // 4502.25

    // Two buys of 1 average to (4500.25 + 4502.25) / 2 = 4501.25. Fees are 2.5 a contract, so 5.0.
    // Open profit at a bid of 4502.00 is 0.75 × 2 × 50 = 75.
    auto positions = account->Positions();
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0]->Net().Volume(), 2);
    EXPECT_DOUBLE_EQ(positions[0]->Net().Price(), 4501.25);
    EXPECT_DOUBLE_EQ(positions[0]->Fees(), 5.0);
    EXPECT_DOUBLE_EQ(positions[0]->Profit(), (4502.00 - 4501.25) * 2 * 50);
    EXPECT_EQ(positions[0]->Fills().size(), 2u);
    EXPECT_EQ(broker->Accounts()->ItemAt(1)->Positions().size(), 0u) << "the other account is untouched";

    // Selling 3 closes the 2 and opens a short 1.
    broker->SetPrice("ESH9", 4510.00);
    Settle();
    broker->SendOrder(Draft(*broker, "ESH9", kSideSell, 3, kTypeMarket));  // 4510.00
    // The new short opens at the sale's price, 4510.00.
    positions = account->Positions();
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0]->Net().Volume(), -1);
    EXPECT_DOUBLE_EQ(positions[0]->Net().Price(), 4510.00);

    auto history = account->PositionHistory();
    ASSERT_EQ(history.size(), 1u);
    ASSERT_EQ(history[0].size(), 1u);
    // The closed position keeps both buys and the part of the sale that closed them: -2 of the 3
    // at 4510.00, with order #3's execution and no summary.
    auto closed = history[0][0];
    EXPECT_EQ(closed->Net().Volume(), 0);
    auto fills = closed->Fills();
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0]->SignedQuantity(), 1);
    EXPECT_EQ(fills[2]->SignedQuantity(), -2);
    EXPECT_DOUBLE_EQ(fills[2]->Price(), 4510.00);
    ASSERT_NE(fills[2]->Execution(), nullptr);
    EXPECT_EQ(fills[2]->Execution()->Order()->Number(), 3);
    EXPECT_EQ(fills[2]->Summary(), nullptr);
    // The closed position's 4 contracts at 2.5 each.
    EXPECT_DOUBLE_EQ(closed->TotalFees(), 10.0);

    auto balance = account->Balance();
    // 8.75 points × 2 × 50 = 875 realized. The balance is charged fees for all 5 contracts traded,
    // 12.5, and the remaining short 1 holds ES's initial margin of 12,650.
    const double realized = (4510.00 - 4501.25) * 2 * 50;
    EXPECT_DOUBLE_EQ(balance->RealizedProfit(), realized);
    EXPECT_DOUBLE_EQ(balance->Balance(), 50000.0 + realized - 5 * 2.5);
    EXPECT_DOUBLE_EQ(balance->InitialMargin(), 12650.0);
    // The sale raises its state change and its fill, then the closed position, then the account's
    // data.
    Pump();
    EXPECT_EQ(sink.events, (std::vector<std::string>{"OrderStateChanged #3", "OrderFilled #3",
                                                     "PositionClosed ESH9", "AccountData GVX10021"}));
}

TEST_F(SimulatedGvxBrokerTest, QuoteDepthAndHistogramSubscriptionsFollowThePrice) {
    LogIn();
    auto contract = broker->Contracts()->Item("NQH9");
    // Quotes, depth and histogram are three separate subscriptions on one contract.
    auto quotes = broker->SubscribeQuotes(contract);
    broker->SubscribeDepth(contract);
    auto histogram = broker->SubscribeHistogram(contract);
    EXPECT_EQ(broker->Subscriptions()->Count(), 3);
    EXPECT_EQ(quotes->Kind(), kSubscriptionQuotes);
    EXPECT_EQ(histogram->Kind(), kSubscriptionHistogram);
    broker->SetPrice("NQH9", 15000.00);
    Pump();
    EXPECT_EQ(sink.events,
              (std::vector<std::string>{"Price NQH9", "Dom NQH9", "Price NQH9", "Dom NQH9", "Histogram"}));
    // Five levels a side: the best bid is the last price and the best ask one ES tick above, both
    // held as floats.
    GvxDepth depth = contract->Depth();
    ASSERT_EQ(depth.bidPrices.size(), 5u);
    EXPECT_FLOAT_EQ(depth.bidPrices[0], 15000.00f);
    EXPECT_FLOAT_EQ(depth.askPrices[0], 15000.25f);
    EXPECT_EQ(contract->CurrentPrice()->LastPrice(), 15000.00);

    // Once all three are withdrawn, a price move raises nothing.
    broker->UnsubscribeQuotes(contract);
    broker->CancelDepth(contract);
    broker->CancelSubscription(histogram);
    EXPECT_EQ(broker->Subscriptions()->Count(), 0);
    EXPECT_FALSE(histogram->Active());
    sink.Clear();
    broker->SetPrice("NQH9", 15001.00);
    Pump();
    EXPECT_TRUE(sink.events.empty());
}

TEST_F(SimulatedGvxBrokerTest, HistoryComesInBatchesAndIsTheSameForTheSameSeed) {
    LogIn();
    auto contract = broker->Contracts()->Item("ESH9");
    // Two weeks of 1-minute bars in the sessions (17:00 to 16:00, none at the
    // weekend): ten weekdays of 960 and ten evenings of 420, 13,800 bars in
    // batches of 1440, the last short.
    const plat::OleDate end(2009, 2, 10, 0, 0, 0);
    // One-minute bars from 27 January up to midnight at the start of 10 February.
    broker->SubscribeBars(contract, plat::OleDate(2009, 1, 27), end, plat::OleDateSpan(0, 0, 1, 0));
    Pump();
    ASSERT_EQ(sink.barBatches.size(), 10u);
    EXPECT_EQ(sink.barBatches[0]->size(), 1440u);
    // The last batch holds 13,800 - 9 × 1,440 = 840 bars.
    EXPECT_EQ(sink.barBatches.back()->size(), 13800u - 9u * 1440u);
    const GvxBar first = sink.barBatches[0]->front();
    EXPECT_EQ(first.Time().GetDay(), 27);
    EXPECT_GE(first.High(), std::max(first.Open(), first.Close()));
    EXPECT_LE(first.Low(), std::min(first.Open(), first.Close()));
    EXPECT_EQ(broker->Subscriptions()->Item(0)->BarMinutes(), 1);

    // The same bar from a later request and from another broker of the seed.
    auto other = SimulatedGvxBroker::Create(TestConfig());
    RecordingSink otherSink;
    otherSink.DispEventAdvise(other, loop);
    other->SetEventsEnabled(true);
    other->Connect("demo", 9200, "trader", "secret", true);
    other->SubscribeBars(other->Contracts()->Item("ESH9"), plat::OleDate(2009, 1, 27),
                         plat::OleDate(2009, 1, 28), plat::OleDateSpan(0, 0, 1, 0));
    Pump();
    ASSERT_EQ(otherSink.barBatches.size(), 1u) << "a whole day's 1380 minutes: one short batch";
    const GvxBar again = otherSink.barBatches[0]->front();
    // Same seed, same bar: its close and volume match the first broker's.
    EXPECT_EQ(again.Close(), first.Close());
    EXPECT_EQ(again.Volume(), first.Volume());

    // Daily bars skip the weekend; ticks end with an empty batch.
    sink.barBatches.clear();
    broker->SubscribeDailyBars(contract, plat::OleDate(2009, 2, 2), plat::OleDate(2009, 2, 9));
    broker->SubscribeTicks(contract, plat::OleDate(2009, 2, 9, 10, 0, 0),
                           plat::OleDate(2009, 2, 9, 10, 10, 0));
    Pump();
    ASSERT_EQ(sink.barBatches.size(), 1u);
    EXPECT_EQ(sink.barBatches[0]->size(), 6u);  // Monday to Friday and the Monday of the end date
    ASSERT_EQ(sink.tickBatches.size(), 2u);
    EXPECT_EQ(sink.tickBatches[0]->Prices().size(), 40u);  // four trades in each of ten minutes
    EXPECT_EQ(sink.tickBatches[0]->Dates().size(), sink.tickBatches[0]->Volumes().size());
    // An empty tick batch ends the request.
    EXPECT_TRUE(sink.tickBatches[1]->Prices().empty());
}

TEST_F(SimulatedGvxBrokerTest, StreamSendsTheBarOfTheCurrentMinute) {
    LogIn();
    auto contract = broker->Contracts()->Item("YMH9");
    // The stream starts 42 seconds into the minute.
    broker->SubscribeBarStream(contract, plat::OleDate(2009, 2, 10, 10, 0, 42),
                               plat::OleDateSpan(0, 0, 1, 0));
    broker->SetPrice("YMH9", 35010);
    broker->SetPrice("YMH9", 35020);
    broker->SetPrice("YMH9", 35005);
    Pump();
    // One batch per price change, each holding the current minute's bar so far: open from the
    // first price, high and low over all three, close from the last.
    ASSERT_EQ(sink.barBatches.size(), 3u);
    const GvxBar bar = sink.barBatches.back()->front();
    EXPECT_EQ(bar.Open(), 35010);
    EXPECT_EQ(bar.High(), 35020);
    EXPECT_EQ(bar.Low(), 35005);
    EXPECT_EQ(bar.Close(), 35005);
    // The bar is stamped at the start of its minute, while the subscription keeps its start as
    // requested.
    EXPECT_EQ(bar.Time().GetSecond(), 0);
    EXPECT_EQ(broker->Subscriptions()->Item(0)->Start().GetSecond(), 42);
}

TEST_F(SimulatedGvxBrokerTest, ScriptedErrorsThrowComErrorForTheirCount) {
    LogIn();
    const char* calls[] = {"SendOrder",   "Accounts",        "Contracts",      "Orders",      "Subscriptions",
                           "CancelOrder", "SubscribeQuotes", "Contracts.Item", "Account.Name"};
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        // FailCall makes the named call throw ComError with this description, once. For a dotted
        // name only the call on the returned object fails, so Contracts() still succeeds before
        // Item throws.
        broker->FailCall(call, "Server busy");
        try {
            const std::string name = call;
            if (name == "SendOrder") {
                broker->SendOrder(broker->CreateOrderDraft());
            } else if (name == "Accounts") {
                broker->Accounts();
            } else if (name == "Contracts") {
                broker->Contracts();
            } else if (name == "Orders") {
                broker->Orders();
            } else if (name == "Subscriptions") {
                broker->Subscriptions();
            } else if (name == "CancelOrder") {
                broker->CancelOrder(nullptr);
            } else if (name == "SubscribeQuotes") {
                broker->SubscribeQuotes(nullptr);
            } else if (name == "Contracts.Item") {
                broker->Contracts()->Item("ESH9");
            } else {
                broker->Accounts()->First()->Name();
            }
            ADD_FAILURE() << "no error";
        } catch (const plat::ComError& error) {
            EXPECT_EQ(error.Description(), "Server busy");
            EXPECT_FALSE(error.Interface().empty());
        }
    }
    // Once only: the next call goes through.
    broker->FailCall("Accounts", "Server busy");
    EXPECT_THROW(broker->Accounts(), plat::ComError);
    EXPECT_NO_THROW(broker->Accounts());
    // Calls that need a log-in fail without one.
    broker->Logout();
    // Logged out, SendOrder throws. Logged in, an incomplete draft gives nullptr instead.
    EXPECT_THROW(broker->SendOrder(broker->CreateOrderDraft()), plat::ComError);
}

TEST_F(SimulatedGvxBrokerTest, EventsWaitUntilEnabledAndStopWhenWithdrawn) {
    auto quiet = SimulatedGvxBroker::Create(TestConfig());
    RecordingSink quietSink;
    quietSink.DispEventAdvise(quiet, loop);
    // Events are not enabled on this broker: the log-in still completes, but nothing reaches its
    // sink.
    EXPECT_FALSE(quiet->GetEventsEnabled());
    quiet->Connect("demo", 9200, "trader", "secret", true);
    Pump();
    EXPECT_TRUE(quietSink.events.empty());
    EXPECT_TRUE(quiet->IsLoggedIn());

    // Posted but not yet run: withdrawing the sink drops them.
    LogIn();
    // The news is posted but not yet run when the sink is withdrawn, so the pump delivers nothing.
    broker->SendNews("Fed", "Rates unchanged");
    sink.DispEventUnadvise();
    EXPECT_FALSE(sink.IsAdvised());
    Pump();
    EXPECT_TRUE(sink.events.empty());

    // A sink destroyed with events pending is withdrawn by its destructor.
    {
        // The pump after this block runs with the sink destroyed; it can only pass because the
        // news posted for it was dropped.
        RecordingSink shortLived;
        shortLived.DispEventAdvise(broker, loop);
        broker->SendNews("Fed", "Rates unchanged");
    }
    Pump();
}

TEST(SimulatedGvxBrokerThreads, EventsRunOnTheAdvisingThreadInOrder) {
    SimulatedGvxBrokerConfig config = TestConfig();
    // A short step interval, so the stepping thread moves prices and fills the order within the
    // wait.
    config.stepInterval = std::chrono::milliseconds(2);
    auto broker = SimulatedGvxBroker::Create(config);
    plat::LoopThread gui;
    RecordingSink sink;
    std::promise<void> advised;
    // Advising on the GUI thread makes its loop the one events run on. The test waits for this
    // before enabling events.
    gui.Loop().Post([&] {
        sink.DispEventAdvise(broker, gui.Loop());
        advised.set_value();
    });
    advised.get_future().wait();
    broker->SetEventsEnabled(true);
    broker->Connect("demo", 9200, "trader", "secret", true);
    auto contract = broker->Contracts()->Item("ESH9");
    broker->SubscribeQuotes(contract);
    auto draft = Draft(*broker, "ESH9", kSideBuy, 1, kTypeMarket);
    auto order = broker->SendOrder(draft);
    ASSERT_NE(order, nullptr);
    // The stepping thread fills the order and moves prices meanwhile; the
    // sink is the GUI thread's.
    const auto seen = [&] {
        std::promise<bool> answer;
        gui.Loop().Post([&] {
            const auto& got = sink.events;
            answer.set_value(std::count(got.begin(), got.end(), "Price ESH9") > 1 &&
                             std::count(got.begin(), got.end(), "OrderFilled #1") > 0);
        });
        return answer.get_future().get();
    };
    EXPECT_TRUE(testing_support::Eventually(seen))
        << "the stepping thread moved the price and filled the order";

    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    std::promise<void> copied;
    // Withdrawn and copied on the GUI thread, so no event can be added during the copy.
    gui.Loop().Post([&] {
        sink.DispEventUnadvise();
        events = sink.events;
        threads = sink.threads;
        copied.set_value();
    });
    copied.get_future().wait();
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0], "LoginComplete");
    // The quote subscription's first price event follows the log-in directly.
    EXPECT_EQ(events[1], "Price ESH9");
    // The order's own events in the order the broker raised them.
    auto placed = std::find(events.begin(), events.end(), "OrderStateChanged #1");
    auto filled = std::find(events.begin(), events.end(), "OrderFilled #1");
    ASSERT_NE(placed, events.end());
    ASSERT_NE(filled, events.end());
    EXPECT_LT(placed, filled);
    // Every event, whichever thread raised it, ran on the GUI thread.
    for (const auto& id : threads) {
        EXPECT_EQ(id, gui.Id());
    }
}

TEST(SimulatedGvxBrokerCarried, APositionFromAnEarlierSessionHasASummaryAndNoExecution) {
    SimulatedGvxBrokerConfig config = TestConfig();
    // Each carried position is account, contract, signed quantity and price. NOPE is not a listed
    // contract, so it is skipped.
    config.carriedPositions = {{"GVX10022", "CLH9", -3, 74.00}, {"GVX10022", "NOPE", 1, 1.0}};
    auto broker = SimulatedGvxBroker::Create(config);
    broker->Connect("demo", 9200, "trader", "secret", true);
    // Item(1) is the second account, GVX10022.
    auto account = broker->Accounts()->Item(1);
    auto positions = account->Positions();
    ASSERT_EQ(positions.size(), 1u) << "an unknown contract carries nothing";
    EXPECT_EQ(positions[0]->Prior().Volume(), -3);
    EXPECT_EQ(positions[0]->Net().Volume(), -3);
    auto fills = positions[0]->Fills();
    ASSERT_EQ(fills.size(), 1u);
    // The carried fill has a summary holding its price, but no execution.
    EXPECT_EQ(fills[0]->Execution(), nullptr);
    ASSERT_NE(fills[0]->Summary(), nullptr);
    EXPECT_DOUBLE_EQ(fills[0]->Summary()->Price(), 74.00);

    // Buying the 3 back closes it: the history has the carried fill and the
    // closing one, and the profit counts from the carried price.
    broker->SetPrice("CLH9", 72.99);
    auto draft = broker->CreateOrderDraft();
    draft->SetAccount(account);
    draft->SetContract(broker->Contracts()->Item("CLH9"));
    draft->SetSide(kSideBuy);
    draft->SetQuantity(3);
    draft->SetType(kTypeMarket);
    ASSERT_NE(broker->SendOrder(draft), nullptr);
    EXPECT_TRUE(account->Positions().empty());
    auto history = account->PositionHistory();
    ASSERT_EQ(history.size(), 1u);
    auto closedFills = history[0][0]->Fills();
    ASSERT_EQ(closedFills.size(), 2u);
    EXPECT_NE(closedFills[0]->Summary(), nullptr);
    EXPECT_NE(closedFills[1]->Execution(), nullptr);
    // Compared within 1e-6, since prices in hundredths are not exact in binary floating point.
    EXPECT_NEAR(account->Balance()->RealizedProfit(), (74.00 - 73.00) * 3 * 1000, 1e-6);
}

TEST_F(SimulatedGvxBrokerTest, TheLivePriceGoesOnFromTheLastHistoryBar) {
    LogIn();
    for (const char* name : {"ESH9", "CLJ9", "ZBH9"}) {
        SCOPED_TRACE(name);
        sink.barBatches.clear();
        // Requested up to 12:00, but the broker's clock is at 10:00, so 9:00 to 10:00 gives 60
        // one-minute bars.
        broker->SubscribeBars(broker->Contracts()->Item(name), plat::OleDate(2009, 2, 10, 9, 0, 0),
                              plat::OleDate(2009, 2, 10, 12, 0, 0), plat::OleDateSpan(0, 0, 1, 0));
        Pump();
        ASSERT_FALSE(sink.barBatches.empty());
        ASSERT_EQ(sink.barBatches[0]->size(), 60u) << "history stops at the broker's clock";
        // The last bar's close equals the live last price, so live prices carry on from the
        // history.
        EXPECT_DOUBLE_EQ(sink.barBatches[0]->back().Close(), broker->LastPrice(name));
    }
}

TEST_F(SimulatedGvxBrokerTest, AFarRequestGetsTheLatestBarsOnly) {
    LogIn();
    // A request reaching back to 2000 is cut to the latest bars: more than 50,000 and at most
    // 100,000, starting in 2008.
    broker->SubscribeBars(broker->Contracts()->Item("ESH9"), plat::OleDate(2000, 1, 3),
                          plat::OleDate(2009, 2, 10, 10, 0, 0), plat::OleDateSpan(0, 0, 1, 0));
    Pump();
    std::size_t total = 0;
    for (const auto& batch : sink.barBatches) {
        total += batch->size();
    }
    EXPECT_GT(total, 50000u);
    EXPECT_LE(total, 100000u);
    EXPECT_EQ(sink.barBatches.front()->front().Time().GetYear(), 2008);
    // The final batch may be an empty end marker; if so, the last bar is in the batch before it.
    EXPECT_DOUBLE_EQ(sink.barBatches.back()->empty() ? (*(sink.barBatches.end() - 2))->back().Close()
                                                     : sink.barBatches.back()->back().Close(),
                     broker->LastPrice("ESH9"));
}

}  // namespace
