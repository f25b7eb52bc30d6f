#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "marketdata/AutoPilotEngine.h"

namespace trading_testing {

// An Auto Pilot engine whose strategy has a description, trades what the
// test sets and does nothing else: switching Auto Pilot on for its series
// writes the start entry.
class DescribedEngine : public marketdata::AutoPilotEngine {
public:
    static constexpr const char* kDescription = "Moving averages cross";

    void InvalidateResults(bool /*force*/) override {}
    std::string GetDescription() const override { return kDescription; }
    marketdata::TradedSystems GetTradedSystems() const override { return traded; }
    void WriteBlock(plat::ArchiveWriter& /*out*/) const override {}
    void ReadBlock(plat::ArchiveReader& /*in*/, std::uint8_t /*version*/) override {}
    void ExecuteAutoPilot(TRAPI::DrawnData& /*series*/, const std::string& /*symbol*/,
                          std::uint32_t /*chartId*/) override {}

    marketdata::TradedSystems traded;
};

// Series made during its lifetime carry a DescribedEngine; the factory bound
// before comes back when it goes.
class ScopedDescribedEngines {
public:
    ScopedDescribedEngines()
        : m_previous(
              marketdata::SetAutoPilotEngineFactory([] { return std::make_unique<DescribedEngine>(); })) {}
    ~ScopedDescribedEngines() { marketdata::SetAutoPilotEngineFactory(std::move(m_previous)); }
    ScopedDescribedEngines(const ScopedDescribedEngines&) = delete;
    ScopedDescribedEngines& operator=(const ScopedDescribedEngines&) = delete;

private:
    marketdata::AutoPilotEngineFactory m_previous;
};

}  // namespace trading_testing
