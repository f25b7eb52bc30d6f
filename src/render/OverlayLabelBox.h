#pragma once

// The rows of the overlay label box at the foot of the price ruler, for
// both renderers: one row per shown overlay, from the box's bottom up, the
// chart's selected overlay highlighted.

#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace render {

// The highlight's ruler-shade step.
inline constexpr int kLabelBoxShadeStep = 24;

// The short text of an overlay code's row; empty for other codes.
std::string OverlayRowLabel(int overlayCode);

struct LabelBoxRow {
    RECT rect{};
    std::string label;
    bool highlighted = false;
};

// The rows from the box's bottom up, each rowHeight high; none when there
// is no code or fitRows rows would reach above the price area's top.
std::vector<LabelBoxRow> LabelBoxRows(const RECT& box, int priceTop, int rowHeight,
                                      const std::vector<int>& codes, int selectedOverlay, int fitRows);

// The OpenGL view's tags: the label box's rows less the ATR stop's, which
// has no tag there.
std::vector<int> OpenGlTagCodes(const std::vector<int>& rows);
// The rows the OpenGL view's fit test counts: its tags, and pivot points
// shown on a chart longer than daily, which count without a tag.
int OpenGlTagFitRows(const std::vector<int>& tags, bool pivotsShown, int mode);

}  // namespace render
