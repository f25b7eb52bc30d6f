#pragma once

// One drawn order's picture as figures either view draws (ToolFigureDraw):
// its marker with fill, outline, cross and selection frame, its label, the
// stop and limit legs with their connections and labels, its price lines
// and, while it is dragged, its phantom at the new price.

#include <functional>
#include <optional>
#include <string_view>

#include "render/OrderLabels.h"
#include "render/ToolFigure.h"

class CChart;

namespace render {

// What the drawing view measures in the order's two fonts: the label font
// (the marker's size follows its height) and the price lines' font.
struct OrderFonts {
    int labelHeight = 0;
    std::function<int(std::string_view)> labelWidth;
    int lineTextHeight = 0;  // of "Mg"
    std::function<int(std::string_view)> lineWidth;
};

// In painting order: what lies under the price lines (the filled marker and
// the cross) and the rest, both in the label font, and the price lines in
// theirs.
struct OrderFigure {
    ToolFigure under;
    ToolFigure lines;
    ToolFigure over;
};

// Nothing without a trading interface. openGl: the OpenGL view's own rules
// (marker size from the label font's points, its sell box, no stock-broker
// pin, the legs in the leg pen, labels placed by their baselines).
std::optional<OrderFigure> BuildOrderFigure(CChart& chart, TRAPI::TradingApi* api, const OrderSnapshot& order,
                                            const OrderFonts& fonts, bool openGl);

}  // namespace render
