/*
 * Keeps a release's file list as a vector in listing order, a map from name to position and a
 * running total of sizes. Set and Remove are the only changes, and they keep all three in
 * agreement. Read parses "listing.txt" strictly and feeds each line to Set; Write emits the same
 * form.
 */
#include "companions/crateswap/FileList.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string_view>

namespace crateswap {
namespace {

// Only lower-case hexadecimal passes, so an MD5 written in upper case is refused.
bool IsDigest(std::string_view text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

void CFileList::Set(const FileListEntry& entry) {
    const auto found = m_index.find(entry.name);
    if (found == m_index.end()) {
        m_index.emplace(entry.name, m_entries.size());
        m_entries.push_back(entry);
    } else {
        FileListEntry& listed = m_entries[found->second];
        // On a replacement the old size leaves the total before the new one enters: a total of 500
        // in which an entry of 100 is replaced by one of 40 becomes 440.
        m_totalSize -= listed.size;
        listed.digest = entry.digest;
        listed.size = entry.size;
    }
    m_totalSize += entry.size;
}

const FileListEntry& CFileList::Get(const std::string& name) const {
    const auto found = m_index.find(name);
    if (found == m_index.end()) {
        throw std::runtime_error(name + ": not in CFileList");
    }
    return m_entries[found->second];
}

bool CFileList::Contains(const std::string& name) const {
    return m_index.find(name) != m_index.end();
}

bool CFileList::Remove(const std::string& name) {
    const auto found = m_index.find(name);
    if (found == m_index.end()) {
        return false;
    }
    const std::size_t position = found->second;
    m_totalSize -= m_entries[position].size;
    // Erasing shifts every later entry down one place, so every map position above the erased one
    // is lowered to match; the cost grows with the size of the list.
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
    m_index.erase(found);
    for (auto& [name_, index] : m_index) {
        if (index > position) {
            --index;
        }
    }
    return true;
}

void CFileList::Read(std::istream& in) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The name ends at the first '|' and the digest at the second, and everything after the
        // second is the size. A third '|' therefore makes the size fail.
        const std::size_t first = line.find('|');
        const std::size_t second = first == std::string::npos ? first : line.find('|', first + 1);
        std::int64_t size = -1;
        bool sizeOk = false;
        if (second != std::string::npos) {
            const char* begin = line.data() + second + 1;
            const char* end = line.data() + line.size();
            const auto [stop, error] = std::from_chars(begin, end, size);
            // from_chars must consume the whole tail: "", "12 " and "+12" fail, and so does a
            // negative size.
            sizeOk = begin != end && error == std::errc() && stop == end && size >= 0;
        }
        // first == 0 means an empty name, and the digest must be exactly the 32 characters between
        // the bars. For example, "a.exe|<32 hex digits>|1024" gives the name a.exe and the size
        // 1024.
        if (!sizeOk || first == 0 || !IsDigest(std::string_view(line).substr(first + 1, second - first - 1))) {
            throw std::runtime_error("listing.txt line " + std::to_string(number) +
                                     " is not \"name|MD5|size\": " + line.substr(0, 300));
        }
        // The check comes before Set adds to the total; since both the size and the total are
        // non-negative, the subtraction cannot overflow.
        if (size > std::numeric_limits<std::int64_t>::max() - m_totalSize) {
            throw std::runtime_error("listing.txt line " + std::to_string(number) + " makes the release too large");
        }
        // A name that is listed twice keeps its first place and takes the later line's digest and
        // size.
        Set({line.substr(0, first), line.substr(first + 1, second - first - 1), size});
    }
}

void CFileList::Write(std::ostream& out) const {
    for (const FileListEntry& entry : m_entries) {
        // Lines end in CR LF, which Read strips back off.
        if (!(out << entry.name << '|' << entry.digest << '|' << entry.size << "\r\n")) {
            return;
        }
    }
}

}  // namespace crateswap
