/*
 * Reads and edits INI-style text in memory and keeps every untouched line exactly as it was. Parse
 * splits the text into lines, each holding its raw text along with a parsed kind, name and value.
 * Reindex then maps case-folded section names to line ranges and key names to line numbers, and
 * every lookup goes through that map. Write changes m_lines and then calls Reindex, so the index
 * always matches the lines, and Text joins the raw lines back together. The free functions read
 * through a shared cache of parsed files, while WriteProfileString parses, edits and rewrites the
 * whole file under a lock.
 */
#include "platform/Profile.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/SpecialFolders.h"
#include "platform/TrimBlanks.h"

namespace plat {
namespace {

// Parse strips this prefix and remembers it, and Text puts it back, so no line ever contains it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Trims blanks and lowercases ASCII letters only, so "  Main " and "MAIN" both give "main".
std::string Fold(std::string_view name) {
    std::string folded(TrimBlanks(name));
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

// Removes one pair of matching quotes: "\"a b\"" gives "a b", "\"\"" gives an empty string, and
// "\"a'" or a single quote character is returned unchanged.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string_view LineEndOf(std::string_view raw) {
    if (raw.ends_with("\r\n")) {
        return "\r\n";
    }
    return raw.ends_with('\n') ? "\n" : "";
}

// Refuses text that would split into, or be parsed as, a different line once written: line breaks,
// NUL, and the characters listed in forbidden. An empty forbidden list adds no check.
void CheckStorable(std::string_view text, std::string_view forbidden, const char* what) {
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos ||
        text.find_first_of(forbidden) != std::string_view::npos) {
        std::string problem = std::string("a profile ") + what + " cannot hold a line break or a zero byte";
        if (!forbidden.empty()) {
            problem += " or \"" + std::string(forbidden) + "\"";
        }
        throw std::invalid_argument(problem);
    }
}

}  // namespace

// Each line keeps its own '\n', and a last line without one is kept as well, so Text rebuilds the
// input exactly.
ProfileDocument ProfileDocument::Parse(std::string_view text) {
    ProfileDocument document;
    document.m_byteOrderMark = text.starts_with(kByteOrderMark);
    if (document.m_byteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t newline = text.find('\n', pos);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
        document.m_lines.push_back(ParseLine(std::string(text.substr(pos, end - pos))));
        pos = end;
    }
    document.Reindex();
    return document;
}

ProfileDocument::Line ProfileDocument::ParseLine(std::string raw) {
    Line line;
    std::string_view content(raw);
    if (content.ends_with('\n')) {
        content.remove_suffix(1);
    }
    if (content.ends_with('\r')) {
        content.remove_suffix(1);  // also on a last line without LF, which an edit may end with LF
    }
    content = TrimBlanks(content);
    // The section name runs up to the first ']', or to the end of the line when there is none; "[
    // a ] x" gives "a".
    if (content.starts_with('[')) {
        const std::string_view inside = content.substr(1);
        line.kind = LineKind::Section;
        line.name = TrimBlanks(inside.substr(0, inside.find(']')));
    } else if (!content.starts_with(';') && content.find('=') != std::string_view::npos) {
        const std::size_t equals = content.find('=');
        line.kind = LineKind::Entry;
        line.name = TrimBlanks(content.substr(0, equals));
        // The value is trimmed before unquoting, so a="  x " gives "x" while a=" x " keeps its
        // inner blanks.
        line.value = Unquote(TrimBlanks(content.substr(equals + 1)));
    }
    line.raw = std::move(raw);
    return line;
}

// Lines before the first header belong to no section and are never indexed.
void ProfileDocument::Reindex() {
    m_sections.clear();
    SectionIndex* current = nullptr;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == LineKind::Section) {
            const auto [found, inserted] =
                m_sections.try_emplace(Fold(line.name), SectionIndex{i, i + 1, {}});
            // A second header with an already known name is not indexed. Its lines are skipped
            // until the next new header, so the first section with a name hides every later one.
            current = inserted ? &found->second : nullptr;
            continue;
        }
        if (current == nullptr) {
            continue;
        }
        current->end = i + 1;
        if (line.kind == LineKind::Entry) {
            // For a key that appears twice, try_emplace keeps the first line.
            current->keys.try_emplace(Fold(line.name), i);
        }
    }
}

const ProfileDocument::SectionIndex* ProfileDocument::FindSection(std::string_view section) const {
    const auto found = m_sections.find(Fold(section));
    return found == m_sections.end() ? nullptr : &found->second;
}

