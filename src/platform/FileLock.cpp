#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace plat {

// A flag under a mutex with a condition variable rather than a timed mutex:
// a timed mutex waits in pthread_mutex_clocklock, which the thread checker
// does not see, so it would take every release for an unlock of a free mutex.
struct FileLock::ThreadGate {
    std::mutex mutex;
    std::condition_variable opened;
    bool held = false;
};

namespace {

// One gate per lock file, shared by the FileLocks that hold or wait for it.
std::shared_ptr<FileLock::ThreadGate> GateFor(const std::filesystem::path& lockFile) {
    static std::mutex mapMutex;
    static std::map<std::string, std::weak_ptr<FileLock::ThreadGate>> locks;

    const std::string key = std::filesystem::absolute(lockFile).lexically_normal().string();
    std::lock_guard guard(mapMutex);
    if (auto existing = locks[key].lock()) {
        return existing;
    }
    std::erase_if(locks, [](const auto& entry) { return entry.second.expired(); });
    auto created = std::make_shared<FileLock::ThreadGate>();
    locks[key] = created;
    return created;
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds timeout,
                   mode_t lockFileMode)
    : m_gate(GateFor(lockFile)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    {
        std::unique_lock lock(m_gate->mutex);
        if (!m_gate->opened.wait_until(lock, deadline, [this] { return !m_gate->held; })) {
            throw FileLockError("timed out after " + std::to_string(timeout.count()) +
                                " ms waiting for another thread's lock on " + lockFile.string());
        }
        m_gate->held = true;
    }
    try {
        LockFile(lockFile, deadline, timeout, lockFileMode);
    } catch (...) {
        OpenGate();
        throw;
    }
}

void FileLock::LockFile(const std::filesystem::path& lockFile, std::chrono::steady_clock::time_point deadline,
                        std::chrono::milliseconds timeout, mode_t lockFileMode) {
    // Read access is enough for flock, so a lock file we may not write still locks.
    m_fd = ::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, lockFileMode);
    if (m_fd < 0) {
        throw FileLockError("cannot open the lock file " + lockFile.string() + ": " +
                            std::generic_category().message(errno));
    }
    // flock has no timed wait: poll, backing off from 1 to 10 ms.
    auto pause = std::chrono::milliseconds(1);
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(m_fd);
            throw FileLockError("cannot lock " + lockFile.string() + ": " +
                                std::generic_category().message(error));
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            ::close(m_fd);
            throw FileLockError("timed out after " + std::to_string(timeout.count()) +
                                " ms waiting for another process's lock on " + lockFile.string());
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(10));
    }
}

void FileLock::OpenGate() {
    {
        std::lock_guard lock(m_gate->mutex);
        m_gate->held = false;
    }
    m_gate->opened.notify_one();
}

FileLock::~FileLock() {
    ::close(m_fd);  // closing the only descriptor of the open file releases the flock
    OpenGate();
}

}  // namespace plat
