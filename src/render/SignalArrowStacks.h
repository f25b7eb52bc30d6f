#pragma once

// Which buy and sell arrows the signals put on the visible bars, and
// the shape of one arrow, for both renderers. The walk goes from the
// series' newest bar leftwards to the price area's left edge; each bar's
// arrows stack away from the bar, pane indicators first, then the price
// overlays.

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/SignalColumns.h"
#include "platform/WinTypes.h"

namespace render {

// The arrow code of each price overlay that raises arrows (its settings
// owner), and the overlay code a highlighted trade names it by.
inline constexpr int kArrowZigZag = -1;
inline constexpr int kArrowRlgl = -2;
inline constexpr int kArrowAdvance = -3;
inline constexpr int kArrowMovingAverage = -4;
inline constexpr int kArrowAtrOverlay = -5;
inline constexpr int kArrowPsar = -6;
// The overlay code of an overlay's arrow code; 0 for a pane indicator kind.
int OverlayCodeOfArrow(int arrowCode);

// The signal bit of a pane indicator kind; 0 for kinds without arrows.
std::uint32_t PaneKindSignalBit(int kind);

// A placed pane indicator: its pane and slot within the signals' grid.
struct PlacedIndicator {
    int pane = -1;
    int slot = -1;
    int kind = 0;
};

struct SignalWalkInput {
    const SignalColumns* signals = nullptr;
    int barCount = 0;
    int lastDrawnBar = 0;
    int firstX = 0;  // the newest bar's slot right edge: price right + scroll
    int barSpacing = 0;
    int priceLeft = 0;
    // In the chart's pane and slot order; entries outside the grid (not yet
    // placed) raise no arrows.
    std::vector<PlacedIndicator> indicators;
    // Shown flags by overlay: RLGL, ADV, MA, ATRO, PSAR, ZZ.
    bool showRlgl = false;
    bool showAdvance = false;
    bool showMovingAverage = false;
    bool showAtrOverlay = false;
    bool showPsar = false;
    bool showZigZag = false;
    // RLGL draws arrows only this many bars back unless its full history
    // is on; beyond, a bar with an RLGL mark shows no overlay arrow at all.
    bool rlglFullHistory = true;
    int rlglHistoryBars = 0;
    // The document's highlighted trade: bar (-1 none) and code (a pane kind
    // or an overlay code).
    int highlightedBar = -1;
    int highlightedCode = 0;
};

struct SignalArrow {
    int bar = 0;
    int x = 0;      // the bar's slot right edge
    int stack = 0;  // 0 nearest the bar
    bool buy = true;
    int pane = 10;
    int slot = 4;
    int code = 0;  // pane indicator kind or overlay arrow code
    bool highlighted = false;
};

// The arrows in drawing order. Nothing without signals or with a bar
// spacing below 1.
std::vector<SignalArrow> WalkSignalArrows(const SignalWalkInput& input);

// One arrow's outline, closed (first point repeated): tip 20 pixels below
// the low (buy) or above the high (sell), stacked by 2 x (2p / sqrt 2).
struct ArrowShape {
    std::array<POINT, 8> outline{};
    // The red outline of a highlighted arrow, w the pen width.
    std::array<POINT, 8> highlight{};
};
ArrowShape SignalArrowShape(int x, int barSpacing, int stack, bool buy, int lowY, int highY, int penWidth);
// The stack step U = trunc(2 x (2p / sqrt 2)).
int ArrowStackStep(int barSpacing);
inline constexpr int kArrowGap = 20;

}  // namespace render
