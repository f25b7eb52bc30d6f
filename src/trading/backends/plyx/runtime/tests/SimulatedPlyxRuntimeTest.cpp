/*
 * Drives the simulated runtime only through its desk, engine and runtime calls and checks what a
 * client would see. The areas covered are login and its refusals, table contents and the events
 * that follow changes, order placement and refusal, entry orders, OCO groups, trade stops and
 * closes, FIFO netting, the desk-call log, scripted failures, price history and a reader thread.
 * The fixture creates the runtime at kMonday, with a Configure hook that subclasses use to change
 * the config before Create, and then makes an engine and a desk. TakeEvents turns the pending
 * events into "kind table id" lines, so expectations compare whole ordered lists. Prices change
 * only through SetPrice and Step, which keeps every figure predictable.
 */
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/NamedEvent.h"
#include "testing/Eventually.h"
#include "trading/backends/plyx/runtime/tests/RuntimeTestTimes.h"

using namespace PLYXRT;
using namespace PLYXRT::sim;
using namespace std::chrono_literals;

namespace {

using plyx_runtime_test::kMonday;

std::string Text(const std::shared_ptr<PlyxRow>& row, const char* column) {
    return CellText(row->GetCell(column));
}

double Number(const std::shared_ptr<PlyxRow>& row, const char* column) {
    return CellDouble(row->GetCell(column));
}

// One event as "kind table id" or "4 status".
std::string Describe(const std::shared_ptr<PlyxPendingEvent>& event) {
    // Connection events carry a status text instead of a table and row, so they print as the
    // literal "4" followed by that text.
    if (event->Kind() == kEventConnection) {
        return "4 " + event->StatusText();
    }
    return std::to_string(event->Kind()) + " " + event->TableName() + " " + event->RowID();
}

class PlyxRuntimeTest : public testing::Test {
protected:
    void SetUp() override {
        SimulatedPlyxRuntimeConfig config;
        config.now = kMonday;
        Configure(config);
        runtime = SimulatedPlyxRuntime::Create(config);
        engine = runtime->CreateEngine();
        ASSERT_TRUE(engine);
        desk = engine->CreateDesk("trader");
    }
    // Subclasses override this to alter the config before the runtime is created.
    virtual void Configure(SimulatedPlyxRuntimeConfig&) {}

    // Logs in with every event kind enabled, as the adapter does.
    void LogIn(const std::string& user = "demo", const std::string& connection = "Demo") {
        // Events are enabled before Login so that the connection event of the login itself is
        // queued.
        PlyxEventKindMasks masks = desk->GetEventKindMask();
        desk->EnablePendingEvents(masks.add | masks.change | masks.remove | masks.connection);
        desk->Login(user, user, "http://hosts.test/Hosts.jsp", connection);
    }

    std::vector<std::string> TakeEvents() {
        std::vector<std::string> lines;
        // Taking the events empties the queue, so each call sees only what happened since the
        // previous one.
        auto events = desk->GetPendingEvents();
        for (int i = 1; i <= events->Count(); ++i) {
            lines.push_back(Describe(events->Item(i)));
        }
        return lines;
    }

