/*
 * Keeps per-symbol lists of log lines, run times and start times in three maps behind one mutex.
 * Each Add appends under the lock, and each Get returns a copy taken under the lock, so a caller
 * never holds a reference into a map that another thread may grow. Clear empties all three maps
 * under a single lock.
 */
#include "trading/TradingLog.h"

namespace TRAPI {

namespace {

// A copy of the symbol's list; empty when the symbol has none.
template <typename T>
std::vector<T> ListOf(const std::map<std::string, std::vector<T>>& lists, const std::string& symbol) {
    // Uses find rather than operator[] so that asking for an unknown symbol adds no empty entry,
    // and so the getters can stay const.
    const auto found = lists.find(symbol);
    return found == lists.end() ? std::vector<T>() : found->second;
}

}  // namespace

void TradingLog::AddLine(const std::string& symbol, const std::string& line) {
    std::lock_guard lock(m_mutex);
    // operator[] creates the symbol's list when its first line arrives.
    m_lines[symbol].push_back(line);
}

std::vector<std::string> TradingLog::GetLines(const std::string& symbol) const {
    std::lock_guard lock(m_mutex);
    return ListOf(m_lines, symbol);
}

std::vector<std::string> TradingLog::GetAllLines() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> all;
    // std::map walks its keys in ascending order, so "AAPL" lines come before "MSFT" lines, while
    // each symbol keeps its own add order.
    for (const auto& [symbol, lines] : m_lines) {
        all.insert(all.end(), lines.begin(), lines.end());
    }
    return all;
}

void TradingLog::AddRunTime(const std::string& symbol, const plat::OleDate& time) {
    std::lock_guard lock(m_mutex);
    m_runTimes[symbol].push_back(time);
}

std::vector<plat::OleDate> TradingLog::GetRunTimes(const std::string& symbol) const {
    std::lock_guard lock(m_mutex);
    return ListOf(m_runTimes, symbol);
}

void TradingLog::AddStartTime(const std::string& symbol, const plat::OleDate& time) {
    std::lock_guard lock(m_mutex);
    m_startTimes[symbol].push_back(time);
}

std::vector<plat::OleDate> TradingLog::GetStartTimes(const std::string& symbol) const {
    std::lock_guard lock(m_mutex);
    return ListOf(m_startTimes, symbol);
}

void TradingLog::Clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
    m_runTimes.clear();
    m_startTimes.clear();
}

}  // namespace TRAPI
