#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

namespace TRAPI {
class DrawnData;
}

namespace marketdata {

// What a strategy trades: its system, its conditional second system while
// the strategy uses one, and the place (pane, slot) of the indicator its
// system trades on. Systems are numbered 0 to 25; any other number names
// none.
struct TradedSystems {
    int system = -1;
    std::optional<int> conditionSystem;
    int pane = -1;
    int slot = -1;

    // Whether the strategy trades the system, as its own or as its
    // conditional one.
    bool Trades(int code) const { return code >= 0 && (system == code || conditionSystem == code); }
};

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
    // What the strategy trades.
    virtual TradedSystems GetTradedSystems() const = 0;

    // The Auto Pilot block of a chart in the workspace file, at the version
    // the chart block is written in. Reading throws plat::ArchiveError for a
    // damaged block, changing nothing.
    virtual void WriteBlock(plat::ArchiveWriter& out) const = 0;
    virtual void ReadBlock(plat::ArchiveReader& in, std::uint8_t version) = 0;

    // The live step, once per new bar of an auto-traded series, for the
    // chart whose indicators the strategy reads.
    virtual void ExecuteAutoPilot(TRAPI::DrawnData& series, const std::string& symbol,
                                  std::uint32_t chartId) = 0;
};

using AutoPilotEngineFactory = std::function<std::unique_ptr<AutoPilotEngine>()>;

// Replaces the factory (an empty one unbinds) and answers the previous one.
AutoPilotEngineFactory SetAutoPilotEngineFactory(AutoPilotEngineFactory factory);

// A fresh engine from the bound factory; null when none is bound.
std::unique_ptr<AutoPilotEngine> CreateAutoPilotEngine();

}  // namespace marketdata