    // The events of one table, without offers' and accounts' price moves.
    std::vector<std::string> TakeEvents(const std::string& table) {
        std::vector<std::string> lines;
        for (const std::string& line : TakeEvents()) {
            // The other events taken in the same call are thrown away, not left in the queue.
            if (line.find(" " + table + " ") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::shared_ptr<PlyxRow> Row(const std::string& table, const std::string& column,
                                 const std::string& value) {
        return desk->GetTable(table)->FindRow(column, value);
    }

    std::string PlaceOrder(std::int32_t kind, const std::string& instrument, bool buy, std::int32_t amount,
                           double rate = 0.0, const std::string& account = "5521001") {
        PlyxCell orderId;
        PlyxCell requestId;
        // The empty strings and the zero stand for arguments these tests never use. A market order
        // gets rate 0.
        desk->CreateOrder(kind, "", rate, 0.0, "", account, instrument, buy, amount, "", orderId, requestId);
        return CellText(orderId);
    }

    std::shared_ptr<SimulatedPlyxRuntime> runtime;
    std::shared_ptr<PlyxEngine> engine;
    std::shared_ptr<PlyxDesk> desk;
};

TEST_F(PlyxRuntimeTest, LogsInAndServesOffersAndAccounts) {
    LogIn();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"4 Connected"});

    auto offers = desk->GetTable(kTableOffers);
    // The default config enables eight offers, and both the table and its rows object must agree
    // on that count.
    ASSERT_EQ(offers->GetRowCount(), 8);
    auto rows = offers->GetRows();
    ASSERT_EQ(rows->GetCount(), 8);
    auto first = rows->GetItem(1);
    EXPECT_EQ(Text(first, "Instrument"), "EUR/USD");
    EXPECT_EQ(Text(first, "OfferID"), "1");
    EXPECT_EQ(CellInt(first->GetCell("Digits")), 5);
    EXPECT_EQ(CellInt(first->GetCell("ContractSize")), 10000);
    double bid = Number(first, "Bid");
    // The default EUR/USD spread is 0.00012, and the offer's bid is the runtime's own bid.
    EXPECT_NEAR(Number(first, "Ask") - bid, 0.00012, 1e-9);
    EXPECT_EQ(bid, runtime->Bid("EUR/USD"));
    EXPECT_GE(Number(first, "Hi"), bid);
    EXPECT_LE(Number(first, "Low"), bid);
    EXPECT_EQ(CellDate(first->GetCell("Time")), kMonday);
    // With eight rows, index 9 is one past the end.
    EXPECT_THROW(rows->GetItem(9), plat::ComError);
    EXPECT_THROW(first->GetCell("NoSuchColumn"), plat::ComError);

    auto yen = offers->FindRow("Instrument", std::string("USD/JPY"));
    EXPECT_EQ(CellInt(yen->GetCell("Digits")), 3);
    EXPECT_THROW(offers->FindRow("Instrument", std::string("XAU/USD")), plat::ComError);

    auto account = Row(kTableAccounts, "AccountID", "5521001");
    EXPECT_EQ(Number(account, "Balance"), 50000.0);
    EXPECT_EQ(Number(account, "UsableMargin"), 50000.0);
    EXPECT_EQ(Text(account, "Kind"), "32");
    EXPECT_EQ(Text(account, "Hedging"), "Y");
    // Only the logged-in user's account shows, though the runtime holds accounts of other users.
    EXPECT_EQ(desk->GetTable(kTableAccounts)->GetRowCount(), 1) << "the user sees only its own accounts";

    EXPECT_EQ(CellText(desk->GetTradingSetting("BASE_UNIT_SIZE")), "10000");
    EXPECT_EQ(CellText(desk->GetTradingSetting("TP_94")), "Y");
    EXPECT_EQ(desk->GetServerTime(), kMonday);
    EXPECT_THROW(desk->GetTradingSetting("NO_SUCH_SETTING"), plat::ComError);
    EXPECT_THROW(desk->GetTable("Positions"), plat::ComError);
}

class PlyxRuntimeUnitsTest : public PlyxRuntimeTest {
protected:
    void Configure(SimulatedPlyxRuntimeConfig& config) override {
        config.baseUnitSize = 1000;
        // The last value is each pair's contract size. AUD/CAD gives 0, so its offer row falls
        // back to the base unit size of 1000.
        PlyxInstrumentSetup euro{"EUR/USD", 1.1050, 1.2, 50.0, 0.0, 0.0, 100000};
        PlyxInstrumentSetup aussie{"AUD/CAD", 0.8990, 2.6, 40.0, 0.0, 0.0, 0};
        config.instruments = {euro, aussie};
        config.enabledOffers = {"AUD/CAD"};
        // The setting is returned as configured, even though it disagrees with the base unit size.
        config.tradingSettings["BASE_UNIT_SIZE"] = "0";
    }
};

TEST_F(PlyxRuntimeUnitsTest, UnitSizesAndTradingSettingsAreTheConfiguredOnes) {
    LogIn();
    EXPECT_EQ(CellText(desk->GetTradingSetting("BASE_UNIT_SIZE")), "0") << "the test's text";
    EXPECT_EQ(desk->GetTable(kTableOffers)->GetRowCount(), 1);
    EXPECT_EQ(CellInt(Row(kTableOffers, "Instrument", "AUD/CAD")->GetCell("ContractSize")), 1000);
    // EUR/USD starts disabled and shows its own contract size once enabled.
    desk->SetOfferStatus("EUR/USD", "Enabled");
    EXPECT_EQ(CellInt(Row(kTableOffers, "Instrument", "EUR/USD")->GetCell("ContractSize")), 100000);
    std::string orderId = PlaceOrder(desk->GetMarketKind(), "AUD/CAD", false, 5000);
    // 5000 units at a base of 1000 is a whole number of lots, and the trade shows 5000 / 1000 = 5
    // thousands.
    EXPECT_EQ(CellInt(Row(kTableTrades, "OpenOrderID", orderId)->GetCell("AmountK")), 5);
}

TEST_F(PlyxRuntimeTest, PriceMovesQueueEventsAndSignalTheNamedEvent) {
    // The named event is opened before login, so the login's own event can be seen to set it.
    auto event = plat::NamedEvent::Open(desk->GetEventName());
    ASSERT_TRUE(event);
    LogIn();
    EXPECT_TRUE(event->IsSet());
    TakeEvents();
    EXPECT_FALSE(event->IsSet()) << "taking the events clears the signal";

    double before = runtime->Bid("EUR/USD");
    // With no trades open, a 10-pip move changes only the offer row. No account, trade or summary
    // event follows.
    runtime->SetPrice("EUR/USD", before + 0.0010);
    EXPECT_TRUE(event->WaitFor(0ms));
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"2 Offers 1"});
    auto offer = Row(kTableOffers, "OfferID", "1");
    EXPECT_NEAR(Number(offer, "Bid"), before + 0.0010, 1e-9);
    EXPECT_EQ(CellInt(offer->GetCell("BidChangeDirection")), 1);

    // A mask of 0 disables every kind, so the next move neither queues nor signals.
    desk->EnablePendingEvents(0);
    runtime->SetPrice("EUR/USD", before);
    EXPECT_FALSE(event->IsSet());
    EXPECT_TRUE(TakeEvents().empty()) << "disabled events are not queued";
}

TEST_F(PlyxRuntimeTest, LoginRefusalsCarryTheTextsTheAdapterClassifies) {
    struct Case {
        const char* user;
        const char* password;
        const char* url;
        const char* connection;
        const char* text;
    };
    // A wrong password, an unknown user and the "Real" connection all get the same text. An empty
    // host URL gets a different one, and the connection name is matched case-sensitively.
    const Case cases[] = {
        {"demo", "wrong", "http://hosts.test", "Demo", "Incorrect user name"},
        {"nobody", "demo", "http://hosts.test", "Demo", "Incorrect user name"},
        {"demo", "demo", "http://hosts.test", "Real", "Incorrect user name"},
        {"demo", "demo", "", "Demo", "Login failed"},
        {"demo", "demo", "http://hosts.test", "demo", "Unknown connection kind"},
    };
    for (const Case& c : cases) {
        try {
            desk->Login(c.user, c.password, c.url, c.connection);
            ADD_FAILURE() << c.user << "/" << c.password << " logged in";
        } catch (const plat::ComError& error) {
            EXPECT_NE(error.Description().find(c.text), std::string::npos) << error.Description();
        }
    }
    EXPECT_THROW(desk->GetTable(kTableOffers)->GetRowCount(), plat::ComError) << "not logged in";
    EXPECT_THROW(desk->GetTradingSetting("TP_94"), plat::ComError);

    // The count 1 makes only the next Login fail, and the one after succeeds.
    runtime->FailCall("Login", "Login timeout", 1);
    EXPECT_THROW(LogIn(), plat::ComError);
    LogIn();  // the scripted failure was used up
    EXPECT_EQ(desk->GetTable(kTableOffers)->GetRowCount(), 8);
    EXPECT_THROW(engine->CreateDesk("viewer"), plat::ComError);
}

