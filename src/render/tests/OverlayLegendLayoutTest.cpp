/*
 * Checks the layout helpers behind the overlay legend: where each text line sits, how items follow
 * one another along a line, and the texts and colours of the bar, moving-average and channel
 * lines. Prices reach the text builders through a PriceText callback. Here that callback is
 * kFourDecimals, which formats with LegendPriceText and no interface, so the expected texts do not
 * depend on any back end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/OverlayLegendLayout.h"
#include "trading/tests/FakeBackEnd.h"

namespace {

using render::LegendItem;

// Keeps only each item's text, in order, so a test can compare a whole line at once.
std::vector<std::string> Texts(const std::vector<LegendItem>& items) {
    std::vector<std::string> texts;
    for (const LegendItem& item : items) {
        texts.push_back(item.text);
    }
    return texts;
}

// No interface is passed, so every price comes out with four fixed decimals.
const render::PriceText kFourDecimals = [](double value) {
    return render::LegendPriceText(nullptr, "EUR/USD", value, 4);
};

TEST(OverlayLegendLayout, LinesStackFromTheTopOrTheBottom) {
    const RECT area{0, 20, 300, 220};
    struct Case {
        int line;
        bool atTop;
        bool openGl;
        int y;
    };
    const std::vector<Case> cases{
        {0, true, false, 20}, {2, true, false, 44},   {0, true, true, 32},
        {2, true, true, 56},  {0, false, false, 208}, {2, false, true, 184},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render::LegendLineY(area, c.line, 12, c.atTop, c.openGl), c.y)
            << c.line << " " << c.atTop << " " << c.openGl;
    }
}

TEST(OverlayLegendLayout, TextsFollowOneAnotherWithTheirGaps) {
    const std::vector<LegendItem> items{{"ab", 1}, {"cde", 2}, {"f", 3}};
    const auto placed = render::PlaceLegendLine(
        items, [](std::string_view text) { return static_cast<int>(text.size()) * 6; }, 100, 40);
    ASSERT_EQ(placed.size(), 3U);
    // First at left + 10; the cursor then stands at its width + 13, and
    // grows by each width + 3.
    EXPECT_EQ(placed[0].x, 110);
    EXPECT_EQ(placed[1].x, 100 + 12 + 13);
    EXPECT_EQ(placed[2].x, 100 + 12 + 13 + 18 + 3);
    // Every item takes the line's y and keeps its own colour and text.
    EXPECT_EQ(placed[2].y, 40);
    EXPECT_EQ(placed[1].color, 2U);
    EXPECT_EQ(placed[1].text, "cde");
}

TEST(OverlayLegendLayout, PricesKeepTheChartsDecimals) {
    EXPECT_EQ(render::LegendPriceText(nullptr, "EUR/USD", 1.2345, 4), "1.2345");
    EXPECT_EQ(render::LegendPriceText(nullptr, "USD/JPY", 110.5, 2), "110.50");
    // Fractional quotes without an interface to format them: two decimals.
    EXPECT_EQ(render::LegendPriceText(nullptr, "ZB", 110.5, -32), "110.50");
    trading_testing::FakeBackEnd api;
    // An interface that gives no text (as a simulator may): the number.
    EXPECT_EQ(render::LegendPriceText(&api, "EUR/USD", 1.2345, 4), "1.2345");
    // Once the interface answers with a text, that text replaces the number.
    api.GetAnswers().formattedPrice = "110-16";
    EXPECT_EQ(render::LegendPriceText(&api, "ZB", 110.5, -32), "110-16");
}

TEST(OverlayLegendLayout, BarLineFieldsFollowHeikinAshiThenTheDisplayedRow) {
    using Fields = std::array<std::uint32_t, 4>;
    EXPECT_EQ(render::BarLineFields(false, 0), (Fields{1, 64, 512, 8}));
    EXPECT_EQ(render::BarLineFields(false, 1), (Fields{2, 128, 1024, 16}));
    EXPECT_EQ(render::BarLineFields(false, 2), (Fields{4, 256, 2048, 32}));
    // Row 7 gets the same fields as row 0; from row 0 to row 2, each row doubles every field of
    // the row before it.
    EXPECT_EQ(render::BarLineFields(false, 7), (Fields{1, 64, 512, 8}));
    // Heikin Ashi bars take their own four fields, whatever the row.
    EXPECT_EQ(render::BarLineFields(true, 1), (Fields{0x80000, 0x100000, 0x200000, 0x400000}));
}

TEST(OverlayLegendLayout, BarLineShowsPricesVolumeAndChange) {
    render::BarLineInput input;
    input.bar.SetField(PriceField::kTradeOpen, 1.2301)
        .SetField(PriceField::kTradeHigh, 1.2399)
        .SetField(PriceField::kTradeLow, 1.2288)
        .SetField(PriceField::kTradeClose, 1.2345);
    input.bar.SetVolume(1500);
    input.bar.SetIntradayVolume(250);
    input.bar.SetOpenInterest(7000.0F);
    input.netChange = 0.0012;
    input.percentChange = 0.0975;
    input.color = 0x00FFFF;
    const std::vector<std::string> stocks = Texts(render::BarLineTexts(input, kFourDecimals));
    // Every text after the first starts with two spaces, and the percent change of 0.0975 is shown
    // with two decimals as 0.10%.
    EXPECT_EQ(stocks, (std::vector<std::string>{"O:1.2301", "  H:1.2399", "  L:1.2288", "  C:1.2345",
                                                "  Change:0.0012 (0.10%)"}));
    input.volumeAndInterest = true;
    input.intraday = true;
    // Intraday charts show the intraday volume, 250 rather than 1500, and no open interest.
    EXPECT_EQ(Texts(render::BarLineTexts(input, kFourDecimals))[4], "  Vol:250  ");
    input.intraday = false;
    const auto daily = render::BarLineTexts(input, kFourDecimals);
    EXPECT_EQ(daily[4].text, "  Vol:1500  OI:7000");
    for (const LegendItem& item : daily) {
        EXPECT_EQ(item.color, 0x00FFFFU);
    }
}

TEST(OverlayLegendLayout, MovingAverageLineNamesTheShownAveragesInTheirColours) {
    render::MovingAverageLegendInput input;
    input.colors = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    input.shown[1] = true;
    input.shown[4] = true;
    input.periods = {5, 10, 20, 30, 50, 60};
    input.values = {1.1, 1.2345, 1.3, 1.4, 1.23456, 1.6};
    const auto items = render::MovingAverageLegendTexts(input, kFourDecimals);
    ASSERT_EQ(items.size(), 3U);
    EXPECT_EQ(items[0].text, "Moving Averages: ");
    EXPECT_EQ(items[0].color, 0x10U);
    EXPECT_EQ(items[1].text, "[10: 1.2345] ");
    EXPECT_EQ(items[1].color, 0x20U);
    // Values go through the price callback, so 1.23456 rounds to 1.2346. The heading takes the
    // first colour, each shown average takes its own colour, and the hidden averages leave no
    // item.
    EXPECT_EQ(items[2].text, "[50: 1.2346] ");
    EXPECT_EQ(items[2].color, 0x50U);
    input.maxShown = true;
    input.maxPeriod = 20;
    input.maxValue = 1.2;
    input.maxColor = 0x99;
    const auto withMax = render::MovingAverageLegendTexts(input, kFourDecimals);
    ASSERT_EQ(withMax.size(), 4U);
    // The maximum average comes last, after the other averages, in its own colour.
    EXPECT_EQ(withMax[3].text, "[MAX(20): 1.2000] ");
    EXPECT_EQ(withMax[3].color, 0x99U);
}

TEST(OverlayLegendLayout, ChannelLinesShowBothValues) {
    // The heading and the first value share one item, and the second item takes the second colour
    // argument.
    EXPECT_EQ(Texts(render::MAChannel10x8LegendTexts(1.5, 1.25, 1, 2, kFourDecimals)),
              (std::vector<std::string>{"10X8 Mac: [10x: 1.5000] ", "[8x: 1.2500] "}));
    const auto threeByThree = render::MAChannel3x3LegendTexts(1.5, 1.25, 3, 4, kFourDecimals);
    EXPECT_EQ(Texts(threeByThree), (std::vector<std::string>{"3X3 Mac: [3x: 1.5000] ", "[3x: 1.2500] "}));
    EXPECT_EQ(threeByThree[1].color, 4U);
}

}  // namespace
