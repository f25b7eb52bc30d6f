#include "render/PriceMarkerPlaces.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(PriceMarkerPlacesTest, PriceTextsFallBackToFixedPoint) {
    EXPECT_EQ(render::RulerPriceText("$ ", "1.2345", 1.2345, 4), "$ 1.2345");
    // A back-end that writes no text still gets numbers on its ruler.
    EXPECT_EQ(render::RulerPriceText("$ ", "", 1.23456, 4), "$ 1.2346");
    EXPECT_EQ(render::RulerPriceText("$ ", "", 101.5, 2), "$ 101.50");
    // Fractional quotes (negative decimals) without a text: whole numbers.
    EXPECT_EQ(render::RulerPriceText("$ ", "", 101.5, -1), "$ 102");
    EXPECT_EQ(render::QuoteBoxText("$ ", 1.23456, 4), "$ 1.2346");
    EXPECT_EQ(render::QuoteBoxText("$ ", 99.0, -2), "$ 99");
    EXPECT_EQ(render::RulerPriceText("", "1.2345", 1.2345, 4), "1.2345");
    EXPECT_EQ(render::QuoteBoxText("", 1.23456, 4), "1.2346");
}

TEST(PriceMarkerPlacesTest, BidAndAskAroundTheMarkerPrice) {
    struct Case {
        int displayAs;
        double bid;
        double ask;
    };
    // 1.23456 cut to 4 decimals is 1.2345; a spread of 2 pips is 0.0002.
    const Case cases[] = {{0, 1.2344, 1.2346}, {1, 1.2345, 1.2347}, {2, 1.2343, 1.2345}};
    for (const Case& c : cases) {
        const render::BidAsk prices = render::BidAskAround(1.23456, 4, 2, c.displayAs);
        EXPECT_NEAR(prices.bid, c.bid, 1e-12) << c.displayAs;
        EXPECT_NEAR(prices.ask, c.ask, 1e-12) << c.displayAs;
    }
    EXPECT_DOUBLE_EQ(render::TruncateToDecimals(-1.23456, 2), -1.23);
    EXPECT_DOUBLE_EQ(render::TruncateToDecimals(7.77, -1), 7.77);
    EXPECT_DOUBLE_EQ(render::TruncateToDecimals(1e308, 10), 1e308);
}

TEST(PriceMarkerPlacesTest, BoxesSitAboveBelowAndAroundTheirLine) {
    const RECT ask = render::AskBox(500, 560, 100, 11);
    EXPECT_EQ(ask.top, 89);
    EXPECT_EQ(ask.bottom, 100);
    const RECT bid = render::BidBox(500, 560, 100, 11);
    EXPECT_EQ(bid.top, 100);
    EXPECT_EQ(bid.bottom, 111);
    const RECT centred = render::CentredBox(500, 560, 100, 11);
    EXPECT_EQ(centred.left, 500);
    EXPECT_EQ(centred.right, 560);
    EXPECT_EQ(centred.top, 95);
    EXPECT_EQ(centred.bottom, 106);
}

TEST(PriceMarkerPlacesTest, PaneReadout) {
    // RSI drawn from 1 at the top to 0 at the bottom: the middle reads 50 %.
    const auto middle = render::PaneValueAt(1.0, 0.0, 150, 100, 200);
    ASSERT_TRUE(middle.has_value());
    EXPECT_DOUBLE_EQ(*middle, 0.5);
    EXPECT_EQ(render::PaneReadoutText(16, *middle), " 50.00%");
    // A pane of no height has no value under the mouse.
    EXPECT_FALSE(render::PaneValueAt(1.0, 0.0, 100, 100, 100).has_value());
    EXPECT_FALSE(
        render::PaneValueAt(std::numeric_limits<double>::infinity(), 0.0, 150, 100, 200).has_value());
    // Equal scale values read that value everywhere.
    EXPECT_DOUBLE_EQ(*render::PaneValueAt(3.0, 3.0, 180, 100, 200), 3.0);

    struct Case {
        int kind;
        double value;
        const char* text;
    };
    const Case cases[] = {{0, 1.234, " 1.23"},    {2, -123.4, " -123"},  {22, 1500.4, " 1500"},
                          {15, 0.123, " 12"},     {7, 1.5, " 15.00"},    {4, 0.25, " 25.00%"},
                          {9, 73.456, " 73.46%"}, {19, 20.0, " 20.00%"}, {25, 1.0, ""},
                          {26, 1.0, ""},          {28, 1.0, ""},         {-1, 0.0, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(render::PaneReadoutText(c.kind, c.value), c.text) << c.kind;
    }
}

}  // namespace
