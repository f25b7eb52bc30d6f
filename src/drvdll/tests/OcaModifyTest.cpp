/*
 * Checks BuildOcaModifyText. It takes the two order numbers of a linked pair, the tilde-delimited
 * edit of one of them, and the current order status records. It returns either the text of a
 * replacement request or an error text, and it sets replaced only when a single order is replaced
 * on its own. The Order helper builds a cancelable record for account 123 and symbol IBM, and each
 * test changes single fields to reach each branch.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DRVOcaModify.h"

namespace drv {
namespace {

OrderStatusRecord Order(const char* number, const char* action, const char* type, double quantity,
                        double limit, double stop, bool cancelable = true) {
    // Zeroing the record first leaves every field not set here or by the test empty, so only those
    // fields reach the builder.
    OrderStatusRecord order{};
    strcpy(order.accountId, "123");
    strcpy(order.orderNumber, number);
    strcpy(order.action, action);
    strcpy(order.orderType, type);
    strcpy(order.symbol, "IBM");
    strcpy(order.session, "D");
    order.quantity = quantity;
    order.limitPrice = limit;
    order.stopPrice = stop;
    order.cancelable = cancelable ? -1 : 0;
    return order;
}

TEST(OcaModify, AnEditOfOneLegKeepsThePairWholeFromTheRecords) {
    std::vector<OrderStatusRecord> orders = {Order("A1", "S", "L", 100, 12.5, 0),
                                             Order("B2", "S", "S", 100, 0, 9.75)};
    // Record fields that the edit does not mention are carried over: this routing mode comes out
    // as routing1=ecn_arca, and the display size as displaysize2=10.
    strcpy(orders[0].requestedRoutingMode, "ECN");
    orders[1].routingDisplaySize = 10;
    std::string replaced;
    // Only price=13 changes, for A1. Both legs' other fields come from the records, while reqid
    // and orderid from the edit are dropped. Codes are expanded (S to sell, L to limit, S to
    // stop_market) and fields get leg-number suffixes.
    const std::string text = BuildOcaModifyText(
        "A1", "B2", "reqid=0~accountid=123~orderid=A1~price=13~ordticket=oca~", orders, replaced);
    EXPECT_EQ(
        text,
        "accountid=123~ordticket=oca~totlegs=2~action1=sell~action2=sell~ordtype1=limit~ordtype2=stop_market~"
        "actprice2=9.75~price1=13~expire1=day~expire2=day~quantity1=100~quantity2=100~displaysize2=10~"
        "routing1=ecn_arca~spinstructions1=none~spinstructions2=none~symbol1=IBM~symbol2=IBM~");
    EXPECT_EQ(replaced, "");
}

TEST(OcaModify, APartnerThatCannotBeCancelledLeavesASingleReplacement) {
    const std::vector<OrderStatusRecord> orders = {Order("A1", "S", "L", 100, 12.5, 0),
                                                   Order("B2", "S", "S", 100, 0, 9.75, false)};
    std::string replaced;
    // With B2 not cancelable, A1 is replaced alone. The fields have no leg numbers, no totlegs or
    // ordticket is written, and replaced names A1.
    const std::string text =
        BuildOcaModifyText("A1", "B2", "reqid=0~accountid=123~orderid=A1~price=13~", orders, replaced);
    EXPECT_EQ(text,
              "accountid=123~action=sell~ordtype=limit~price=13~expire=day~quantity=100~spinstructions=none~"
              "symbol=IBM~");
    EXPECT_EQ(replaced, "A1");
}

TEST(OcaModify, TrailingStopsAndRecordExpiriesAreCarriedOver) {
    std::vector<OrderStatusRecord> orders = {Order("A1", "B", "L", 5, 1.5, 0),
                                             Order("B2", "S", "T", 5, 0, 2.5)};
    strcpy(orders[1].trailingStopMethod, "PERCENT");
    strcpy(orders[0].expiration, "20081219");
    std::string replaced;
    // The edit names B2, so quantity 7 goes to leg 2, while leg 1 keeps 5 from its record.
    const std::string text = BuildOcaModifyText("A1", "B2", "orderid=B2~quantity=7~", orders, replaced);
    // Type T with method PERCENT becomes tstoppercent, and the stop price moves to tsparam.
    EXPECT_NE(text.find("ordtype2=tstoppercent~"), std::string::npos) << text;
    EXPECT_NE(text.find("tsparam2=2.5~"), std::string::npos) << text;
    // The record's YYYYMMDD expiration is split into day, month and two-digit year fields.
    EXPECT_NE(text.find("exday1=19~exmonth1=12~exyear1=08~"), std::string::npos) << text;
    EXPECT_NE(text.find("quantity1=5~quantity2=7~"), std::string::npos) << text;
    EXPECT_EQ(text.find("actprice2"), std::string::npos) << text;  // a trailing stop has no stop price field
}

TEST(OcaModify, PairsThatCannotBeReplacedGiveErrorTexts) {
    const std::vector<OrderStatusRecord> live = {Order("A1", "S", "L", 100, 12.5, 0),
                                                 Order("B2", "S", "S", 100, 0, 9.75)};
    std::vector<OrderStatusRecord> dead = live;
    dead[0].cancelable = 0;
    dead[1].cancelable = 0;
    std::vector<OrderStatusRecord> injected = live;
    strcpy(injected[1].symbol, "IBM|symbol=X");
    struct Case {
        const char* a;
        const char* b;
        const char* modify;
        const std::vector<OrderStatusRecord>* orders;
        const char* result;
    };
    // An unknown order number, or the same number given twice, cannot form a pair. With neither
    // leg cancelable the error is "cannot be canceled", even when the edit names a third order. A
    // '|' in a record field or in the edit is refused.
    const Case cases[] = {
        {"A1", "ZZ", "orderid=A1~", &live, "Order cannot be replaced"},
        {"A1", "A1", "orderid=A1~", &live, "Order cannot be replaced"},  // one record is not a pair
        {"A1", "B2", "orderid=A1~", &dead, "Order cannot be canceled"},
        {"A1", "B2", "orderid=C3~", &dead, "Order cannot be canceled"},
        {"A1", "B2", "orderid=A1~", &injected, "Order cannot be replaced"},
        {"A1", "B2", "orderid=A1~price=1|symbol=X~", &live, "Order cannot be replaced"},
    };
    for (const Case& c : cases) {
        std::string replaced;
        EXPECT_EQ(BuildOcaModifyText(c.a, c.b, c.modify, *c.orders, replaced), c.result) << c.modify;
        // Every error leaves replaced empty.
        EXPECT_EQ(replaced, "");
    }
}

}  // namespace
}  // namespace drv
