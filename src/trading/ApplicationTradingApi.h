#pragma once

#include <memory>

namespace TRAPI {

class TradingApi;

// The trading interface the application holds from a successful login to the
// end of the run, for the core's objects that have no interface of their own
// to ask (the drawn orders). The binding does not keep the interface alive:
// it answers null once the application has released it.

// Replaces the bound interface (null unbinds) and answers the previous one.
std::shared_ptr<TradingApi> BindApplicationTradingApi(const std::shared_ptr<TradingApi>& api);

// The bound interface; null before the login and after the release.
std::shared_ptr<TradingApi> ApplicationTradingApi();

}  // namespace TRAPI
