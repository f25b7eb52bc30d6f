/*
 * Process-wide table of sessions, where a handle is the 1-based slot index. Take and TakeAll empty
 * slots without removing them. So handles are never reused, and Length also counts emptied slots.
 */
#include "DRVSessionTable.h"

#include <utility>

#include "TDRVAPI.h"

DRVSessionTable& DRVSessionTable::Instance() {
    static DRVSessionTable table;
    return table;
}

int32_t DRVSessionTable::Append(std::shared_ptr<TDRVAPI> session) {
    std::lock_guard guard(m_lock);
    m_sessions.push_back(std::move(session));
    // The first session appended gets handle 1 and the second gets 2.
    return static_cast<int32_t>(m_sessions.size());
}

std::shared_ptr<TDRVAPI> DRVSessionTable::Find(int32_t handle) const {
    std::lock_guard guard(m_lock);
    if (handle < 1 || static_cast<std::size_t>(handle) > m_sessions.size())
        return nullptr;
    return m_sessions[handle - 1];
}

std::shared_ptr<TDRVAPI> DRVSessionTable::Take(int32_t handle) {
    std::lock_guard guard(m_lock);
    if (handle < 1 || static_cast<std::size_t>(handle) > m_sessions.size())
        return nullptr;
    // The slot stays in place but empty, so later Find and Take calls with this handle return
    // nullptr.
    return std::exchange(m_sessions[handle - 1], nullptr);
}

int32_t DRVSessionTable::Length() const {
    std::lock_guard guard(m_lock);
    return static_cast<int32_t>(m_sessions.size());
}

std::vector<std::shared_ptr<TDRVAPI>> DRVSessionTable::TakeAll() {
    std::lock_guard guard(m_lock);
    std::vector<std::shared_ptr<TDRVAPI>> all;
    // Empty slots are skipped, and the table keeps its length after all sessions are taken.
    for (auto& session : m_sessions)
        if (session)
            all.push_back(std::exchange(session, nullptr));
    return all;
}
