#pragma once

namespace render {

// Fixed-point price texts beyond this many decimals say nothing more.
inline constexpr int kMostPriceDecimals = 10;

}  // namespace render
