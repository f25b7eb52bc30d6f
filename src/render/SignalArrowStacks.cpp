/*
 * Finds the buy and sell arrows on the visible bars and shapes each one. WalkSignalArrows steps
 * from the newest bar leftwards. For each drawn bar, BarArrows collects the pane indicators'
 * arrows, then the price overlays', each stacked by side. A highlight flag shared across bars
 * marks one arrow of the highlighted trade. SignalArrowShape turns an arrow's slot, stack and the
 * bar's rows into its outline and highlight outline.
 */
#include "render/SignalArrowStacks.h"

#include <cmath>

#include "render/OverlayScale.h"

namespace render {
namespace {

// An overlay's arrow code, the overlay code a highlighted trade names it by, and its bit in the
// signal columns.
struct OverlaySignal {
    int arrowCode;
    int overlayCode;
    std::uint32_t bit;
};

constexpr OverlaySignal kRlgl{kArrowRlgl, 38, 0x80000};
constexpr OverlaySignal kAdvance{kArrowAdvance, 39, 0x100000};
constexpr OverlaySignal kMovingAverage{kArrowMovingAverage, 31, 0x1000000};
constexpr OverlaySignal kAtrOverlay{kArrowAtrOverlay, 42, 0x2000000};
constexpr OverlaySignal kPsar{kArrowPsar, 32, 0x400000};
constexpr OverlaySignal kZigZag{kArrowZigZag, 35, 0x20000};

// Collects one bar's arrows, counting buys and sells apart so that each side stacks from 0. The
// highlight flag is held by reference, so clearing it here ends the highlight for the rest of the
// walk.
class BarArrows {
public:
    BarArrows(std::vector<SignalArrow>& out, int bar, int x, bool& highlightPending, int highlightedCode)
        : m_out(out), m_bar(bar), m_x(x), m_pending(highlightPending), m_code(highlightedCode) {}

    void Add(bool buy, int pane, int slot, int arrowCode, int matchCode) {
        SignalArrow arrow;
        arrow.bar = m_bar;
        arrow.x = m_x;
        arrow.buy = buy;
        arrow.stack = buy ? m_buys++ : m_sells++;
        arrow.pane = pane;
        arrow.slot = slot;
        arrow.code = arrowCode;
        // The flag is set at the highlighted bar and stays set on older bars until an arrow's code
        // matches; that arrow alone is highlighted.
        arrow.highlighted = m_pending && m_code == matchCode;
        if (arrow.highlighted) {
            m_pending = false;
        }
        m_out.push_back(arrow);
    }

