/*
 * Holds the one bound SeasonalHistory in a process binding: BindSeasonalHistory swaps in a new
 * pointer and answers the old one, and GetSeasonalHistory reads the current one.
 */
#include "indicators/SeasonalHistory.h"

#include <utility>

#include "platform/ProcessBinding.h"

namespace indicators {

namespace {

plat::ProcessBinding<std::shared_ptr<SeasonalHistory>> gHistory;

}  // namespace

std::shared_ptr<SeasonalHistory> BindSeasonalHistory(std::shared_ptr<SeasonalHistory> history) {
    return gHistory.Bind(std::move(history));
}

std::shared_ptr<SeasonalHistory> GetSeasonalHistory() {
    return gHistory.Current();
}

}  // namespace indicators
