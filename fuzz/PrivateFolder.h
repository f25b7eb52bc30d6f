#pragma once

// A folder of the fuzz process's own, for the files a target reads and
// writes, so that no run touches the user's settings or registry. Made on
// first use and removed when the process ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzing {

inline const std::filesystem::path& PrivateFolder() {
    struct Folder {
        Folder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "kov-fuzz-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) {
                std::abort();
            }
            path = pattern;
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    };
    static const Folder folder;
    return folder.path;
}

// Points the data and configuration folders of the program into the private
// folder: the settings file, the registry and the caches live there.
inline void UsePrivateFolders() {
    static const bool done = [] {
        ::setenv("XDG_DATA_HOME", (PrivateFolder() / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (PrivateFolder() / "config").c_str(), 1);
        return true;
    }();
    static_cast<void>(done);
}

}  // namespace fuzzing
