#include "indicators/SeasonalHistory.h"

#include <mutex>
#include <utility>

namespace indicators {

namespace {

std::mutex gHistoryMutex;
std::shared_ptr<SeasonalHistory> gHistory;

}  // namespace

std::shared_ptr<SeasonalHistory> BindSeasonalHistory(std::shared_ptr<SeasonalHistory> history) {
    std::lock_guard lock(gHistoryMutex);
    std::swap(gHistory, history);
    return history;
}

std::shared_ptr<SeasonalHistory> GetSeasonalHistory() {
    std::lock_guard lock(gHistoryMutex);
    return gHistory;
}

}  // namespace indicators
