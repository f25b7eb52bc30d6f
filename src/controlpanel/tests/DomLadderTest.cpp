/*
 * Tests the pure ladder calculation. Each case fills a LadderInput through Input, may add
 * LadderOrder objects by id, runs CalculateLadder and reads one column of the resulting rows
 * through Column. The expectations show which column holds what: column 3 is the price text, 1
 * bids, 4 asks and 6 volume. Column 2 is the last size or the quantity of open positions, and
 * columns 0 and 5 hold order quantities by price. The file also checks NormalisedPipStep,
 * QuickOrderQuantity and VisibleLadderRows, which set the ladder's step, order quantity and row
 * count.
 */
#include "controlpanel/DomLadder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "trading/Order.h"
#include "trading/QuickOrderRules.h"

namespace {

// An order of the ladder's questions.
class LadderOrder : public TRAPI::Order {
public:
    // Only kind, entry price, entry quantity, filled and closed vary per order; id, symbol and
    // side are constants, and stop and limit stay 0 until a test sets them.
    LadderOrder(int kind, double price, int quantity, bool filled, bool closed = false)
        : m_kind(kind), m_price(price), m_quantity(quantity), m_filled(filled), m_closed(closed) {}

    int GetOrderKind() const override { return m_kind; }
    std::string GetId() const override { return "1"; }
    std::string GetSymbol() const override { return "ES"; }
    bool IsBuy() const override { return true; }
    TRAPI::OrderPoint GetEntryPoint() const override {
        TRAPI::OrderPoint point;
        point.price = m_price;
        point.quantity = m_quantity;
        return point;
    }
    double GetCommission() const override { return 0.0; }
    bool IsFilledAt(const plat::OleDate&) const override { return m_filled; }
    TRAPI::OrderPoint GetExitPoint() const override { return {}; }
    bool IsClosed() const override { return m_closed; }
    double GetStopPrice() const override { return stop; }
    double GetLimitPrice() const override { return limit; }

    // Public so a test can give a position its stop and limit after make_shared; the ladder reads
    // them through GetStopPrice and GetLimitPrice.
    double stop = 0.0;
    double limit = 0.0;

private:
    int m_kind;
    double m_price;
    int m_quantity;
    bool m_filled;
    bool m_closed;
};

// The centre row is items / 2, so 5 items centre on row 2 and 11 on row 5. Prices go out as
// two-decimal text and come back through strtod, so a row is identified by strings such as
// "99.75".
LadderInput Input(int items = 11) {
    LadderInput input;
    input.itemCount = items;
    input.centreRow = items / 2;
    input.lastText = "100.00";
    input.step = 0.25;
    input.format = [](double price) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", price);
        return std::string(text);
    };
    input.parse = [](const std::string& text) { return std::strtod(text.c_str(), nullptr); };
    return input;
}

// The map is keyed by id, so reusing an id replaces the earlier order.
void AddOrder(LadderInput& input, const std::string& id, std::shared_ptr<LadderOrder> order) {
    input.orders[id] = std::move(order);
}

// Gathers one column's texts from the top row down; the index must be within the row's width.
std::vector<std::string> Column(const LadderRows& rows, int column) {
    std::vector<std::string> texts;
    for (const LadderRow& row : rows.rows) {
        texts.push_back(row[static_cast<std::size_t>(column)]);
    }
    return texts;
}

TEST(DomLadderTest, WithoutDataTheLadderListsConsecutivePricesAroundTheLastWithTheLastSize) {
    LadderInput input = Input(5);
    input.lastSize = 7;
    const LadderRows rows = CalculateLadder(input);
    // Prices fall by the 0.25 step on each row downward, from 100.50 on row 0 to 99.50 on row 4,
    // with the last price 100.00 on centre row 2.
    EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"100.50", "100.25", "100.00", "99.75", "99.50"}));
    EXPECT_EQ(Column(rows, 2), (std::vector<std::string>{"", "", "7", "", ""}));
}

