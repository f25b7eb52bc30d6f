// Order commands, order status, balances and positions, profit and loss, liquidation and
// one-cancels-all replacement of a session against the stand-in broker, through the exports.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DRVOrderSessionSupport.h"

namespace {

using drvtest::BrokerTest;
using drvtest::OrderCallbacks;
using drvtest::PumpUntil;
using drvtest::Put;
using drvtest::SessionOf;
using testing_support::StockBrokerOrder;
using testing_support::StockBrokerPosition;
using testing_support::StockBrokerScript;
using testing_support::StockBrokerState;

using OrderTest = BrokerTest;

// Drops spaces, dashes and colons but keeps every other character: "12:34:56" becomes "123456".
std::string Digits(const std::string& dateTime) {
    std::string digits;
    for (char c : dateTime)
        if (c != ' ' && c != '-' && c != ':')
            digits += c;
    return digits;
}

// The buffer holds size bytes plus one spare, all filled with 'x'. strnlen is bounded by the whole
// buffer, so a missing terminator shows up as trailing 'x' characters instead of reading past the
// end.
std::string CommandX(DRVSessionHandle h, int securityKind, int kind, const char* text, int32_t& result,
                     int32_t size = 200) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1, 'x');
    result = DRVOrderCommandX(h, securityKind, kind, text, buffer.data(), size);
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

// Commands are "key=value" pairs separated by "~". The clientorderid is echoed back first in the
// acknowledgement.
const char* kMarketBuy =
    "accountid=123456789~symbol=IBM~action=buy~ordtype=market~quantity=100~clientorderid=77";
const char* kLimitBuy =
    "accountid=123456789~symbol=IBM~action=buy~ordtype=limit~price=120~quantity=10~expire=day";
// Two legs numbered 1 and 2 under one "oca" ticket: a limit sell at 150 and a stop-market sell
// triggered at 130, each for 100 IBM.
const char* kOcaPair =
    "accountid=123456789~ordticket=oca~totlegs=2~action1=sell~ordtype1=limit~price1=150~quantity1=100~"
    "symbol1=IBM~"
    "expire1=day~action2=sell~ordtype2=stop_market~actprice2=130~quantity2=100~symbol2=IBM~expire2=day";

