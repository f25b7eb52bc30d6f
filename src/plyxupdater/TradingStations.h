#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace plyx {

// The broker's trading stations, which run from the files an update
// replaces. They are programs outside this system; the copy step asks them to
// quit before it copies.
class TradingStations {
public:
    virtual ~TradingStations() = default;

    // Asks one running station of the system ("NRD", "MRQ") to quit through
    // its own interface; false when none runs or it offers no way to quit.
    virtual bool QuitOne(const std::string& systemName) = 0;
    // Tells every station of another system that it must close (with the
    // station id), and answers whether a station will say when it has ended.
    virtual bool BroadcastClose(std::uint32_t stationId) = 0;
    // Waits until the stations have ended, at most `limit`, giving up when
    // `cancelled` says so; false when they had not ended.
    virtual bool WaitForEnd(std::chrono::milliseconds limit, const std::function<bool()>& cancelled) = 0;
};

// No broker runtime, and so no trading station, runs on this system.
class NoTradingStations : public TradingStations {
public:
    bool QuitOne(const std::string&) override { return false; }
    bool BroadcastClose(std::uint32_t) override { return false; }
    bool WaitForEnd(std::chrono::milliseconds, const std::function<bool()>&) override { return true; }
};

}  // namespace plyx
