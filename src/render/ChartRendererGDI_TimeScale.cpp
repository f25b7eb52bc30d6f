// The time scale and the vertical ruling.

#include "render/ChartRendererGDI.h"

void ChartRendererGDI::DrawTimeScale(int /*mouseX*/, int /*mouseY*/) {
    // Filled by the time-scale work; draws nothing until then.
}
