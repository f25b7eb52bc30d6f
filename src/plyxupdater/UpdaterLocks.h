#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace updater {

// Lock time-out meaning no limit.
constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

class ASyncObject {
public:
    virtual ~ASyncObject() = default;
    virtual bool Lock(std::uint32_t timeoutMs) = 0;
    virtual void Unlock() = 0;
};

// Re-entrant for the thread that holds it: engine operations that call each
// other under the lock do not block themselves.
class CCriticalSection : public ASyncObject {
public:
    // Enters whatever the time-out.
    bool Lock(std::uint32_t timeoutMs) override;
    void Unlock() override;

private:
    std::recursive_mutex m_mutex;
};

// An event of this process.
class CEvent : public ASyncObject {
public:
    CEvent(bool initiallySignalled, bool manualReset);

    // True when the event was signalled within the time-out; a wait released
    // by an auto-reset event clears it.
    bool Lock(std::uint32_t timeoutMs) override;
    void Unlock() override {}

    void SetEvent();
    void ResetEvent();
    bool IsSet();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled;
    bool m_manualReset;
};

class CSingleLock {
public:
    CSingleLock(ASyncObject* object, bool lockNow);
    virtual ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    // False without doing anything when already held.
    bool Lock(std::uint32_t timeoutMs = kInfinite);
    void Unlock();
    bool IsLocked() const { return m_held; }

private:
    ASyncObject* m_object;
    bool m_held = false;
};

}  // namespace updater
