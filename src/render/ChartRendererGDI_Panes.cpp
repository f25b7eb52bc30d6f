// The indicator panes.

#include "render/ChartRendererGDI.h"

void ChartRendererGDI::DrawIndicatorPanes(int /*lastBar*/, int /*mouseX*/, int /*mouseY*/, bool /*active*/) {
    // Filled by the indicator-pane work; draws nothing until then.
}
