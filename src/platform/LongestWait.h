#pragma once

#include <chrono>

namespace plat {

// Keeps the deadline of an "endless" wait representable.
inline constexpr std::chrono::milliseconds kLongestWait = std::chrono::hours(24 * 30);

}  // namespace plat