TEST_F(PlyxRuntimeTest, DeskTakesAnotherEventNameWhenItsNameIsLeftOver) {
    // The name the next desk would take, held as an ended process would have left it.
    std::string last = plat::NamedEvent::UniqueName("PlyxTableEvent");
    std::size_t dot = last.rfind('.');
    std::string next = last.substr(0, dot + 1) + std::to_string(std::stoul(last.substr(dot + 1)) + 1);
    auto leftOver = plat::NamedEvent::Create(next, true);

    auto second = engine->CreateDesk("trader");
    EXPECT_NE(second->GetEventName(), next);
    EXPECT_NE(second->GetEventName(), desk->GetEventName());
    EXPECT_TRUE(plat::NamedEvent::Open(second->GetEventName()));
}

TEST_F(PlyxRuntimeTest, NewerRuntimeRefusesEveryLogin) {
    SimulatedPlyxRuntimeConfig config;
    // With this flag every login is refused with a fixed text that asks for an update.
    config.newerRuntimeExists = true;
    auto outdated = SimulatedPlyxRuntime::Create(config);
    auto outdatedDesk = outdated->CreateEngine()->CreateDesk("trader");
    try {
        outdatedDesk->Login("demo", "demo", "http://hosts.test", "Demo");
        ADD_FAILURE() << "logged in";
    } catch (const plat::ComError& error) {
        EXPECT_EQ(error.Description(),
                  "There is a new version of PLYXOrvanta API, please run updater program.");
    }
}

TEST_F(PlyxRuntimeTest, InstalledClassesMakeEnginesAndOcoPartsUntilTheyRefuse) {
    // The previously installed runtime is returned, so it can be put back at the end.
    auto previous = InstallPlyxRuntime(nullptr);
    EXPECT_FALSE(CreatePlyxEngine()) << "no runtime installed";
    EXPECT_FALSE(CreatePlyxOcoParts());
    InstallPlyxRuntime(runtime);
    EXPECT_TRUE(CreatePlyxEngine());
    EXPECT_TRUE(CreatePlyxOcoParts());
    // Without a count each scripted failure hits once: the first create fails and the next
    // succeeds.
    runtime->FailCall("CreateEngine", "Class not registered");
    runtime->FailCall("CreateOcoParts", "Class not registered");
    EXPECT_FALSE(CreatePlyxEngine());
    EXPECT_FALSE(CreatePlyxOcoParts());
    EXPECT_TRUE(CreatePlyxEngine());
    InstallPlyxRuntime(previous);
}

TEST_F(PlyxRuntimeTest, MarketOrderFillsAtOnceIntoATrade) {
    LogIn();
    TakeEvents();
    double ask = runtime->Ask("EUR/USD");
    std::string orderId = PlaceOrder(desk->GetMarketKind(), "EUR/USD", true, 20000);
    EXPECT_FALSE(orderId.empty());
    EXPECT_EQ(desk->GetTable(kTableOrders)->GetRowCount(), 0) << "a market order does not wait";

    auto trade = Row(kTableTrades, "OpenOrderID", orderId);
    std::string tradeId = Text(trade, "TradeID");
    EXPECT_EQ(Text(trade, "BS"), "B");
    EXPECT_EQ(CellInt(trade->GetCell("Lot")), 20000);
    EXPECT_EQ(CellInt(trade->GetCell("AmountK")), 20);
    EXPECT_EQ(Number(trade, "Open"), ask);
    EXPECT_EQ(Number(trade, "Close"), runtime->Bid("EUR/USD"));
    EXPECT_EQ(Text(trade, "OfferID"), "1");
    // The order follows the table walk: account change, new trade and new summary row. No order
    // event appears, since a market order never waits.
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"2 Accounts 5521001", "1 Trades " + tradeId, "1 Summary 1"}));

    auto summary = Row(kTableSummary, "OfferID", "1");
    EXPECT_EQ(Number(summary, "BuyAmountK"), 20.0);
    EXPECT_EQ(Number(summary, "AmountK"), 20.0);
    auto account = Row(kTableAccounts, "AccountID", "5521001");
    // Margin 50 per 10000 units on 20000 units is 100.
    EXPECT_EQ(Number(account, "UsedMargin"), 100.0) << "50 per 10,000 units";

    // The bid is set to the opening ask plus 10 pips, and a buy closes at the bid: 10 pips on
    // 20000 units at 0.0001 per pip is 20.
    runtime->SetPrice("EUR/USD", ask + 0.0010);
    trade = Row(kTableTrades, "TradeID", tradeId);
    EXPECT_NEAR(Number(trade, "PL"), 10.0, 1e-9);
    EXPECT_NEAR(Number(trade, "GrossPL"), 20.0, 1e-9) << "10 pips of 20,000 EUR/USD";
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"2 Offers 1", "2 Accounts 5521001",
                                                      "2 Trades " + tradeId, "2 Summary 1"}));
}

TEST_F(PlyxRuntimeTest, OrdersThatCannotBePlacedAreRefused) {
    LogIn();
    std::int32_t market = desk->GetMarketKind();
    EXPECT_THROW(PlaceOrder(market, "EUR/USD", true, 0), plat::ComError);
    // The lot here is 10000, so 15000 is not a whole number of lots.
    EXPECT_THROW(PlaceOrder(market, "EUR/USD", true, 15000), plat::ComError) << "not a multiple of the lot";
    EXPECT_THROW(PlaceOrder(market, "EUR/USD", true, 10000, 0.0, "1730001"), plat::ComError)
        << "another user's account";
    EXPECT_THROW(PlaceOrder(market, "GBP/JPY", true, 10000), plat::ComError) << "offer not enabled";
    // An entry order is refused at rate 0, while a market order takes 0.
    EXPECT_THROW(PlaceOrder(desk->GetStopEntryKind(), "EUR/USD", true, 10000, 0.0), plat::ComError)
        << "an entry order needs a rate";
    EXPECT_THROW(PlaceOrder(99, "EUR/USD", true, 10000), plat::ComError);
    // A scripted failure text becomes the exact error description, and no trade is left behind.
    runtime->FailCall("CreateOrder", "Not enough margin");
    try {
        PlaceOrder(market, "EUR/USD", true, 10000);
        ADD_FAILURE() << "placed";
    } catch (const plat::ComError& error) {
        EXPECT_EQ(error.Description(), "Not enough margin");
    }
    EXPECT_EQ(desk->GetTable(kTableTrades)->GetRowCount(), 0);
}

