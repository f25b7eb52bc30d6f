/*
 * Checks ReadOrderStatusReply and ReadLastOrderStatus against hand-built XML replies. Each test
 * parses a reply text and compares the flat order and fill records it yields. Fixed-size character
 * fields are read through Text and FIELD, so a field filled to its last byte still compares
 * correctly. kTree nests related orders two levels deep to pin the flattening order. The later
 * tests cover truncation of long texts, failed or incomplete replies, and the last-status time.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DRVOrderStatusReader.h"

namespace drv {
namespace {

// Stops at the first NUL or after size bytes, whichever comes first, so a char array the reader
// filled completely without a terminator still yields its full text.
std::string Text(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}
// Takes sizeof of the member, so it only works on char array members, not on pointers.
#define FIELD(record, member) Text((record).member, sizeof((record).member))

// Order 100 holds fills F1 and F2 and the related orders 101 and 103; 101 has its own related
// order 102 and fill F3. Order 200 follows at top level. The odd values are deliberate: TRUE in
// capitals, a thousands comma in one commission, a display size of 99.6, and empty put-call and
// asset-type elements.
const char* kTree =
    "<?xml version=\"1.0\"?><amtd><result>OK</result><orderstatus-list><account-id>123456789</account-id>"
    "<orderstatus><order-number>100</order-number><cancelable>true</cancelable><editable>TRUE</editable>"
    "<display-status>Open</display-status><remaining-quantity>200</remaining-quantity>"
    "<order-received-date-time>2026-12-14 09:30:05 EST</order-received-date-time>"
    "<order><symbol>IBM</symbol><symbol-with-type-prefix>IBM</symbol-with-type-prefix><asset-type>E</"
    "asset-type>"
    "<action>B</action><order-type>L</order-type><quantity>200</quantity><limit-price>10.25</limit-price>"
    "<time-in-force><session>D</session><expiration>20081219</expiration></time-in-force>"
    "<requested-destination><routing-mode>SMART</routing-mode></requested-destination>"
    "<actual-destination><routing-mode>ECN</routing-mode></actual-destination>"
    "<routing-display-size>99.6</routing-display-size><put-call></put-call>"
    "<trailing-stop-method>PERCENT</trailing-stop-method></order>"
    "<fills><fill-id>F1</fill-id><fill-quantity>100</fill-quantity><fill-price>10.00</fill-price>"
    "<commission>4.95</commission><execution-reported-date-time>2026-12-14 "
    "09:31:00</execution-reported-date-time></fills>"
    "<fills><fill-id>F2</fill-id><fill-quantity>100</fill-quantity><fill-price>10.50</fill-price>"
    "<commission>1,000.05</commission><execution-reported-date-time>2026-12-14 "
    "09:32:00</execution-reported-date-time></fills>"
    "<related-orders>"
    "<orderstatus><order-number>101</order-number><cancelable>false</cancelable><order><symbol>IBM</symbol>"
    "<action>S</action></order><fills><fill-id>F3</fill-id><fill-quantity>5</fill-quantity></fills>"
    "<related-orders><orderstatus><order-number>102</order-number><order><symbol>IBM</symbol></order>"
    "</orderstatus></related-orders></orderstatus>"
    "<orderstatus><order-number>103</order-number><order><symbol>IBM</symbol></order></orderstatus>"
    "</related-orders></orderstatus>"
    "<orderstatus><order-number>200</order-number><order><symbol>MSFT</symbol><asset-type></asset-type></"
    "order>"
    "</orderstatus>"
    "</orderstatus-list></amtd>";

// Flattening is depth-first: 100, then 101, its child 102, then 103, then 200. A top-level order
// has an empty root and parent. 102's root is 100 but its parent is 101. The account id from the
// list is copied into every record.
TEST(OrderStatusReader, RelatedOrdersFollowTheirTopLevelOrderDepthFirst) {
    const OrderStatusReply reply = ReadOrderStatusReply(kTree);
    ASSERT_TRUE(reply.Usable());
    EXPECT_EQ(reply.account, "123456789");
    ASSERT_EQ(reply.orders.size(), 5u);
    const char* numbers[] = {"100", "101", "102", "103", "200"};
    const char* roots[] = {"", "100", "100", "100", ""};
    const char* parents[] = {"", "100", "101", "100", ""};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(FIELD(reply.orders[i], orderNumber), numbers[i]);
        EXPECT_EQ(FIELD(reply.orders[i], rootOrderNumber), roots[i]);
        EXPECT_EQ(FIELD(reply.orders[i], parentOrderNumber), parents[i]);
        EXPECT_EQ(FIELD(reply.orders[i], accountId), "123456789");
    }
    // Fills follow the same walk, so F3 from order 101 comes third and carries that order's number
    // and its action S.
    ASSERT_EQ(reply.fills.size(), 3u);
    EXPECT_EQ(FIELD(reply.fills[2], orderNumber), "101");
    EXPECT_EQ(FIELD(reply.fills[2], action), "S");
}

TEST(OrderStatusReader, FillsAddUpInTheirOrderRecord) {
    const OrderStatusReply reply = ReadOrderStatusReply(kTree);
    ASSERT_GE(reply.orders.size(), 1u);
    const OrderStatusRecord& order = reply.orders[0];
    EXPECT_EQ(order.fillCount, 2);
    // The average is weighted by quantity: (100 × 10.00 + 100 × 10.50) / 200 = 10.25.
    EXPECT_DOUBLE_EQ(order.averageFillPrice, 10.25);
    // The filled quantity is 100 + 100. The commissions sum as 4.95 + 1000.05 = 1005.0, and the
    // comma in 1,000.05 is skipped rather than ending the number.
    EXPECT_DOUBLE_EQ(order.filledQuantity, 200);
    // Amounts are read as doubles, so cents survive thousands.
    EXPECT_DOUBLE_EQ(order.totalCommission, 1005.0);
    // The last fill's time is kept and only its digits remain; the received time also loses its
    // time-zone letters.
    EXPECT_EQ(FIELD(order, lastExecutionDateTime), "20261214093200");
    EXPECT_EQ(FIELD(order, receivedDateTime), "20261214093005");
    // Booleans become -1 for true and 0 for false, and the match ignores case, since TRUE counts
    // too.
    EXPECT_EQ(order.cancelable, -1);
    EXPECT_EQ(order.editable, -1);
    EXPECT_EQ(reply.orders[1].cancelable, 0);
    // The asset type keeps one letter; the empty element of order 200 leaves 0.
    EXPECT_EQ(order.assetType, 'E');
    EXPECT_EQ(reply.orders[4].assetType, 0);
    // 99.6 is rounded to 100, and the empty put-call leaves 0.
    EXPECT_EQ(order.routingDisplaySize, 100);
    EXPECT_EQ(FIELD(order, requestedRoutingMode), "SMART");
    EXPECT_EQ(FIELD(order, actualRoutingMode), "ECN");
    EXPECT_EQ(FIELD(order, session), "D");
    EXPECT_EQ(FIELD(order, expiration), "20081219");
    EXPECT_EQ(FIELD(order, trailingStopMethod), "PERCENT");
    EXPECT_EQ(order.putCall, 0);
    const FillRecord& fill = reply.fills[1];
    EXPECT_EQ(FIELD(fill, fillId), "F2");
    EXPECT_EQ(FIELD(fill, symbol), "IBM");
    EXPECT_DOUBLE_EQ(fill.price, 10.5);
    EXPECT_DOUBLE_EQ(fill.commission, 1000.05);
}

// The order number keeps 31 characters, the action 3 and the description 63, each the field size
// less its terminator; cutting must not spill into the neighbouring field.
TEST(OrderStatusReader, LongTextsAreCutInsideTheirFields) {
    const std::string reply =
        "<amtd><result>OK</result><account-id>1</account-id><orderstatus-list><orderstatus>"
        "<order-number>" +
        std::string(40, '9') + "</order-number><order><action>" + "BCXY</action><description>" +
        std::string(100, 'd') + "</description></order></orderstatus></orderstatus-list></amtd>";
    const OrderStatusReply read = ReadOrderStatusReply(reply);
    ASSERT_EQ(read.orders.size(), 1u);
    const OrderStatusRecord& order = read.orders[0];
    EXPECT_EQ(FIELD(order, orderNumber), std::string(31, '9'));
    EXPECT_EQ(FIELD(order, action), "BCX");
    EXPECT_EQ(FIELD(order, description), std::string(63, 'd'));
    EXPECT_EQ(order.rootOrderNumber[0], 0);  // the next field is untouched
}

// hasResult reports whether a result element was seen at all. Usable also needs an account id, so
// an OK reply without one is still refused. A failure's text is prefixed with ERROR: ORDSTAT, and
// it falls back to undefined error when no error element is present.
TEST(OrderStatusReader, RepliesWithoutResultOrAccountAreNotUsable) {
    EXPECT_FALSE(ReadOrderStatusReply("<amtd><account-id>1</account-id></amtd>").hasResult);
    const OrderStatusReply failed =
        ReadOrderStatusReply("<amtd><result>FAIL</result><error>Session expired</error></amtd>");
    EXPECT_EQ(failed.error, "ERROR: ORDSTAT Session expired");
    EXPECT_EQ(ReadOrderStatusReply("<amtd><result>FAIL</result></amtd>").error,
              "ERROR: ORDSTAT undefined error");
    const OrderStatusReply noAccount = ReadOrderStatusReply("<amtd><result>OK</result></amtd>");
    EXPECT_TRUE(noAccount.hasResult);
    EXPECT_FALSE(noAccount.Usable());
}

// Returns the last element with every non-digit dropped and fills account from account-id; a value
// that is already digits comes back as is. A missing last element, or a result other than OK,
// gives the literal text error.
TEST(OrderStatusReader, LastOrderStatusIsTheTimeInDigits) {
    std::string account;
    EXPECT_EQ(ReadLastOrderStatus("<amtd><result>OK</result><account-id>123</account-id>"
                                  "<last>2026-12-14 09:31:00</last></amtd>",
                                  account),
              "20261214093100");
    EXPECT_EQ(account, "123");
    EXPECT_EQ(ReadLastOrderStatus("<amtd><result>OK</result><last>1234567</last></amtd>", account),
              "1234567");
    EXPECT_EQ(ReadLastOrderStatus("<amtd><result>OK</result></amtd>", account), "error");
    EXPECT_EQ(ReadLastOrderStatus("<amtd><result>FAIL</result><last>1</last></amtd>", account), "error");
}

}  // namespace
}  // namespace drv
