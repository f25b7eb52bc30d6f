/*
 * Implements the process-wide instance, the type lookup, and the destruction loop. The loop
 * releases objects one by one outside the lock, so destructors may still call Find.
 */
#include "foundation/ProgramObjects.h"

namespace foundation {

ProgramObjects& ProgramObjects::Instance() {
    static ProgramObjects objects;
    return objects;
}

void ProgramObjects::Clear() {
    for (;;) {
        std::shared_ptr<void> last;
        {
            std::lock_guard lock(m_mutex);
            if (m_objects.empty()) {
                return;
            }
            // Moved out before pop_back so the object outlives its entry until the reset after
            // unlocking.
            last = std::move(m_objects.back().object);
            m_objects.pop_back();
        }
        last.reset();
    }
}

void* ProgramObjects::FindLocked(std::type_index type) const {
    for (const Entry& entry : m_objects) {
        if (entry.type == type) {
            return entry.object.get();
        }
    }
    return nullptr;
}

}  // namespace foundation