TEST_F(PlyxRuntimeTest, EntryOrdersWaitAndFillWithTheirStopsAndLimits) {
    LogIn();
    double ask = runtime->Ask("EUR/USD");
    double bid = runtime->Bid("EUR/USD");
    std::string buyStop = PlaceOrder(desk->GetStopEntryKind(), "EUR/USD", true, 10000, ask + 0.0050);
    std::string sellLimit = PlaceOrder(desk->GetLimitEntryKind(), "EUR/USD", false, 10000, bid + 0.0080);
    std::string buyLimit = PlaceOrder(desk->GetLimitEntryKind(), "EUR/USD", true, 10000, ask - 0.0050);
    std::string sellStop = PlaceOrder(desk->GetStopEntryKind(), "EUR/USD", false, 10000, bid - 0.0080);
    // Side is 1 when the order waits above the market: the kind rule of the orders' readers.
    const std::pair<std::string, int> sides[] = {
        {buyStop, 1}, {sellLimit, 1}, {buyLimit, -1}, {sellStop, -1}};
    for (const auto& [id, side] : sides) {
        auto order = Row(kTableOrders, "OrderID", id);
        EXPECT_EQ(CellInt(order->GetCell("Side")), side) << id;
        EXPECT_EQ(CellInt(order->GetCell("OCOBulkID")), 0);
        EXPECT_TRUE(CellBool(order->GetCell("IsEntryOrder")));
    }

    desk->SetOrderStopLimit(buyStop, ask + 0.0020, true, 0);
    desk->SetOrderStopLimit(buyStop, ask + 0.0150, false, 0);
    // The buy stop's rate is ask + 0.0050, so a stop at ask + 0.0090 lies above it and is refused.
    // A trailing value other than 0 is refused too.
    EXPECT_THROW(desk->SetOrderStopLimit(buyStop, ask + 0.0090, true, 0), plat::ComError)
        << "a buy's stop lies below its rate";
    EXPECT_THROW(desk->SetOrderStopLimit(buyStop, ask + 0.0020, true, 5), plat::ComError) << "no trailing";
    auto order = Row(kTableOrders, "OrderID", buyStop);
    EXPECT_NEAR(Number(order, "Stop"), ask + 0.0020, 1e-9);
    EXPECT_NEAR(Number(order, "Limit"), ask + 0.0150, 1e-9);
    desk->ChangeOrderRate(buyStop, ask + 0.0040, 0);
    EXPECT_NEAR(Number(Row(kTableOrders, "OrderID", buyStop), "Rate"), ask + 0.0040, 1e-9);
    TakeEvents();

    // The new ask is bid + 0.0045 + 0.00012, which is the old ask + 0.0045. That passes the moved
    // rate of ask + 0.0040 and fills the buy stop.
    runtime->SetPrice("EUR/USD", bid + 0.0045);  // the ask reaches the buy stop
    auto trade = Row(kTableTrades, "OpenOrderID", buyStop);
    std::string tradeId = Text(trade, "TradeID");
    EXPECT_NEAR(Number(trade, "Stop"), ask + 0.0020, 1e-9);
    EXPECT_NEAR(Number(trade, "Limit"), ask + 0.0150, 1e-9);
    // The filled order is removed, and the trade takes over its stop and limit.
    EXPECT_EQ(TakeEvents(kTableOrders), std::vector<std::string>{"3 Orders " + buyStop});
    EXPECT_EQ(desk->GetTable(kTableOrders)->GetRowCount(), 3);

    desk->DeleteOrder(sellLimit);
    // Once deleted, the order is unknown, so a second delete is refused.
    EXPECT_THROW(desk->DeleteOrder(sellLimit), plat::ComError);
    EXPECT_THROW(Row(kTableOrders, "OrderID", sellLimit), plat::ComError);
    desk->RemoveOrderStopLimit(buyLimit, true);
}

TEST_F(PlyxRuntimeTest, OcoGroupCancelsTheOtherMembersWhenOneFills) {
    LogIn();
    double ask = runtime->Ask("EUR/USD");
    double bid = runtime->Bid("EUR/USD");
    std::string limit = PlaceOrder(desk->GetLimitEntryKind(), "EUR/USD", false, 10000, bid + 0.0030);
    std::string stop = PlaceOrder(desk->GetStopEntryKind(), "EUR/USD", false, 10000, bid - 0.0030);
    std::string lone = PlaceOrder(desk->GetStopEntryKind(), "EUR/USD", true, 10000, ask + 0.0100);

    auto single = runtime->CreateOcoParts();
    single->Add(lone);
    // A group needs at least two members.
    EXPECT_THROW(desk->CreateOcoGroup(single), plat::ComError) << "a group of one";
    auto parts = runtime->CreateOcoParts();
    parts->Add(limit);
    parts->Add(stop);
    desk->CreateOcoGroup(parts);
    std::int32_t group = CellInt(Row(kTableOrders, "OrderID", limit)->GetCell("OCOBulkID"));
    EXPECT_GT(group, 0);
    EXPECT_EQ(CellInt(Row(kTableOrders, "OrderID", stop)->GetCell("OCOBulkID")), group);
    EXPECT_TRUE(CellBool(Row(kTableOrders, "OrderID", stop)->GetCell("IsConditionalOrder")));
    // A member shows its own rate as its stop: the orders' readers take the pair's prices from there.
    EXPECT_NEAR(Number(Row(kTableOrders, "OrderID", limit), "Stop"), bid + 0.0030, 1e-9);
    EXPECT_NEAR(Number(Row(kTableOrders, "OrderID", stop), "Stop"), bid - 0.0030, 1e-9);
    EXPECT_THROW(desk->CreateOcoGroup(parts), plat::ComError) << "already grouped";
    TakeEvents();

    // The bid passes the sell limit at bid + 0.0030, so the limit fills and its group partner is
    // removed with it. Only the lone buy stop is left.
    runtime->SetPrice("EUR/USD", bid + 0.0031);
    EXPECT_EQ(TakeEvents(kTableOrders), (std::vector<std::string>{"3 Orders " + limit, "3 Orders " + stop}));
    EXPECT_EQ(desk->GetTable(kTableOrders)->GetRowCount(), 1);
    EXPECT_EQ(Text(Row(kTableTrades, "OpenOrderID", limit), "BS"), "S");
}

