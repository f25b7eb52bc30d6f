#pragma once

#include <functional>
#include <memory>
#include <string>

namespace marketdata {

// The Auto Pilot engine embedded in every data series: its strategy,
// back-test and results. The Auto Pilot module, above this one, implements
// it and binds its factory at start-up; a series made while none is bound
// (tests, tools) has no engine.
class AutoPilotEngine {
public:
    virtual ~AutoPilotEngine() = default;

    // Clears the back-test results-current flag; force clears it always.
    virtual void InvalidateResults(bool force) = 0;
    // The one-paragraph description of the strategy; empty without one.
    virtual std::string GetDescription() const = 0;
};

using AutoPilotEngineFactory = std::function<std::unique_ptr<AutoPilotEngine>()>;

// Replaces the factory (an empty one unbinds) and answers the previous one.
AutoPilotEngineFactory SetAutoPilotEngineFactory(AutoPilotEngineFactory factory);

// A fresh engine from the bound factory; null when none is bound.
std::unique_ptr<AutoPilotEngine> CreateAutoPilotEngine();

}  // namespace marketdata