TEST_F(OrderTest, AMarketOrderIsAcknowledgedAndReadBackByteExact) {
    DRVSubscriberId sub = -1;
    const DRVSessionHandle h = LoggedInSession(sub);
    ASSERT_EQ(DRVOrderCommand(h, sub, 'S', 1, kMarketBuy), 0);
    EXPECT_EQ(Ack(1), std::make_pair(std::string("ok"),
                                     std::string("clientorderid=77~orderid=1001~accountid=123456789~")));

    const StockBrokerOrder placed = OrderOf("1001");
    ASSERT_EQ(placed.status, "Filled");
    // The expected records start zero-initialised and are filled with Put, so every byte not set
    // here must also be zero in the library's result for memcmp to match.
    OrderStatusRecord order{};
    Put(order.accountId, kAccount);
    Put(order.orderNumber, "1001");
    Put(order.orderType, "M");
    Put(order.symbol, "IBM");
    Put(order.symbolWithTypePrefix, "IBM");
    Put(order.description, "International Business Machines");
    order.assetType = 'E';
    Put(order.action, "B");
    order.quantity = 100;
    Put(order.session, "D");
    Put(order.displayStatus, "Filled");
    Put(order.orderRoutingStatus, "Filled");
    Put(order.receivedDateTime, Digits(placed.fields.at("received")));
    Put(order.reportedTime, Digits(placed.fields.at("received")));
    Put(order.requestedRoutingMode, "SMART");
    order.fillCount = 1;
    order.averageFillPrice = 141.27;
    Put(order.lastExecutionDateTime, Digits(placed.fields.at("executed")));
    order.filledQuantity = 100;
    FillRecord fill{};
    Put(fill.accountId, kAccount);
    Put(fill.orderNumber, "1001");
    Put(fill.fillId, "1001-1");
    Put(fill.symbol, "IBM");
    Put(fill.action, "B");
    fill.quantity = 100;
    fill.price = 141.27;
    Put(fill.executionDateTime, Digits(placed.fields.at("executed")));

    int32_t orderCount = 0, orderId = 0, fillCount = 0, fillId = 0;
    ASSERT_EQ(
        DRVRequestTransactionsX(h, kAccount, "orderid=1001", &orderCount, &orderId, &fillCount, &fillId), 0);
    ASSERT_EQ(orderCount, 1);
    ASSERT_EQ(fillCount, 1);
    // The fill block's id comes directly after the order block's id.
    EXPECT_EQ(fillId, orderId + 1);
    OrderStatusRecord gotOrder;
    FillRecord gotFill;
    ASSERT_EQ(DRVGetSyncResult(h, orderId, &gotOrder), 0);
    ASSERT_EQ(DRVGetSyncResult(h, fillId, &gotFill), 0);
    EXPECT_EQ(std::memcmp(&gotOrder, &order, sizeof order), 0);
    EXPECT_EQ(std::memcmp(&gotFill, &fill, sizeof fill), 0);
    // A block is removed once it has been fetched, so a second fetch with the same id returns -3.
    EXPECT_EQ(DRVGetSyncResult(h, orderId, &gotOrder), -3);  // each block is fetched once

    BalancesRecord balances{};
    Put(balances.accountId, kAccount);
    // Current cash is the 25000 start less the cost of the fill, 100 × 141.27 = 14127, which
    // leaves 10873.
    balances.cashBalance = {25000.0 - 14127.0, 0.0};
    PositionRecord position{};
    Put(position.accountId, kAccount);
    Put(position.symbol, "IBM");
    Put(position.symbolWithTypePrefix, "IBM");
    Put(position.description, "International Business Machines");
    position.assetType = 'E';
    Put(position.cusip, "000000000");
    position.accountType = 2;
    position.closePrice = 140.0;
    Put(position.positionType, "LONG");
    position.averagePrice = 141.27;
    position.quantity = 100;

    int32_t positionsId = 0;
    BalancesRecord gotBalances;
    ASSERT_EQ(DRVRequestBalancesAndPositionsX(h, kAccount, &positionsId, &gotBalances), 1);
    EXPECT_EQ(std::memcmp(&gotBalances, &balances, sizeof balances), 0);
    PositionRecord gotPosition;
    ASSERT_EQ(DRVGetSyncResult(h, positionsId, &gotPosition), 0);
    EXPECT_EQ(std::memcmp(&gotPosition, &position, sizeof position), 0);
}

TEST_F(OrderTest, AsynchronousStatusBalancesAndPositionsReachTheirSlots) {
    DRVSubscriberId sub = -1;
    const DRVSessionHandle h = LoggedInSession(sub);
    ASSERT_EQ(DRVOrderCommand(h, sub, 'S', 1, kMarketBuy), 0);
    ASSERT_EQ(Ack(1).first, "ok");

    ASSERT_EQ(DRVRequestTransactions(h, kAccount, "type=all&time=235959"), 0);
    auto& c = OrderCallbacks::Instance();
    // Polls until a status delivery arrives, then checks that the first delivery held exactly one
    // order and one fill.
    ASSERT_TRUE(PumpUntil([&] { return c.Holds([](auto& r) { return !r.orderStatuses.empty(); }); }));
    ASSERT_TRUE(c.Holds([](auto& r) { return r.orderStatuses[0].size() == 1 && r.fills[0].size() == 1; }));
    // The time goes out one second earlier, written with colons.
    const auto requests = m_broker.TradingRequests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const auto& r) {
        return r.target.find("/OrderStatus;") != std::string::npos &&
               r.target.find("&accountid=123456789&type=all&time=23:59:58") != std::string::npos;
    }));

    ASSERT_EQ(DRVRequestBalancesAndPositions(h, kAccount), 0);
    ASSERT_TRUE(PumpUntil([&] { return c.Holds([](auto& r) { return !r.positions.empty(); }); }));
    // Holds is used here only to run the checks under the lock; returning true satisfies its bool
    // result.
    c.Holds([](auto& r) {
        EXPECT_EQ(r.balances.size(), 1u);
        EXPECT_EQ(r.balancesByPointer.size(), 1u);
        EXPECT_EQ(std::memcmp(&r.balances[0], &r.balancesByPointer[0], sizeof(BalancesRecord)), 0);
        EXPECT_DOUBLE_EQ(r.balances[0].cashBalance.current, 10873.0);
        EXPECT_EQ(r.positions[0].size(), 1u);
        EXPECT_STREQ(r.positions[0][0].accountId, "123456789");
        return true;
    });
}

