/*
 * Checks the profit-and-loss calculation and the liquidation planner on hand-built positions,
 * fills and quotes. Position, Fill and Quote build zero-initialized records holding only the
 * fields these functions read. Each case's expected amounts are worked by hand from start
 * quantities, today's fills and the quote's last and base prices. Symbol collection and quote
 * batching are checked separately. The liquidation tests pin batch sizes, order texts, cancel ids
 * and the refusal of values that would add fields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DRVLiquidation.h"
#include "DRVProfitLoss.h"

namespace drv {
namespace {

// The record starts zeroed, so unset text fields are empty; symbol and type are copied with
// strcpy, so they must fit their arrays.
PositionRecord Position(const char* symbol, double quantity, double close, char asset = 'E',
                        const char* type = "LONG") {
    PositionRecord position{};
    strcpy(position.symbol, symbol);
    strcpy(position.symbolWithTypePrefix, symbol);
    position.quantity = quantity;
    position.closePrice = close;
    position.assetType = asset;
    strcpy(position.positionType, type);
    return position;
}

PandLFill Fill(const char* symbol, const char* action, double quantity, double price, char asset = 'E') {
    PandLFill fill{};
    strcpy(fill.fill.symbol, symbol);
    strcpy(fill.fill.action, action);
    fill.fill.quantity = quantity;
    fill.fill.price = price;
    fill.assetLetter = asset;
    return fill;
}

// As the cases below show, last prices what is held now, and base prices the quantity held at the
// start of the day.
PandLQuote Quote(double last, double base) {
    PandLQuote quote;
    quote.last = last;
    quote.base = base;
    return quote;
}

struct Amounts {
    double realized;
    double unrealized;
};

TEST(ProfitLoss, HandWorkedPositions) {
    struct Case {
        const char* name;
        std::vector<PositionRecord> positions;
        std::vector<PandLFill> fills;
        PandLQuoteTable quotes;
        Amounts expected;
    };
    // Each case's start quantity is the end position less today's net fills, priced at base. Held:
    // 100 × (12 − 10) = 200. Sold out: a start of 100 at 10 sold at 12 realizes 200. Added to: 100
    // × (12 − 10) + 50 × (12 − 11) = 250. Options: 2 × (2.0 − 1.5) × 100 per contract = 100. An
    // action that is neither buy nor sell is ignored, BC counts as a buy and SS as a sell, and a
    // symbol with no quote adds nothing.
    const Case cases[] = {
        {"held all day", {Position("IBM", 100, 10)}, {}, {{"IBM", Quote(12, 10)}}, {0, 200}},
        {"sold out today", {}, {Fill("IBM", "S", 100, 12)}, {{"IBM", Quote(12.5, 10)}}, {200, 0}},
        {"added to",
         {Position("IBM", 150, 10)},
         {Fill("IBM", "B", 50, 11)},
         {{"IBM", Quote(12, 10)}},
         {0, 250}},
        {"option contracts", {Position("IBM_C", 2, 1.5, 'O')}, {}, {{"IBM_C", Quote(2.0, 1.5)}}, {0, 100}},
        {"neither buy nor sell",
         {Position("IBM", 100, 10)},
         {Fill("IBM", "X", 100, 50)},
         {{"IBM", Quote(12, 10)}},
         {0, 200}},
        {"short covered in two fills",
         {Position("XYZ", -20, 20, 'E', "SHORT")},
         {Fill("XYZ", "BC", 60, 18), Fill("XYZ", "SS", 20, 19)},
         {{"XYZ", Quote(17, 20)}},
         // start -60 at 20: covered 60 at 18 gains 120; short 20 more at 19, now at 17 gains 40
         {120, 40}},
        {"fill through zero",
         {Position("IBM", 100, 10)},
         {Fill("IBM", "S", 150, 11)},
         {{"IBM", Quote(12, 10)}},
         // the start lot of 250 is at base 10: selling 150 at 11 realizes 150, 100 remain
         {150, 200}},
        {"unquoted symbol counts for nothing",
         {Position("IBM", 100, 10)},
         {Fill("IBM", "S", 100, 12)},
         {},
         {0, 0}},
        {"nothing at all", {}, {}, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        const PandLResult result = ComputeProfitLoss(c.positions, c.fills, c.quotes);
        EXPECT_DOUBLE_EQ(result.realized, c.expected.realized) << c.name;
        EXPECT_DOUBLE_EQ(result.unrealized, c.expected.unrealized) << c.name;
        // The total is always checked as the sum of the other two.
        EXPECT_DOUBLE_EQ(result.total, c.expected.realized + c.expected.unrealized) << c.name;
    }
}

// 3 × (0.2000000004 − 0.1) = 0.3000000012, which rounds at the seventh decimal to 0.3.
TEST(ProfitLoss, AmountsAreRoundedToSevenDecimals) {
    const PandLResult result =
        ComputeProfitLoss({Position("IBM", 3, 0.1)}, {}, {{"IBM", Quote(0.2000000004, 0.1)}});
    EXPECT_DOUBLE_EQ(result.unrealized, 0.3);
}

// The ibm position and the order renamed ibm give one symbol, and the CASH position with asset
// type M does not appear. S0 is gone, which leaves 13. Batches hold ten symbols each, upper-cased,
// comma-joined and URL-encoded, so + becomes %2B.
TEST(ProfitLoss, QuoteSymbolsAreCollectedOnceAndBatchedByTen) {
    std::vector<PositionRecord> positions = {Position("ibm", 1, 1), Position("CASH", 1, 1, 'M'),
                                             Position("+IBMAB", 1, 1, 'O')};
    std::vector<OrderStatusRecord> orders(12);
    for (size_t i = 0; i < orders.size(); ++i) {
        snprintf(orders[i].symbolWithTypePrefix, sizeof orders[i].symbolWithTypePrefix, "S%zu", i);
        orders[i].assetType = 'E';
    }
    strcpy(orders[0].symbolWithTypePrefix, "ibm");
    const std::vector<std::string> symbols = PandLSymbols(positions, orders);
    ASSERT_EQ(symbols.size(), 13u);  // ibm, +IBMAB, S1..S11
    const std::vector<std::string> batches = PandLQuoteBatches(symbols);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0], "IBM,%2BIBMAB,S1,S2,S3,S4,S5,S6,S7,S8");
    EXPECT_EQ(batches[1], "S9,S10,S11");
}

// 31 long and 1 short equity make 32 orders, split into batches of 30 and 2; the option is only
// planned when the kinds string holds O. The quantity 10.4 is written as 10. Each order ends in ~,
// orders are joined by |, and equity batches carry kind S.
TEST(Liquidation, ThirtyOrdersABatchAndShortsAreCovered) {
    std::vector<PositionRecord> positions;
    for (int i = 0; i < 31; ++i)
        positions.push_back(Position(("S" + std::to_string(i)).c_str(), 10.4, 1));
    positions.push_back(Position("SHRT", -5, 1, 'E', "SHORT"));
    positions.push_back(Position("OPT", 2, 1, 'O'));
    const LiquidationPlan equities = PlanLiquidation("123", "E", positions, {});
    ASSERT_EQ(equities.batches.size(), 2u);
    EXPECT_EQ(equities.batches[0].orderCount, 30);
    EXPECT_EQ(equities.batches[0].securityKind, 'S');
    EXPECT_EQ(equities.batches[1].orderCount, 2);
    EXPECT_EQ(
        equities.batches[0].orders.rfind(
            "accountid=123~symbol=S0~action=sell~ordtype=market~price=~actprice=~quantity=10~expire=day~"
            "displaysize=~makerid=~tsparam=~exday=~exmonth=~exyear=~spinstructions=none~routing=auto~"
            "|accountid=123~symbol=S1~",
            0),
        0u);
    EXPECT_NE(equities.batches[1].orders.find("|accountid=123~symbol=SHRT~action=buytocover~"),
              std::string::npos);

    // With EO the option gets its own batch of kind O after the equities. Its text uses
    // selltoclose and has no displaysize or makerid fields.
    const LiquidationPlan both = PlanLiquidation("123", "EO", positions, {});
    ASSERT_EQ(both.batches.size(), 3u);
    EXPECT_EQ(both.batches[2].securityKind, 'O');
    EXPECT_EQ(
        both.batches[2].orders,
        "accountid=123~symbol=OPT~action=selltoclose~ordtype=market~price=~actprice=~quantity=2~expire=day~"
        "tsparam=~exday=~exmonth=~exyear=~spinstructions=none~routing=auto~");
}

// Only orders marked cancelable (-1) with a safe id are cancelled: 1002 is not cancelable, and
// 1003,1004 fails the id check. The position whose symbol holds ~action=buy is refused, leaving
// one order. In this case refused lists the rejected ids before the rejected symbols.
TEST(Liquidation, CancelsCancelableOrdersAndRefusesInjectedTexts) {
    std::vector<OrderStatusRecord> orders(4);
    strcpy(orders[0].orderNumber, "1001");
    orders[0].cancelable = -1;
    strcpy(orders[1].orderNumber, "1002");
    strcpy(orders[2].orderNumber, "1003,1004");
    orders[2].cancelable = -1;
    strcpy(orders[3].orderNumber, "1005");
    orders[3].cancelable = -1;
    const LiquidationPlan plan =
        PlanLiquidation("123", "E", {Position("IBM~action=buy", 1, 1), Position("OK", 1, 1)}, orders);
    EXPECT_EQ(plan.cancelIds, "1001,1005");
    ASSERT_EQ(plan.batches.size(), 1u);
    EXPECT_EQ(plan.batches[0].orderCount, 1);
    EXPECT_EQ(plan.refused, (std::vector<std::string>{"1003,1004", "IBM~action=buy"}));

    // An account that fails the value check plans nothing at all, neither sells nor cancels.
    const LiquidationPlan badAccount = PlanLiquidation("1~symbol=X", "E", {Position("OK", 1, 1)}, orders);
    EXPECT_TRUE(badAccount.batches.empty());
    EXPECT_TRUE(badAccount.cancelIds.empty());
}

}  // namespace
}  // namespace drv
