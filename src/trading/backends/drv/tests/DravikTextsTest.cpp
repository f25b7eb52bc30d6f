/*
 * Checks the Dravik text lookups (session status, account, security and order types, market
 * sessions, cell markup and balance field names) and what each gives for a code outside its table.
 */
#include <gtest/gtest.h>

#include <string>

#include "trading/backends/drv/DravikTexts.h"

namespace {

using namespace TRAPI::DRV;

TEST(DravikTexts, SessionStatusTexts) {
    // Each case pairs a code with its expected text; 14 and -1 lie outside the table and give
    // "Unknown".
    const struct {
        int code;
        const char* text;
    } cases[] = {{0, "Unknown"},
                 {1, "Idle"},
                 {3, "Login Failed"},
                 {4, "Logged In"},
                 {9, "System Temporary Unavailable"},
                 {13, "Keep Alive Invalied"},
                 {14, "Unknown"},
                 {-1, "Unknown"}};
    for (const auto& c : cases) {
        // The code is streamed into the failure message so a failing row is named.
        EXPECT_EQ(DescribeSessionStatus(c.code), c.text) << c.code;
    }
}

TEST(DravikTexts, AccountSecurityAndOrderTypes) {
    EXPECT_EQ(DescribeAccountType(0), "Unknown");
    EXPECT_EQ(DescribeAccountType(2), "Margin");
    EXPECT_EQ(DescribeAccountType(4), "Dividend/Interest");
    // Codes past the table and negative codes give "Unknown".
    EXPECT_EQ(DescribeAccountType(5), "Unknown");
    EXPECT_EQ(DescribeAccountType(-1), "Unknown");

    EXPECT_EQ(DescribeSecurityType('E'), "Equity or ETF");
    EXPECT_EQ(DescribeSecurityType('O'), "Option");
    // Security types match case-sensitively: lower-case 'e' is unknown.
    EXPECT_EQ(DescribeSecurityType('e'), "Unknown");

    EXPECT_EQ(DescribeOrderType('L'), "Limit");
    EXPECT_EQ(DescribeOrderType('X'), "Stop Limit");
    // Only the low byte counts; lower case is not a type.
    EXPECT_EQ(DescribeOrderType(0x100 | 'M'), "Market");
    // An unknown order type gives an empty text, not "Unknown" as the other lookups do.
    EXPECT_EQ(DescribeOrderType('m'), "");
}

TEST(DravikTexts, MarketSessionMatchesExactly) {
    EXPECT_EQ(DescribeMarketSession("1"), "Normal Market");
    EXPECT_EQ(DescribeMarketSession("16"), "Seamless Session");
    EXPECT_EQ(DescribeMarketSession("32"), "");
    // The text is compared as given, not parsed as a number, so leading zeros or spaces miss.
    EXPECT_EQ(DescribeMarketSession("01"), "");
    EXPECT_EQ(DescribeMarketSession(" 1"), "");
}

TEST(DravikTexts, CellTexts) {
    // Cell texts begin with markup such as "~R+~" or "~RN+~"; up/down letters match in either
    // case.
    EXPECT_EQ(FormatUpDownCell('U'), "~R+~Up");
    EXPECT_EQ(FormatUpDownCell('u'), "~R+~Up");
    EXPECT_EQ(FormatUpDownCell('D'), "~RN+~Down");
    // Only -1 gives Yes; both 1 and 0 give No.
    EXPECT_EQ(FormatYesNoCell(-1), "~R+~Yes");
    EXPECT_EQ(FormatYesNoCell(1), "~RN+~No");
    EXPECT_EQ(FormatYesNoCell(0), "~RN+~No");
}

TEST(DravikTexts, BalanceFieldNames) {
    // 56 names cover indices 0 to 55; 56 and -1 give an empty text.
    EXPECT_EQ(BalanceFieldCount(), 56);
    EXPECT_EQ(BalanceFieldName(0), "Account");
    EXPECT_EQ(BalanceFieldName(27), "MarginBalance Change");
    EXPECT_EQ(BalanceFieldName(55), "Available Funds for Trading");
    EXPECT_EQ(BalanceFieldName(56), "");
    EXPECT_EQ(BalanceFieldName(-1), "");
    // Every name is a constant kept for the program's life.
    EXPECT_EQ(&BalanceFieldName(6), &BalanceFieldName(6));
}

}  // namespace
