#pragma once

#include <GL/gl.h>

#include <deque>
#include <memory>

namespace GL {

class RenderContext;

// One OpenGL display list of the context current when it was made. Always
// owned through a shared pointer; a process-wide registry keeps one more
// reference, so a list that its last user lets go of is deleted only by
// ReleaseOrphans, while its own context is current.
class DisplayList {
    struct Token {};

public:
    // Makes a list in the current context (none without one: id 0) and
    // registers it.
    static std::shared_ptr<DisplayList> Create();

    DisplayList(Token, RenderContext* owner);
    DisplayList(const DisplayList&) = delete;
    DisplayList& operator=(const DisplayList&) = delete;
    // Deletes the list when its context is current; otherwise the context
    // frees it when it goes.
    ~DisplayList();

    GLuint Id() const { return m_id; }
    // False once the list's context has gone, or when none was current.
    bool Live() const { return m_owner != nullptr && m_id != 0; }
    void Call() const;

    static const std::deque<std::shared_ptr<DisplayList>>& Registry();
    // With a context current: deletes the registered lists of that context
    // that nobody else holds. Views run it once per paint, before the swap.
    static void ReleaseOrphans();
    // The context has gone: its lists are dead and leave the registry.
    static void ForgetContext(const RenderContext& context);

private:
    RenderContext* m_owner;
    GLuint m_id = 0;
};

// Records the drawing of its lifetime into a list, replacing what the list
// held, without showing it. With a dead list the drawing is shown at once.
class ListCompileScope {
public:
    explicit ListCompileScope(const DisplayList& list);
    ListCompileScope(const ListCompileScope&) = delete;
    ListCompileScope& operator=(const ListCompileScope&) = delete;
    ~ListCompileScope();

private:
    bool m_open;
};

}  // namespace GL
