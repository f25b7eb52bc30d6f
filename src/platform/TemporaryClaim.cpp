#include "platform/TemporaryClaim.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <system_error>
#include <vector>

namespace plat {
namespace {

// Fresh names to try when a cleaner takes the entry just made.
constexpr int kAttempts = 16;
constexpr std::size_t kRandomPart = 6;
// The mark of an entry made here; see the header.
constexpr const char* kMark = "user.kovalis.temporary";
constexpr char kMarkValue = '1';

[[noreturn]] void Fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

// Claims an entry just made. False when a cleaner found it before this lock
// and takes it away (it holds the lock, or the entry has no name any more):
// the caller makes another.
bool Claim(int fd, const std::string& name) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return false;
        }
        Fail(errno, "cannot lock " + name);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        Fail(errno, "cannot examine " + name);
    }
    if (status.st_nlink == 0) {
        return false;
    }
    // Marked only once claimed: a cleaner never finds our mark on an entry it could lock.
    static_cast<void>(::fsetxattr(fd, kMark, &kMarkValue, 1, 0));
    return true;
}

bool IsMarked(int fd) {
    char value = 0;
    return ::fgetxattr(fd, kMark, &value, 1) == 1 && value == kMarkValue;
}

}  // namespace

int MakeClaimedFile(std::string& pattern, int suffixLength) {
    const std::string original = pattern;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        pattern = original;
        const int fd = ::mkostemps(pattern.data(), suffixLength, O_CLOEXEC);
        if (fd < 0) {
            Fail(errno, "cannot create " + pattern);
        }
        try {
            if (Claim(fd, pattern)) {
                return fd;
            }
        } catch (const std::system_error&) {
            ::unlink(pattern.c_str());
            ::close(fd);
            throw;
        }
        ::close(fd);
    }
    Fail(EAGAIN, "cannot create " + original);
}

int MakeClaimedFolder(std::string& pattern) {
    const std::string original = pattern;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        pattern = original;
        if (!::mkdtemp(pattern.data())) {
            Fail(errno, "cannot create " + pattern);
        }
        const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;  // a cleaner took it already
        }
        try {
            if (Claim(fd, pattern)) {
                return fd;
            }
        } catch (const std::system_error&) {
            ::rmdir(pattern.c_str());
            ::close(fd);
            throw;
        }
        ::close(fd);
    }
    Fail(EAGAIN, "cannot create " + original);
}

void UnmarkClaimedFile(int fd) {
    static_cast<void>(::fremovexattr(fd, kMark));
}

void RemoveUnclaimed(const std::filesystem::path& folder,
                     const std::function<bool(std::string_view name)>& ours) {
    std::error_code error;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (ours(name)) {
            names.push_back(std::move(name));
        }
    }
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        return;
    }
    for (const std::string& name : names) {
        // O_NOFOLLOW: a link in the entry's place is left alone.
        const int fd = ::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat status {};
        const bool unclaimed = ::fstat(fd, &status) == 0 && status.st_uid == ::geteuid() &&
                               (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) && IsMarked(fd) &&
                               ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (unclaimed && S_ISDIR(status.st_mode)) {
            std::filesystem::remove_all(folder / name, error);
        } else if (unclaimed) {
            ::unlinkat(directory, name.c_str(), 0);
        }
        ::close(fd);
    }
    ::close(directory);
}

bool IsTemporaryName(std::string_view name, std::string_view prefix, std::string_view suffix) {
    if (name.size() != prefix.size() + kRandomPart + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
        return false;
    }
    for (const char c : name.substr(prefix.size(), kRandomPart)) {
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alphanumeric) {
            return false;
        }
    }
    return true;
}

}  // namespace plat
