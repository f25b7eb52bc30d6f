// The legend line of the price pane.

#include "render/ChartRendererGDI.h"

void ChartRendererGDI::DrawOverlayLegend(int /*lastBar*/, int /*mouseX*/, int /*mouseY*/) {
    // Filled by the overlay work; draws nothing until then.
}
