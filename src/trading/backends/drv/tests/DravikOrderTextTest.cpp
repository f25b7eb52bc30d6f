/*
 * Checks the text the back-end writes for orders and cancels, and how it reads the broker's
 * answers and price strings. BuildOrderText writes the account, an optional order id and one or
 * more legs, separated by '~'. It returns no value when the order kind is not one the broker
 * takes, or when the symbol, account or id holds '~', '|', '=', ',' or a line break. ReadOrderAck
 * reads fields only where they start. The number and price writers and parsers are checked against
 * fixed examples.
 */
#include "trading/backends/drv/DravikOrderText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "trading/Order_Local.h"

namespace TRAPI::DRV {
namespace {

// Sets the entry price and quantity, leaving the entry date at the OleDate default. Stop and limit
// default to 0.
Order_Local MakeOrder(const std::string& symbol, bool buy, int kind, double price, int quantity,
                      double stop = 0.0, double limit = 0.0) {
    Order_Local order;
    order.SetSymbol(symbol);
    order.SetBuy(buy);
    order.SetOrderKind(kind);
    OrderPoint entry;
    entry.Set(plat::OleDate(), price, quantity, 0);
    order.SetEntryPoint(entry);
    order.SetStopPrice(stop);
    order.SetLimitPrice(limit);
    return order;
}

TEST(DravikOrderTextTest, WritesEveryShapeOfOrder) {
    struct Case {
        const char* name;
        Order_Local order;
        std::string id;
        std::string text;
    };
    // The three legs share quantity and symbol: a day market entry, then gtc stop_market and limit
    // exits on the other side. Legs are numbered from 1, and their count goes in totlegs.
    const std::string otoca =
        "~ordticket=otoca~totlegs=3~action1=buy~expire1=day~ordtype1=market~quantity1=100~symbol1=XYZ"
        "~action2=sell~expire2=gtc~ordtype2=stop_market~actprice2=24.50~quantity2=100~symbol2=XYZ"
        "~action3=sell~expire3=gtc~ordtype3=limit~price3=27.00~quantity3=100~symbol3=XYZ";
    // Kinds 0, 4 and 5 write market, limit and stop_market; market legs expire day and the others
    // gtc. An id of -1 writes no orderid field, while "41" and even an empty id are written. A
    // stop of -1 with a limit, or a stop with a limit of 0, gives the two-leg ota ticket with a
    // single exit on the other side.
    const Case cases[] = {
        {"market buy", MakeOrder("XYZ", true, 0, 0.0, 100), "-1",
         "accountid=123~action=buy~expire=day~ordtype=market~quantity=100~symbol=XYZ"},
        {"limit sell", MakeOrder("XYZ", false, 4, 25.5, 100), "-1",
         "accountid=123~action=sell~expire=gtc~ordtype=limit~price=25.50~quantity=100~symbol=XYZ"},
        {"stop buy below one dollar", MakeOrder("XYZ", true, 5, 0.5, 100), "-1",
         "accountid=123~action=buy~expire=gtc~ordtype=stop_market~actprice=0.5000~quantity=100~symbol=XYZ"},
        {"stop and limit make the three-leg ticket", MakeOrder("XYZ", true, 0, 0.0, 100, 24.5, 27.0), "-1",
         "accountid=123" + otoca},
        {"a replacement names the order", MakeOrder("XYZ", true, 0, 0.0, 100, 24.5, 27.0), "41",
         "accountid=123~orderid=41" + otoca},
        {"an empty id is still written", MakeOrder("XYZ", true, 0, 0.0, 100), "",
         "accountid=123~orderid=~action=buy~expire=day~ordtype=market~quantity=100~symbol=XYZ"},
        {"limit only", MakeOrder("XYZ", false, 4, 30.0, 5, -1.0, 28.0), "-1",
         "accountid=123~ordticket=ota~totlegs=2~action1=sell~expire1=gtc~ordtype1=limit~price1=30.00~"
         "quantity1=5"
         "~symbol1=XYZ~action2=buy~expire2=gtc~ordtype2=limit~price2=28.00~quantity2=5~symbol2=XYZ"},
        {"stop only", MakeOrder("XYZ", true, 4, 10.0, 5, 9.0, 0.0), "-1",
         "accountid=123~ordticket=ota~totlegs=2~action1=buy~expire1=gtc~ordtype1=limit~price1=10.00~"
         "quantity1=5"
         "~symbol1=XYZ~action2=sell~expire2=gtc~ordtype2=stop_market~actprice2=9.00~quantity2=5~symbol2=XYZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildOrderText("123", c.order, c.id), std::optional<std::string>(c.text));
    }
}

TEST(DravikOrderTextTest, WritesOnlyTheKindsTheBrokerTakes) {
    // The broker's order string has no type for market-on-open, market-on-close
    // or market-if-touched: such an order is never written as a market order.
    for (const int kind : {1, 2, 3, 6, -1}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(IsBrokerOrderKind(kind));
        EXPECT_FALSE(BuildOrderText("123", MakeOrder("XYZ", true, kind, 3.0, 1), "-1").has_value());
        EXPECT_FALSE(BuildOrderText("123", MakeOrder("XYZ", true, kind, 3.0, 1, 2.0, 4.0), "-1").has_value());
        // BuildOrderLeg still writes a leg for such a kind, but with an empty expire and no
        // ordtype or price.
        EXPECT_EQ(BuildOrderLeg(true, kind, 1, "XYZ", 3.0, ""), "~action=buy~expire=~quantity=1~symbol=XYZ");
    }
    // Only these three kinds are accepted in these tests.
    for (const int kind : {0, 4, 5})
        EXPECT_TRUE(IsBrokerOrderKind(kind)) << kind;
}

TEST(DravikOrderTextTest, WritesPricesWithTwoOrFourDecimals) {
    // Prices of 1 and above get two decimals and those below get four, so 0.9999 stays as it is
    // and 0 becomes 0.0000. FormatPriceText rounds to the decimals it is given: 12.3456 to 12.35,
    // and 12.75 to 13.
    EXPECT_EQ(OrderPriceText(1.0), "1.00");
    EXPECT_EQ(OrderPriceText(0.9999), "0.9999");
    EXPECT_EQ(OrderPriceText(25.0), "25.00");
    EXPECT_EQ(OrderPriceText(0.0), "0.0000");
    EXPECT_EQ(FormatPriceText(12.3456, 2), "12.35");
    EXPECT_EQ(FormatPriceText(12.75, 0), "13");
}

TEST(DravikOrderTextTest, RefusesValuesThatWouldSplitTheText) {
    // Each of these would add a field or a whole order to what the library sends.
    for (const std::string symbol : {"XYZ~quantity=9999", "XYZ|accountid=666", "X=Y", "XYZ\n", "A,B"}) {
        SCOPED_TRACE(symbol);
        EXPECT_FALSE(BuildOrderText("123", MakeOrder(symbol, true, 0, 0.0, 1), "-1").has_value());
    }
    // The account and the replaced order id are refused for the same characters as the symbol.
    EXPECT_FALSE(BuildOrderText("123~accountid=9", MakeOrder("XYZ", true, 0, 0.0, 1), "-1").has_value());
    EXPECT_FALSE(BuildOrderText("123", MakeOrder("XYZ", true, 0, 0.0, 1), "41~ordtype=market").has_value());

    // A cancel list may join ids with single commas. An empty list, an empty id between commas, or
    // a '|' is refused, as is a '~' in the account.
    EXPECT_EQ(BuildCancelText("123", "41,42"), std::optional<std::string>("accountid=123~41,42"));
    EXPECT_FALSE(BuildCancelText("123", "41,,42").has_value());
    EXPECT_FALSE(BuildCancelText("123", "").has_value());
    EXPECT_FALSE(BuildCancelText("123", "41|42").has_value());
    EXPECT_FALSE(BuildCancelText("1~2", "41").has_value());
}

TEST(DravikOrderTextTest, ReadsAcknowledgementsAtFieldStarts) {
    struct Case {
        std::string text;
        bool rejected;
        bool hasOrderId;
        std::string orderId;
        bool hasReplaced;
        std::string replaced;
    };
    // Fields count only where they start, so "oldorderid=41" gives no orderid. With several ids
    // the first is taken, and an empty orderid still counts as present. Only an error field
    // rejects, and the text after "error=" becomes the reason.
    const Case cases[] = {
        {"orderid=42~accountid=123~oldorderid=41~", false, true, "42", true, "41"},
        {"clientorderid=77~orderid=42~", false, true, "42", false, ""},
        {"oldorderid=41~", false, false, "", true, "41"},
        {"clientorderid=77~", false, false, "", false, ""},
        {"accountid=123~orderid=1001,1002~", false, true, "1001", false, ""},
        {"accountid=123~orderid=~", false, true, "", false, ""},
        {"accountid=123~clientorderid=5~error=Insufficient funds", true, false, "", false, ""},
        {"accountid=123~orderid=41~error=not cancelable ", true, true, "41", false, ""},
        // A message that merely mentions the word is no rejection.
        {"accountid=123~orderid=41~message=no error", false, true, "41", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const OrderAck ack = ReadOrderAck(c.text);
        EXPECT_EQ(ack.rejected, c.rejected);
        EXPECT_EQ(ack.hasOrderId, c.hasOrderId);
        EXPECT_EQ(ack.orderId, c.orderId);
        EXPECT_EQ(ack.hasReplacedOrderId, c.hasReplaced);
        EXPECT_EQ(ack.replacedOrderId, c.replaced);
    }
    EXPECT_EQ(ReadOrderAck("clientorderid=5~error=Insufficient funds").reason, "Insufficient funds");
}

TEST(DravikOrderTextTest, ReadsPricesKeepingTheirSign) {
    struct Case {
        const char* text;
        double value;
    };
    // Currency signs and thousands commas are skipped, and digits after a second '.' are dropped,
    // so "1.2.3" gives 1.2. A '-' counts only before the digits: "12-5" gives 125, and after the
    // "~$+~" prefix the '-' still signs the value. Text with no digits gives 0.
    const Case cases[] = {
        {"$1,234.50", 1234.5},      {"-2.5", -2.5}, {"1.2.3", 1.2},  {"abc", 0.0}, {"~$+~12.25", 12.25},
        {"~$+~-1,000.00", -1000.0}, {"", 0.0},      {"12-5", 125.0}, {".", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ParsePriceText(c.text), c.value);
    }
}

TEST(DravikOrderTextTest, WritesNumbersAndQueries) {
    // Whole numbers drop the decimal point. 1234567 keeps six significant digits in exponent form.
    // Query times are written as two-digit hours, minutes and seconds.
    EXPECT_EQ(NumberText(100.0), "100");
    EXPECT_EQ(NumberText(12.25), "12.25");
    EXPECT_EQ(NumberText(1234567.0), "1.23457e+06");
    EXPECT_EQ(TransactionsTimeQuery(9, 5, 0), "time=09:05:00");
}

}  // namespace
}  // namespace TRAPI::DRV