TEST_F(OrderTest, SynchronousCommandsReturnTheirFirstAcknowledgement) {
    DRVSubscriberId sub = -1;
    const DRVSessionHandle h = LoggedInSession(sub);
    struct Case {
        int securityKind;
        int kind;
        const char* text;
        int32_t size;
        // An empty reply marks commands for which the call writes nothing and returns -3.
        const char* reply;  // "" when the command gives no result
    };
    const Case cases[] = {
        {'S', 1, kLimitBuy, 200, "ok|orderid=1001~accountid=123456789~"},
        {'S', 1, "accountid=123456789~symbol=XYZ~action=buy~ordtype=market~quantity=1~clientorderid=5", 200,
         "error|clientorderid=5~error=Invalid symbol XYZ"},
        // The text is cut so that its zero byte fits the buffer.
        {'S', 1, kLimitBuy, 10, "ok|orderi"},
        // Nothing the current interface could send: refused, and said so.
        {'S', 2, "S-123", 200, "error|error=Review confirmations are not taken by this interface"},
        {'X', 1, kLimitBuy, 200, "error|error=Unknown security kind 88"},
        {'S', 1, "", 200, ""},
        {'S', 4, kLimitBuy, 200, ""},
    };
    for (const Case& c : cases) {
        int32_t result = 0;
        const std::string reply = CommandX(h, c.securityKind, c.kind, c.text, result, c.size);
        EXPECT_EQ(reply, c.reply) << c.text;
        // A non-empty reply makes the call return the number of characters written, without the
        // zero: "ok|orderi" gives 9.
        EXPECT_EQ(result, *c.reply ? static_cast<int32_t>(reply.size()) : -3) << c.text;
    }
    // The synchronous form made no callback.
    EXPECT_EQ(OrderCallbacks::Instance().AckCount(), 0u);
}

TEST_F(OrderTest, CancelsAcknowledgeEachOrderAndConditionalOnesGoThroughTheOlderPages) {
    DRVSubscriberId sub = -1;
    const DRVSessionHandle h = LoggedInSession(sub);
    int32_t result = 0;
    CommandX(h, 'S', 1, kLimitBuy, result);   // 1001, open
    CommandX(h, 'S', 1, kMarketBuy, result);  // 1002, filled
    CommandX(h, 'S', 1, kLimitBuy, result);   // 1003, open, but refused by the current interface
    // orders[2] is 1003, placed third. The refusal forces its cancel onto the older
    // OrderStatusReview page, which the request check below looks for.
    m_broker.WithState([](StockBrokerState& s) { s.orders[2].fields["cancel"] = "refuse"; });

    // The account comes first and the order ids follow, separated by commas and spaces. One
    // acknowledgement arrives for each id, in the order the ids appear.
    ASSERT_EQ(DRVOrderCommand(h, sub, 'S', 3, "accountid=123456789,1001,1002 1003"), 0);
    EXPECT_EQ(Ack(1),
              std::make_pair(std::string("cancel ok"),
                             std::string("accountid=123456789~orderid=1001~message=Cancel request for order "
                                         "1001 sent")));
    EXPECT_EQ(Ack(2),
              std::make_pair(std::string("cancel error"),
                             std::string("accountid=123456789~orderid=1002~error=Order 1002 cannot be "
                                         "cancelled It is Filled")));
    // The older page's acknowledgement is a plain sentence, not "key=value" pairs.
    EXPECT_EQ(Ack(3), std::make_pair(std::string("cancel ok"), std::string("Order 1003 was cancelled.")));
    EXPECT_EQ(OrderOf("1001").status, "Canceled");
    EXPECT_EQ(OrderOf("1003").status, "Canceled");
    const auto requests = m_broker.TradingRequests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const auto& r) {
        return r.path == "/cgi-bin/apps/u/OrderStatusReview" &&
               r.body.find("cancelreplacenow=1003|") != std::string::npos;
    }));
    EXPECT_NE(Log().find("ERROR!!! OLDORDERCOMMAND called"), std::string::npos);
}

