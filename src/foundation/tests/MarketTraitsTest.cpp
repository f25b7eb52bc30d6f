/*
 * Checks that MarketTraitsOf picks the traits for each market and broker pair. Expected values
 * start from a per-market base (Forex, Stocks or Futures). With then applies either the shared
 * simulator changes or that broker's own changes to a copy of the base. Fields not named keep
 * MarketTraits' defaults, and codes with no profile must equal a default MarketTraits.
 */
#include "foundation/MarketTraits.h"

#include <gtest/gtest.h>

#include "foundation/BrokerAndMarketCodes.h"

namespace {

using foundation::DistanceUnit;
using foundation::MarketTraits;

// Designated initialisers name only what differs from the defaults, and they must follow the
// members' declaration order or the file will not compile.
MarketTraits Forex() {
    return {.priceStepDivisor = 10,
            .priceSign = "",
            .distanceUnit = DistanceUnit::kPip,
            .currencyPairs = true,
            .watchList = true,
            .pastYears = true,
            .bidAskRows = true,
            .tradedVolume = false,
            .fifoRules = true,
            .timeZonesOffered = true,
            .pipSpreads = true,
            .logonAgainWhenDropped = true,
            .tradeDesk = "PLYX Trade Desk: 1-800-555-0172",
            .emptyChartColour = 0x243A21,
            .editionPicture = 1445};
}

// Stocks keeps the default distance unit and leaves both trade desk fields at their defaults.
MarketTraits Stocks() {
    return {.keywordLookup = true,
            .pastYears = true,
            .sundayOpensWeek = false,
            .emptyChartColour = 0x452817,
            .editionPicture = 1444};
}

MarketTraits Futures() {
    return {.distanceUnit = DistanceUnit::kPoint,
            .contracts = true,
            .timeZonesDrawn = false,
            .limitTrailsEntry = false,
            .stopLimitOrders = true,
            .accountManager = true,
            .tradeDesk = "GVX Trade Desk: 1-800-555-0148"};
}

// A market's simulator has the market's traits and its own; a live broker
// adds what its feed and its orders do.
template <typename Change>
MarketTraits With(MarketTraits traits, Change change) {
    // traits arrives by value, so the base from Forex(), Stocks() or Futures() is copied and each
    // case changes only its own copy.
    change(traits);
    return traits;
}

TEST(MarketTraitsTest, EachMarketAndBrokerDecideTheirOwnTraits) {
    // The same two changes stand for the simulator in all three markets, so every simulator case
    // differs from its market base in exactly these two fields.
    const auto simulator = [](MarketTraits& t) {
        t.ordersHeldLocally = true;
        t.openReplay = true;
    };
    const struct {
        int market;
        int broker;
        MarketTraits expected;
    } cases[] = {
        {foundation::kMarketForex, foundation::kBrokerSimulator, With(Forex(), simulator)},
        {foundation::kMarketForex, foundation::kBrokerForex,
         With(Forex(),
              [](MarketTraits& t) {
                  // The live Forex broker keeps the market's pip unit for itself and switches both
                  // play directions off.
                  t.brokerUnit = DistanceUnit::kPip;
                  t.barVolume = false;
                  t.lastBarForming = true;
                  t.badWeekendDailyBars = true;
                  t.watchSpread = true;
                  t.sentQuantityFixed = true;
                  t.legsTurnAtReference = true;
                  t.playBack = false;
                  t.playForward = false;
              })},
        {foundation::kMarketStocks, foundation::kBrokerSimulator, With(Stocks(), simulator)},
        {foundation::kMarketStocks, foundation::kBrokerStocks,
         With(Stocks(),
              [](MarketTraits& t) {
                  // The live Stocks broker adds only these two traits to the market base.
                  t.legsTurnAtReference = true;
                  t.markersAtPriceEdge = true;
              })},
        {foundation::kMarketFutures, foundation::kBrokerSimulator, With(Futures(), simulator)},
        {foundation::kMarketFutures, foundation::kBrokerFutures,
         With(Futures(),
              [](MarketTraits& t) {
                  // The live Futures broker keeps the market's point unit, adds volume, symbol
                  // groups and a symbol limit, and switches forward play off.
                  t.brokerUnit = DistanceUnit::kPoint;
                  t.volumeAndInterest = true;
                  t.symbolGroups = true;
                  t.symbolLimit = true;
                  t.playForward = false;
              })},
        // Codes no profile carries answer what no connection answers.
        {0, 0, MarketTraits{}},
        {4, 9, MarketTraits{}},
        {-1, -1, MarketTraits{}},
    };
    for (const auto& c : cases) {
        // Comparing with == inside EXPECT_TRUE needs no printer for MarketTraits; the streamed
        // codes name the failing pair.
        EXPECT_TRUE(foundation::MarketTraitsOf(c.market, c.broker) == c.expected)
            << "market " << c.market << ", broker " << c.broker;
    }
}

}  // namespace
