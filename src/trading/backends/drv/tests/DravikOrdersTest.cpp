/*
 * Exercises the Dravik stock back-end against a simulated broker. Tests either drive the public
 * API (create and send local orders, change, delete, close, exit) and pump messages until the
 * account tables or the broker state reach the expected shape, or feed order-status records
 * straight into OnOrderStatus and inspect the account's transactions. The helpers read three views
 * of the outcome: the broker's placed orders, the adapter's order-error reports, and the ordered
 * list of trading services requested. Together these let a test check both what was sent and in
 * what order. DravikReplacementTest adds a working conditional ticket for the cancel-then-place
 * tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "trading/AcctTableMenu.h"
#include "trading/DrawnOrder.h"
#include "trading/backends/drv/DRVTransaction.h"
#include "trading/backends/drv/Dravik.h"
#include "trading/backends/drv/tests/DravikFixture.h"
#include "trading/backends/drv/tests/DravikTableSupport.h"

namespace drv_test {
namespace {

using testing_support::StockBrokerOrder;
using TRAPI::DRV::DRVTransaction;

class DravikOrdersTest : public DravikFixture {
protected:
    // Every test starts logged in, so FindAccount can return kMainAccount and kSecondAccount.
    void SetUp() override { LogInWithAccounts(); }

    // The returned id is what the local orders table shows in column 1, which is how later checks
    // find the order. Market orders pass price 0.0. The entry time is a default OleDate.
    std::string MakeLocalOrder(const std::string& symbol, bool buy, TRAPI::OrderKind kind, double price,
                               int quantity) {
        TRAPI::OrderPoint entry;
        entry.Set(plat::OleDate(), price, quantity, 0);
        return Api().CreateLocalOrder(symbol, buy, kind, entry, 0, true);
    }

    std::vector<StockBrokerOrder> BrokerOrders() {
        // The lambda returns the vector by value, so callers get a snapshot that later broker
        // changes do not alter; PumpUntil predicates call this again to see new state.
        return m_broker.WithState([](testing_support::StockBrokerState& s) { return s.orders; });
    }

    std::size_t TransactionCount(const std::string& account = kMainAccount) {
        // The account must exist: the result of FindAccount is dereferenced without a check.
        return Api().FindAccount(account)->transactions.size();
    }

    std::vector<Report> OrderErrors() const {
        std::vector<Report> errors;
        // Only reports titled as order errors count; other reports the fixture records are
        // ignored.
        for (const Report& r : Reports())
            if (r.title == "Dravik::ReportOrderError()")
                errors.push_back(r);
        return errors;
    }

    // The services of the trading requests made so far, in order.
    std::vector<std::string> TradeServices() {
        std::vector<std::string> services;
        // Each request path is cut at its first ';' and matched against each name as a whole last
        // path segment. For example, ".../EquityTrade;x" yields "EquityTrade", while
        // ".../ConditionalEquityTrade" yields only "ConditionalEquityTrade", because the character
        // before "EquityTrade" there is 'l', not '/'.
        for (const auto& request : m_broker.TradingRequests()) {
            for (const char* name : {"OrderCancel", "EquityTrade", "ConditionalEquityTrade", "EditOrder"}) {
                const std::string path = request.path.substr(0, request.path.find(';'));
                if (path.size() >= std::strlen(name) &&
                    path.compare(path.size() - std::strlen(name), std::string::npos, name) == 0 &&
                    path[path.size() - std::strlen(name) - 1] == '/')
                    services.push_back(name);
            }
        }
        return services;
    }
};

TEST_F(DravikOrdersTest, SendsALocalOrderAndSeesItInTheTables) {
    const std::string limit = MakeLocalOrder("IBM", true, TRAPI::OrderKind::Limit, 100.0, 10);
    Api().SendLocalOrder(limit);
    // Table 3 is the local orders table; sending moves the order out of it at once, before any
    // pumping.
    EXPECT_EQ(Api().GetAcctTableRowCount(3), 0) << "a sent order leaves the local orders";
    // The working row appears only after the broker's answer is pumped in, hence the wait.
    ASSERT_TRUE(PumpUntil([&] { return Api().GetAcctTableRowCount(kWorking) == 1; }));
    EXPECT_EQ(Api().GetAcctTableText(kWorking, 0, 1, ""), "IBM");
    EXPECT_EQ(Api().GetAcctTableText(kWorking, 0, 4, ""), "Buy");
    EXPECT_EQ(Api().GetAcctTableText(kWorking, 0, 5, ""), "10");
    EXPECT_EQ(Api().GetAcctTableText(kWorking, 0, 7, ""), "~$+~100");
    const std::vector<StockBrokerOrder> orders = BrokerOrders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].accountId, kMainAccount);
    EXPECT_EQ(orders[0].orderType, "limit");
    EXPECT_DOUBLE_EQ(orders[0].limitPrice, 100.0);
    // Sending or filling an order posts the orders-changed message to the main window at least
    // once.
    EXPECT_GT(MainWindowCount(RWM_API_ORDERS_CHANGED), 0);

    // A market order fills at once: its position shows among the open orders.
    Api().SendLocalOrder(MakeLocalOrder("MSFT", false, TRAPI::OrderKind::Market, 0.0, 5));
    // The sell order is checked in the open table, not the working table, because it fills on
    // arrival.
    ASSERT_TRUE(PumpUntil([&] { return Api().GetAcctTableRowCount(kOpen) == 1; }));
    EXPECT_EQ(Api().GetAcctTableText(kOpen, 0, 1, ""), "MSFT");
    EXPECT_EQ(Api().GetAcctTableText(kOpen, 0, 3, ""), "Sell");
    EXPECT_TRUE(OrderErrors().empty());
}

TEST_F(DravikOrdersTest, OffersOnlyTheKindsTheBrokerTakesAndRefusesTheOthers) {
    using TRAPI::OrderKind;
    // The first three kinds pass; the loop below checks the three that are refused.
    for (const OrderKind kind : {OrderKind::Market, OrderKind::Limit, OrderKind::Stop})
        EXPECT_TRUE(Api().IsOrderKindAllowed(kind)) << static_cast<int>(kind);
    struct Case {
        OrderKind kind;
        const char* name;
    };
    const Case refused[] = {{OrderKind::MarketOnOpen, "Market On Open"},
                            {OrderKind::MarketOnClose, "Market On Close"},
                            {OrderKind::MarketIfTouched, "Market If Touched"}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Api().IsOrderKindAllowed(c.kind));
        // One that reaches the back-end all the same (a stored workspace, an
        // order made before) is never sent as a market order: the user is
        // told and the order stays among the orders not sent.
        const std::size_t errors = OrderErrors().size();
        const std::string id = MakeLocalOrder("IBM", true, c.kind, 141.0, 10);
        Api().SendLocalOrder(id);
        // The error is reported synchronously: no pumping happens between the send and this check.
        ASSERT_EQ(OrderErrors().size(), errors + 1);
        EXPECT_NE(
            OrderErrors().back().text.find(std::string("the ") + c.name + " order for IBM was not sent"),
            std::string::npos)
            << OrderErrors().back().text;
        bool kept = false;
        // Scans column 1 of the local table for the refused order's id.
        for (int row = 0; row < Api().GetAcctTableRowCount(3); ++row)
            kept = kept || Api().GetAcctTableText(3, row, 1, "") == id;
        EXPECT_TRUE(kept);
    }
    // All three refused orders remain as local rows.
    EXPECT_EQ(Api().GetAcctTableRowCount(3), 3);
    // A sent order would reach the broker at once: a short look shows none.
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(BrokerOrders().empty());
    EXPECT_TRUE(TradeServices().empty());
    EXPECT_EQ(TransactionCount(), 0u);
}

TEST_F(DravikOrdersTest, ATrailingStopIsNeverChangedIntoAMarketOrder) {
    // A trailing stop placed at the broker by other means works in the account.
    const std::string text =
        std::string("accountid=") + kMainAccount +
        "~action=sell~expire=gtc~ordtype=tstopdollar~tsparam=2.00~quantity=10~symbol=IBM";
    // Places the order through the library directly rather than through SendLocalOrder; a result
    // of 0 is taken as accepted.
    ASSERT_EQ(Api().Library().DRVOrderCommand(Api().GetSessionHandle(), Api().GetSubscriberId(), 83, 1,
                                              text.c_str()),
              0);
    ASSERT_TRUE(PumpUntil([&] { return Api().GetAcctTableRowCount(kWorking) == 1; }));
    std::map<std::string, std::shared_ptr<TRAPI::Order>> orders;
    ASSERT_EQ(Api().CollectOrders(orders, "IBM", 8), 1);
    // The cast checks that the collected order is a DRVTransaction, which SendTransactionChange
    // needs.
    const auto* trailing = dynamic_cast<const DRVTransaction*>(orders.begin()->second.get());
    ASSERT_NE(trailing, nullptr);

    // Moving its stop would send it again as a market order: refused.
    const std::vector<std::string> before = TradeServices();
    EXPECT_FALSE(Api().SendTransactionChange(*trailing, TRAPI::kChangedStopPrice, false,
                                             trailing->GetEntryPoint(), 130.0, 0.0));
    // The refusal is reported synchronously as a single order error.
    ASSERT_EQ(OrderErrors().size(), 1u);
    EXPECT_NE(OrderErrors()[0].text.find("was not changed"), std::string::npos) << OrderErrors()[0].text;
    Pump();
    EXPECT_EQ(TradeServices(), before);
    // The broker still holds the order unchanged, as a trailing stop that is open.
    EXPECT_EQ(BrokerOrders()[0].orderType, "tstopdollar");
    EXPECT_EQ(BrokerOrders()[0].status, "Open");
}

TEST_F(DravikOrdersTest, AnswersTheAccountListsTableQuestions) {
    Api().SendLocalOrder(MakeLocalOrder("IBM", true, TRAPI::OrderKind::Limit, 100.0, 10));
    Api().SendLocalOrder(MakeLocalOrder("MSFT", true, TRAPI::OrderKind::Market, 0.0, 5));
    // The limit order stays working while the market order fills and shows in the open table.
    ASSERT_TRUE(PumpUntil(
        [&] { return Api().GetAcctTableRowCount(kWorking) == 1 && Api().GetAcctTableRowCount(kOpen) == 1; }));
    // Covers all seven tables, kOverview through kClosed.
    for (int table = 0; table < 7; ++table) {
        SCOPED_TRACE(table);
        // Working and open orders are named by their first column, ticket and CUSIP.
        EXPECT_EQ(Api().GetAcctTableKeyColumn(table), table == kWorking || table == kOpen ? 0 : -1);
        // Closed orders alone have the "Opened"/"Closed" row; open and closed orders sum.
        EXPECT_EQ(Api().HasAcctTableSuperHeader(table), table == 6);
        EXPECT_EQ(Api().HasAcctTableFooter(table), table == kOpen || table == 6);
        EXPECT_TRUE(Api().IsAcctTableColumnSortable(table, 1));
        // A working order is edited, deleted and shown from its row; no other
        // row takes a menu command.
        const std::vector<int> removed = TRAPI::RowMenuCommandsToRemove(Api().GetAcctTableMenuFlags(table));
        const auto kept = [&](int command) {
            return std::find(removed.begin(), removed.end(), command) == removed.end();
        };
        for (const int command : {34036, 34023, 34022})
            EXPECT_EQ(kept(command), table == kWorking) << command;
        EXPECT_EQ(removed.size(), table == kWorking ? 6u : 9u);
    }
    // The ticket of a working order leads to its symbol (a double click opens its chart).
    const std::string ticket = Api().GetAcctTableText(kWorking, 0, 0, "");
    ASSERT_FALSE(ticket.empty());
    EXPECT_EQ(Api().GetOrderSymbol(ticket), "IBM");
    // A position's CUSIP names no order.
    const std::string cusip = Api().GetAcctTableText(kOpen, 0, 0, "");
    ASSERT_FALSE(cusip.empty());
    // The open table's first column holds the CUSIP, which GetOrderSymbol does not resolve.
    EXPECT_EQ(Api().GetOrderSymbol(cusip), "");
    // The broker reports no net change.
    Api().OnL1Quote(MakeQuote("IBM", 0x7, 141.0, 141.5, 141.25));
    // The starting values are nonzero so a written result would be visible; only the false return
    // is asserted.
    double change = 1.0, percent = 1.0;
    EXPECT_FALSE(Api().GetNetChange(change, percent, "IBM", 8));
}

TEST_F(DravikOrdersTest, ABrokerRejectionReachesTheUser) {
    Api().SendLocalOrder(MakeLocalOrder("NOSUCH", true, TRAPI::OrderKind::Market, 0.0, 10));
    // The rejection arrives with the broker's answer, so the test pumps until an error report
    // exists.
    ASSERT_TRUE(PumpUntil([&] { return !OrderErrors().empty(); }));
    EXPECT_NE(OrderErrors()[0].text.find("Invalid symbol NOSUCH"), std::string::npos)
        << OrderErrors()[0].text;
    // A rejected order leaves no transaction in the account.
    EXPECT_EQ(TransactionCount(), 0u);
}

TEST_F(DravikOrdersTest, KeepsALocalOrderTheLibraryDidNotTake) {
    // A symbol that would add fields to the order text is never sent.
    const std::string hostile = MakeLocalOrder("IBM~quantity=9999", true, TRAPI::OrderKind::Market, 0.0, 1);
    Api().SendLocalOrder(hostile);
    // The refusal is immediate, and the order stays as the only local row under its own id.
    ASSERT_EQ(OrderErrors().size(), 1u);
    ASSERT_EQ(Api().GetAcctTableRowCount(3), 1);
    EXPECT_EQ(Api().GetAcctTableText(3, 0, 1, ""), hostile);

    // The library answers a session it no longer has with a failure.
    Api().Logout();
    const std::string kept = MakeLocalOrder("IBM", true, TRAPI::OrderKind::Market, 0.0, 1);
    Api().SendLocalOrder(kept);
    // After Logout the send fails and is reported: a second error, a second kept local row, and
    // still nothing at the broker.
    EXPECT_EQ(OrderErrors().size(), 2u);
    EXPECT_EQ(Api().GetAcctTableRowCount(3), 2);
    EXPECT_TRUE(BrokerOrders().empty());
}

TEST_F(DravikOrdersTest, ACancelRemovesOnlyItsOwnOrder) {
    std::vector<OrderStatusRecord> records;
    // The order numbers are prefixes of one another, so a cancel matched by prefix would remove
    // more than one.
    for (const char* number : {"123", "1234", "12345"})
        records.push_back(
            MakeStatus(kMainAccount, number, "IBM", "B", 10, 10, 100, kAfterSession, "L", "OPEN"));
    Api().OnOrderStatus(static_cast<int>(records.size()), records.data(), 0, nullptr);
    ASSERT_EQ(TransactionCount(), 3u);
    const OrderStatusRecord canceled =
        MakeStatus(kMainAccount, "123", "IBM", "B", 10, 10, 100, kAfterSession, "L", "Canceled");
    // A status of "Canceled" for "123" removes that key alone.
    Api().OnOrderStatus(1, &canceled, 0, nullptr);
    const auto& transactions = Api().FindAccount(kMainAccount)->transactions;
    EXPECT_EQ(transactions.count("123"), 0u);
    EXPECT_EQ(transactions.count("1234"), 1u);
    EXPECT_EQ(transactions.count("12345"), 1u);

    // Through the broker: two working orders, one deleted.
    Api().FindAccount(kMainAccount)->transactions.clear();
    Api().SendLocalOrder(MakeLocalOrder("IBM", true, TRAPI::OrderKind::Limit, 100.0, 10));
    Api().SendLocalOrder(MakeLocalOrder("IBM", true, TRAPI::OrderKind::Limit, 101.0, 10));
    ASSERT_TRUE(PumpUntil([&] { return Api().GetAcctTableRowCount(kWorking) == 2; }));
    const std::string first = Api().GetAcctTableText(kWorking, 0, 0, "");
    const std::string second = Api().GetAcctTableText(kWorking, 1, 0, "");
    // DeleteOrder takes the ticket from column 0 and returns true once the cancel is sent; the row
    // leaves only after the broker's answer is pumped.
    EXPECT_TRUE(Api().DeleteOrder(first, 0));
    ASSERT_TRUE(PumpUntil([&] { return Api().GetAcctTableRowCount(kWorking) == 1; }));
    EXPECT_EQ(Api().GetAcctTableText(kWorking, 0, 0, ""), second);
}

TEST_F(DravikOrdersTest, AChangedWorkingOrderIsReplacedAtTheBrokerAndTheChangeAnswersSo) {
    Api().SendLocalOrder(MakeLocalOrder("IBM", true, TRAPI::OrderKind::Limit, 100.0, 10));
    ASSERT_TRUE(PumpUntil([&] { return Api().GetAcctTableRowCount(kWorking) == 1; }));
    const std::string ticket = Api().GetAcctTableText(kWorking, 0, 0, "");
    std::map<std::string, std::shared_ptr<TRAPI::Order>> orders;
    // CollectOrders keys the result by ticket, so the order can be looked up by the working
    // table's column 0.
    Api().CollectOrders(orders, "IBM", 0);
    ASSERT_EQ(orders.count(ticket), 1u);

    // As the order window changes it: a new limit price.
    TRAPI::DrawnOrder drawn;
    // The order is edited as the order window would do it: activate, move the entry point,
    // deactivate, then ChangeOrder.
    drawn.SetOrder(orders[ticket], SharedApi());
    ASSERT_TRUE(drawn.Activate());
    TRAPI::OrderPoint entry = drawn.GetDrawnEntryPoint();
    entry.price = 99.5;
    drawn.SetEntryPoint(entry);
    drawn.Deactivate();
    EXPECT_TRUE(Api().ChangeOrder(drawn, 0)) << "the change went to the broker";
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<StockBrokerOrder> placed = BrokerOrders();
        // A replacement shows at the broker as two orders: the original canceled and a new one at
        // 99.5.
        return placed.size() == 2 && placed[0].status == "Canceled" && placed[1].limitPrice == 99.5;
    }));
    EXPECT_TRUE(OrderErrors().empty());

    // Nothing changed: nothing is sent, and nothing failed.
    drawn.ClearChangeFlags(TRAPI::kAllChangeFlags);
    EXPECT_TRUE(Api().ChangeOrder(drawn, 0));
    // An order no account holds is not changed.
    TRAPI::DrawnOrder unknown;
    // The transaction is built directly, so no account holds ticket "424242".
    unknown.SetOrder(
        std::make_shared<DRVTransaction>(
            Api().GetSessionHandle(), Api().GetSubscriberId(), "424242",
            MakeStatus(kMainAccount, "424242", "IBM", "B", 10, 10, 100, kAfterSession, "L", "OPEN")),
        SharedApi());
    EXPECT_FALSE(Api().ChangeOrder(unknown, 0));
    Pump();
    // Still two broker orders: neither the empty change nor the unknown order sent anything.
    EXPECT_EQ(BrokerOrders().size(), 2u);
}

TEST_F(DravikOrdersTest, ClosesAPositionInTheAccountThatHoldsIt) {
    // The short position is set up both in the adapter's second account and at the broker, since
    // ClosePosition must find the account that holds it.
    Api().FindAccount(kSecondAccount)->positions["MSFT"] =
        MakePosition(kSecondAccount, "MSFT", "SHORT", 10, 20);
    m_broker.WithState([](testing_support::StockBrokerState& s) {
        s.positions.push_back({kSecondAccount, "MSFT", -10, 20});
    });
    // A short of 10 is closed by a market buy of 10 in the account that holds it, not the selected
    // main account.
    Api().ClosePosition("MSFT");
    std::vector<StockBrokerOrder> orders = BrokerOrders();
    // The snapshot is refreshed inside the predicate, so after the wait `orders` holds what the
    // broker received.
    ASSERT_TRUE(PumpUntil([&] {
        orders = BrokerOrders();
        return !orders.empty();
    }));
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].accountId, kSecondAccount);
    EXPECT_EQ(orders[0].action, "buy");
    EXPECT_DOUBLE_EQ(orders[0].quantity, 10);
    EXPECT_EQ(orders[0].orderType, "market");

    // A symbol no account holds sends nothing.
    Api().ClosePosition("AAPL");
    EXPECT_EQ(BrokerOrders().size(), 1u);
}

// Adds a working conditional ticket for testing the cancel-then-place replacement of a ticket.
class DravikReplacementTest : public DravikOrdersTest {
protected:
    // A working conditional ticket at the broker, as the account holds it.
    std::shared_ptr<DRVTransaction> WorkingTicket() {
        Api().SendLocalOrder(MakeLocalOrder("IBM", true, TRAPI::OrderKind::Limit, 100.0, 10));
        EXPECT_TRUE(PumpUntil([&] { return Api().GetAcctTableRowCount(kWorking) == 1; }));
        const std::string number = Api().GetAcctTableText(kWorking, 0, 0, "");
        OrderStatusRecord record =
            MakeStatus(kMainAccount, number, "IBM", "B", 10, 10, 100, kAfterSession, "L", "OPEN");
        record.enhancedOrder = -1;
        record.fillCount = 0;
        return std::make_shared<DRVTransaction>(Api().GetSessionHandle(), Api().GetSubscriberId(), number,
                                                record);
    }
};

TEST_F(DravikReplacementTest, PlacesTheNewTicketOnlyAfterTheCancelIsConfirmed) {
    const std::shared_ptr<DRVTransaction> ticket = WorkingTicket();
    ASSERT_TRUE(Api().SendTransactionChange(*ticket, TRAPI::kChangedStopPrice, true, ticket->GetEntryPoint(),
                                            95.0, 0.0));
    // Waits until exactly one conditional placement has been requested.
    ASSERT_TRUE(PumpUntil([&] {
        const auto services = TradeServices();
        return std::count(services.begin(), services.end(), "ConditionalEquityTrade") == 1;
    }));
    const std::vector<std::string> services = TradeServices();
    const auto cancel = std::find(services.begin(), services.end(), "OrderCancel");
    const auto placed = std::find(services.begin(), services.end(), "ConditionalEquityTrade");
    ASSERT_NE(cancel, services.end());
    // The cancel must come before the new placement in the request order.
    EXPECT_LT(cancel - services.begin(), placed - services.begin());
    EXPECT_EQ(BrokerOrders()[0].status, "Canceled");
}

TEST_F(DravikReplacementTest, PlacesNothingWhenTheCancelFails) {
    const std::shared_ptr<DRVTransaction> ticket = WorkingTicket();
    // The order filled meanwhile: the broker refuses the cancel.
    m_broker.WithState([](testing_support::StockBrokerState& s) { s.orders[0].status = "Filled"; });
    // The change fails synchronously when the cancel is refused.
    EXPECT_FALSE(Api().SendTransactionChange(*ticket, TRAPI::kChangedStopPrice, true, ticket->GetEntryPoint(),
                                             95.0, 0.0));
    Pump();
    const std::vector<std::string> services = TradeServices();
    EXPECT_EQ(std::count(services.begin(), services.end(), "ConditionalEquityTrade"), 0);
    // One cancel was tried and no new ticket was placed after it.
    EXPECT_EQ(std::count(services.begin(), services.end(), "OrderCancel"), 1);
    ASSERT_EQ(OrderErrors().size(), 1u);
    EXPECT_NE(OrderErrors()[0].text.find("did not confirm its cancel"), std::string::npos);
}

TEST_F(DravikOrdersTest, FilesOrderStatusesAndAttachesLegs) {
    // With quantity 10, remaining 0 and fill price 0.0, this is a filled market order with no
    // price, so its entry takes the last price of the quote that follows.
    OrderStatusRecord market = MakeStatus(kMainAccount, "2001", "IBM", "B", 10, 0, 0.0);
    DRVL1Quote quote = MakeQuote("IBM", 0x7, 119.9, 120.1, 120.0);
    Api().OnL1Quote(quote);
    OrderStatusRecord stopLeg =
        MakeStatus(kMainAccount, "2002", "IBM", "S", 10, 10, 110.0, kAfterSession, "S", "OPEN");
    // Both legs point at root "2001" and attach to that transaction as its stop and limit instead
    // of being filed on their own.
    stopLeg.enhancedOrder = -1;
    TRAPI::DRV::SetFieldString(stopLeg.rootOrderNumber, "2001");
    OrderStatusRecord limitLeg =
        MakeStatus(kMainAccount, "2003", "IBM", "S", 10, 10, 130.0, kAfterSession, "L", "OPEN");
    limitLeg.enhancedOrder = -1;
    TRAPI::DRV::SetFieldString(limitLeg.rootOrderNumber, "2001");
    // A copy of the limit leg whose root "9999" no record holds; it must not create a transaction
    // either.
    OrderStatusRecord orphan = limitLeg;
    TRAPI::DRV::SetFieldString(orphan.rootOrderNumber, "9999");
    const OrderStatusRecord records[] = {market, stopLeg, limitLeg, orphan};
    Api().OnOrderStatus(4, records, 0, nullptr);

    const auto& transactions = Api().FindAccount(kMainAccount)->transactions;
    // Only the root is filed, so the account holds one transaction.
    ASSERT_EQ(transactions.size(), 1u);
    const DRVTransaction& t = *transactions.at("2001");
    EXPECT_DOUBLE_EQ(t.GetEntryPoint().price, 120.0) << "a market fill without a price takes the last price";
    EXPECT_DOUBLE_EQ(t.GetStopPrice(), 110.0);
    EXPECT_EQ(t.StopOrderNumber(), "2002");
    EXPECT_DOUBLE_EQ(t.GetLimitPrice(), 130.0);
    EXPECT_EQ(t.LimitOrderNumber(), "2003");

    // Records of an account the adapter does not know change nothing.
    const OrderStatusRecord stranger = MakeStatus("555", "3001", "IBM", "B", 1, 1, 1);
    // Pumping first flushes earlier posts, so the count below changes only if the stranger record
    // posts.
    Pump();
    const int posted = MainWindowCount(RWM_API_ORDERS_CHANGED);
    Api().OnOrderStatus(1, &stranger, 0, nullptr);
    Pump();
    EXPECT_EQ(MainWindowCount(RWM_API_ORDERS_CHANGED), posted);
}

TEST_F(DravikOrdersTest, CollectsOrdersAndPositions) {
    Api().FindAccount(kMainAccount)->positions["XYZ"] = MakePosition(kMainAccount, "XYZ", "LONG", 200, 10.5);
    // The symbol is given in lower case on purpose; CollectOrders for "XYZ" still collects it.
    const OrderStatusRecord working =
        MakeStatus(kMainAccount, "4001", "xyz", "S", 5, 5, 12, kAfterSession, "L", "OPEN");
    // Remaining 0 marks this order as done, so it is not collected.
    const OrderStatusRecord done = MakeStatus(kMainAccount, "4002", "XYZ", "B", 5, 0, 11);
    const OrderStatusRecord records[] = {working, done};
    Api().OnOrderStatus(2, records, 0, nullptr);
    const std::string local = MakeLocalOrder("Xyz", true, TRAPI::OrderKind::Limit, 9.0, 1);

    std::map<std::string, std::shared_ptr<TRAPI::Order>> orders;
    // Three entries match "XYZ" regardless of case: the local "Xyz" order, working order 4001 and
    // the position, keyed by its symbol.
    EXPECT_EQ(Api().CollectOrders(orders, "XYZ", 1), 3);
    ASSERT_EQ(orders.count(local), 1u);
    ASSERT_EQ(orders.count("4001"), 1u);
    ASSERT_EQ(orders.count("XYZ"), 1u);
    const TRAPI::Order& position = *orders.at("XYZ");
    EXPECT_TRUE(position.IsBuy());
    EXPECT_TRUE(position.IsFilledAt(plat::OleDate()));
    EXPECT_EQ(position.GetEntryPoint().quantity, 200);
    EXPECT_DOUBLE_EQ(position.GetEntryPoint().price, 10.5);

    // Every symbol: local orders and working transactions, no position.
    EXPECT_EQ(Api().CollectOrders(orders, "", 1), 2);
    // A done order's number still leads to its symbol, but a mere prefix of a number matches
    // nothing.
    EXPECT_EQ(Api().GetOrderSymbol("4002"), "XYZ");
    EXPECT_EQ(Api().GetOrderSymbol("4"), "");
}

TEST_F(DravikOrdersTest, ExitAllCancelsWorkingOrdersInOneCommand) {
    Api().SendLocalOrder(MakeLocalOrder("IBM", true, TRAPI::OrderKind::Limit, 100.0, 10));
    Api().SendLocalOrder(MakeLocalOrder("MSFT", true, TRAPI::OrderKind::Limit, 20.0, 10));
    ASSERT_TRUE(PumpUntil([&] { return Api().GetAcctTableRowCount(kWorking) == 2; }));
    Api().ExitAll("IBM", 1);  // does nothing
    Api().ExitAll("IBM", 2);
    // Only the IBM order was canceled; MSFT is still working.
    ASSERT_TRUE(PumpUntil([&] { return Api().GetAcctTableRowCount(kWorking) == 1; }));
    EXPECT_EQ(Api().GetAcctTableText(kWorking, 0, 1, ""), "MSFT");
    const std::vector<std::string> before = TradeServices();
    Api().ExitAll("AAPL", 2);  // nothing to cancel: no command
    EXPECT_EQ(TradeServices(), before);
}

}  // namespace
}  // namespace drv_test
