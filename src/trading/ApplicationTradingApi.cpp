#include "trading/ApplicationTradingApi.h"

#include "platform/ProcessBinding.h"

namespace TRAPI {

namespace {

// The GUI thread binds while other threads may ask; held weakly, so the
// binding never keeps a back-end alive.
plat::ProcessBinding<std::weak_ptr<TradingApi>> gApi;

}  // namespace

std::shared_ptr<TradingApi> BindApplicationTradingApi(const std::shared_ptr<TradingApi>& api) {
    return gApi.Bind(api).lock();
}

std::shared_ptr<TradingApi> ApplicationTradingApi() {
    return gApi.Current().lock();
}

}  // namespace TRAPI
