// Pane fills, the price ruler and the horizontal ruling.

#include "render/ChartRendererGDI.h"

void ChartRendererGDI::DrawPaneBackgrounds() {
    // Filled by the price-ruler work; draws nothing until then.
}

void ChartRendererGDI::DrawPriceRuler() {
    // Filled by the price-ruler work; draws nothing until then.
}
