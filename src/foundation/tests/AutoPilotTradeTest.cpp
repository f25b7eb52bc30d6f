#include "foundation/AutoPilotTrade.h"

#include <gtest/gtest.h>

namespace {

// A new row is one closed contract on a shaded row, with nothing in its exit
// type, and no margin-call row.
TEST(AutoPilotTrade, ANewRowIsOneClosedContractOnAShadedRow) {
    const Auto_Pilot_Trade trade;
    EXPECT_DOUBLE_EQ(trade.Fees(2.5), 5.0);
    EXPECT_STREQ(trade.RowShadeCode(), "XbFFFFFF");
    EXPECT_EQ(trade.ExitTypeColumnText(), "");
    EXPECT_FALSE(trade.IsMarginCallRow());
}

TEST(AutoPilotTrade, ColumnsDerivedFromTheRecord) {
    Auto_Pilot_Trade trade;
    trade.quantity = 3;
    EXPECT_DOUBLE_EQ(trade.Fees(2.5), 15.0);  // entry and exit
    trade.openFlag = 1;
    EXPECT_DOUBLE_EQ(trade.Fees(2.5), 7.5);  // still open: entry only

    EXPECT_STREQ(trade.RowShadeCode(), "XbFFFFFF");
    trade.rowShade = 0;
    EXPECT_STREQ(trade.RowShadeCode(), "XbF0F0F0");

    trade.exitTypeText = kExitSignal;
    trade.entryTime = 45000.25;
    EXPECT_EQ(trade.ExitTypeColumnText(), "Signal");
    EXPECT_FALSE(trade.IsMarginCallRow());
    trade.marginFlag = 1;
    EXPECT_EQ(trade.ExitTypeColumnText(), "Margined");
    EXPECT_FALSE(trade.IsMarginCallRow());  // a trade closed by the call
    trade.entryTime = 0.0;
    EXPECT_TRUE(trade.IsMarginCallRow());
}

TEST(AutoPilotTrade, PriceText) {
    struct Case {
        double price;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {1.23456, 2, "1.23"},
        {1.5, 0, "2"},
        {-0.125, 3, "-0.125"},
        {1.5, -4, "2"},                         // no negative count
        {0.5, 1000, "0.50000000000000000000"},  // a broker's count is bounded
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Auto_Pilot_Trade::PriceText(c.price, c.decimals), c.text) << c.decimals;
    }
}

}  // namespace
