#pragma once

#include <GL/gl.h>

#include "platform/WinTypes.h"

namespace GL {

// One layer step (0.02 in z) towards the viewer: under the depth test later
// drawing stays in front, as in GDI's painter's order.
void PushLayer();
// Back n layer steps.
void PopLayers(int n);

// Clips drawing to r (window pixels, top-down) for its lifetime, within the
// clip of an enclosing scope, whose rectangle it restores when it ends;
// the outermost scope switches clipping off again.
class ScissorScope {
public:
    ScissorScope(const RECT& r, const RECT& viewport);
    ScissorScope(const ScissorScope&) = delete;
    ScissorScope& operator=(const ScissorScope&) = delete;
    ~ScissorScope();

private:
    GLboolean m_outerEnabled;
    GLint m_outerBox[4];
};

// Pushes the model-view matrix for its lifetime.
class MatrixScope {
public:
    MatrixScope();
    MatrixScope(const MatrixScope&) = delete;
    MatrixScope& operator=(const MatrixScope&) = delete;
    ~MatrixScope();
};

}  // namespace GL