TEST_F(PlyxRuntimeTest, DeletingOneMemberLeavesTheOtherUntilItLeavesTheGroup) {
    LogIn();
    double bid = runtime->Bid("EUR/USD");
    std::string limit = PlaceOrder(desk->GetLimitEntryKind(), "EUR/USD", false, 10000, bid + 0.0030);
    std::string stop = PlaceOrder(desk->GetStopEntryKind(), "EUR/USD", false, 10000, bid - 0.0030);
    auto parts = runtime->CreateOcoParts();
    parts->Add(limit);
    parts->Add(stop);
    desk->CreateOcoGroup(parts);
    TakeEvents();

    // Deleting one member leaves the other still carrying its group id until it is taken out
    // explicitly.
    desk->DeleteOrder(stop);
    EXPECT_GT(CellInt(Row(kTableOrders, "OrderID", limit)->GetCell("OCOBulkID")), 0);
    desk->RemoveFromOcoGroup(limit);
    EXPECT_EQ(CellInt(Row(kTableOrders, "OrderID", limit)->GetCell("OCOBulkID")), 0);
    // The remove comes before the change because each desk call publishes its own events.
    EXPECT_EQ(TakeEvents(kTableOrders), (std::vector<std::string>{"3 Orders " + stop, "2 Orders " + limit}));
    EXPECT_THROW(desk->RemoveFromOcoGroup(limit), plat::ComError);
}

TEST_F(PlyxRuntimeTest, TradeStopClosesTheTradeIntoClosedTrades) {
    LogIn();
    double bid = runtime->Bid("EUR/USD");
    std::string orderId = PlaceOrder(desk->GetMarketKind(), "EUR/USD", false, 10000);
    std::string tradeId = Text(Row(kTableTrades, "OpenOrderID", orderId), "TradeID");
    double open = Number(Row(kTableTrades, "TradeID", tradeId), "Open");
    EXPECT_EQ(open, bid);
    // A sell's stop must lie above the ask, and ask - 0.0010 does not.
    EXPECT_THROW(desk->SetTradeStopLimit(tradeId, runtime->Ask("EUR/USD") - 0.0010, true, 0), plat::ComError)
        << "a sell's stop lies above the market";
    desk->SetTradeStopLimit(tradeId, open + 0.0020, true, 0);
    desk->SetTradeStopLimit(tradeId, open - 0.0040, false, 0);
    desk->RemoveTradeStopLimit(tradeId, false);
    EXPECT_EQ(Number(Row(kTableTrades, "TradeID", tradeId), "Limit"), 0.0);
    TakeEvents();

    // The bid is set to open + 0.0020, so the ask is above the stop and the sell closes at the
    // ask.
    runtime->SetPrice("EUR/USD", open + 0.0020);  // the ask passes the stop
    EXPECT_EQ(desk->GetTable(kTableTrades)->GetRowCount(), 0);
    auto closed = Row(kTableClosedTrades, "TradeID", tradeId);
    EXPECT_EQ(Text(closed, "OpenOrderID"), orderId);
    EXPECT_FALSE(Text(closed, "CloseOrderID").empty());
    double close = Number(closed, "Close");
    EXPECT_EQ(close, runtime->Ask("EUR/USD"));
    // For a sell, money is (open - close) times units. With the close above the open this is
    // negative, roughly -21 for a 20-pip move plus the spread.
    double loss = (open - close) * 10000;
    EXPECT_NEAR(Number(closed, "GrossPL"), loss, 0.005);
    EXPECT_NEAR(Number(Row(kTableAccounts, "AccountID", "5521001"), "Balance"), 50000.0 + loss, 0.005);
    std::vector<std::string> events = TakeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "3 Trades " + tradeId), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "1 Closed Trades " + tradeId), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "3 Summary 1"), events.end());
}

TEST_F(PlyxRuntimeTest, CloseTradeClosesAllOrPartAtTheMarket) {
    LogIn();
    std::string orderId = PlaceOrder(desk->GetMarketKind(), "USD/JPY", true, 30000);
    std::string tradeId = Text(Row(kTableTrades, "OpenOrderID", orderId), "TradeID");
    double bid = runtime->Bid("USD/JPY");
    PlyxCell closeOrder;
    PlyxCell closeRequest;
    // Offer "1" is not the USD/JPY offer, so the close is refused.
    EXPECT_THROW(desk->CloseTrade(tradeId, 10000, bid, "1", 10, closeOrder, closeRequest), plat::ComError)
        << "not the trade's offer";
    EXPECT_THROW(desk->CloseTrade(tradeId, 40000, bid, "2", 10, closeOrder, closeRequest), plat::ComError)
        << "more than the trade holds";
    // USD/JPY has 3 digits, so 0.5 away from the bid is 50 pips, too far from the market.
    EXPECT_THROW(desk->CloseTrade(tradeId, 10000, bid + 0.5, "2", 10, closeOrder, closeRequest),
                 plat::ComError)
        << "50 pips away from the market";

    desk->CloseTrade(tradeId, 10000, bid, "2", 10, closeOrder, closeRequest);
    EXPECT_EQ(CellInt(Row(kTableTrades, "TradeID", tradeId)->GetCell("Lot")), 20000);
    auto part = Row(kTableClosedTrades, "CloseOrderID", CellText(closeOrder));
    // The closed part gets a new trade id, while the rest keeps the original id with 20000 units.
    EXPECT_NE(Text(part, "TradeID"), tradeId) << "the closed part has an id of its own";
    EXPECT_EQ(CellInt(part->GetCell("Lot")), 10000);

    // Rate 0 closes the rest at the market, and this closed row keeps the original trade id.
    desk->CloseTrade(tradeId, 20000, 0.0, "2", 10, closeOrder, closeRequest);
    EXPECT_EQ(desk->GetTable(kTableTrades)->GetRowCount(), 0);
    EXPECT_EQ(Text(Row(kTableClosedTrades, "TradeID", tradeId), "CloseOrderID"), CellText(closeOrder));
    EXPECT_EQ(desk->GetTable(kTableClosedTrades)->GetRowCount(), 2);
}

