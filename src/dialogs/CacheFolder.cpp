/*
 * Measures and clears a folder of cached series data. Refresh reads the folder's top level,
 * grouping .bin files under the key CacheKeyOfFile takes from their names. In the futures edition
 * it also groups numbered subfolders under the contract name m_contractName gives for the number.
 * It adds up sizes per key and in total and keeps each key's latest write time. Delete removes a
 * key's files and, through m_contractId, its numbered folder.
 */
#include "dialogs/CacheFolder.h"

#include <chrono>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kSeriesSuffix[] = ".bin";

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// 1 January 2000 01:00 stands for a time the file system does not give.
plat::OleDate WriteTimeOf(const fs::directory_entry& entry) {
    std::error_code error;
    // Read through error_code, so a file that vanished or cannot be read gives the fallback time
    // instead of throwing.
    const fs::file_time_type written = entry.last_write_time(error);
    if (error) {
        return plat::OleDate(2000, 1, 1, 1, 0, 0);
    }
    // The file_clock time is moved to the system clock and cut to whole seconds for time_t.
    const auto system = std::chrono::file_clock::to_sys(written);
    return plat::OleDate::FromTimeT(std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(system)));
}

bool IsPlainFile(const fs::directory_entry& entry) {
    std::error_code error;
    // is_regular_file follows a link, so the is_symlink check is what keeps links out;
    // IsPlainFolder does the same for folders.
    return entry.is_regular_file(error) && !entry.is_symlink(error);
}

bool IsPlainFolder(const fs::directory_entry& entry) {
    std::error_code error;
    return entry.is_directory(error) && !entry.is_symlink(error);
}

// The bytes of every file below a folder, at every level; links to files or
// folders elsewhere are not followed.
std::uint64_t FolderSize(const fs::path& folder) {
    std::uint64_t size = 0;
    std::error_code error;
    // Iteration stops at the first error and returns what was counted so far; a file whose size
    // cannot be read adds 0.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (IsPlainFile(*it)) {
            std::error_code sizeError;
            const std::uintmax_t bytes = it->file_size(sizeError);
            size += sizeError ? 0 : bytes;
        }
    }
    return size;
}

// A series file of the key: the key, on the futures edition two more
// characters, then "_", one or more digits and ".bin".
bool IsSeriesFileOf(const std::string& name, const std::string& key, bool futures) {
    // Key "ES" in futures gives keyEnd 4, and "ESab_12.bin" passes: its size 11 is over 9, "ES"
    // leads, '_' is at 4, "12" is all digits, and the first '_' after "ES" is at 4. "ES_.bin"
    // outside futures fails the length check, having no digits.
    const std::size_t keyEnd = key.size() + (futures ? 2 : 0);
    if (name.size() <= keyEnd + 1 + 4 || name.compare(0, key.size(), key) != 0 || name[keyEnd] != '_' ||
        !EndsWith(name, kSeriesSuffix)) {
        return false;
    }
    const std::size_t digitsEnd = name.size() - 4;
    for (std::size_t i = keyEnd + 1; i < digitsEnd; ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    // Rejects a name whose two extra futures characters hold a '_', since the first '_' after the
    // key then comes before keyEnd; outside futures keyEnd is the key's end and this check always
    // passes.
    return name.find('_', key.size()) == keyEnd;
}

}  // namespace

std::string CacheKeyOfFile(const std::string& fileName, bool futures) {
    // Cuts at the last '_', and futures names also lose the two characters before it:
    // "ESab_12.bin" gives "ES", and a cut before index 2 gives an empty key. A name without '_' is
    // its own key, extension included.
    const std::size_t cut = fileName.rfind('_');
    if (cut == std::string::npos) {
        return fileName;
    }
    const std::size_t end = futures ? (cut >= 2 ? cut - 2 : 0) : cut;
    return fileName.substr(0, end);
}

CacheFolder::CacheFolder(fs::path folder, ContractName contractName, ContractId contractId)
    : m_folder(std::move(folder)),
      m_contractName(std::move(contractName)),
      m_contractId(std::move(contractId)) {}

void CacheFolder::Merge(const std::string& key, std::uint64_t size, const plat::OleDate& time) {
    m_total += size;
    // try_emplace inserts only for a new key; an existing one grows by size and takes the later of
    // the two times by raw value. The total grows either way.
    const auto [entry, added] = m_entries.try_emplace(key, CacheEntry{size, time});
    if (!added) {
        entry->second.size += size;
        if (time.Raw() > entry->second.latest.Raw()) {
            entry->second.latest = time;
        }
    }
}

void CacheFolder::Refresh() {
    // Cleared first, so a second Refresh counts nothing twice.
    m_entries.clear();
    m_total = 0;
    std::error_code error;
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (IsPlainFile(*it) && EndsWith(name, kSeriesSuffix)) {
            std::error_code sizeError;
            const std::uintmax_t size = it->file_size(sizeError);
            // A size that cannot be read adds 0, while the file's time still counts.
            Merge(CacheKeyOfFile(name, IsFutures()), sizeError ? 0 : size, WriteTimeOf(*it));
        } else if (IsFutures() && IsPlainFolder(*it)) {
            int id = 0;
            try {
                // stoi reads leading digits and throws when there are none or the number is too
                // big, so "12x" reads as 12 and a folder without a number is skipped.
                id = std::stoi(name);
            } catch (const std::exception&) {
                continue;  // no contract's folder
            }
            const std::string contract = m_contractName(id);
            // A number with no contract name is left out of the totals.
            if (!contract.empty()) {
                Merge(contract, FolderSize(it->path()), WriteTimeOf(*it));
            }
        }
    }
}

void CacheFolder::Delete(const std::string& key) const {
    if (key.empty()) {
        return;
    }
    std::error_code error;
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Removes a file named exactly the key, as CacheKeyOfFile gives for a name without '_',
        // and any series file of the key; errors are ignored so one file that cannot go does not
        // stop the rest.
        if (IsPlainFile(*it) && (name == key || IsSeriesFileOf(name, key, IsFutures()))) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
    // Numbered folders exist only in the futures edition; a negative id removes no folder.
    if (IsFutures() && m_contractId) {
        const int id = m_contractId(key);
        if (id >= 0) {
            // remove_all takes a link away as a link and never descends through one.
            std::error_code ignored;
            fs::remove_all(m_folder / std::to_string(id), ignored);
        }
    }
}