TEST_F(OrderTest, AnEditNamesTheOrderItReplaced) {
    DRVSubscriberId sub = -1;
    const DRVSessionHandle h = LoggedInSession(sub);
    int32_t result = 0;
    CommandX(h, 'S', 1, kLimitBuy, result);
    // Kind 5 is an edit. The broker places a new order, 1002, at the new price and cancels 1001,
    // and the acknowledgement names both.
    ASSERT_EQ(DRVOrderCommand(h, sub, 'S', 5, "accountid=123456789~orderid=1001~price=121"), 0);
    EXPECT_EQ(Ack(1), std::make_pair(std::string("ok"),
                                     std::string("orderid=1002~accountid=123456789~oldorderid=1001~")));
    EXPECT_EQ(OrderOf("1001").status, "Canceled");
    EXPECT_DOUBLE_EQ(OrderOf("1002").limitPrice, 121);
    // Sent synchronously, an edit that carries the pair ticket is an ordinary edit.
    const std::string reply =
        CommandX(h, 'S', 5, "accountid=123456789~orderid=1002~price=122~ordticket=oca~", result);
    EXPECT_EQ(reply, "ok|orderid=1003~accountid=123456789~oldorderid=1002~");
    const auto requests = m_broker.TradingRequests();
    // Both edits, including the synchronous one that carries "ordticket=oca", went through
    // EditOrder, so neither was handled as a pair replacement.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& r) { return r.path.find("/EditOrder;") != std::string::npos; }),
              2);
}

TEST_F(OrderTest, AnOcaPairIsReplacedByANewPair) {
    DRVSubscriberId sub = -1;
    const DRVSessionHandle h = LoggedInSession(sub);
    // Sets the session's OCA arm delay to 50 ms before the pair is placed.
    SessionOf(h)->Limits().ocaArmDelay = std::chrono::milliseconds(50);
    ASSERT_EQ(DRVOrderCommand(h, sub, 'S', 1, kOcaPair), 0);
    // The ids of both legs are joined by a comma in a single acknowledgement.
    ASSERT_EQ(Ack(1),
              std::make_pair(std::string("ok"), std::string("orderid=1001,1002~accountid=123456789~")));

    ASSERT_EQ(DRVOrderCommand(h, sub, 'S', 5, "accountid=123456789~orderid=1001~price=155~ordticket=oca~"),
              0);
    EXPECT_EQ(Ack(2),
              std::make_pair(std::string("ok"),
                             std::string("orderid=1003,1004~accountid=123456789~oldorderid=1001,1002~")));
    EXPECT_EQ(OrderOf("1001").status, "Canceled");
    EXPECT_EQ(OrderOf("1002").status, "Canceled");
    const StockBrokerOrder first = OrderOf("1003");
    const StockBrokerOrder second = OrderOf("1004");
    EXPECT_DOUBLE_EQ(first.limitPrice, 155);
    EXPECT_EQ(first.orderType, "limit");
    EXPECT_EQ(second.orderType, "stop_market");
    EXPECT_DOUBLE_EQ(second.stopPrice, 130);
    // The new stop leg is linked to the new limit leg through its "root" field.
    EXPECT_EQ(second.fields.at("root"), "1003");
    // Both old orders went in one cancel whose acknowledgements are not handed on.
    EXPECT_EQ(OrderCallbacks::Instance().AckCount(), 2u);
}

