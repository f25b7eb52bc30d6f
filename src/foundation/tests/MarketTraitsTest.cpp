#include "foundation/MarketTraits.h"

#include <gtest/gtest.h>

#include "foundation/BrokerAndMarketCodes.h"

namespace {

using foundation::DistanceUnit;
using foundation::MarketTraits;
using foundation::MarketTraitsOf;

// The simulator of a market shares the market's traits and none of a live
// broker's: what the simulated futures market quotes in points, its bars do
// not carry the futures broker's open interest.
TEST(MarketTraitsTest, TheSimulatorSharesTheMarketsTraitsButNoneOfTheBrokers) {
    const struct {
        int market;
        int broker;
    } markets[] = {{foundation::kMarketForex, foundation::kBrokerForex},
                   {foundation::kMarketStocks, foundation::kBrokerStocks},
                   {foundation::kMarketFutures, foundation::kBrokerFutures}};
    for (const auto& m : markets) {
        const MarketTraits live = MarketTraitsOf(m.market, m.broker);
        const MarketTraits simulated = MarketTraitsOf(m.market, foundation::kBrokerSimulator);
        EXPECT_EQ(simulated.priceStepDivisor, live.priceStepDivisor) << m.market;
        EXPECT_EQ(simulated.distanceUnit, live.distanceUnit) << m.market;
        EXPECT_EQ(simulated.currencyPairs, live.currencyPairs) << m.market;
        EXPECT_EQ(simulated.contracts, live.contracts) << m.market;
        EXPECT_EQ(simulated.editionPicture, live.editionPicture) << m.market;
        EXPECT_EQ(simulated.brokerUnit, DistanceUnit::kNone) << m.market;
        EXPECT_FALSE(simulated.volumeAndInterest) << m.market;
        EXPECT_TRUE(simulated.playBack && simulated.playForward) << m.market;
        EXPECT_TRUE(simulated.ordersHeldLocally && simulated.openReplay) << m.market;
        EXPECT_FALSE(live.ordersHeldLocally || live.openReplay) << m.market;
    }
}

TEST(MarketTraitsTest, EachMarketQuotesItsOwnWay) {
    const MarketTraits forex = MarketTraitsOf(foundation::kMarketForex, foundation::kBrokerForex);
    const MarketTraits stocks = MarketTraitsOf(foundation::kMarketStocks, foundation::kBrokerStocks);
    const MarketTraits futures = MarketTraitsOf(foundation::kMarketFutures, foundation::kBrokerFutures);
    EXPECT_EQ(forex.priceStepDivisor, 10);
    EXPECT_EQ(forex.priceSign, "");
    EXPECT_EQ(forex.distanceUnit, DistanceUnit::kPip);
    EXPECT_FALSE(forex.tradedVolume);
    EXPECT_FALSE(forex.barVolume);
    EXPECT_EQ(stocks.priceStepDivisor, 1);
    EXPECT_EQ(stocks.priceSign, "$ ");
    EXPECT_EQ(stocks.distanceUnit, DistanceUnit::kNone);
    EXPECT_FALSE(stocks.sundayOpensWeek);
    EXPECT_EQ(futures.distanceUnit, DistanceUnit::kPoint);
    EXPECT_TRUE(futures.contracts && futures.volumeAndInterest);
    EXPECT_FALSE(futures.timeZonesDrawn);
}

// Codes no profile carries answer what no connection answers.
TEST(MarketTraitsTest, UnknownCodesAnswerTheDefaultRecord) {
    for (const auto& [market, broker] : {std::pair{0, 0}, std::pair{4, 9}, std::pair{-1, -1}}) {
        const MarketTraits traits = MarketTraitsOf(market, broker);
        EXPECT_EQ(traits.priceStepDivisor, 1);
        EXPECT_EQ(traits.editionPicture, MarketTraits{}.editionPicture);
        EXPECT_FALSE(traits.currencyPairs || traits.contracts || traits.ordersHeldLocally);
    }
}

}  // namespace
