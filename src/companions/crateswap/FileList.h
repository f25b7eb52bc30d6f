#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace crateswap {

// One listed file of a release.
struct FileListEntry {
    std::string name;    // relative to the listed folder: "a.exe" or "s/f.exe"
    std::string digest;  // MD5 of the bytes, 32 lower-case hexadecimal digits
    std::int64_t size = 0;

    bool operator==(const FileListEntry&) const = default;
};

// The files of a release in the order they were listed, by exact name, with
// the running total of their sizes. Its text form is "listing.txt": one line
// "name|digest|size" ending in CR LF per entry, nothing else.
class CFileList {
public:
    // Appends an unlisted name; a listed one keeps its place and takes the
    // new digest and size.
    void Set(const FileListEntry& entry);
    // Throws std::runtime_error "<name>: not in CFileList" for an unlisted name.
    const FileListEntry& Get(const std::string& name) const;
    bool Contains(const std::string& name) const;
    bool Remove(const std::string& name);

    // Reads lines until the input ends; a last line without its line end
    // counts. A line that is not "name|32 hex digits|decimal size" throws
    // std::runtime_error naming its line: a damaged listing vouches for nothing.
    // So does a line whose size takes the total beyond 64 bits.
    void Read(std::istream& in);
    // Stops when the stream goes bad.
    void Write(std::ostream& out) const;

    const std::vector<FileListEntry>& Entries() const { return m_entries; }
    bool Empty() const { return m_entries.empty(); }
    std::int64_t TotalSize() const { return m_totalSize; }

private:
    std::vector<FileListEntry> m_entries;
    std::map<std::string, std::size_t, std::less<>> m_index;
    std::int64_t m_totalSize = 0;
};

}  // namespace crateswap
