/*
 * Plain GL helpers the OpenGL view uses with its context current: a clear of the whole frame's
 * colour and depth, and a tile fill done as a clear limited by the scissor.
 */
#include "chartview/ChartViewGLFrame.h"

#include <GL/gl.h>

#include <algorithm>

namespace chart_views {

void ClearFrame(COLORREF color) {
    glClearColor(GetRValue(color) / 255.0f, GetGValue(color) / 255.0f, GetBValue(color) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void FillFrameTile(const RECT& tile, int frameHeight, COLORREF color) {
    const int width = tile.right - tile.left;
    const int height = tile.bottom - tile.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    // The scissor state is read first and restored after, so a caller that had it enabled keeps it
    // enabled.
    GLboolean scissorWasOn = GL_FALSE;
    glGetBooleanv(GL_SCISSOR_TEST, &scissorWasOn);
    glEnable(GL_SCISSOR_TEST);
    // The scissor counts y from the bottom of the frame.
    glScissor(tile.left, frameHeight - tile.bottom, width, height);
    ClearFrame(color);
    if (!scissorWasOn) {
        glDisable(GL_SCISSOR_TEST);
    }
}

}  // namespace chart_views
