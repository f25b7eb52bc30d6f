#pragma once

namespace TRAPI {

class Order;

// Which order trails, by which leg, and whether its kind waits for a bar.
namespace trailing {

// Filled orders (their protective stop), stop orders (their own price) and
// the limit side of an OCO pair trail; a canceled order never does.
bool CanTrail(const Order& order);

// Leg 0 for a stop order (its own price trails), leg 1 for every other kind
// (its protective stop trails).
int TrailingLeg(const Order& order);

// Kinds computed from completed bars (price bars, ATR stop, parabolic SAR,
// blue light, filtered price bars) move only once per new bar; the others
// follow every quote.
bool IsBarDriven(int trailKind);

}  // namespace trailing

}  // namespace TRAPI
