#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace plat {

// Replaces a whole file so that a crash at any moment leaves either the old
// or the new content: the bytes go to a temporary file in the same folder
// ("<name>.tmp-XXXXXX"), which is flushed to disk and renamed over the file;
// then the folder is flushed, so the rename lasts too. The new file keeps the
// old file's permission bits; a file that did not exist gets newFileMode.
// Failures throw std::system_error naming the file.
//
// The temporary file is claimed and marked as ours (TemporaryClaim.h) for as
// long as it exists. A writer killed before its rename leaves it unclaimed,
// and the next AtomicFile of the same file removes it
// (RemoveLeftoverTemporaries): the temporary file of a live writer, in this
// process or another, is never touched, and neither is a file of the folder
// we did not make, however it is named.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path path, mode_t newFileMode = 0600);
    // Without Commit the temporary file is removed and the old file stays.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(std::string_view bytes);
    void Commit();

private:
    void Discard() noexcept;

    std::filesystem::path m_path;
    std::filesystem::path m_tempPath;
    int m_fd = -1;
};

// Removes the temporary files that AtomicFile writers of `path` killed before
// their rename left beside it (see AtomicFile).
void RemoveLeftoverTemporaries(const std::filesystem::path& path);

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         mode_t newFileMode = 0600);

// Flushes a folder's entries to disk, so that renames, links and removals in
// it last. The change itself has happened by then, so a failure cannot tear
// anything and is not reported.
void SyncFolder(const std::filesystem::path& folder);

// Installs a copy of source as target through an AtomicFile: target is the
// old file or the whole copy, never a part of it, whenever the copy stops.
void CopyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                        mode_t newFileMode);

// Moves a file that cannot be read out of the way, keeping it beside itself
// as "<file name>.damaged" (".damaged.2", ".damaged.3" ... when that name is
// taken), so that what it held is never lost to the next write. Answers the
// new path. Throws std::system_error.
std::filesystem::path SetAsideDamagedFile(const std::filesystem::path& path);

// The content of a file as read at one moment, and whether the path still
// names that content. Made for caches of files that are only replaced through
// AtomicFile: the snapshot keeps the file it read open, so its inode number
// cannot be reused by a later replacement, and a replacement is told apart
// however quickly it follows. An edit in place is seen by its size or times.
class FileSnapshot {
public:
    // A missing file gives a snapshot with Exists() false; any other failure
    // throws std::system_error.
    static FileSnapshot Read(const std::filesystem::path& path);

    FileSnapshot(FileSnapshot&& other) noexcept;
    FileSnapshot& operator=(FileSnapshot&& other) noexcept;
    ~FileSnapshot();

    bool Exists() const { return m_fd >= 0; }
    const std::string& Bytes() const { return m_bytes; }
    std::string TakeBytes() && { return std::move(m_bytes); }
    // True while the path names the file read, unchanged (or is still missing).
    bool IsCurrent() const;

private:
    explicit FileSnapshot(std::filesystem::path path) : m_path(std::move(path)) {}

    std::filesystem::path m_path;
    std::string m_bytes;
    int m_fd = -1;
    struct stat m_info {};
};

// Parsed forms of files, each kept with the snapshot it was parsed from and
// parsed again once the file has changed. Safe to share between threads.
template <typename T>
class ParsedFileCache {
public:
    using Parser = std::function<std::shared_ptr<const T>(const std::string& bytes)>;

    // The parsed file; a missing file is parsed as empty. Throws what reading
    // (std::system_error) or the parser throws, and caches nothing then.
    std::shared_ptr<const T> Load(const std::filesystem::path& file, const Parser& parse) {
        std::lock_guard guard(m_mutex);
        const auto found = m_entries.find(file.string());
        if (found != m_entries.end() && found->second.snapshot.IsCurrent()) {
            return found->second.parsed;
        }
        FileSnapshot snapshot = FileSnapshot::Read(file);
        std::shared_ptr<const T> parsed = parse(snapshot.Bytes());
        if (found != m_entries.end()) {
            m_entries.erase(found);
        } else if (m_entries.size() >= kMaxFiles) {
            m_entries.clear();  // programs use a handful of files; this only bounds the open descriptors
        }
        m_entries.emplace(file.string(), Entry{std::move(snapshot), parsed});
        return parsed;
    }

private:
    static constexpr std::size_t kMaxFiles = 32;
    struct Entry {
        FileSnapshot snapshot;
        std::shared_ptr<const T> parsed;
    };

    std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
};

}  // namespace plat