TEST_F(OrderTest, AnOcaEditWhosePartnerFilledReplacesOnlyTheNamedOrder) {
    DRVSubscriberId sub = -1;
    const DRVSessionHandle h = LoggedInSession(sub);
    SessionOf(h)->Limits().ocaArmDelay = std::chrono::milliseconds(50);
    ASSERT_EQ(DRVOrderCommand(h, sub, 'S', 1, kOcaPair), 0);
    ASSERT_EQ(Ack(1).first, "ok");
    // orders[1] is 1002, the stop leg. With it filled, only 1001 is still open.
    m_broker.WithState([](StockBrokerState& s) { s.orders[1].status = "Filled"; });

    ASSERT_EQ(DRVOrderCommand(h, sub, 'S', 5, "accountid=123456789~orderid=1001~price=155~ordticket=oca~"),
              0);
    EXPECT_EQ(Ack(2), std::make_pair(std::string("ok"),
                                     std::string("orderid=1003~accountid=123456789~oldorderid=1001~")));
    EXPECT_EQ(OrderOf("1001").status, "Canceled");
    EXPECT_EQ(OrderOf("1002").status, "Filled");
    const StockBrokerOrder single = OrderOf("1003");
    EXPECT_DOUBLE_EQ(single.limitPrice, 155);
    // The single replacement carries no "oca" ticket and has no partner.
    EXPECT_EQ(single.orderText.find("ordticket"), std::string::npos);
    EXPECT_TRUE(single.fields.count("partner") == 0);
}

TEST_F(OrderTest, AReplacementWhoseOldOrdersNeverShowAsCancelledIsGivenUp) {
    DRVSubscriberId sub = -1;
    const DRVSessionHandle h = LoggedInSession(sub);
    SessionOf(h)->Limits().ocaArmDelay = std::chrono::milliseconds(50);
    // Sets the two limits that govern how long the replacement waits for the old orders to show as
    // cancelled.
    SessionOf(h)->SetOcaReplacementLimits(std::chrono::milliseconds(1500), std::chrono::milliseconds(500));
    ASSERT_EQ(DRVOrderCommand(h, sub, 'S', 1, kOcaPair), 0);
    ASSERT_EQ(Ack(1).first, "ok");
    // The broker keeps refusing the cancel of the first order.
    m_broker.WithState([](StockBrokerState& s) { s.orders[0].fields["cancel"] = "refuse"; });
    ASSERT_EQ(DRVOrderCommand(h, sub, 'S', 5, "accountid=123456789~orderid=1001~price=155~ordticket=oca~"),
              0);
    EXPECT_EQ(Ack(2),
              std::make_pair(std::string("error"),
                             std::string("orderid=1001~accountid=123456789~error=Order cannot be replaced: "
                                         "the old orders did not show as cancelled.")));
    // No new pair was placed.
    EXPECT_EQ(m_broker.WithState([](StockBrokerState& s) { return s.orders.size(); }), 2u);
}

TEST_F(OrderTest, OcaEditsThatCannotBeCarriedOutAreRefused) {
    DRVSubscriberId sub = -1;
    const DRVSessionHandle h = LoggedInSession(sub);
    ASSERT_EQ(DRVOrderCommand(h, sub, 'S', 1, kOcaPair), 0);
    ASSERT_EQ(Ack(1).first, "ok");
    // 999 is no order of the session, so the first edit is refused.
    ASSERT_EQ(DRVOrderCommand(h, sub, 'S', 5, "accountid=123456789~orderid=999~price=155~ordticket=oca~"), 0);
    EXPECT_EQ(Ack(2),
              std::make_pair(std::string("error"),
                             std::string("orderid=999~accountid=123456789~error=Order cannot be replaced.")));
    m_broker.WithState([](StockBrokerState& s) {
        s.orders[0].status = "Pending Cancel";
        s.orders[1].status = "Pending Cancel";
    });
    ASSERT_EQ(DRVOrderCommand(h, sub, 'S', 5, "accountid=123456789~orderid=1001~price=155~ordticket=oca~"),
              0);
    // Neither order is open any more, so the pair is not found among the open orders.
    EXPECT_EQ(Ack(3), std::make_pair(
                          std::string("error"),
                          std::string("orderid=1001~accountid=123456789~error=Order cannot be replaced.")));
}

