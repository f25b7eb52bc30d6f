#include "trading/ApplicationTradingApi.h"

#include <mutex>

namespace TRAPI {

namespace {

// The GUI thread binds while other threads may ask.
std::mutex gApiMutex;
std::weak_ptr<TradingApi> gApi;

}  // namespace

std::shared_ptr<TradingApi> BindApplicationTradingApi(const std::shared_ptr<TradingApi>& api) {
    std::lock_guard lock(gApiMutex);
    std::shared_ptr<TradingApi> previous = gApi.lock();
    gApi = api;
    return previous;
}

std::shared_ptr<TradingApi> ApplicationTradingApi() {
    std::lock_guard lock(gApiMutex);
    return gApi.lock();
}

}  // namespace TRAPI
