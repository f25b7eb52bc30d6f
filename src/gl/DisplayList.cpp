/*
 * Keeps a process-wide registry of display lists, each tied to the rendering context current at
 * creation. GL calls run only while that context is bound. ReleaseOrphans frees lists nobody else
 * holds, and ForgetContext detaches lists whose context is going away.
 */
#include "gl/DisplayList.h"

#include <algorithm>

#include "gl/RenderContext.h"

namespace GL {
namespace {

std::deque<std::shared_ptr<DisplayList>>& Lists() {
    static std::deque<std::shared_ptr<DisplayList>> lists;
    return lists;
}

bool IsBound(const RenderContext* context) {
    return context != nullptr && CurrentContext() == context && context->IsCurrent();
}

}  // namespace

std::shared_ptr<DisplayList> DisplayList::Create() {
    RenderContext* current = CurrentContext();
    // A list made with no current context gets no owner and keeps id 0.
    auto list = std::make_shared<DisplayList>(Token{}, current && current->IsCurrent() ? current : nullptr);
    Lists().push_back(list);
    return list;
}

DisplayList::DisplayList(Token, RenderContext* owner) : m_owner(owner) {
    if (m_owner) {
        m_id = glGenLists(1);
    }
}

DisplayList::~DisplayList() {
    if (Live() && IsBound(m_owner)) {
        glDeleteLists(m_id, 1);
        // Clears any error the delete raised, so later error checks start clean.
        glGetError();
    }
}

void DisplayList::Call() const {
    if (Live()) {
        glCallList(m_id);
        glGetError();
    }
}

const std::deque<std::shared_ptr<DisplayList>>& DisplayList::Registry() {
    return Lists();
}

void DisplayList::ReleaseOrphans() {
    RenderContext* current = CurrentContext();
    if (!IsBound(current)) {
        return;
    }
    std::erase_if(Lists(), [current](const std::shared_ptr<DisplayList>& list) {
        // A use count of 1 means only the registry still holds the list.
        return list.use_count() == 1 && (list->m_owner == current || !list->Live());
    });
}

void DisplayList::ForgetContext(const RenderContext& context) {
    std::erase_if(Lists(), [&context](const std::shared_ptr<DisplayList>& list) {
        if (list->m_owner != &context) {
            return false;
        }
        // With the owner cleared, IsBound fails, so the destructor never calls glDeleteLists on
        // another context.
        list->m_owner = nullptr;
        list->m_id = 0;
        return true;
    });
}

ListCompileScope::ListCompileScope(const DisplayList& list) : m_open(list.Live()) {
    // glEndList is called only when glNewList was, so a dead list compiles nothing.
    if (m_open) {
        glNewList(list.Id(), GL_COMPILE);
    }
}

ListCompileScope::~ListCompileScope() {
    if (m_open) {
        glEndList();
    }
}

}  // namespace GL
