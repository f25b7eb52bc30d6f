#include "marketdata/AutoPilotEngine.h"

#include <utility>

#include "platform/ProcessBinding.h"

namespace marketdata {

namespace {

plat::ProcessBinding<AutoPilotEngineFactory> gFactory;

}  // namespace

AutoPilotEngineFactory SetAutoPilotEngineFactory(AutoPilotEngineFactory factory) {
    return gFactory.Bind(std::move(factory));
}

std::unique_ptr<AutoPilotEngine> CreateAutoPilotEngine() {
    const AutoPilotEngineFactory factory = gFactory.Current();
    return factory ? factory() : nullptr;
}

}  // namespace marketdata
