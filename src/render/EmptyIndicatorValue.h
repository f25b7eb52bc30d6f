#pragma once

namespace render {

// The value of an indicator row that has none: the smallest float, as the
// indicators write it. The pane and overlay drawers share it.
inline constexpr double kEmptyIndicatorValue = -3.4028234663852886e38;

}  // namespace render