std::optional<std::string> ProfileDocument::Find(std::string_view section, std::string_view key) const {
    const SectionIndex* index = FindSection(section);
    if (index == nullptr) {
        return std::nullopt;
    }
    const auto found = index->keys.find(Fold(key));
    if (found == index->keys.end()) {
        return std::nullopt;
    }
    return m_lines[found->second].value;
}

// Trailing spaces of the default are dropped: "abc  " becomes "abc", and all spaces become an
// empty string. A value that was found is returned untouched.
std::string ProfileDocument::GetString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const {
    if (auto value = Find(section, key)) {
        return std::move(*value);
    }
    const auto last = defaultValue.find_last_not_of(' ');
    return std::string(defaultValue.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

// An empty or missing value gives the default. A non-empty value without digits gives 0: "12abc"
// gives 12, "-5" gives -5, and "abc" gives 0.
int ProfileDocument::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    const std::optional<std::string> value = Find(section, key);
    if (!value || value->empty()) {
        return defaultValue;
    }
    std::string_view text = TrimBlanks(*value);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    // Digits build up in unsigned 32-bit arithmetic and a sign is applied by subtracting from
    // zero, so numbers beyond that range wrap around rather than fail.
    std::uint32_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return static_cast<int>(negative ? 0u - number : number);
}

// Names come out in the order of their header lines, each in the spelling of the first header with
// that folded name.
std::vector<std::string> ProfileDocument::SectionNames() const {
    std::vector<std::pair<std::size_t, std::string>> byLine;
    for (const auto& [folded, index] : m_sections) {
        byLine.emplace_back(index.header, m_lines[index.header].name);
    }
    std::sort(byLine.begin(), byLine.end());
    std::vector<std::string> names;
    for (auto& [line, name] : byLine) {
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> ProfileDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    const SectionIndex* index = FindSection(section);
    if (index == nullptr) {
        return names;
    }
    for (std::size_t i = index->header + 1; i < index->end; ++i) {
        const auto found = index->keys.find(Fold(m_lines[i].name));
        // Lists only the indexed line for each key, in file order, so a key repeated later in the
        // section appears once.
        if (m_lines[i].kind == LineKind::Entry && found != index->keys.end() && found->second == i) {
            names.push_back(m_lines[i].name);
        }
    }
    return names;
}

// A missing key removes the whole section and a missing value removes the key. Answers false when
// there was nothing to remove or the value is already stored as given, and true after any change.
bool ProfileDocument::Write(std::string_view section, std::optional<std::string_view> key,
                            std::optional<std::string_view> value) {
    section = TrimBlanks(section);
    CheckStorable(section, "]", "section name");
    if (key) {
        key = TrimBlanks(*key);
        CheckStorable(*key, "=", "key");
        // A key starting with '[' or ';' would be parsed back as a header or a comment.
        if (key->starts_with('[') || key->starts_with(';')) {
            throw std::invalid_argument("a profile key cannot start with \"[\" or \";\"");
        }
    }
    if (value) {
        CheckStorable(*value, "", "value");
    }

    const SectionIndex* index = FindSection(section);
    if (!key) {
        if (index == nullptr) {
            return false;
        }
        const std::string folded = Fold(section);
        std::vector<Line> kept;
        bool inSection = false;
        // Every header with this folded name switches removal on, duplicates included, and any
        // other header switches it off. Lines before the first header are always kept.
        for (Line& line : m_lines) {
            if (line.kind == LineKind::Section) {
                inSection = Fold(line.name) == folded;
            }
            if (!inSection) {
                kept.push_back(std::move(line));
            }
        }
        m_lines = std::move(kept);
    } else if (!value) {
        if (index == nullptr || !index->keys.contains(Fold(*key))) {
            return false;
        }
        const std::string folded = Fold(*key);
        const auto begin = m_lines.begin() + static_cast<std::ptrdiff_t>(index->header) + 1;
        const auto end = m_lines.begin() + static_cast<std::ptrdiff_t>(index->end);
        // Removes every entry with this name inside the indexed section's range, repeated ones
        // included, and leaves the lines outside that range alone.
        m_lines.erase(std::remove_if(begin, end,
                                     [&](const Line& line) {
                                         return line.kind == LineKind::Entry && Fold(line.name) == folded;
                                     }),
                      end);
    } else if (index == nullptr) {
        EndLastLine(m_lines.size());
        if (!m_lines.empty() && m_lines.back().raw.find_first_not_of(" \t\r\n") != std::string::npos) {
            m_lines.push_back(ParseLine(LineEnd()));  // a blank line between sections
        }
        m_lines.push_back(ParseLine("[" + std::string(section) + "]" + LineEnd()));
        m_lines.push_back(ParseLine(std::string(*key) + "=" + std::string(*value) + LineEnd()));
    } else if (const auto found = index->keys.find(Fold(*key)); found != index->keys.end()) {
        Line& line = m_lines[found->second];
        // Rewrites the line using the spelling of the name as stored and the line's own ending:
        // "Size = 10\r\n" set to 12 becomes "Size=12\r\n".
        std::string raw = line.name + "=" + std::string(*value) + std::string(LineEndOf(line.raw));
        // When the new text is identical nothing changes, and the caller then skips rewriting the
        // file.
        if (raw == line.raw) {
            return false;
        }
        line = ParseLine(std::move(raw));
    } else {
        // The new entry goes after the last entry of the section, or right after the header when
        // the section has none. With a header at 4, entries at 5 and 6 and a comment at 7, at is
        // 7, so trailing comments and blanks remain at the end.
        std::size_t at = index->header + 1;
        for (std::size_t i = at; i < index->end; ++i) {
            if (m_lines[i].kind == LineKind::Entry) {
                at = i + 1;
            }
        }
        // The line before the insertion point may be the file's last line and have no line break
        // yet. This adds one so the two lines do not join.
        EndLastLine(at);
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at),
                       ParseLine(std::string(*key) + "=" + std::string(*value) + LineEnd()));
    }
    Reindex();
    return true;
}

