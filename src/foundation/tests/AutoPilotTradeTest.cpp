#include "foundation/AutoPilotTrade.h"

#include <gtest/gtest.h>

namespace {

TEST(AutoPilotTrade, DefaultRecord) {
    const Auto_Pilot_Trade trade;
    EXPECT_EQ(trade.side, 0);
    EXPECT_EQ(trade.quantity, 1);
    EXPECT_EQ(trade.rowShade, 1);
    EXPECT_EQ(trade.entryBar, -1);
    EXPECT_EQ(trade.entryTime, 0.0);
    EXPECT_TRUE(trade.exitTimeText.empty());
    EXPECT_TRUE(trade.exitPriceText.empty());
    EXPECT_TRUE(trade.exitTypeText.empty());
    EXPECT_EQ(trade.marginFlag, 0);
}

TEST(AutoPilotTrade, CopyIsIndependent) {
    Auto_Pilot_Trade source;
    source.exitTypeText = kExitStop;
    Auto_Pilot_Trade copy = source;
    copy.exitTypeText = kExitLimit;
    EXPECT_EQ(source.exitTypeText, "Stop");
    EXPECT_EQ(copy.exitTypeText, "Limit");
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
