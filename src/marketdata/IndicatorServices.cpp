#include "marketdata/IndicatorServices.h"

#include <mutex>

namespace marketdata {

namespace {

std::mutex gFactoryMutex;
IndicatorFactory gFactory;

}  // namespace

IndicatorFactory SetIndicatorFactory(IndicatorFactory factory) {
    std::lock_guard lock(gFactoryMutex);
    std::swap(gFactory, factory);
    return factory;
}

std::shared_ptr<CachedIndicator> CreateIndicator(int typeCode, int pane, int slot, int timeFrameCode) {
    IndicatorFactory factory;
    {
        std::lock_guard lock(gFactoryMutex);
        factory = gFactory;
    }
    // Called without the mutex: an indicator's constructor may read settings.
    return factory ? factory(typeCode, pane, slot, timeFrameCode) : nullptr;
}

}  // namespace marketdata
