// The price overlays.

#include "render/ChartRendererGDI.h"

void ChartRendererGDI::DrawOverlays(int /*lastBar*/) {
    // Filled by the overlay work; draws nothing until then.
}
