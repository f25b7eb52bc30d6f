#include "trading/backends/gvx/api/SimulatedGvxBroker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/EventLoop.h"

using namespace GVXAPICOM;
using namespace GVXAPICOM::sim;

namespace {

// Records each event as a line of text, with the thread it ran on.
class RecordingSink final : public CGVXAPIEvents {
public:
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    std::vector<std::shared_ptr<GvxOrder>> orders;
    std::vector<std::shared_ptr<GvxPosition>> closedPositions;
    std::vector<std::shared_ptr<std::vector<GvxBar>>> barBatches;
    std::vector<std::shared_ptr<GvxTicks>> tickBatches;
    std::shared_ptr<GvxErrorInfo> connectError;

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
    void OnOrderStateChanged(std::shared_ptr<GvxOrder> order) override { NoteOrder("OrderStateChanged", order); }
    void OnPositionClosed(std::shared_ptr<GvxPosition> position) override {
        closedPositions.push_back(position);
        Note("PositionClosed " + position->Contract()->Name());
    }
    void OnAccountDataChanged(std::shared_ptr<GvxAccount> account) override { Note("AccountData " + account->Name()); }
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
    void OnBarsReceived(std::shared_ptr<GvxSubscription>, std::shared_ptr<std::vector<GvxBar>> bars) override {
        barBatches.push_back(bars);
        Note("Bars " + std::to_string(bars->size()));
    }
    void OnHistogramUpdate(std::shared_ptr<GvxSubscription>, std::shared_ptr<GvxHistogram>) override {
        Note("Histogram");
    }
    void OnContractsReceived(std::shared_ptr<GvxBaseContract> base) override {
        Note("Contracts " + base->BaseSymbol());
    }

    void Clear() {
        events.clear();
        threads.clear();
        orders.clear();
    }

private:
    void Note(std::string text) {
        events.push_back(std::move(text));
        threads.push_back(std::this_thread::get_id());
    }
    void NoteOrder(const std::string& name, const std::shared_ptr<GvxOrder>& order) {
        orders.push_back(order);
        Note(name + " #" + std::to_string(order->Number()));
    }
};

SimulatedGvxBrokerConfig TestConfig() {
    SimulatedGvxBrokerConfig config;
    config.users = {{"trader", "secret", 0}, {"locked", "pw", kLoginFailedLocked}};
    config.today = plat::OleDate(2009, 2, 10, 10, 0, 0);
    config.seed = 7;
    return config;
}

class SimulatedGvxBrokerTest : public ::testing::Test {
protected:
    void SetUp() override {
        broker = SimulatedGvxBroker::Create(TestConfig());
        sink.DispEventAdvise(broker, loop);
        broker->SetEventsEnabled(true);
    }
    void TearDown() override { sink.DispEventUnadvise(); }

    void Pump() { loop.PumpPending(); }
    void LogIn() {
        broker->Connect("demo", 9200, "trader", "secret", true);
        Pump();
        ASSERT_TRUE(broker->IsLoggedIn());
        sink.Clear();
    }

    plat::EventLoop loop;
    RecordingSink sink;
    std::shared_ptr<SimulatedGvxBroker> broker;
};

}  // namespace

TEST_F(SimulatedGvxBrokerTest, LogInListsAccountsAndContracts) {
    EXPECT_TRUE(broker->IsDisconnected());
    EXPECT_EQ(broker->Accounts()->Count(), 0);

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
    EXPECT_EQ(accounts->Item(2), nullptr);
    EXPECT_DOUBLE_EQ(accounts->First()->Balance()->Balance(), 50000.0);

    // February 10th 2009, three months each: ES trades the quarterly months,
    // crude oil every month (February expires on the 20th, still ahead).
    auto contracts = broker->Contracts();
    for (const char* name : {"ESH9", "ESM9", "ESU9", "CLG9", "CLH9", "CLJ9", "GCJ9", "ZCH9", "ZBH9", "6EH9"}) {
        EXPECT_NE(contracts->Item(name), nullptr) << name;
    }
    EXPECT_EQ(contracts->Item("ESZ9"), nullptr);
    EXPECT_EQ(contracts->Item("CLK9"), nullptr);
    auto es = contracts->Item("ESH9");
    EXPECT_EQ(es->BaseSymbol(), "ES");
    EXPECT_DOUBLE_EQ(es->TickSize(), 0.25);
    EXPECT_DOUBLE_EQ(es->ContractSize(), 50.0);
    EXPECT_EQ(es->Exchange(), "CME");
    EXPECT_EQ(es->Expiration().GetDay(), 20);  // the third Friday of March 2009
    EXPECT_NE(es->CurrentPrice(), nullptr);
    EXPECT_GT(es->BaseContract()->InitialMargin(), es->BaseContract()->MaintenanceMargin());
}

TEST_F(SimulatedGvxBrokerTest, WrongPasswordAndRefusedUsersGiveTheReason) {
    broker->Connect("demo", 9200, "trader", "wrong", true);
    broker->Connect("demo", 9200, "nobody", "secret", true);
    broker->Connect("demo", 9200, "locked", "pw", true);
    Pump();
    EXPECT_EQ(sink.events, (std::vector<std::string>{"LoginFailed 1", "LoginFailed 1", "LoginFailed 7"}));
    EXPECT_FALSE(broker->IsLoggedIn());
    EXPECT_TRUE(broker->IsDisconnected());
}
