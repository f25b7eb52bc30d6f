#pragma once

namespace TRAPI {

class Order;

// The change-flag consumer of a bar series that the trailing step reads and
// clears, whichever back-end runs it.
inline constexpr int kTrailingConsumer = 1;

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

// The price one trailing step moves and what the new price is computed from.
struct Target {
    bool movesStop = false;  // the stop price moves; else the entry
    bool buySide = false;    // the side the new price is computed for
    double reference = 0.0;  // the price it trails from
};

// A protective stop trails on the exit side (the stop of a long sells); a
// stop order's own price, and the limit side of an OCO pair, on the order's
// side.
Target TargetOf(const Order& order);

// Holds the new price at the break-even price (when there is one, above 0)
// once it reaches or passes it on the target's side; true when held, which
// ends the trail.
bool HoldAtBreakEven(bool buySide, double breakEven, double& price);

}  // namespace trailing

}  // namespace TRAPI
