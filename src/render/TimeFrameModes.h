#pragma once

// The chart's time-frame modes as the renderer's computations compare them:
// 0 to 4 intraday, 5 daily, 6 weekly, 7 monthly.

namespace render {

inline constexpr int kLastIntradayMode = 4;
inline constexpr int kDailyMode = 5;
inline constexpr int kWeeklyMode = 6;
inline constexpr int kMonthlyMode = 7;

}  // namespace render
