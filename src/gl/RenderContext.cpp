/*
 * Keeps one process-wide record of the context made current last. A native context is bound only
 * when its own flag shows it unbound. MakeCurrent clears the flag of the context it replaces, so
 * switching back binds that one again. ReleaseCurrentContext unbinds whatever is bound and empties
 * the record, and destroying a context drops its lists and fonts.
 */
#include "gl/RenderContext.h"

#include <GL/gl.h>

#include "gl/DisplayList.h"
#include "gl/FontCache.h"

namespace GL {
namespace {

RenderContext* g_current = nullptr;

}  // namespace

RenderContext::~RenderContext() {
    ContextLost();
    // Clearing the record stops CurrentContext from returning a destroyed object.
    if (g_current == this) {
        g_current = nullptr;
    }
}

void RenderContext::MakeCurrent() {
    if (g_current && g_current != this) {
        // Binding this context unbinds the other one natively, so it must
        // bind again when it is made current next.
        g_current->m_current = false;
    }
    g_current = this;
    // Calling MakeCurrent twice on the same context calls Bind only once.
    if (!m_current) {
        Bind();
        m_current = true;
    }
}

void RenderContext::Resize(const RECT& r) {
    m_viewport = r;
    const GLsizei w = r.right - r.left;
    const GLsizei h = r.bottom - r.top;
    glClearColor(0.0f, 0.0f, 0.4f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LINE_STIPPLE);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, h, 0, -10, 10);
    glMatrixMode(GL_MODELVIEW);
}

void RenderContext::ContextLost() {
    DisplayList::ForgetContext(*this);
    FontCache::ForgetContext(*this);
}

RenderContext* CurrentContext() {
    return g_current;
}

void ReleaseCurrentContext() {
    if (g_current && g_current->m_current) {
        g_current->Unbind();
        g_current->m_current = false;
    }
    g_current = nullptr;
}

}  // namespace GL
