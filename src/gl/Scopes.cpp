/*
 * Implements z layers and the clip and matrix scopes. Each layer step is a model-view translation
 * of 0.02 in z. The scissor scope saves the enclosing box and narrows it, and the matrix scope
 * traces any GL error raised by its push or pop.
 */
#include "gl/Scopes.h"

#include <algorithm>

#include "gl/GlErrorText.h"
#include "foundation/DebugTrace.h"

namespace GL {
namespace {

constexpr double kLayerStep = 0.02;

void TraceError(const char* what) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        DebugTrace("%s%s", what, GlErrorText(error));
    }
}

}  // namespace

void PushLayer() {
    glTranslated(0, 0, kLayerStep);
}

void PopLayers(int n) {
    glTranslated(0, 0, -kLayerStep * n);
}

ScissorScope::ScissorScope(const RECT& r, const RECT& viewport)
    : m_outerEnabled(glIsEnabled(GL_SCISSOR_TEST)) {
    glGetIntegerv(GL_SCISSOR_BOX, m_outerBox);
    // OpenGL counts window rows from the bottom.
    GLint left = r.left;
    // Example: with a viewport 600 high, r.bottom 70 gives bottom 530 and r.top 20 gives top 580,
    // so the box is 50 high.
    GLint bottom = (viewport.bottom - viewport.top) - r.bottom;
    GLint right = r.right;
    GLint top = (viewport.bottom - viewport.top) - r.top;
    // Intersecting with the saved box keeps a nested scope inside its enclosing clip.
    if (m_outerEnabled) {
        left = std::max(left, m_outerBox[0]);
        bottom = std::max(bottom, m_outerBox[1]);
        right = std::min(right, m_outerBox[0] + m_outerBox[2]);
        top = std::min(top, m_outerBox[1] + m_outerBox[3]);
    }
    // An empty or inverted rectangle clips everything rather than being
    // refused, which would leave the outer clip in force.
    glScissor(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
    glEnable(GL_SCISSOR_TEST);
}

ScissorScope::~ScissorScope() {
    // Only the box is restored; the test stays enabled for the enclosing scope.
    if (m_outerEnabled) {
        glScissor(m_outerBox[0], m_outerBox[1], m_outerBox[2], m_outerBox[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

MatrixScope::MatrixScope() {
    glPushMatrix();
    TraceError("push error: ");
}

MatrixScope::~MatrixScope() {
    glPopMatrix();
    TraceError("pop error: ");
}

}  // namespace GL
