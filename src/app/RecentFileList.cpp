/*
 * Keeps the recent-file list in memory and mirrors it into the profile. The constructor loads the
 * keys in order, Add and Remove edit the vector through one normalized spelling of each path, and
 * every edit ends in Save, which rewrites all eight keys.
 */
#include "app/RecentFileList.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/Profile.h"

namespace app {
namespace {

constexpr char kSection[] = "Recent File List";

std::string KeyOf(std::size_t index) {
    // Keys count from one: index 0 is "File1" and index 7 is "File8".
    return "File" + std::to_string(index + 1);
}

// One spelling per file, so that opening it again moves it instead of
// listing it twice.
std::filesystem::path Normal(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    // A path that cannot be made absolute keeps its own spelling, only normalized.
    return (error ? file : absolute).lexically_normal();
}

}  // namespace

RecentFileList::RecentFileList(std::filesystem::path profile) : m_profile(std::move(profile)) {
    for (std::size_t i = 0; i < kCapacity; ++i) {
        const std::string file = plat::GetProfileString(m_profile, kSection, KeyOf(i), "");
        if (!file.empty()) {
            m_files.emplace_back(file);
        }
    }
}

void RecentFileList::Add(const std::filesystem::path& file) {
    const std::filesystem::path normal = Normal(file);
    std::erase(m_files, normal);
    m_files.insert(m_files.begin(), normal);
    if (m_files.size() > kCapacity) {
        m_files.resize(kCapacity);
    }
    Save();
}

void RecentFileList::Remove(const std::filesystem::path& file) {
    std::erase(m_files, Normal(file));
    Save();
}

void RecentFileList::Save() const {
    for (std::size_t i = 0; i < kCapacity; ++i) {
        if (i < m_files.size()) {
            plat::WriteProfileString(m_profile, kSection, KeyOf(i), m_files[i].string());
        } else {
            // Slots past the end of the list lose their value, so entries that fell off or were
            // removed do not come back at the next start.
            plat::WriteProfileString(m_profile, kSection, KeyOf(i), std::nullopt);
        }
    }
}

}  // namespace app
