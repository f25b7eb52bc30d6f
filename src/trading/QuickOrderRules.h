#pragma once

#include <string>

#include "platform/OleDate.h"
#include "trading/Order.h"

namespace TRAPI {

class DrawnData;
class TradingApi;

// The price step of one pip for the ladder and the quick orders. The back-end
// answers the pip size with a negative value meaning its reciprocal (-10000
// for 0.0001); 0 when it knows none (the ladder then lists only its centre).
// The slot GetTickSize is no fallback: the back-ends answer a margin there.
double NormalisedPipStep(double pipSize);
double PipStepOf(TradingApi& api, const std::string& symbol);

// The quantity every quick order sends for the number in a quantity box: the
// number of lots as typed (the back-ends scale lots to units themselves),
// never below 1.
int QuickOrderQuantity(int boxQuantity);

// The price a quick market order of the control panel goes in with: the
// series' last ask close for a buy, its last bid close for a sell (the trade
// close where the quote is missing); 0 without a series or a bar.
double QuickMarketPrice(DrawnData* series, bool buy);

// What the caller of a quick order knows: the quick-trade tab's market OCO,
// the ladder's click and market orders and the chart's quick orders.
struct QuickOrderRequest {
    std::string symbol;
    bool buy = true;
    OrderKind kind = OrderKind::Market;
    double price = 0.0;  // the entry; a market order's is the market price
    int boxQuantity = 1;
    plat::OleDate time;  // the entry's date-time
    int timeFrame = 0;   // the chart's minutes per bar
    bool goodTillCancel = false;
    // An OCO preset's legs, in the back-end's steps from the price; 0 none.
    int stopSteps = 0;
    int limitSteps = 0;
};

// A quick order ready to be confirmed and created.
struct QuickOrder {
    std::string symbol;
    bool buy = true;
    OrderKind kind = OrderKind::Market;
    OrderPoint entry;
    int timeFrame = 0;
    bool goodTillCancel = false;
    // The legs; a price of 0 or less (none asked, or none from the
    // back-end) sets none.
    double stopPrice = 0.0;
    double limitPrice = 0.0;
};

// The order every quick order goes in as: its entry point (the time, the
// price, the box's quantity as QuickOrderQuantity gives it, flag 1) and the
// leg prices the back-end gives for the steps.
QuickOrder AssembleQuickOrder(TradingApi& api, const QuickOrderRequest& request);

// Creates the order as a local order with its legs and answers its id, empty
// when the back-end made none. Sending it is the caller's: the chart sends
// its quick order only when the drag that places it ends.
std::string CreateQuickOrder(TradingApi& api, const QuickOrder& order);

}  // namespace TRAPI
