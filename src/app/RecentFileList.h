#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace app {

// The workspaces opened or saved last, newest first, as the File menu lists
// them. Kept in the program's profile (section "Recent File List", keys
// "File1" to "File8"), written at every change, so the next start lists what
// this one opened even when it does not end cleanly.
class RecentFileList {
public:
    static constexpr std::size_t kCapacity = 8;

    // Reads the list the profile holds.
    explicit RecentFileList(std::filesystem::path profile);

    const std::vector<std::filesystem::path>& Files() const { return m_files; }
    // Puts the file first (once; the oldest falls off a full list).
    void Add(const std::filesystem::path& file);
    // Takes the file off the list (a file that can no longer be opened).
    void Remove(const std::filesystem::path& file);

private:
    void Save() const;

    std::filesystem::path m_profile;
    std::vector<std::filesystem::path> m_files;
};

}  // namespace app
