#pragma once

#include "platform/WinTypes.h"

namespace GL {

// The OpenGL rendering context of one chart view. The view (or a test) owns
// the native context and binds it; this class keeps the record of which
// context is current, the viewport and the pixel projection every drawing
// routine works in. Display lists and fonts made while a context is current
// belong to it and are dropped with it (ContextLost).
class RenderContext {
public:
    RenderContext() = default;
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;
    // Forgets the lists and fonts made in this context; a derived class
    // releases its native context first.
    virtual ~RenderContext();

    // Makes this the current context; binds the native context unless it is
    // bound already.
    void MakeCurrent();
    bool IsCurrent() const { return m_current; }

    // With the context current: r becomes the viewport, drawn in window
    // pixels with the origin at the top left, z from -10 (far) to +10 (near)
    // under the depth test; line stippling is enabled.
    void Resize(const RECT& r);
    RECT GetViewport() const { return m_viewport; }

    // Vertical dots per inch of the surface, for point sizes of fonts.
    virtual int PixelsPerInch() const { return 96; }

    // The native context is gone or about to go (Qt recreates a widget's
    // context when it is re-parented): its display lists and fonts are
    // forgotten without a GL call, so nothing later calls or deletes a list
    // id that another context may have handed out again.
    void ContextLost();

protected:
    // Make the native context current on this thread, or none.
    virtual void Bind() = 0;
    virtual void Unbind() = 0;

private:
    friend void ReleaseCurrentContext();

    bool m_current = false;
    RECT m_viewport{};
};

// The context made current last, or null.
RenderContext* CurrentContext();

// Unbinds the current context if it is bound and clears the record. Views
// call it at the end of painting and sizing, also when an exception leaves.
void ReleaseCurrentContext();

}  // namespace GL