TEST_F(PlyxRuntimeTest, FirstInFirstOutAccountNetsOppositeFillsAgainstTheOldestTrade) {
    LogIn("fifo");
    EXPECT_EQ(CellText(desk->GetTradingSetting("TP_94")), "N");
    EXPECT_EQ(CellText(desk->GetTradingSetting("TP_172")), "N");
    EXPECT_EQ(Text(Row(kTableAccounts, "AccountID", "5521002"), "Hedging"), "N");
    std::int32_t market = desk->GetMarketKind();
    std::string first = PlaceOrder(market, "EUR/USD", true, 10000, 0.0, "5521002");
    std::string second = PlaceOrder(market, "EUR/USD", true, 20000, 0.0, "5521002");
    std::string firstTrade = Text(Row(kTableTrades, "OpenOrderID", first), "TradeID");
    std::string secondTrade = Text(Row(kTableTrades, "OpenOrderID", second), "TradeID");

    PlyxCell closeOrder;
    PlyxCell closeRequest;
    // On a FIFO account the newer trade cannot be closed while an older one of the pair is open.
    EXPECT_THROW(desk->CloseTrade(secondTrade, 20000, 0.0, "1", 10, closeOrder, closeRequest), plat::ComError)
        << "the older trade closes first";

    // The 20000 sell nets against the oldest trades: it closes the first 10000 trade wholly and
    // cuts the second from 20000 to 10000, opening no sell trade.
    std::string sell = PlaceOrder(market, "EUR/USD", false, 20000, 0.0, "5521002");
    EXPECT_EQ(Text(Row(kTableClosedTrades, "TradeID", firstTrade), "CloseOrderID"), sell);
    EXPECT_EQ(CellInt(Row(kTableTrades, "TradeID", secondTrade)->GetCell("Lot")), 10000);
    EXPECT_EQ(desk->GetTable(kTableTrades)->GetRowCount(), 1) << "no sell trade opened";
    desk->CloseTrade(secondTrade, 10000, 0.0, "1", 10, closeOrder, closeRequest);
    EXPECT_EQ(desk->GetTable(kTableTrades)->GetRowCount(), 0);
}

TEST_F(PlyxRuntimeTest, DeskCallsAreKeptForTestsWithTheirRefusals) {
    LogIn();
    std::string market = PlaceOrder(desk->GetMarketKind(), "EUR/USD", true, 200000);
    double bid = runtime->Bid("EUR/USD");
    std::string limit = PlaceOrder(desk->GetLimitEntryKind(), "EUR/USD", false, 10000, bid + 0.0030);
    std::string stop = PlaceOrder(desk->GetStopEntryKind(), "EUR/USD", false, 10000, bid - 0.0030);
    auto parts = runtime->CreateOcoParts();
    parts->Add(limit);
    parts->Add(stop);
    desk->CreateOcoGroup(parts);
    EXPECT_THROW(desk->DeleteOrder("42"), plat::ComError);

    std::vector<PlyxDeskCall> calls = runtime->DeskCalls();
    // Three orders, the group and the refused delete make five. The log keeps the refused call
    // together with its error text.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].call, "CreateOrder");
    EXPECT_EQ(calls[0].id, market);
    EXPECT_EQ(calls[0].kind, desk->GetMarketKind());
    EXPECT_TRUE(calls[0].flag) << "a buy";
    EXPECT_EQ(calls[0].amount, 200000);
    EXPECT_EQ(calls[0].account, "5521001");
    EXPECT_EQ(calls[0].instrument, "EUR/USD");
    EXPECT_NEAR(calls[1].rate, bid + 0.0030, 1e-9);
    EXPECT_EQ(calls[3].call, "CreateOcoGroup");
    EXPECT_EQ(calls[3].members, (std::vector<std::string>{limit, stop}));
    EXPECT_EQ(calls[3].error, "");
    EXPECT_EQ(calls[4].call, "DeleteOrder");
    EXPECT_EQ(calls[4].id, "42");
    EXPECT_EQ(calls[4].error, "Order 42 was not found.");
    runtime->ClearDeskCalls();
    EXPECT_TRUE(runtime->DeskCalls().empty());
}

TEST_F(PlyxRuntimeTest, OffersAreEnabledAndDisabledByInstrument) {
    LogIn();
    TakeEvents();
    desk->SetOfferStatus("GBP/JPY", "Enabled");
    // Enabling a pair adds its offer row, and disabling removes it.
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"1 Offers 22"});
    EXPECT_EQ(Text(Row(kTableOffers, "OfferID", "22"), "Instrument"), "GBP/JPY");
    desk->SetOfferStatus("EUR/USD", "Disabled");
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"3 Offers 1"});
    EXPECT_THROW(Row(kTableOffers, "OfferID", "1"), plat::ComError) << "a removed row is gone";
    EXPECT_THROW(desk->SetOfferStatus("XAU/USD", "Enabled"), plat::ComError);
    // Only the status words the runtime knows are accepted, so "On" is refused.
    EXPECT_THROW(desk->SetOfferStatus("EUR/USD", "On"), plat::ComError);
}