    // An overlay's arrow when it is shown and its cell has the bit.
    void AddOverlay(const SignalColumns& signals, const OverlaySignal& overlay) {
        // A positive side is a buy, a negative side a sell, and 0 means no arrow.
        const int side =
            signals.GetSignal(static_cast<std::size_t>(m_bar), overlay.bit, kOverlayPane, kOverlaySlot);
        if (side != 0) {
            Add(side > 0, kOverlayPane, kOverlaySlot, overlay.arrowCode, overlay.overlayCode);
        }
    }

private:
    std::vector<SignalArrow>& m_out;
    int m_bar;
    int m_x;
    int m_buys = 0;
    int m_sells = 0;
    bool& m_pending;
    int m_code;
};

// Accepts panes 0 to kPanes-2 and slots 0 to kSlots-2; the last pane and slot fall outside.
bool IsPlaced(const PlacedIndicator& indicator) {
    return indicator.pane >= 0 && indicator.pane < SignalColumns::kPanes - 1 && indicator.slot >= 0 &&
           indicator.slot < SignalColumns::kSlots - 1;
}

}  // namespace

int OverlayCodeOfArrow(int arrowCode) {
    for (const OverlaySignal& o : {kRlgl, kAdvance, kMovingAverage, kAtrOverlay, kPsar, kZigZag}) {
        if (o.arrowCode == arrowCode) {
            return o.overlayCode;
        }
    }
    return 0;
}

std::uint32_t PaneKindSignalBit(int kind) {
    switch (kind) {
        case 1: return 0x1;
        case 2: return 0x2;
        case 3: return 0x4;
        case 4: return 0x8;
        case 7: return 0x40000;
        case 8: return 0x10;
        case 9: return 0x10000;
        case 10: return 0x20;
        case 11: return 0x40;
        case 12: return 0x80;
        case 14: return 0x100;
        case 16: return 0x200;
        case 17: return 0x400;
        case 18: return 0x800;
        case 19: return 0x1000;
        case 20: return 0x2000;
        case 21: return 0x4000;
        case 23: return 0x8000;
        case 28: return 0x200000;
        default: return 0;
    }
}

std::vector<SignalArrow> WalkSignalArrows(const SignalWalkInput& in) {
    std::vector<SignalArrow> arrows;
    if (in.signals == nullptr || in.signals->empty() || in.barSpacing < 1) {
        return arrows;
    }
    const SignalColumns& signals = *in.signals;
    const int rowCount = static_cast<int>(signals.size());
    bool highlightPending = false;
    int x = in.firstX;
    // walked counts bars from the newest (0). x falls by the spacing on every bar, including bars
    // that are skipped.
    for (int bar = in.barCount - 1, walked = 0; bar >= 0; --bar, x -= in.barSpacing, ++walked) {
        if (in.highlightedBar >= 0 && in.highlightedBar == bar) {
            highlightPending = true;
        }
        // Bars past lastDrawnBar or beyond the signal rows draw nothing but still take their slot.
        if (bar <= in.lastDrawnBar && bar < rowCount) {
            const auto row = static_cast<std::size_t>(bar);
            BarArrows out(arrows, bar, x, highlightPending, in.highlightedCode);
            // The newest, still-forming bar shows ZigZag arrows only.
            const bool forming = bar == in.barCount - 1;
            bool overlaysCut = false;
            if (!forming) {
                for (const PlacedIndicator& indicator : in.indicators) {
                    const std::uint32_t bit = PaneKindSignalBit(indicator.kind);
                    if (bit == 0 || !IsPlaced(indicator)) {
                        continue;
                    }
                    const int side = signals.GetSignal(row, bit, indicator.pane, indicator.slot);
                    if (side != 0) {
                        out.Add(side > 0, indicator.pane, indicator.slot, indicator.kind, indicator.kind);
                    }
                }
                // Example: rlglHistoryBars 50 without full history: bars walked 1 to 49 show RLGL
                // arrows. From walked 50 on, a bar with any RLGL mark sets overlaysCut, which also
                // suppresses its ADV, MA, ATR, PSAR and ZigZag arrows.
                if (in.showRlgl && signals.HasAny(row, kRlgl.bit)) {
                    if (!in.rlglFullHistory && walked >= in.rlglHistoryBars) {
                        overlaysCut = true;
                    } else {
                        out.AddOverlay(signals, kRlgl);
                    }
                }
                if (!overlaysCut) {
                    const std::pair<bool, OverlaySignal> rest[] = {{in.showAdvance, kAdvance},
                                                                   {in.showMovingAverage, kMovingAverage},
                                                                   {in.showAtrOverlay, kAtrOverlay},
                                                                   {in.showPsar, kPsar}};
                    for (const auto& [shown, overlay] : rest) {
                        if (shown) {
                            out.AddOverlay(signals, overlay);
                        }
                    }
                }
            }
            if (!overlaysCut && in.showZigZag) {
                out.AddOverlay(signals, kZigZag);
            }
        }
        // The bar just handled reached the price area's left edge.
        if (x - in.barSpacing + 1 <= in.priceLeft) {
            break;
        }
    }
    return arrows;
}

int ArrowStackStep(int barSpacing) {
    // Example: p 8: 2·8/√2 is 11.31, doubled 22.63, truncated to 22.
    return static_cast<int>(2.0 * (2.0 * barSpacing / std::sqrt(2.0)));
}

ArrowShape SignalArrowShape(int x, int p, int stack, bool buy, int lowY, int highY, int penWidth) {
    // cx is the slot's middle, h the shaft's half width. Example: p 8 gives cx = x - 4, h 4, shaft
    // 11 and step 22.
    const int cx = x - p / 2;
    const int h = p / 2;
    const int shaft = static_cast<int>(2.0 * p / std::sqrt(2.0));
    const int step = ArrowStackStep(p);
    const int sign = buy ? 1 : -1;
    // Screen y grows downwards. A buy's tip sits below the low and its body extends further down
    // (sign +1); a sell's tip sits above the high and its body extends up. Each stack level moves
    // the tip one step further from the bar.
    const int tip = buy ? lowY + kArrowGap + stack * step : highY - kArrowGap - stack * step;
    auto at = [&](int dx, int dy) { return POINT{cx + dx, tip + sign * dy}; };
    ArrowShape shape;
    shape.outline = {at(0, 0),  at(p, p),      at(h, p),  at(h, p + shaft),
                     at(-h, p + shaft), at(-h, p), at(-p, p), at(0, 0)};
    // The highlight outline stands a above the tip and at least c outside the body's sides and
    // end, so both grow with the pen width.
    const int a = penWidth + 4;
    const int c = penWidth + 1;
    shape.highlight = {at(0, -a),         at(p + a + 1, p + c),      at(h + c, p + c),  at(h + c, p + shaft + a),
                       at(-h - c, p + shaft + a), at(-h - c, p + c), at(-p - a - 1, p + c), at(0, -a)};
    return shape;
}

}  // namespace render
