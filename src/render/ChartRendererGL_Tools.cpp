// The line pass of the drawing tools in the OpenGL view: the same tools in
// the same order as the GDI view's pass, each through its kind's drawer.

#include "chart/CChart.h"
#include "chart/tools/DrawingTool.h"
#include "render/ChartRendererGL.h"
#include "render/ToolGeometry.h"

void ChartRendererGL::DrawAnalysisTools(int lastBar) {
    if (!m_chart) {
        return;
    }
    for (DrawingTool* tool : render::ToolsToDraw(*m_chart)) {
        DrawAnalysisTool(lastBar, *tool);
    }
}

int ChartRendererGL::DrawAnalysisTool(int /*lastBar*/, DrawingTool& /*tool*/) {
    // No kind draws a line pass in the OpenGL view.
    return 0;
}
