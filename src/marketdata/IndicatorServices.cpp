/*
 * Holds the indicator factory in a process-wide binding and builds each indicator through
 * whichever factory is bound when CreateIndicator runs.
 */
#include "marketdata/IndicatorServices.h"

#include <utility>

#include "platform/ProcessBinding.h"

namespace marketdata {

namespace {

plat::ProcessBinding<IndicatorFactory> gIndicatorFactory;

}  // namespace

IndicatorFactory SetIndicatorFactory(IndicatorFactory factory) {
    return gIndicatorFactory.Bind(std::move(factory));
}

std::shared_ptr<CachedIndicator> CreateIndicator(int typeCode, int pane, int slot, int timeFrameCode) {
    // A separate object, so a rebind after Current returns leaves this call's factory as it is.
    const IndicatorFactory factory = gIndicatorFactory.Current();
    return factory ? factory(typeCode, pane, slot, timeFrameCode) : nullptr;
}

}  // namespace marketdata
