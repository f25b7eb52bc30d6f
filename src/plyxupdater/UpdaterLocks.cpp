/*
 * Builds the updater's lock objects on standard primitives: a critical section over a recursive
 * mutex, an event whose flag is guarded by a mutex and announced through a condition variable, and
 * a holder that locks any ASyncObject and releases it when destroyed. CSingleLock tracks what it
 * holds, so it releases only what Lock took.
 */
#include "plyxupdater/UpdaterLocks.h"

#include <chrono>

namespace updater {

bool CCriticalSection::Lock(std::uint32_t) {
    m_mutex.lock();
    return true;
}

void CCriticalSection::Unlock() {
    m_mutex.unlock();
}

CEvent::CEvent(bool initiallySignalled, bool manualReset)
    : m_signalled(initiallySignalled), m_manualReset(manualReset) {}

bool CEvent::Lock(std::uint32_t timeoutMs) {
    std::unique_lock guard(m_mutex);
    const auto signalled = [this] { return m_signalled; };
    if (timeoutMs == kInfinite) {
        m_changed.wait(guard, signalled);
    } else if (!m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), signalled)) {
        return false;
    }
    // Clearing under the same mutex lets only one of the waiters woken by notify_all through an
    // auto-reset event; the others find the flag false and keep waiting.
    if (!m_manualReset) {
        m_signalled = false;
    }
    return true;
}

void CEvent::SetEvent() {
    {
        std::lock_guard guard(m_mutex);
        m_signalled = true;
    }
    m_changed.notify_all();
}

void CEvent::ResetEvent() {
    std::lock_guard guard(m_mutex);
    m_signalled = false;
}

bool CEvent::IsSet() {
    std::lock_guard guard(m_mutex);
    return m_signalled;
}

CSingleLock::CSingleLock(ASyncObject* object, bool lockNow) : m_object(object) {
    if (lockNow) {
        Lock(kInfinite);
    }
}

CSingleLock::~CSingleLock() {
    Unlock();
}

bool CSingleLock::Lock(std::uint32_t timeoutMs) {
    if (m_held) {
        return false;
    }
    m_held = m_object->Lock(timeoutMs);
    return m_held;
}

void CSingleLock::Unlock() {
    if (m_held) {
        m_object->Unlock();
        m_held = false;
    }
}

}  // namespace updater
