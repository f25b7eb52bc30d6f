/*
 * Gives the trading interface's market traits, or the default record without one.
 */
#include "workspace/Session.h"

#include "trading/TradingApi.h"

foundation::MarketTraits Session::Traits() const {
    const std::shared_ptr<TRAPI::TradingApi> held = TradingInterface();
    return held ? held->Traits() : foundation::MarketTraits{};
}
