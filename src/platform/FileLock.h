#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace plat {

// Could not take a lock in time, or could not open its lock file.
class FileLockError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An exclusive lock on a lock file, held from construction to destruction,
// that excludes other processes (flock) and other threads of this process (a
// mutex per lock file: threads must queue on it rather than poll the flock).
// The lock file is created when missing (with lockFileMode) and never
// removed, so every process always locks the same file. The wait is bounded:
// after timeout the constructor throws FileLockError. Not re-entrant.
class FileLock {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

    explicit FileLock(const std::filesystem::path& lockFile,
                      std::chrono::milliseconds timeout = kDefaultTimeout, mode_t lockFileMode = 0600);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The threads' side of one lock file: held by one FileLock at a time.
    struct ThreadGate;

private:
    void LockFile(const std::filesystem::path& lockFile, std::chrono::steady_clock::time_point deadline,
                  std::chrono::milliseconds timeout, mode_t lockFileMode);
    void OpenGate();

    std::shared_ptr<ThreadGate> m_gate;
    int m_fd = -1;
};

}  // namespace plat
