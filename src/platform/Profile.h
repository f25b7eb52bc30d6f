#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat {

// INI files with the rules of Windows' private-profile functions:
// - "[name]" starts a section; "key=value" is an entry; a line whose first
//   non-blank character is ";" is a comment; any other line is kept but means
//   nothing, and so are entries before the first section;
// - section and key names compare without regard to ASCII case, and blanks
//   (spaces, tabs) around names and values do not count;
// - a value enclosed in one pair of double or single quotes is read without
//   them;
// - when a section or key appears twice, the first one counts;
// - lines end with LF or CR LF; edits keep every other line as it was and use
//   the file's own line end; a UTF-8 byte order mark is kept.
// Values are the caller's bytes (UTF-8 inside the program).
class ProfileDocument {
public:
    static ProfileDocument Parse(std::string_view text);

    // The value, or nullopt when the section or key is missing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // The value, or the default without its trailing blanks, as Windows does.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue) const;
    // As Windows' GetPrivateProfileInt: a missing key or an empty value gives
    // the default; otherwise the leading decimal number after blanks, with an
    // optional sign, wrapping modulo 2^32 ("12abc" is 12); text without digits
    // gives 0, not the default.
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    // Names in file order, each once, spelled as first seen.
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;

    // Sets key=value in the section, creating the section at the end and the
    // key after the section's last entry. A null value deletes the key, a null
    // key deletes every section of that name. Returns whether the text changed.
    // Throws std::invalid_argument for a name or value that cannot be stored
    // without changing other entries (a line break, a "]" in a section name,
    // a "=" in a key, a key that would read as a comment or section).
    bool Write(std::string_view section, std::optional<std::string_view> key,
               std::optional<std::string_view> value);

    std::string Text() const;

private:
    enum class LineKind { Other, Section, Entry };
    struct Line {
        std::string raw;  // as in the file, with its line end
        LineKind kind = LineKind::Other;
        std::string name;   // section or key name, trimmed
        std::string value;  // entry value, trimmed and unquoted
    };
    struct SectionIndex {
        std::size_t header = 0;                             // line of the first section of this name
        std::size_t end = 0;                                // line after its last line
        std::unordered_map<std::string, std::size_t> keys;  // folded key -> first entry line
    };

    static Line ParseLine(std::string raw);
    void Reindex();
    const SectionIndex* FindSection(std::string_view section) const;
    std::string LineEnd() const;
    void EndLastLine(std::size_t before);

    bool m_byteOrderMark = false;
    std::vector<Line> m_lines;
    std::unordered_map<std::string, SectionIndex> m_sections;  // folded section name -> first section
};

// The private-profile functions on files. Reads come from a cache of parsed
// files that is checked against the file on every call (see FileSnapshot), so
// a value written by any thread or process is seen by the next read. A file
// that is missing or cannot be read reads as empty.
std::string GetProfileString(const std::filesystem::path& file, std::string_view section,
                             std::string_view key, std::string_view defaultValue);
int GetProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  int defaultValue);
std::vector<std::string> GetProfileSectionNames(const std::filesystem::path& file);
std::vector<std::string> GetProfileKeyNames(const std::filesystem::path& file, std::string_view section);

// Writes as ProfileDocument::Write. The file and its folder (mode 0700) are
// created on the first write, the file with mode 0600. Each write takes the
// lock file "<file>.lock", reads the file afresh and replaces it through
// AtomicFile, so concurrent writers of different keys lose nothing. Returns
// false, as Windows does, when the write fails for any reason (an invalid
// name or value, no rights, a lock not taken in time).
bool WriteProfileString(const std::filesystem::path& file, std::string_view section,
                        std::optional<std::string_view> key, std::optional<std::string_view> value);

}  // namespace plat
