// The lines and labels of the drawing tools in the OpenGL view.

#include "render/ChartRendererGL.h"

void ChartRendererGL::DrawAnalysisTools(int /*lastBar*/) {
    // Filled by the drawing-tool work; draws nothing until then.
}