TEST_F(OrderTest, LastOrderStatusArrivesAsDigits) {
    DRVSubscriberId sub = -1;
    const DRVSessionHandle h = LoggedInSession(sub);
    int32_t result = 0;
    CommandX(h, 'S', 1, kLimitBuy, result);
    const std::string expected = Digits(OrderOf("1001").fields.at("received"));
    char buffer[24];
    // Filling with 'x' means std::string(buffer) only stops correctly if the call wrote a
    // terminating zero within the 24 bytes.
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(DRVRequestLastOrderStatusX(h, kAccount, buffer), 0);
    EXPECT_EQ(std::string(buffer), expected);
    // An account that is not the session's yields the text "error", and the call still returns 0.
    ASSERT_EQ(DRVRequestLastOrderStatusX(h, "555", buffer), 0);
    EXPECT_EQ(std::string(buffer), "error");

    ASSERT_EQ(DRVRequestLastOrderStatus(h, kAccount), 0);
    auto& c = OrderCallbacks::Instance();
    ASSERT_TRUE(PumpUntil([&] { return c.Holds([](auto& r) { return !r.lastOrderStatuses.empty(); }); }));
    c.Holds([&](auto& r) {
        EXPECT_EQ(r.lastOrderStatuses[0], std::make_pair(std::string(kAccount), expected));
        return true;
    });
}

TEST_F(OrderTest, BalancesOfAnAccountThatIsNotTheSessionsAreDropped) {
    DRVSubscriberId sub = -1;
    const DRVSessionHandle h = LoggedInSession(sub);
    BalancesRecord before;
    int32_t positionsId = 0;
    // The first reply is kept as the baseline to compare against once the script is removed.
    ASSERT_EQ(DRVRequestBalancesAndPositionsX(h, kAccount, &positionsId, &before), 0);

    StockBrokerScript foreign;
    foreign.body =
        "<drvk><result>OK</result><balance><account-id>555</account-id><cash-balance><current>1"
        "</current></cash-balance></balance><positions><position><symbol>X</symbol></position>"
        "</positions></drvk>";
    m_broker.Script("BalancesAndPositions", foreign);
    BalancesRecord buffer;
    // Filling with 0x5A shows whether the call wrote anything: a reply for account 555 returns -3
    // and leaves the buffer as it was.
    std::memset(&buffer, 0x5A, sizeof buffer);
    EXPECT_EQ(DRVRequestBalancesAndPositionsX(h, kAccount, &positionsId, &buffer), -3);
    EXPECT_EQ(static_cast<unsigned char>(buffer.accountId[0]), 0x5A);  // untouched

    m_broker.ClearScripts();
    BalancesRecord after;
    ASSERT_EQ(DRVRequestBalancesAndPositionsX(h, kAccount, &positionsId, &after), 0);
    // Balances read after the script is cleared equal the baseline, so the dropped reply changed
    // nothing that later replies show.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);

    StockBrokerScript failing;
    failing.body = "<drvk><result>FAIL</result><error>Account is locked</error></drvk>";
    m_broker.Script("BalancesAndPositions", failing);
    ASSERT_EQ(DRVRequestBalancesAndPositions(h, kAccount), 0);
    auto& c = OrderCallbacks::Instance();
    ASSERT_TRUE(PumpUntil([&] { return c.Holds([](auto& r) { return !r.messages.empty(); }); }));
    c.Holds([](auto& r) {
        // A FAIL result reaches subscribers only as a message, prefixed "ERROR: POSBAL" and
        // followed by the broker's error text, and no balances callback follows.
        EXPECT_EQ(r.messages[0], "ERROR: POSBAL Account is locked");
        EXPECT_TRUE(r.balances.empty());
        return true;
    });
}