TEST_F(PlyxRuntimeTest, MessagesConnectionEventsAndServerInformation) {
    LogIn();
    TakeEvents();
    runtime->SendMessage("Dealing desk", "Markets close early on Friday.");
    // The first message sent gets message id 1.
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"1 Messages 1"});
    auto message = Row(kTableMessages, "MsgID", "1");
    EXPECT_EQ(Text(message, "Text"), "Markets close early on Friday.");
    EXPECT_EQ(CellInt(message->GetCell("MailType")), 1);

    EXPECT_EQ(desk->GetServerName(), "Orvanta Trading Server");
    std::string version;
    std::string detail;
    desk->GetVersion("http://hosts.test/Hosts.jsp", "Demo", version, detail);
    EXPECT_EQ(version, "01.04.081109");
    // A zero start date is written as "open" in the URL, and the "&" in the language is escaped as
    // %26.
    std::string url = desk->GetReportURL("5521001", plat::OleDate(0.0), plat::OleDate(2026, 12, 1), "PDF",
                                         "REPORT_NAME_CUSTOMER_ACCOUNT_STATEMENT", "en&x", 0);
    EXPECT_EQ(url,
              "https://statements.plyx.example/statement?account=5521001&from=open&to=2026-12-01&format=PDF"
              "&report=REPORT_NAME_CUSTOMER_ACCOUNT_STATEMENT&lang=en%26x");
    // Another user's account is refused, and so is an unknown format.
    EXPECT_THROW(desk->GetReportURL("1730001", plat::OleDate(0.0), plat::OleDate(0.0), "PDF", "R", "en", 0),
                 plat::ComError);
    EXPECT_THROW(desk->GetReportURL("5521001", plat::OleDate(0.0), plat::OleDate(0.0), "DOC", "R", "en", 0),
                 plat::ComError);

    runtime->SendConnectionStatus(kStatusReconnecting);
    runtime->DropConnection();
    // Status events keep their order. Once the connection is dropped, every desk read is refused.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"4 Reconnecting", "4 Disconnected"}));
    EXPECT_THROW(desk->GetTable(kTableOffers)->GetRowCount(), plat::ComError) << "the session is gone";
    EXPECT_THROW(desk->GetServerName(), plat::ComError);
}

TEST_F(PlyxRuntimeTest, ScriptedFailuresHitTheNamedCallAfterTheSkippedOnes) {
    LogIn();
    PlaceOrder(desk->GetMarketKind(), "EUR/USD", true, 10000);
    PlaceOrder(desk->GetMarketKind(), "EUR/USD", true, 10000);
    PlaceOrder(desk->GetMarketKind(), "EUR/USD", true, 10000);
    auto rows = desk->GetTable(kTableTrades)->GetRows();
    // The fourth argument skips one call first, and the count makes only the call after it fail.
    // The third call and other tables' rows are unaffected.
    runtime->FailCall("Trades.Rows.GetItem", "Row is locked", 1, 1);
    EXPECT_NO_THROW(rows->GetItem(1));
    EXPECT_THROW(rows->GetItem(2), plat::ComError);
    EXPECT_NO_THROW(rows->GetItem(3));
    EXPECT_NO_THROW(desk->GetTable(kTableOffers)->GetRows()->GetItem(1)) << "another table's rows";

    auto offer = desk->GetTable(kTableOffers)->GetRows()->GetItem(1);
    // A count of 2 fails two calls and only that column, after which the cell reads again.
    runtime->FailCall("Offers.Row.GetCell.Bid", "Cell unavailable", 2);
    EXPECT_NO_THROW(offer->GetCell("Ask"));
    EXPECT_THROW(offer->GetCell("Bid"), plat::ComError);
    EXPECT_THROW(offer->GetCell("Bid"), plat::ComError);
    EXPECT_NO_THROW(offer->GetCell("Bid"));

    runtime->FailCall("GetPendingEvents", "Queue unavailable");
    EXPECT_THROW(desk->GetPendingEvents(), plat::ComError);
    EXPECT_NO_THROW(desk->GetPendingEvents());
}

// History ------------------------------------------------------------------

std::vector<PlyxPriceBar> Bars(PlyxDesk& desk, const std::string& period, plat::OleDate to, int count,
                               plat::OleDate from = plat::OleDate(0.0)) {
    // A zero "to" means now and a zero "from" sets no lower bound.
    auto history = desk.GetPriceHistory("EUR/USD", period, from, to, count, true, true);
    std::vector<PlyxPriceBar> bars;
    for (int i = 1; i <= history->GetCount(); ++i) {
        bars.push_back(history->GetItem(i));
    }
    return bars;
}

TEST_F(PlyxRuntimeTest, LiveOffersStartWhereHistoryEnds) {
    LogIn();
    std::vector<PlyxPriceBar> bars = Bars(*desk, "m1", plat::OleDate(0.0), 300);
    // The last bar is the current minute and the first is 299 minutes before it: 300 bars in time
    // order.
    ASSERT_EQ(bars.size(), 300u);
    EXPECT_EQ(bars.back().GetDate(), kMonday) << "the current minute's bar";
    EXPECT_EQ(bars.front().GetDate(), kMonday - plat::OleDateSpan(299.0 / 1440.0));
    for (std::size_t i = 1; i < bars.size(); ++i) {
        ASSERT_LT(bars[i - 1].GetDate(), bars[i].GetDate());
    }
    EXPECT_EQ(bars.back().GetBidClose(), runtime->Bid("EUR/USD"));
    EXPECT_EQ(bars.back().GetAskClose(), runtime->Ask("EUR/USD"));
    for (const PlyxPriceBar& bar : bars) {
        ASSERT_LE(bar.GetBidLow(), std::min(bar.GetBidOpen(), bar.GetBidClose()));
        ASSERT_GE(bar.GetBidHigh(), std::max(bar.GetBidOpen(), bar.GetBidClose()));
        // Each bar's ask high sits exactly one spread above its bid high.
        ASSERT_NEAR(bar.GetAskHigh() - bar.GetBidHigh(), 0.00012, 1e-9);
    }

    // Stepping 60 seconds opens the next minute's bar. The previous bar keeps the open it had.
    runtime->Step(60);
    std::vector<PlyxPriceBar> later = Bars(*desk, "m1", plat::OleDate(0.0), 2);
    EXPECT_EQ(later.back().GetDate(), kMonday + plat::OleDateSpan(1.0 / 1440.0));
    EXPECT_EQ(later.back().GetBidClose(), runtime->Bid("EUR/USD"));
    EXPECT_EQ(later.front().GetBidOpen(), bars.back().GetBidOpen()) << "a bar does not change once formed";
}

