#pragma once

#include <string_view>

#include "platform/WinTypes.h"

namespace foundation {

// How a distance in price is counted and named.
enum class DistanceUnit { kNone, kPip, kPoint };

// What differs from one connection to another, named for what it decides.
// The trading interface builds it once from its connection profile
// (TRAPI::TradingApi::Traits); every layer reads it there instead of
// comparing market or broker codes. A default record answers for no
// connection at all.
struct MarketTraits {
    // --- The market's, shared by the simulator of that market.

    // The chart's price grid and the bar stops step by the pip divided by
    // this: a rate is quoted to a tenth of its pip.
    int priceStepDivisor = 1;
    // Written before a price: rates are no sums of money.
    std::string_view priceSign = "$ ";
    // How the Auto Pilot, the order display and the calculators count a
    // distance; none where the market counts money only.
    DistanceUnit distanceUnit = DistanceUnit::kNone;
    // Symbols are currency pairs: spelled "EUR/USD", sent to the data service
    // without the slash, their history asked from a start date on the daily
    // pool through the data service's port for pairs, in requests whose size
    // the cache dialog sets; the chooser lists pairs, and a drawn dollar value
    // says whether its move buys or sells.
    bool currencyPairs = false;
    // The charts page is a watch list of symbols picked in the chooser, up to
    // a limit: its rows stay when their charts close, and its symbol box,
    // open button and date are hidden.
    bool watchList = false;
    // Symbols are found by keyword and remembered in the symbol box; there is
    // no chooser of listed symbols.
    bool keywordLookup = false;
    // Symbols are dated contracts of commodities: picked by commodity and
    // contract, they expire, carry open interest and the commitments of
    // traders reports, and the data cache names them by contract.
    bool contracts = false;
    // The seasonal study reads past years of a symbol ("EURUSD2008").
    bool pastYears = false;
    // Quotes come as bid and ask rows, which a chart may show instead of
    // their mean, with bid and ask lines by default.
    bool bidAskRows = false;
    // Trades have a volume (the ladder's column, the charts' volume items).
    bool tradedVolume = true;
    // An account marked stop/limit market only trades first in, first out:
    // its entry orders carry no stop or limit, and a bare position is closed
    // from no menu of the standard chart.
    bool fifoRules = false;
    // The chart menu offers the trading-hours zones overlay.
    bool timeZonesOffered = false;
    // Intraday charts draw the trading-hours zones when they are on.
    bool timeZonesDrawn = true;
    // A week's sessions open on its Sunday, which counts as the next week's
    // first trading day.
    bool sundayOpensWeek = true;
    // Pip spreads are managed from the menu (instead of expiration lines).
    bool pipSpreads = false;
    // A dropped broker connection logs off and on again by itself.
    bool logonAgainWhenDropped = false;
    // A trailing entry moves its attached limit along with its stop.
    bool limitTrailsEntry = true;
    // An order with a limit price and no stop price is a stop-limit order.
    bool stopLimitOrders = false;
    // The broker's account manager is on the menu of its production server.
    bool accountManager = false;
    // The broker's trade desk line on the menu bar of a real account; empty
    // where none is listed.
    std::string_view tradeDesk;
    // The edition's look of a chart view without a chart.
    COLORREF emptyChartColour = 0x18113F;
    int editionPicture = 1446;

    // --- The live broker's; the simulator keeps the defaults.

    // How the broker's order texts, the Auto Pilot page and the dollar
    // calculator count a distance.
    DistanceUnit brokerUnit = DistanceUnit::kNone;
    // Bars carry volume and open interest: the volume pane's open interest
    // line and default, the legend's volume and open interest.
    bool volumeAndInterest = false;
    // Bars carry a volume (the data page's volume and open interest columns).
    bool barVolume = true;
    // The last bar is still forming: the data page leaves its overlay and
    // indicator cells empty.
    bool lastBarForming = false;
    // The broker's daily history holds bad bars on weekends from December
    // 2001 on, which the bar intake drops.
    bool badWeekendDailyBars = false;
    // The broker lists its symbols in groups and subgroups.
    bool symbolGroups = false;
    // The broker answers when a new symbol would pass its limit.
    bool symbolLimit = false;
    // The market watch panel shows the pip spread.
    bool watchSpread = false;
    // A sent order's quantity cannot be changed.
    bool sentQuantityFixed = false;
    // A leg dragged through its reference turns into the other leg, and an
    // account that cannot modify its orders changes one leg at a time.
    bool legsTurnAtReference = false;
    // Order markers sit at the price area's right edge.
    bool markersAtPriceEdge = false;
    // The chart's replay runs back in time and to a date.
    bool playBack = true;
    // The chart's replay runs forward and follows the market.
    bool playForward = true;

    // --- Our own simulator's.

    // Every order is held locally until it fills.
    bool ordersHeldLocally = false;
    // The chart's replay commands are open without the Ctrl key.
    bool openReplay = false;

    bool operator==(const MarketTraits&) const = default;
};

// The traits of a connection profile's market and broker codes
// (BrokerAndMarketCodes.h); unknown codes answer a default record.
MarketTraits MarketTraitsOf(int market, int broker);

}  // namespace foundation
