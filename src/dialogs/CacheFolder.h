#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/OleDate.h"

// The server cache folder of the trading back-end, as the cache manager shows
// it: one entry per symbol, from the symbol's series files
// ("<escaped symbol>_<series>.bin") and, on the futures edition, from the
// contract sub-folders named by the contracts' numeric ids.
struct CacheEntry {
    std::uint64_t size = 0;  // bytes of every file of the entry
    plat::OleDate latest;    // the latest write time among them
};

class CacheFolder {
public:
    // Contract names by numeric id and back (the futures back-end's); an
    // empty name leaves a sub-folder out, an id below 0 names no folder.
    using ContractName = std::function<std::string(int id)>;
    using ContractId = std::function<int(const std::string& name)>;

    // Without contract functions the folder is read as the forex and stocks
    // editions keep it: sub-folders are not looked at.
    explicit CacheFolder(std::filesystem::path folder, ContractName contractName = {},
                         ContractId contractId = {});

    // The entries by key (the escaped symbol, as the file names hold it) and
    // their total size. A missing folder gives none and 0.
    const std::map<std::string, CacheEntry>& Entries() const { return m_entries; }
    std::uint64_t TotalSize() const { return m_total; }
    void Refresh();

    // Deletes the files of one entry: those named exactly the key followed by
    // "_", series digits and ".bin" (on the futures edition the key is the
    // contract root, so two characters of the contract's month come between),
    // so deleting "EUR" never touches "EURUSD"; on the futures edition also
    // the contract's folder with everything below it, links removed as links
    // and never followed. Files that cannot be deleted are skipped.
    void Delete(const std::string& key) const;

    bool IsFutures() const { return static_cast<bool>(m_contractName); }
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    void Merge(const std::string& key, std::uint64_t size, const plat::OleDate& time);

    std::filesystem::path m_folder;
    ContractName m_contractName;
    ContractId m_contractId;
    std::map<std::string, CacheEntry> m_entries;
    std::uint64_t m_total = 0;
};

// The key a cache file's name belongs to: the name up to its last "_" (two
// characters earlier on the futures edition), or the whole name without one.
std::string CacheKeyOfFile(const std::string& fileName, bool futures);
