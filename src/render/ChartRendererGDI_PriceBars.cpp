// The price bars.

#include "render/ChartRendererGDI.h"

void ChartRendererGDI::DrawPriceBars(int /*lastBar*/, int /*mouseX*/, int /*mouseY*/) {
    // Filled by the price-bar work; draws nothing until then.
}
