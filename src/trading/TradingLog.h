#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/OleDate.h"

namespace TRAPI {

// The trading log of the broker interface: per symbol, the lines the Auto
// Pilot window shows, in the order they were added, the start and end
// times of its automatic-trading runs, and apart the start times alone,
// which the chart's start marker reads. Written from several threads, so
// locked.
class TradingLog {
public:
    void AddLine(const std::string& symbol, const std::string& line);
    std::vector<std::string> GetLines(const std::string& symbol) const;
    // Every symbol's lines, the symbols in order, taken under the lock.
    std::vector<std::string> GetAllLines() const;
    void AddRunTime(const std::string& symbol, const plat::OleDate& time);
    std::vector<plat::OleDate> GetRunTimes(const std::string& symbol) const;
    void AddStartTime(const std::string& symbol, const plat::OleDate& time);
    // Oldest first; empty when automatic trading never started on the symbol.
    std::vector<plat::OleDate> GetStartTimes(const std::string& symbol) const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<std::string>> m_lines;
    std::map<std::string, std::vector<plat::OleDate>> m_runTimes;
    std::map<std::string, std::vector<plat::OleDate>> m_startTimes;
};

}  // namespace TRAPI
