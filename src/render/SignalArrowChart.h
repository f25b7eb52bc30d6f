#pragma once

// What the signal-arrow layers of both renderers read of the chart, its
// series and the document: the walk's input, each arrow's settings owner
// and the rows of a bar's high and low.

#include <optional>
#include <vector>

#include "platform/WinTypes.h"
#include "render/SignalArrowStacks.h"

class CChart;
class KOVDoc;

namespace TRAPI {
class DrawnData;
}  // namespace TRAPI

namespace render {

SignalWalkInput SignalWalkOfChart(CChart& chart, TRAPI::DrawnData& series, int lastDrawnBar,
                                  const KOVDoc& document);

// Whether any of the six overlays that raise arrows is shown.
bool AnyArrowOverlayShown(const SignalWalkInput& input);

// The indicator whose settings an arrow takes: the pane indicator at the
// arrow's cell, or the overlay at the price pane's cell.
struct ArrowOwner {
    int type = 0;
    int pane = 10;
    int slot = 4;
};
ArrowOwner ArrowOwnerOf(const CChart& chart, const SignalArrow& arrow);

// The owner's parameters: whether its arrows are shown, and their colour.
inline constexpr int kArrowsShownParam = 104;
inline constexpr int kArrowColorParam = 100;

// The screen rows of the bar's high and low in the row the chart shows
// (the smoothed row on a Heikin-Ashi series); none when the bar cannot be
// read.
struct BarRows {
    int highY = 0;
    int lowY = 0;
};
std::optional<BarRows> ArrowBarRows(const CChart& chart, TRAPI::DrawnData& series, int bar);

// The OpenGL view's arrows: those of the pane indicators and of the ZZ,
// RLGL and ADV overlays only (no MA, ATR stop or PSAR arrows), and no
// highlighted trade.
void KeepOpenGlArrows(SignalWalkInput& input);

// What the arrows layer draws in one draw, for both views: the arrows in
// painting order whose owners show them, each an outline filled in its
// owner's colour and, highlighted, a red outline over it, with its outlines'
// pen width (the bar line width where the chart's time frame draws
// proportional widths, else 1). No arrows where the chart hides them; in the
// OpenGL view (openGl) only the arrows it draws.
struct DrawnArrow {
    ArrowShape shape;
    COLORREF color = 0;
    bool highlighted = false;
};
struct SignalArrowFigure {
    int penWidth = 1;
    std::vector<DrawnArrow> arrows;
};
SignalArrowFigure PrepareSignalArrows(CChart& chart, TRAPI::DrawnData& series, int lastDrawnBar,
                                      const KOVDoc& document, bool openGl);

}  // namespace render
