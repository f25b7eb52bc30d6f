#include "trading/TradingLog.h"

namespace TRAPI {

void TradingLog::AddLine(const std::string& symbol, const std::string& line) {
    std::lock_guard lock(m_mutex);
    m_lines[symbol].push_back(line);
}

std::vector<std::string> TradingLog::GetLines(const std::string& symbol) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_lines.find(symbol);
    return found == m_lines.end() ? std::vector<std::string>() : found->second;
}

std::vector<std::string> TradingLog::GetAllLines() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> all;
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
    const auto found = m_runTimes.find(symbol);
    return found == m_runTimes.end() ? std::vector<plat::OleDate>() : found->second;
}

void TradingLog::Clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
    m_runTimes.clear();
}

}  // namespace TRAPI
