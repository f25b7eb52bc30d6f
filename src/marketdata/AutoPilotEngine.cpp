#include "marketdata/AutoPilotEngine.h"

#include <mutex>

namespace marketdata {

namespace {

std::mutex gFactoryMutex;
AutoPilotEngineFactory gFactory;

}  // namespace

AutoPilotEngineFactory SetAutoPilotEngineFactory(AutoPilotEngineFactory factory) {
    std::lock_guard lock(gFactoryMutex);
    std::swap(gFactory, factory);
    return factory;
}

std::unique_ptr<AutoPilotEngine> CreateAutoPilotEngine() {
    AutoPilotEngineFactory factory;
    {
        std::lock_guard lock(gFactoryMutex);
        factory = gFactory;
    }
    return factory ? factory() : nullptr;
}

}  // namespace marketdata
