/*
 * Works out the per-user and machine folders from environment variables, the XDG user-dirs.dirs
 * file and the home folder, and creates chains of folders on request. Every lookup starts in
 * AbsoluteFromEnvironment, which accepts only absolute values. HomeFolder is the last resort under
 * every per-user folder: it tries HOME, then the password database, then "/". Nothing is cached,
 * so a changed environment shows on the next call.
 */
#include "platform/SpecialFolders.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace plat {
namespace {

// An unset, empty or relative value counts as absent; an empty value fails the first-character
// test because value[0] is then the terminator.
std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name) {
    const char* value = ::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

std::filesystem::path HomeFolder() {
    if (auto home = AbsoluteFromEnvironment("HOME")) {
        return *home;
    }
    // The buffer holds the password entry's strings. When getpwuid_r cannot use it (for example
    // ERANGE for a larger entry) it returns nonzero, and the code falls through to "/".
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd* found = nullptr;
    // found stays null on a zero return when the effective user has no entry; an empty or relative
    // pw_dir is rejected like a relative HOME.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return "/";
}

// Example: with XDG_CACHE_HOME unset and HOME=/home/u, XdgBase("XDG_CACHE_HOME", ".cache") gives
// /home/u/.cache.
std::filesystem::path XdgBase(const char* name, const char* fallbackUnderHome) {
    if (auto folder = AbsoluteFromEnvironment(name)) {
        return *folder;
    }
    return HomeFolder() / fallbackUnderHome;
}

// A folder of user-dirs.dirs, whose lines read NAME="$HOME/sub" or NAME="/path".
std::optional<std::filesystem::path> UserDirFromFile(std::string_view name) {
    // A file that cannot be opened makes the first getline fail, so the loop never runs and the
    // answer is nullopt.
    std::ifstream in(XdgBase("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view text(line);
        // The name must be followed at once by =" so a longer name that merely starts with it does
        // not match; blank lines, comments and other names are skipped.
        if (!text.starts_with(name) || text.substr(name.size(), 2) != "=\"" || !text.ends_with('"')) {
            continue;
        }
        std::string value;
        // Drops the NAME=" prefix and the closing quote: the length is the line size less the
        // name, the two prefix characters and the final quote.
        const std::string_view quoted = text.substr(name.size() + 2, text.size() - name.size() - 3);
        for (std::size_t i = 0; i < quoted.size(); ++i) {
            // A backslash makes the next character literal, and only that character is copied; a
            // backslash at the very end is kept.
            if (quoted[i] == '\\' && i + 1 < quoted.size()) {
                ++i;
            }
            value += quoted[i];
        }
        constexpr std::string_view kHome = "$HOME";
        // $HOME counts only as a whole path component: "$HOME/Docs" becomes home / "Docs" and
        // "$HOME" alone becomes home, while "$HOMEX" is not expanded and, being relative, is
        // skipped.
        if (value.starts_with(kHome) && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
            // relative_path drops the leading '/', so operator/ appends to the home folder instead
            // of replacing it with the root.
            return HomeFolder() / std::filesystem::path(value.substr(kHome.size())).relative_path();
        }
        // Any other relative value is ignored and the search goes on with later lines; the first
        // usable matching line wins.
        if (value.starts_with('/')) {
            return std::filesystem::path(value);
        }
    }
    return std::nullopt;
}

std::filesystem::path UserDir(const char* name, const char* fallbackUnderHome) {
    if (auto folder = AbsoluteFromEnvironment(name)) {
        return *folder;
    }
    if (auto folder = UserDirFromFile(name)) {
        return *folder;
    }
    return HomeFolder() / fallbackUnderHome;
}

}  // namespace

// AppData and LocalAppData answer the same path. An enum value outside the listed ones leaves the
// switch and reaches the throw.
std::filesystem::path GetSpecialFolder(SpecialFolder folder) {
    switch (folder) {
        case SpecialFolder::AppData:
        case SpecialFolder::LocalAppData:
            return XdgBase("XDG_DATA_HOME", ".local/share");
        case SpecialFolder::CommonAppData:
            return AbsoluteFromEnvironment("KOV_MACHINE_DATA").value_or("/var/lib/kovalis");
        case SpecialFolder::Documents:
            return UserDir("XDG_DOCUMENTS_DIR", "Documents");
        case SpecialFolder::Desktop:
            return UserDir("XDG_DESKTOP_DIR", "Desktop");
        case SpecialFolder::Programs:
            return XdgBase("XDG_DATA_HOME", ".local/share") / "applications";
        case SpecialFolder::Config:
            return XdgBase("XDG_CONFIG_HOME", ".config");
        case SpecialFolder::Cache:
            return XdgBase("XDG_CACHE_HOME", ".cache");
        case SpecialFolder::Temp:
            return AbsoluteFromEnvironment("TMPDIR").value_or("/tmp");
    }
    throw std::invalid_argument("unknown special folder");
}

void EnsureFolder(const std::filesystem::path& folder, mode_t mode) {
    std::filesystem::path partial;
    // Creates each prefix of the normalised path in turn; for example "/a/b/../c" becomes "/a/c",
    // so mkdir runs on "/a" and then "/a/c". Prefixes of a relative path resolve against the
    // working directory.
    for (const auto& part : folder.lexically_normal()) {
        partial /= part;
        // The root component and the empty last element that a trailing separator leaves are not
        // folders to create.
        if (part.empty() || part == "/") {
            continue;
        }
        // Only newly created folders get mode; folders that already exist keep theirs.
        if (::mkdir(partial.c_str(), mode) == 0) {
            continue;
        }
        // mkdir may refuse an existing folder with another error than EEXIST
        // (a read-only parent), so it is the folder's existence that counts.
        const int error = errno;
        struct stat info {};
        if (::stat(partial.c_str(), &info) != 0) {
            // The report carries mkdir's error, not stat's, because mkdir's error explains why the
            // folder could not be made.
            throw std::system_error(error, std::generic_category(),
                                    "cannot create the folder " + partial.string());
        }
        if (!S_ISDIR(info.st_mode)) {
            throw std::system_error(
                ENOTDIR, std::generic_category(),
                "cannot create the folder " + folder.string() + ": " + partial.string() + " is not a folder");
        }
    }
}

}  // namespace plat