TEST(DomLadderTest, DepthVolumeAndTotalsLandOnTheirPrices) {
    LadderInput input = Input(5);
    input.depth.bids = {{99.75, 12}, {99.50, 3}};
    input.depth.asks = {{100.25, 8}};
    input.depth.volumes = {{100.00, 0}, {100.25, 2'000'000'000}, {100.50, 2'000'000'000}};
    const LadderRows rows = CalculateLadder(input);
    EXPECT_EQ(Column(rows, 1), (std::vector<std::string>{"", "", "", "12", "3"}));
    EXPECT_EQ(Column(rows, 4), (std::vector<std::string>{"", "8", "", "", ""}));
    // A volume entry shows also when it is 0; the totals are 64-bit.
    EXPECT_EQ(Column(rows, 6), (std::vector<std::string>{"2000000000", "2000000000", "0", "", ""}));
    // 12 + 3 from the two bid levels; the ask total is the single 8.
    EXPECT_EQ(rows.bidTotal, 15);
    EXPECT_EQ(rows.askTotal, 8);
    EXPECT_EQ(rows.volumeTotal, 4'000'000'000);
}

TEST(DomLadderTest, OrdersAtOnePriceAddUpAndAPositionsLimitShowsInTheLimitColumn) {
    LadderInput input = Input(5);
    AddOrder(input, "a", std::make_shared<LadderOrder>(5, 100.50, 2, false));
    AddOrder(input, "b", std::make_shared<LadderOrder>(5, 100.50, 3, false));
    AddOrder(input, "c", std::make_shared<LadderOrder>(4, 99.50, 4, false));
    auto position = std::make_shared<LadderOrder>(0, 100.00, 1, true);
    position->stop = 99.75;
    position->limit = 100.25;
    AddOrder(input, "d", position);
    AddOrder(input, "e", std::make_shared<LadderOrder>(0, 100.00, 2, true));
    AddOrder(input, "closed", std::make_shared<LadderOrder>(0, 100.00, 9, true, true));
    AddOrder(input, "market", std::make_shared<LadderOrder>(0, 100.25, 9, false));
    const LadderRows rows = CalculateLadder(input);
    // The rows run 100.50 down to 99.50. Kind-5 orders a and b add to 2 + 3 = 5 at 100.50, and the
    // position's stop at 99.75 carries its quantity 1 into column 0.
    EXPECT_EQ(Column(rows, 0), (std::vector<std::string>{"5", "", "", "1", ""}));
    // The position's limit at 100.25 shows its quantity 1 in column 5, and kind-4 order c shows 4
    // at 99.50.
    EXPECT_EQ(Column(rows, 5), (std::vector<std::string>{"", "1", "", "", "4"}));
    // Filled open positions d and e at 100.00 add to 1 + 2 = 3; the closed order and the unfilled
    // kind-0 order at 100.25 add nothing.
    EXPECT_EQ(Column(rows, 2), (std::vector<std::string>{"", "", "3", "", ""}));
}

TEST(DomLadderTest, TheCollapsedLadderListsEveryKeyOnceInPriceOrderAndLeavesTheRestEmpty) {
    LadderInput input = Input(9);
    input.collapsed = true;
    input.lastText = "100.00";
    // 99.50 and 100.10 sort out of numeric order as texts; 100.10 is off the step grid.
    input.depth.bids = {{99.50, 1}, {9.75, 2}};
    input.depth.asks = {{100.10, 3}, {101.00, 4}};
    const LadderRows rows = CalculateLadder(input);
    // The five keys, the last price and four depth prices, fill rows 2 to 6 from highest to lowest
    // price, with 100.00 on centre row 4 and two empty rows above and below.
    EXPECT_EQ(Column(rows, 3),
              (std::vector<std::string>{"", "", "101.00", "100.10", "100.00", "99.50", "9.75", "", ""}));
}

TEST(DomLadderTest, AZeroStepListsOnlyTheCentreAndANegativePipSizeIsItsReciprocal) {
    LadderInput input = Input(5);
    input.step = 0.0;
    // With no step there is no neighbouring price, so only the centre row shows the last text.
    EXPECT_EQ(Column(CalculateLadder(input), 3), (std::vector<std::string>{"", "", "100.00", "", ""}));
    // -4 becomes 1 / 4 = 0.25; positive and zero sizes pass through unchanged.
    EXPECT_DOUBLE_EQ(TRAPI::NormalisedPipStep(-4.0), 0.25);
    EXPECT_DOUBLE_EQ(TRAPI::NormalisedPipStep(0.5), 0.5);
    EXPECT_DOUBLE_EQ(TRAPI::NormalisedPipStep(0.0), 0.0);
    // Quantities below 1 are raised to 1.
    EXPECT_EQ(TRAPI::QuickOrderQuantity(0), 1);
    EXPECT_EQ(TRAPI::QuickOrderQuantity(-3), 1);
    EXPECT_EQ(TRAPI::QuickOrderQuantity(5), 5);
}

TEST(DomLadderTest, RowsAreTheListHeightOverTheRowHeight) {
    // Integer division: 10 / 19 is 0 and 190 / 19 is 10; a row height of 0 yields 0 instead of
    // dividing by zero.
    EXPECT_EQ(VisibleLadderRows(10, 19), 0);
    EXPECT_EQ(VisibleLadderRows(190, 19), 10);
    EXPECT_EQ(VisibleLadderRows(190, 0), 0);
    // A ladder lower than one row still holds one item, the centre row 0.
    LadderInput input = Input(1);
    input.centreRow = 0;
    EXPECT_EQ(Column(CalculateLadder(input), 3), (std::vector<std::string>{"100.00"}));
}

}  // namespace