TEST_F(PlyxRuntimeTest, HistoryIsAPureFunctionOfTheSeedPairAndTime) {
    LogIn();
    plat::OleDate to(2026, 12, 10, 9, 30, 0);
    std::vector<PlyxPriceBar> bars = Bars(*desk, "H1", to, 24);

    SimulatedPlyxRuntimeConfig config;
    config.now = kMonday + plat::OleDateSpan(3.0);
    // A runtime created three days later must give the same past bars, while a different seed must
    // move the model's price.
    auto twin = SimulatedPlyxRuntime::Create(config);
    auto twinDesk = twin->CreateEngine()->CreateDesk("trader");
    twinDesk->Login("demo", "demo", "http://hosts.test", "Demo");
    std::vector<PlyxPriceBar> same = Bars(*twinDesk, "H1", to, 24);
    ASSERT_EQ(same.size(), bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(same[i].GetDate(), bars[i].GetDate());
        EXPECT_EQ(same[i].GetBidClose(), bars[i].GetBidClose());
    }
    EXPECT_EQ(twin->ModelBid("EUR/USD", to), runtime->ModelBid("EUR/USD", to));

    config.seed = 2;
    auto other = SimulatedPlyxRuntime::Create(config);
    EXPECT_NE(other->ModelBid("EUR/USD", to), runtime->ModelBid("EUR/USD", to));
}

TEST_F(PlyxRuntimeTest, HistorySkipsTheWeekendCloseAndKeepsItsBounds) {
    LogIn();
    // Sunday 23:00 back to Friday: the hourly bars jump from 22:00 Sunday to 21:00 Friday.
    std::vector<PlyxPriceBar> hours = Bars(*desk, "H1", plat::OleDate(2026, 12, 13, 23, 0, 0), 3);
    ASSERT_EQ(hours.size(), 3u);
    EXPECT_EQ(hours[0].GetDate(), plat::OleDate(2026, 12, 11, 21, 0, 0));
    EXPECT_EQ(hours[1].GetDate(), plat::OleDate(2026, 12, 13, 22, 0, 0));
    EXPECT_EQ(hours[2].GetDate(), plat::OleDate(2026, 12, 13, 23, 0, 0));

    // Days are the broker's trading days, from 15:00 Mountain time (22:00 UTC
    // in December), dated at their start: Monday's began on Sunday evening,
    // Friday's on Thursday evening, and none starts in the weekend close.
    std::vector<PlyxPriceBar> days = Bars(*desk, "D1", plat::OleDate(0.0), 3);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].GetDate(), plat::OleDate(2026, 12, 9, 22, 0, 0));
    EXPECT_EQ(days[1].GetDate(), plat::OleDate(2026, 12, 10, 22, 0, 0)) << "no day starts at the weekend";
    EXPECT_EQ(days[2].GetDate(), plat::OleDate(2026, 12, 13, 22, 0, 0));

    std::vector<PlyxPriceBar> saturday = Bars(*desk, "D1", plat::OleDate(2026, 12, 12, 15, 0, 0), 1);
    EXPECT_EQ(saturday[0].GetDate(), plat::OleDate(2026, 12, 10, 22, 0, 0))
        << "asked on Saturday: Friday's day";

    std::vector<PlyxPriceBar> bounded =
        Bars(*desk, "m5", plat::OleDate(0.0), 300, kMonday - plat::OleDateSpan(0.5 / 24));
    // Bars from 11:30 to 12:00 every 5 minutes, both ends included, make 7.
    EXPECT_EQ(bounded.size(), 7u) << "bars from 11:30 to 12:00";

    std::vector<PlyxPriceBar> months = Bars(*desk, "M1", plat::OleDate(0.0), 2);
    EXPECT_EQ(months[0].GetDate(), plat::OleDate(2026, 11, 1));
    EXPECT_EQ(months[1].GetDate(), plat::OleDate(2026, 12, 1));

    // An unknown period is refused, and so is a count outside 1 to 300.
    EXPECT_THROW(Bars(*desk, "m2", plat::OleDate(0.0), 10), plat::ComError);
    EXPECT_THROW(Bars(*desk, "m1", plat::OleDate(0.0), 0), plat::ComError);
    EXPECT_THROW(Bars(*desk, "m1", plat::OleDate(0.0), 301), plat::ComError);
}

// Threads -------------------------------------------------------------------

TEST(PlyxRuntimeThreads, AWaitingThreadTakesTheEventsWhileTheRuntimeStepsAndOrdersArePlaced) {
    SimulatedPlyxRuntimeConfig config;
    config.now = kMonday;
    config.stepInterval = 2ms;  // each step moves the clock one second
    auto runtime = SimulatedPlyxRuntime::Create(config);
    auto desk = runtime->CreateEngine()->CreateDesk("trader");
    auto event = plat::NamedEvent::Open(desk->GetEventName());
    ASSERT_TRUE(event);
    // This test enables events with its own mask value before login, instead of through LogIn.
    desk->EnablePendingEvents(0xF);
    desk->Login("demo", "demo", "http://hosts.test", "Demo");

    std::atomic<bool> stop{false};
    std::atomic<int> offerChanges{0};
    std::atomic<int> tradeAdds{0};
    std::thread reader([&] {
        auto offers = desk->GetTable(kTableOffers);
        while (!stop) {
            // The wait times out so the loop can see the stop flag. Resetting before taking the
            // events means an event queued during the take sets the signal again.
            if (!event->WaitFor(20ms)) {
                continue;
            }
            event->Reset();
            auto events = desk->GetPendingEvents();
            for (int i = 1; i <= events->Count(); ++i) {
                auto item = events->Item(i);
                if (item->TableName() == kTableOffers && item->Kind() == kEventChange) {
                    // Reading a row while the main thread places orders makes both threads go
                    // through the state's mutex.
                    offers->FindRow("OfferID", item->RowID())->GetCell("Bid");
                    ++offerChanges;
                } else if (item->TableName() == kTableTrades && item->Kind() == kEventAdd) {
                    ++tradeAdds;
                }
            }
        }
    });
    for (int i = 0; i < 5; ++i) {
        PlyxCell orderId;
        PlyxCell requestId;
        desk->CreateOrder(desk->GetMarketKind(), "", 0.0, 0.0, "", "5521001", "EUR/USD", true, 10000, "",
                          orderId, requestId);
    }
    testing_support::Eventually([&] { return tradeAdds >= 5 && offerChanges > 0; });
    stop = true;
    // Setting the event wakes the reader at once, so it sees the stop flag without waiting for the
    // timeout.
    event->Set();
    reader.join();
    // Exactly five trade adds shows that no add was lost or reported twice across the threads.
    EXPECT_EQ(tradeAdds, 5);
    EXPECT_GT(offerChanges, 0);
    EXPECT_GT(runtime->Now(), kMonday);
}

}  // namespace
