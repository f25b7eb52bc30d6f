// The lines and labels of the drawing tools.

#include "render/ChartRendererGDI.h"

void ChartRendererGDI::DrawAnalysisTools(int /*lastBar*/) {
    // Filled by the drawing-tool work; draws nothing until then.
}
