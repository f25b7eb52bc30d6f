/*
 * Holds the process-wide engine factory in a ProcessBinding: binding swaps in a new factory and
 * returns the old one, and creation calls the current factory, or yields null while none is bound.
 */
#include "marketdata/AutoPilotEngine.h"

#include <utility>

#include "platform/ProcessBinding.h"

namespace marketdata {

namespace {

plat::ProcessBinding<AutoPilotEngineFactory> gAutoPilotEngineFactory;

}  // namespace

AutoPilotEngineFactory SetAutoPilotEngineFactory(AutoPilotEngineFactory factory) {
    return gAutoPilotEngineFactory.Bind(std::move(factory));
}

std::unique_ptr<AutoPilotEngine> CreateAutoPilotEngine() {
    const AutoPilotEngineFactory factory = gAutoPilotEngineFactory.Current();
    return factory ? factory() : nullptr;
}

}  // namespace marketdata
