/*
 * Replaces a file atomically: a claimed temporary file is made beside the target, written,
 * flushed, renamed over the target, and then the folder is synced. AtomicFile must be made,
 * written any number of times and committed once; if it is destroyed without Commit, Discard
 * removes the temporary file and the target stays as it was. Temporaries that an unclaimed, dead
 * writer left behind for the same target are removed each time one is made. FileSnapshot reads a
 * file whole and keeps its stat, so IsCurrent can later tell whether the file has changed.
 * SetAsideDamagedFile moves a file that cannot be read out of the way under a name that is not
 * taken.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/TemporaryClaim.h"

namespace plat {
namespace {

// Takes the error number as an argument, because building the message string may change errno
// before the throw.
[[noreturn]] void ThrowErrno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

// Compares to the nanosecond, so two changes within the same second still differ.
bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Temporary names are the target's name, this mark and the six characters that mkstemp-style
// creation puts in place of XXXXXX.
constexpr std::string_view kTempMark = ".tmp-";

}  // namespace

void RemoveLeftoverTemporaries(const std::filesystem::path& path) {
    // Only names that start with this target's own prefix are considered, and only unclaimed ones
    // are removed, so a writer that is still running keeps its file; a bare file name uses the
    // current folder.
    const std::string prefix = path.filename().string() + std::string(kTempMark);
    RemoveUnclaimed(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."),
                    [&prefix](std::string_view name) { return IsTemporaryName(name, prefix, ""); });
}

// Failures are ignored; the fsync of the folder makes the rename itself durable.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

AtomicFile::AtomicFile(std::filesystem::path path, mode_t newFileMode) : m_path(std::move(path)) {
    std::error_code ignored;
    // An error while checking counts as "not a link", and the path is then used as given.
    if (std::filesystem::is_symlink(m_path, ignored)) {
        // Replace the file the link points to, not the link.
        m_path = std::filesystem::canonical(m_path);
    }
    RemoveLeftoverTemporaries(m_path);
    std::string pattern = m_path.string() + std::string(kTempMark) + "XXXXXX";
    try {
        m_fd = MakeClaimedFile(pattern, 0);
    } catch (const std::system_error& error) {
        ThrowErrno(error.code().value(), "cannot create a temporary file for " + m_path.string());
    }
    m_tempPath = pattern;

    // An existing file keeps its permission bits, including setuid, setgid and sticky: a file at
    // 0644 stays 0644 even though the default mode is 0600.
    mode_t mode = newFileMode;
    struct stat old {};
    if (::stat(m_path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
        // A program running as root must not take a user's file from them.
        if (::geteuid() == 0 && ::fchown(m_fd, old.st_uid, old.st_gid) != 0) {
            const int error = errno;
            // A constructor that throws never runs its destructor, so the temporary file has to be
            // removed here.
            Discard();
            ThrowErrno(error, "cannot keep the owner of " + m_path.string());
        }
    }
    if (::fchmod(m_fd, mode) != 0) {
        const int error = errno;
        Discard();
        ThrowErrno(error, "cannot set the permissions of " + m_path.string());
    }
}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Write(std::string_view bytes) {
    if (m_fd < 0) {
        throw std::logic_error("AtomicFile::Write after Commit of " + m_path.string());
    }
    // write may take only part of the bytes, so the loop continues from where the last call
    // stopped.
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            ThrowErrno(errno, "cannot write " + m_path.string());
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void AtomicFile::Commit() {
    if (m_fd < 0) {
        throw std::logic_error("AtomicFile::Commit twice for " + m_path.string());
    }
    // The data is flushed before the rename, so the new name never points at contents that are not
    // yet on disk.
    if (::fsync(m_fd) != 0) {
        ThrowErrno(errno, "cannot flush " + m_path.string());
    }
    // The descriptor, and with it the claim, is held until the rename: an
    // unclaimed temporary file counts as a dead writer's.
    UnmarkClaimedFile(m_fd);
    if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        ThrowErrno(errno, "cannot replace " + m_path.string());
    }
    // The temporary name now belongs to the target, so clearing it keeps Discard from unlinking
    // anything.
    m_tempPath.clear();
    ::close(std::exchange(m_fd, -1));  // flushed above: nothing can be lost here
    SyncFolder(m_path.has_parent_path() ? m_path.parent_path() : std::filesystem::path("."));
}

// Can be called any number of times: each part is cleared once it has been released.
void AtomicFile::Discard() noexcept {
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
    if (m_fd >= 0) {
        ::close(std::exchange(m_fd, -1));
    }
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t newFileMode) {
    // If Write throws, the destructor's Discard removes the temporary file and the target is left
    // untouched.
    AtomicFile file(path, newFileMode);
    file.Write(bytes);
    file.Commit();
}

void CopyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                        mode_t newFileMode) {
    // The source descriptor is closed on every path, whether by the catch that rethrows or after
    // Commit.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        ThrowErrno(errno, "cannot open " + source.string());
    }
    try {
        AtomicFile file(target, newFileMode);
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(in, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                ThrowErrno(errno, "cannot read " + source.string());
            }
            if (got == 0) {
                break;
            }
            file.Write(std::string_view(buffer, static_cast<std::size_t>(got)));
        }
        file.Commit();
    } catch (...) {
        ::close(in);
        throw;
    }
    ::close(in);
}

FileSnapshot FileSnapshot::Read(const std::filesystem::path& path) {
    FileSnapshot snapshot(path);
    snapshot.m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing file gives a snapshot with no descriptor and no bytes; any other failure to open
    // throws.
    if (snapshot.m_fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return snapshot;
        }
        ThrowErrno(errno, "cannot open " + path.string());
    }
    if (::fstat(snapshot.m_fd, &snapshot.m_info) != 0) {
        ThrowErrno(errno, "cannot read " + path.string());
    }
    if (snapshot.m_info.st_size > 0) {
        // The reserve is only a hint: reading goes on until end of file, so a file that grows
        // meanwhile is read in full.
        snapshot.m_bytes.reserve(static_cast<std::size_t>(snapshot.m_info.st_size));
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(snapshot.m_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ThrowErrno(errno, "cannot read " + path.string());
        }
        if (got == 0) {
            return snapshot;
        }
        snapshot.m_bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// The moved-from snapshot gets -1, so only one of the two closes the descriptor.
FileSnapshot::FileSnapshot(FileSnapshot&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_bytes(std::move(other.m_bytes)),
      m_fd(std::exchange(other.m_fd, -1)),
      m_info(other.m_info) {}

FileSnapshot& FileSnapshot::operator=(FileSnapshot&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_path = std::move(other.m_path);
        m_bytes = std::move(other.m_bytes);
        m_fd = std::exchange(other.m_fd, -1);
        m_info = other.m_info;
    }
    return *this;
}

FileSnapshot::~FileSnapshot() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool FileSnapshot::IsCurrent() const {
    struct stat now {};
    // A file that is missing now counts as current only if it was also missing when it was read;
    // any other stat failure gives false.
    if (::stat(m_path.c_str(), &now) != 0) {
        return !Exists() && (errno == ENOENT || errno == ENOTDIR);
    }
    // The same device and inode, size, modification time and change time all have to match.
    return Exists() && now.st_dev == m_info.st_dev && now.st_ino == m_info.st_ino &&
           now.st_size == m_info.st_size && SameTime(now.st_mtim, m_info.st_mtim) &&
           SameTime(now.st_ctim, m_info.st_ctim);
}

std::filesystem::path SetAsideDamagedFile(const std::filesystem::path& path) {
    std::filesystem::path aside = path;
    aside += ".damaged";
    // The first free name is taken: if a.cfg.damaged and a.cfg.damaged.2 exist, the file becomes
    // a.cfg.damaged.3.
    for (int number = 2; std::filesystem::exists(aside); ++number) {
        aside = path;
        aside += ".damaged." + std::to_string(number);
    }
    std::filesystem::rename(path, aside);
    return aside;
}

}  // namespace plat
