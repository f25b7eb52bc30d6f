/*
 * Builds the MarketTraits record for a pair of market and broker codes. It starts from the
 * struct's defaults, lets the market's setter overwrite its fields, then the broker's setter
 * overwrite its own. A code that no case matches skips its setter, so that group of fields keeps
 * the defaults. Each setter writes only fields whose value differs from the default, so its list
 * is the whole difference for that market or broker.
 */
#include "foundation/MarketTraits.h"

#include "foundation/BrokerAndMarketCodes.h"

namespace foundation {
namespace {

void SetForexMarket(MarketTraits& t) {
    t.priceStepDivisor = 10;
    // An empty sign: rates are written with no "$ " before them.
    t.priceSign = {};
    t.distanceUnit = DistanceUnit::kPip;
    t.currencyPairs = true;
    t.watchList = true;
    t.pastYears = true;
    t.bidAskRows = true;
    t.tradedVolume = false;
    t.fifoRules = true;
    t.timeZonesOffered = true;
    t.pipSpreads = true;
    t.logonAgainWhenDropped = true;
    t.tradeDesk = "PLYX Trade Desk: 1-800-555-0172";
    t.emptyChartColour = 0x243A21;
    t.editionPicture = 1445;
}

void SetStocksMarket(MarketTraits& t) {
    t.keywordLookup = true;
    t.pastYears = true;
    t.sundayOpensWeek = false;
    t.emptyChartColour = 0x452817;
    t.editionPicture = 1444;
}

void SetFuturesMarket(MarketTraits& t) {
    t.distanceUnit = DistanceUnit::kPoint;
    t.contracts = true;
    t.timeZonesDrawn = false;
    t.limitTrailsEntry = false;
    t.stopLimitOrders = true;
    t.accountManager = true;
    t.tradeDesk = "GVX Trade Desk: 1-800-555-0148";
}

void SetForexBroker(MarketTraits& t) {
    t.brokerUnit = DistanceUnit::kPip;
    t.barVolume = false;
    t.lastBarForming = true;
    t.badWeekendDailyBars = true;
    t.watchSpread = true;
    t.sentQuantityFixed = true;
    t.legsTurnAtReference = true;
    t.playBack = false;
    t.playForward = false;
}

void SetStocksBroker(MarketTraits& t) {
    t.legsTurnAtReference = true;
    t.markersAtPriceEdge = true;
}

void SetFuturesBroker(MarketTraits& t) {
    t.brokerUnit = DistanceUnit::kPoint;
    t.volumeAndInterest = true;
    t.symbolGroups = true;
    t.symbolLimit = true;
    t.playForward = false;
}

void SetSimulator(MarketTraits& t) {
    t.ordersHeldLocally = true;
    t.openReplay = true;
}

}  // namespace

// The market setters and the broker setters write different fields, so the order of the two
// switches changes nothing in the result.
MarketTraits MarketTraitsOf(int market, int broker) {
    MarketTraits traits;
    switch (market) {
        case kMarketForex:
            SetForexMarket(traits);
            break;
        case kMarketStocks:
            SetStocksMarket(traits);
            break;
        case kMarketFutures:
            SetFuturesMarket(traits);
            break;
        default:
            break;
    }
    switch (broker) {
        // The simulator sets only its own two fields, so the live-broker fields keep their
        // defaults: a forex market with the simulator has distanceUnit kPip but brokerUnit kNone.
        case kBrokerSimulator:
            SetSimulator(traits);
            break;
        case kBrokerForex:
            SetForexBroker(traits);
            break;
        case kBrokerStocks:
            SetStocksBroker(traits);
            break;
        case kBrokerFutures:
            SetFuturesBroker(traits);
            break;
        default:
            break;
    }
    return traits;
}

}  // namespace foundation
