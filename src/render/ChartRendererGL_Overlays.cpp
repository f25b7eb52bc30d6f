// The price overlays and the price-pane legend of the OpenGL view.

#include "render/ChartRendererGL.h"

void ChartRendererGL::DrawOverlays(int /*lastBar*/) {
    // Filled by the overlay work; draws nothing until then.
}

void ChartRendererGL::DrawOverlayLegend(int /*lastBar*/, int /*mouseX*/, int /*mouseY*/) {
    // Filled by the overlay work; draws nothing until then.
}