TEST_F(OrderTest, LiquidationCancelsOpenOrdersAndClosesPositionsButNoInjectedSymbol) {
    DRVSubscriberId sub = -1;
    const DRVSessionHandle h = LoggedInSession(sub);
    SessionOf(h)->SetLiquidationPause(std::chrono::milliseconds(1));
    int32_t result = 0;
    CommandX(h, 'S', 1, kLimitBuy, result);  // 1001, open
    m_broker.WithState([](StockBrokerState& s) {
        // A long IBM position to sell and a short MSFT position to cover, both in the session's
        // account.
        s.positions.push_back({"123456789", "IBM", 100, 139});
        s.positions.push_back({"123456789", "MSFT", -50, 416});
        // This symbol contains the "~" separator and would inject an action into the command, so
        // liquidation must refuse it.
        s.positions.push_back({"123456789", "IBM~action=buy", 10, 1});
        // A position in another account, which liquidation must leave alone.
        s.positions.push_back({"987654321", "AAPL", 5, 180});
    });
    // With 1 as its last argument the call returns -3 and places nothing: the broker ends with
    // only 1001 and the two closing orders.
    EXPECT_EQ(DRVLiquidate(h, sub, kAccount, 1), -3);
    ASSERT_EQ(DRVLiquidate(h, sub, kAccount, 0), 0);
    // The cancel's acknowledgement and one for each closing order, in whichever order they came.
    Ack(3);
    OrderCallbacks::Instance().Holds([](auto& r) {
        std::vector<std::string> kinds;
        for (const auto& ack : r.acks)
            kinds.push_back(ack.first);
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(kinds, (std::vector<std::string>{"cancel ok", "ok", "ok"}));
        return true;
    });
    EXPECT_EQ(OrderOf("1001").status, "Canceled");
    const auto state = m_broker.WithState([](StockBrokerState& s) { return s; });
    ASSERT_EQ(state.orders.size(), 3u);
    // orders[1] sells the long IBM position, and orders[2] buys back the 50 MSFT sold short.
    EXPECT_EQ(state.orders[1].action, "sell");
    EXPECT_EQ(state.orders[1].symbol, "IBM");
    EXPECT_EQ(state.orders[2].action, "buytocover");
    EXPECT_DOUBLE_EQ(state.orders[2].quantity, 50);
    // The market orders filled: what is left is the other account's and the refused symbol.
    ASSERT_EQ(state.positions.size(), 2u);
    EXPECT_EQ(state.positions[0].symbol, "IBM~action=buy");
    EXPECT_EQ(state.positions[1].accountId, "987654321");
    EXPECT_NE(Log().find("LIQUIDATE: refused"), std::string::npos);
}

TEST_F(OrderTest, ProfitAndLossOfTheDayFromPositionsFillsAndQuotes) {
    DRVSubscriberId sub = -1;
    const DRVSessionHandle h = LoggedInSession(sub);
    // 50 IBM held since yesterday (close 140.00); 100 more bought today at the ask, 141.27; the last
    // trade is 141.26.
    m_broker.WithState([](StockBrokerState& s) { s.positions.push_back({"123456789", "IBM", 50, 139}); });
    ASSERT_EQ(DRVOrderCommand(h, sub, 'S', 1, kMarketBuy), 0);
    ASSERT_EQ(Ack(1).first, "ok");
    // An unknown account is accepted with 0 but, as the size check below shows, yields no
    // callback.
    EXPECT_EQ(DRVRequestPandL(h, "unknown"), 0);
    ASSERT_EQ(DRVRequestPandL(h, kAccount), 0);
    auto& c = OrderCallbacks::Instance();
    ASSERT_TRUE(PumpUntil([&] { return c.Holds([](auto& r) { return !r.pandL.empty(); }); }));
    c.Holds([](auto& r) {
        EXPECT_EQ(r.pandL.size(), 1u);
        EXPECT_EQ(r.pandL[0].account, "123456789");
        EXPECT_NEAR(r.pandL[0].realised, 0.0, 1e-9);
        // The 50 older shares gain 141.26 − 140.00 = 1.26 each, or 63. The 100 bought today at
        // 141.27 lose 0.01 each, or 1. That gives 62 unrealised, and nothing was sold, so realised
        // is 0.
        EXPECT_NEAR(r.pandL[0].unrealised, 1.26 * 50 - 0.01 * 100, 1e-6);
        EXPECT_NEAR(r.pandL[0].total, r.pandL[0].unrealised, 1e-9);
        return true;
    });
}

}  // namespace
