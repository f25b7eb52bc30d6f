#pragma once

#include <string>

namespace TRAPI {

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

}  // namespace TRAPI
