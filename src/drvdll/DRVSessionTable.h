#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TDRVAPI;

// The process-wide table of sessions. A handle is the 1-based position of its session; entries
// are emptied, never removed, so handles are never reused. Sessions are shared: an export that has
// found its session keeps it alive after releasing the export lock, even when another thread ends
// the session meanwhile.
class DRVSessionTable {
public:
    static DRVSessionTable& Instance();

    // Appends the session and returns its handle.
    int32_t Append(std::shared_ptr<TDRVAPI> session);
    // None for a handle below 1, above the table's length, or whose entry is empty.
    std::shared_ptr<TDRVAPI> Find(int32_t handle) const;
    // Empties the entry and hands the session over.
    std::shared_ptr<TDRVAPI> Take(int32_t handle);
    int32_t Length() const;
    // Empties every entry (library unload).
    std::vector<std::shared_ptr<TDRVAPI>> TakeAll();

private:
    DRVSessionTable() = default;

    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<TDRVAPI>> m_sessions;
};
