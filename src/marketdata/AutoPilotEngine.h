#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

namespace TRAPI {
class DrawnData;
}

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

    // The Auto Pilot block of a chart in the workspace file, at the version
    // the chart block is written in. Reading throws plat::ArchiveError for a
    // damaged block, changing nothing.
    virtual void WriteBlock(plat::ArchiveWriter& out) const = 0;
    virtual void ReadBlock(plat::ArchiveReader& in, std::uint8_t version) = 0;

    // The live step, once per new bar of an auto-traded series, for the
    // chart whose indicators the strategy reads.
    virtual void ExecuteAutoPilot(TRAPI::DrawnData& series, const std::string& symbol, std::uint32_t chartId) = 0;
};

using AutoPilotEngineFactory = std::function<std::unique_ptr<AutoPilotEngine>()>;

// Replaces the factory (an empty one unbinds) and answers the previous one.
AutoPilotEngineFactory SetAutoPilotEngineFactory(AutoPilotEngineFactory factory);

// A fresh engine from the bound factory; null when none is bound.
std::unique_ptr<AutoPilotEngine> CreateAutoPilotEngine();

}  // namespace marketdata
