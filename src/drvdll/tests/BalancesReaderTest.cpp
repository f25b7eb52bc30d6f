/*
 * Checks that ReadBalancesReply turns one broker XML reply into a fixed-layout balance record and
 * a list of position records. Whole records are compared byte for byte with memcmp, so every field
 * the reply does not fill must stay zero. A last test covers a reply without a result element, a
 * FAIL result and its error text, and a reply that has positions but no balance.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DRVBalancesReader.h"

namespace drv {
namespace {

// One reply that exercises the reader's edge cases: a cash figure with thousands separators, an
// in-call flag in upper case, a balance element the reader has no field for, and a second position
// with an empty asset type and a non-numeric account type. The literal split inside the closing
// account-type tag is only string concatenation.
const char* kReply =
    "<amtd><result>OK</result><balance><account-id>123456789</account-id><day-trader>true</day-trader>"
    "<round-trips>2</round-trips><in-call>TRUE</in-call>"
    "<cash-balance><current>1,234,567.89</current><change>-10.5</change></cash-balance>"
    "<account-value><current>100000.78</current><change>0</change></account-value>"
    "<unknown-balance>5</unknown-balance>"
    "<available-funds-for-trading>2500.25</available-funds-for-trading></balance>"
    "<positions><stocks><position><symbol>IBM</symbol><symbol-with-type-prefix>IBM</symbol-with-type-prefix>"
    "<asset-type>E</asset-type><account-type>2</account-type><close-price>10</close-price>"
    "<position-type>LONG</position-type><average-price>9.5</average-price><quantity>100</quantity></position>"
    "<position><symbol>XYZ</symbol><asset-type></asset-type><quantity>-50</quantity><account-type>x</"
    "account-type>"
    "</position></stocks></positions></amtd>";

TEST(BalancesReader, BalanceFieldsLandAtTheirOffsets) {
    const BalancesReply reply = ReadBalancesReply(kReply);
    ASSERT_TRUE(reply.Usable());
    ASSERT_TRUE(reply.hasBalance);
    EXPECT_EQ(reply.balanceAccount, "123456789");

    // Zero-initialised so that each field the reply leaves alone compares as zero under memcmp;
    // unknown-balance must leave no trace, and day-trader "true" is expected as -1.
    BalancesRecord expected{};
    strcpy(expected.accountId, "123456789");
    expected.dayTrader = -1;
    expected.roundTrips = 2;
    expected.inCall = 0;  // only "true" written in lower case is a yes
    expected.cashBalance = {1234567.89, -10.5};
    expected.accountValue = {100000.78, 0};
    expected.availableFundsForTrading = 2500.25;
    EXPECT_EQ(memcmp(&reply.balance, &expected, sizeof expected), 0);
}

TEST(BalancesReader, PositionsKeepTheirOrderAndMarkMissingAssetTypes) {
    const BalancesReply reply = ReadBalancesReply(kReply);
    ASSERT_EQ(reply.positions.size(), 2u);
    PositionRecord first{};
    strcpy(first.symbol, "IBM");
    strcpy(first.symbolWithTypePrefix, "IBM");
    first.assetType = 'E';
    first.accountType = 2;
    first.closePrice = 10;
    strcpy(first.positionType, "LONG");
    first.averagePrice = 9.5;
    first.quantity = 100;
    EXPECT_EQ(memcmp(&reply.positions[0], &first, sizeof first), 0);
    // An empty asset-type element is marked '-', and the account type "x" reads as 0.
    EXPECT_EQ(reply.positions[1].assetType, '-');
    EXPECT_EQ(reply.positions[1].accountType, 0);
    EXPECT_DOUBLE_EQ(reply.positions[1].quantity, -50);
}

TEST(BalancesReader, ErrorsAndRepliesWithoutResult) {
    EXPECT_FALSE(ReadBalancesReply("<amtd><balance/></amtd>").hasResult);
    EXPECT_EQ(ReadBalancesReply("<amtd><result>FAIL</result><error>No such account</error></amtd>").error,
              "ERROR: POSBAL No such account");
    const BalancesReply onlyPositions =
        ReadBalancesReply("<amtd><result>OK</result><positions></positions></amtd>");
    EXPECT_TRUE(onlyPositions.Usable());
    EXPECT_FALSE(onlyPositions.hasBalance);
    EXPECT_TRUE(onlyPositions.hasPositions);
    EXPECT_TRUE(onlyPositions.positions.empty());
}

}  // namespace
}  // namespace drv
