// The price-ruler labels and the live price markers.

#include "render/ChartRendererGDI.h"

void ChartRendererGDI::DrawPriceMarkers(int /*mouseX*/, int /*mouseY*/) {
    // Filled by the price-marker work; draws nothing until then.
}
