#pragma once

// The seasonal indicator's type: its panes and the historical-averages
// overlay read its settings and values under it.

namespace render {

inline constexpr int kSeasonalType = 26;

}  // namespace render
