#include "trading/QuickOrderRules.h"

#include <cmath>

#include "trading/TradingApi.h"

namespace TRAPI {

double NormalisedPipStep(double pipSize) {
    if (std::isfinite(pipSize) && pipSize > 0.0) {
        return pipSize;
    }
    if (std::isfinite(pipSize) && pipSize < 0.0) {
        return 1.0 / -pipSize;
    }
    return 0.0;
}

double PipStepOf(TradingApi& api, const std::string& symbol) {
    return NormalisedPipStep(api.GetPipSize(symbol));
}

int QuickOrderQuantity(int boxQuantity) {
    return boxQuantity > 0 ? boxQuantity : 1;
}

}  // namespace TRAPI
