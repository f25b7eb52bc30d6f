#include "plyxupdater/transfer/ReplacementRecord.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/AtomicFile.h"

namespace plyxupdater {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void ThrowErrno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

fs::path BackupOf(const fs::path& target) {
    return fs::path(target.string() + ".bak");
}

bool RestoreBackup(const fs::path& target) {
    const fs::path backup = BackupOf(target);
    struct stat info {};
    if (::lstat(backup.c_str(), &info) != 0) {
        return errno == ENOENT;
    }
    // A backup that is still a link to the target leaves both names after the
    // rename: what stays of it goes.
    if (::rename(backup.c_str(), target.c_str()) != 0) {
        return false;
    }
    ::unlink(backup.c_str());
    return true;
}

ReplacementRecord::ReplacementRecord(const fs::path& folder, const std::vector<std::string>& targets)
    : m_path(folder / kFileName) {
    std::string text;
    for (const std::string& target : targets) {
        text += target;
        text += '\0';  // paths hold any character but this one
    }
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        ThrowErrno(errno, "cannot record the replacement in " + m_path.string());
    }
    // A recovery may take the new, still empty record for a dead satellite's
    // between its creation and this lock, and remove it: then it is no record.
    ::flock(m_fd, LOCK_EX);
    struct stat made {};
    int error = 0;
    if (::fstat(m_fd, &made) != 0) {
        error = errno;
    } else if (made.st_nlink == 0) {
        error = ENOENT;
    } else if (!WriteAll(m_fd, text) || ::fsync(m_fd) != 0) {
        error = errno != 0 ? errno : EIO;
        ::unlink(m_path.c_str());
    }
    if (error != 0) {
        ::close(std::exchange(m_fd, -1));
        ThrowErrno(error, "cannot record the replacement in " + m_path.string());
    }
    plat::SyncFolder(folder);
}

ReplacementRecord::~ReplacementRecord() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void ReplacementRecord::Remove() {
    ::unlink(m_path.c_str());
    plat::SyncFolder(m_path.parent_path());
}

Recovery RecoverInterruptedReplacement(const fs::path& folder, std::string& detail) {
    const fs::path path = folder / ReplacementRecord::kFileName;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return Recovery::Nothing;
    }
    struct stat held {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
        ::lstat(path.c_str(), &named) != 0 || !SameFile(held, named)) {
        ::close(fd);
        return Recovery::Nothing;  // its satellite is at work, or another start took it
    }
    const std::string text = ReadAll(fd);
    Recovery outcome = Recovery::Undone;
    std::size_t start = 0;
    for (std::size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
        const fs::path target = text.substr(start, end - start);
        start = end + 1;
        // Only the record's own folder is touched, whatever the record says.
        std::error_code unknown;
        if (fs::weakly_canonical(target.parent_path(), unknown) != fs::weakly_canonical(folder, unknown)) {
            continue;
        }
        if (!RestoreBackup(target)) {
            detail = "the backup of " + target.string() + " could not be put back";
            outcome = Recovery::Failed;
        }
        // What a copy ended midway left: up to a whole program's size.
        plat::RemoveLeftoverTemporaries(target);
        plat::RemoveLeftoverTemporaries(BackupOf(target));
    }
    if (outcome == Recovery::Undone) {
        ::unlink(path.c_str());
        plat::SyncFolder(folder);
    }
    ::close(fd);
    return outcome;
}

}  // namespace plyxupdater