// The first line that ends in '\n' decides between CRLF and LF; a file with no line break at all
// uses LF.
std::string ProfileDocument::LineEnd() const {
    for (const Line& line : m_lines) {
        if (line.raw.ends_with('\n')) {
            return std::string(LineEndOf(line.raw));
        }
    }
    return "\n";
}

void ProfileDocument::EndLastLine(std::size_t before) {
    if (before == 0) {
        return;
    }
    std::string& raw = m_lines[before - 1].raw;
    // A line ending in a bare CR is the file's last line, cut off after the CR, so adding LF
    // completes a CRLF ending.
    if (raw.ends_with('\r')) {
        raw += '\n';  // the CR already read as part of the line end
    } else if (!raw.ends_with('\n')) {
        raw += LineEnd();
    }
}

std::string ProfileDocument::Text() const {
    std::string text(m_byteOrderMark ? kByteOrderMark : "");
    for (const Line& line : m_lines) {
        text += line.raw;
    }
    return text;
}

namespace {

// Any std::system_error while loading turns into an empty document, so every read then answers its
// default.
std::shared_ptr<const ProfileDocument> LoadProfile(const std::filesystem::path& file) {
    static ParsedFileCache<ProfileDocument> cache;
    try {
        return cache.Load(file, [](const std::string& bytes) {
            return std::make_shared<const ProfileDocument>(ProfileDocument::Parse(bytes));
        });
    } catch (const std::system_error&) {
        return std::make_shared<const ProfileDocument>();  // unreadable reads as empty, as on Windows
    }
}

}  // namespace

std::string GetProfileString(const std::filesystem::path& file, std::string_view section,
                             std::string_view key, std::string_view defaultValue) {
    return LoadProfile(file)->GetString(section, key, defaultValue);
}

int GetProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  int defaultValue) {
    return LoadProfile(file)->GetInt(section, key, defaultValue);
}

std::vector<std::string> GetProfileSectionNames(const std::filesystem::path& file) {
    return LoadProfile(file)->SectionNames();
}

std::vector<std::string> GetProfileKeyNames(const std::filesystem::path& file, std::string_view section) {
    return LoadProfile(file)->KeyNames(section);
}

bool WriteProfileString(const std::filesystem::path& file, std::string_view section,
                        std::optional<std::string_view> key, std::optional<std::string_view> value) {
    try {
        if (file.has_parent_path()) {
            EnsureFolder(file.parent_path());
        }
        // The lock is taken on a separate ".lock" path, and the file is read and parsed again
        // while it is held, so the edit is applied to the file's current bytes.
        const FileLock lock(file.string() + ".lock");
        const FileSnapshot current = FileSnapshot::Read(file);
        ProfileDocument document = ProfileDocument::Parse(current.Bytes());
        // The file is rewritten only when Write reports a change. The rewritten file gets mode
        // 0600.
        if (document.Write(section, key, value)) {
            WriteFileAtomically(file, document.Text(), 0600);
        }
        // True also when nothing needed changing. Any exception, including a refused name or
        // value, gives false.
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace plat
