/*
 * Keeps an optional fixed moment in one atomic, with the smallest time_t as the sentinel for none;
 * ClockNow answers that moment or the system time.
 */
#include "platform/Clock.h"

#include <atomic>
#include <limits>

namespace plat {
namespace {

constexpr std::time_t kSystemClock = std::numeric_limits<std::time_t>::min();
std::atomic<std::time_t> g_fixed{kSystemClock};

}  // namespace

std::time_t ClockNow() {
    const std::time_t fixed = g_fixed.load();
    return fixed == kSystemClock ? std::time(nullptr) : fixed;
}

void FixClock(std::optional<std::time_t> moment) {
    g_fixed.store(moment.value_or(kSystemClock));
}

}  // namespace plat
