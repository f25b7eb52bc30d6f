// A private home for a benchmark: a fresh temporary folder whose
// subfolders stand in for the user's configuration, data, cache and home
// folders, so the settings a benchmark writes touch nothing of the user's.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace bench {

// A fresh private temporary folder; the caller removes it.
inline std::filesystem::path MakeBenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kovbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    return pattern;
}

inline std::filesystem::path MakeBenchHome() {
    const std::filesystem::path folder = MakeBenchFolder();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME"}) {
        const std::filesystem::path path = folder / name;
        std::filesystem::create_directories(path);
        ::setenv(name, path.c_str(), 1);
    }
    return folder;
}

}  // namespace bench
