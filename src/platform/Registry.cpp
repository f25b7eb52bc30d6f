/*
 * Keeps a registry-like tree of keys and values in text files, one per root group: the current
 * user's in the user folder, the machine, classes and users roots in the machine folder, with
 * ClassesRoot placed under Software\Classes of the machine file. Reads go through Locate, which
 * picks the file and splits the key into a path, then Load, which returns a cached parsed tree
 * that FindNode walks by upper-cased names. Writes go through Modify, which locks, re-reads and
 * parses the file, applies a change and replaces the file only when the change reports a
 * difference. Serialize and Parse are the two halves of one line format.
 */
#include "platform/Registry.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/SpecialFolders.h"

namespace plat {

// Subkeys are keyed by their upper-cased name so lookups ignore ASCII case, while name keeps the
// spelling used when the key was created; std::map orders them by the folded name, which is the
// order EnumSubKeys and the written file follow.
struct Registry::Node {
    std::string name;
    std::vector<RegistryValue> values;
    std::map<std::string, std::unique_ptr<Node>> subkeys;  // by upper-case name, Windows' order
};

namespace {

using Node = Registry::Node;

// The first line that is neither blank nor a comment must equal this exactly.
constexpr std::string_view kHeader = "kovalis-registry 1";
constexpr char kHexDigits[] = "0123456789abcdef";

// Folds only ASCII letters; other bytes are left alone, so non-ASCII names compare exactly.
std::string Upper(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return folded;
}

// Empty parts are dropped, so "\A\\B\" and "A\B" both give {A, B}, and an empty or all-backslash
// key gives the root.
std::vector<std::string> SplitKey(std::string_view key) {
    std::vector<std::string> names;
    while (!key.empty()) {
        const std::size_t slash = key.find('\\');
        const std::string_view name = key.substr(0, slash);
        if (!name.empty()) {
            names.emplace_back(name);
        }
        key = slash == std::string_view::npos ? std::string_view() : key.substr(slash + 1);
    }
    return names;
}

// An empty path returns top itself; any missing name on the way gives nullptr.
const Node* FindNode(const Node& top, const std::vector<std::string>& path) {
    const Node* node = &top;
    for (const std::string& name : path) {
        const auto found = node->subkeys.find(Upper(name));
        if (found == node->subkeys.end()) {
            return nullptr;
        }
        node = found->second.get();
    }
    return node;
}

Node* FindNode(Node& top, const std::vector<std::string>& path) {
    return const_cast<Node*>(FindNode(static_cast<const Node&>(top), path));
}

// Missing nodes are created along the path; existing ones keep their first spelling, so creating
// "software" after "Software" reuses the node named Software.
Node& CreateNode(Node& top, const std::vector<std::string>& path) {
    Node* node = &top;
    for (const std::string& name : path) {
        auto& child = node->subkeys[Upper(name)];
        if (!child) {
            child = std::make_unique<Node>();
            child->name = name;
        }
        node = child.get();
    }
    return *node;
}

std::vector<RegistryValue>::iterator FindValue(Node& node, std::string_view name) {
    const std::string folded = Upper(name);
    return std::find_if(node.values.begin(), node.values.end(),
                        [&](const RegistryValue& value) { return Upper(value.name) == folded; });
}

// These words are the ones ParseValue accepts; any other type throws std::invalid_argument out of
// Serialize.
const char* TypeName(RegistryType type) {
    switch (type) {
        case RegistryType::String:
            return "string";
        case RegistryType::ExpandString:
            return "expand";
        case RegistryType::Binary:
            return "binary";
        case RegistryType::Dword:
            return "dword";
    }
    throw std::invalid_argument("unknown registry value type");
}

// Backslash and double quote get a backslash, control bytes and DEL become \xHH in lower case (a
// tab is \x09), and bytes from 0x80 pass through, so every quoted text fits on one line.
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

std::uint32_t DwordOf(const RegistryValue& value) {
    std::uint32_t number = 0;
    std::memcpy(&number, value.data.data(), sizeof number);  // little-endian machine, as Archive asserts
    return number;
}

// Writes a key line naming the full path from the root, then the node's values, then each child in
// map order; path holds the chain of nodes below top. An empty key still gets its line, so it
// survives a round trip, and values of the top follow a bare "key" line, which Parse reads as the
// empty path back to the top.
void WriteNode(std::string& out, const Node& node, std::vector<const Node*>& path) {
    if (!path.empty() || !node.values.empty()) {
        out += "key";
        for (const Node* part : path) {
            out += ' ';
            AppendQuoted(out, part->name);
        }
        out += '\n';
    }
    for (const RegistryValue& value : node.values) {
        out += "value ";
        AppendQuoted(out, value.name);
        out += ' ';
        out += TypeName(value.type);
        out += ' ';
        if (value.type == RegistryType::Dword) {
            out += std::to_string(DwordOf(value));
        } else if (value.type == RegistryType::Binary) {
            // Two lower-case hex digits per byte: bytes 0x01 0xAB become "01ab".
            std::string hex;
            for (char c : value.data) {
                hex += kHexDigits[static_cast<unsigned char>(c) >> 4];
                hex += kHexDigits[static_cast<unsigned char>(c) & 0xF];
            }
            AppendQuoted(out, hex);
        } else {
            AppendQuoted(out, value.data);
        }
        out += '\n';
    }
    for (const auto& [folded, child] : node.subkeys) {
        path.push_back(child.get());
        WriteNode(out, *child, path);
        path.pop_back();
    }
}

std::string Serialize(const Node& top) {
    std::string out(kHeader);
    out += '\n';
    std::vector<const Node*> path;
    WriteNode(out, top, path);
    return out;
}

// The '\0' test is needed because strchr also finds the terminator; upper-case digits give -1,
// which matches what this file writes.
int HexValue(char c) {
    const char* found = std::strchr(kHexDigits, c);
    return c != '\0' && found != nullptr ? static_cast<int>(found - kHexDigits) : -1;
}

// Reads one line of a store into words and quoted texts.
class LineReader {
public:
    // m_where is a reference, so the string it names must outlive the reader, as Parse's local
    // where does.
    LineReader(std::string_view line, const std::string& where) : m_line(line), m_where(where) {}

    bool AtEnd() {
        SkipBlanks();
        return m_line.empty();
    }

    // A word runs to the next space; it fails at the end of the line or where a quoted text
    // begins. Only spaces count as blanks here, not tabs.
    std::string Word() {
        SkipBlanks();
        const std::size_t end = std::min(m_line.find(' '), m_line.size());
        if (end == 0 || m_line.front() == '"') {
            Fail("a word is missing");
        }
        std::string word(m_line.substr(0, end));
        m_line.remove_prefix(end);
        return word;
    }

    // Reverses AppendQuoted: a backslash before a backslash or quote gives that character, \xHH
    // gives one byte, and any other escape or a missing closing quote fails.
    std::string Quoted() {
        SkipBlanks();
        if (m_line.empty() || m_line.front() != '"') {
            Fail("a quoted text is missing");
        }
        std::string text;
        std::size_t i = 1;
        for (;; ++i) {
            if (i >= m_line.size()) {
                Fail("a quoted text does not end");
            }
            const char c = m_line[i];
            if (c == '"') {
                break;
            }
            if (c != '\\') {
                text += c;
            } else if (i + 1 < m_line.size() && (m_line[i + 1] == '\\' || m_line[i + 1] == '"')) {
                text += m_line[++i];
            } else if (i + 3 < m_line.size() && m_line[i + 1] == 'x' && HexValue(m_line[i + 2]) >= 0 &&
                       HexValue(m_line[i + 3]) >= 0) {
                text += static_cast<char>(HexValue(m_line[i + 2]) * 16 + HexValue(m_line[i + 3]));
                i += 3;
            } else {
                Fail("a quoted text holds an unknown escape");
            }
        }
        // Drops everything up to and including the closing quote at index i.
        m_line.remove_prefix(i + 1);
        return text;
    }

    [[noreturn]] void Fail(const std::string& problem) const {
        throw RegistryError("registry " + m_where + ": " + problem);
    }

private:
    void SkipBlanks() {
        while (!m_line.empty() && m_line.front() == ' ') {
            m_line.remove_prefix(1);
        }
    }

    std::string_view m_line;
    const std::string& m_where;
};

RegistryValue ParseValue(LineReader& reader) {
    RegistryValue value;
    value.name = reader.Quoted();
    const std::string type = reader.Word();
    if (type == "string" || type == "expand") {
        value.type = type == "string" ? RegistryType::String : RegistryType::ExpandString;
        value.data = reader.Quoted();
    } else if (type == "dword") {
        const std::string digits = reader.Word();
        std::uint32_t number = 0;
        // from_chars takes no sign and rejects overflow past 4294967295; the end test rejects
        // trailing characters, so "12x" and "-1" both fail.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error != std::errc() || end != digits.data() + digits.size()) {
            reader.Fail("\"" + digits + "\" is not a 32-bit number");
        }
        value.type = RegistryType::Dword;
        value.data.assign(reinterpret_cast<const char*>(&number), sizeof number);
    } else if (type == "binary") {
        const std::string hex = reader.Quoted();
        if (hex.size() % 2 != 0) {
            reader.Fail("binary data has an odd number of digits");
        }
        value.type = RegistryType::Binary;
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int high = HexValue(hex[i]);
            const int low = HexValue(hex[i + 1]);
            if (high < 0 || low < 0) {
                reader.Fail("binary data holds a character that is no hexadecimal digit");
            }
            value.data += static_cast<char>(high * 16 + low);
        }
    } else {
        reader.Fail("unknown value type \"" + type + "\"");
    }
    return value;
}

// Parses the whole text into a fresh tree and throws RegistryError on the first malformed line.
// Empty text gives an empty top, since the header is only demanded once a non-blank line appears.
std::shared_ptr<Node> Parse(const std::string& text, const std::filesystem::path& file) {
    auto top = std::make_shared<Node>();
    Node* current = top.get();
    std::size_t pos = 0;
    bool headerSeen = false;
    for (std::size_t number = 1; pos < text.size(); ++number) {
        const std::size_t newline = text.find('\n', pos);
        const std::string_view line = std::string_view(text).substr(
            pos, newline == std::string::npos ? std::string::npos : newline - pos);
        pos = newline == std::string::npos ? text.size() : newline + 1;
        const std::string where = file.string() + " line " + std::to_string(number);
        LineReader reader(line, where);
        // Lines starting with # are skipped anywhere, even before the header; a # after leading
        // spaces is not a comment, because this test is on the raw line.
        if (reader.AtEnd() || line.starts_with('#')) {
            continue;
        }
        if (!headerSeen) {
            if (line != kHeader) {
                reader.Fail("the file does not start with \"" + std::string(kHeader) + "\"");
            }
            headerSeen = true;
            continue;
        }
        const std::string kind = reader.Word();
        if (kind == "key") {
            std::vector<std::string> path;
            while (!reader.AtEnd()) {
                path.push_back(reader.Quoted());
                if (path.back().empty() || path.back().find('\\') != std::string::npos) {
                    reader.Fail("a key name is empty or holds a backslash");
                }
            }
            // Each key line names its path from the root, not from the previous key; later values
            // attach to it, and values before any key line attach to the top.
            current = &CreateNode(*top, path);
        } else if (kind == "value") {
            RegistryValue value = ParseValue(reader);
            // A repeated name under one key, in any case, is an error rather than first-wins; a
            // key line repeating an earlier path reuses that node, so its values meet this check
            // too.
            if (FindValue(*current, value.name) != current->values.end()) {
                reader.Fail("the value \"" + value.name + "\" appears twice");
            }
            current->values.push_back(std::move(value));
        } else {
            reader.Fail("unknown line \"" + kind + "\"");
        }
        if (!reader.AtEnd()) {
            reader.Fail("unexpected text at the end of the line");
        }
    }
    return top;
}

// Only an absolute path is taken from the variable; a relative or empty value falls back to the
// fixed folder.
std::filesystem::path MachineFolderFromEnvironment() {
    const char* value = ::getenv("KOV_MACHINE_REGISTRY");
    return value != nullptr && value[0] == '/' ? std::filesystem::path(value)
                                               : std::filesystem::path("/var/lib/kovalis/registry");
}

}  // namespace

Registry::Registry()
    : Registry(GetSpecialFolder(SpecialFolder::Config) / "kovalis" / "registry",
               MachineFolderFromEnvironment()) {}

Registry::Registry(std::filesystem::path userFolder, std::filesystem::path machineFolder)
    : m_userFolder(std::move(userFolder)), m_machineFolder(std::move(machineFolder)) {}

std::filesystem::path Registry::StoreFile(RegistryRoot root) const {
    switch (root) {
        case RegistryRoot::CurrentUser:
            return m_userFolder / "user.reg";
        case RegistryRoot::LocalMachine:
        case RegistryRoot::ClassesRoot:
            return m_machineFolder / "machine.reg";
        case RegistryRoot::Users:
            return m_machineFolder / "users.reg";
    }
    throw std::invalid_argument("unknown registry root");
}

Registry::Place Registry::Locate(RegistryRoot root, std::string_view key) const {
    // Every root but CurrentUser counts as machine, which Modify uses for the folder and file
    // modes and the write-access check.
    Place place{StoreFile(root), {}, root != RegistryRoot::CurrentUser};
    if (root == RegistryRoot::ClassesRoot) {
        place.path = {"Software", "Classes"};
    }
    for (std::string& name : SplitKey(key)) {
        place.path.push_back(std::move(name));
    }
    return place;
}

std::shared_ptr<const Registry::Node> Registry::Load(const Place& place) const {
    static ParsedFileCache<Node> cache;
    try {
        return cache.Load(place.file, [&](const std::string& bytes) { return Parse(bytes, place.file); });
    } catch (const std::system_error& error) {
        throw RegistryError("cannot read the registry " + place.file.string() + ": " + error.what());
    }
}

// The file is re-read under the lock rather than taken from the cache, so the change applies to
// the latest content even if another process wrote it after the last Load. When change returns
// false nothing is written and Modify returns false.
bool Registry::Modify(const Place& place, const std::function<bool(Node& top)>& change) const {
    const std::filesystem::path folder = place.file.parent_path();
    try {
        EnsureFolder(folder, place.machine ? 0755 : 0700);
        // The test uses the effective ids (AT_EACCESS) and runs after EnsureFolder, so a machine
        // folder the caller cannot write is reported here.
        if (place.machine && ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) {
            throw RegistryError("cannot write the machine registry in " + folder.string() +
                                ": only its owner (root) may");
        }
        const mode_t mode = place.machine ? 0644 : 0600;
        const FileLock lock(place.file.string() + ".lock", FileLock::kDefaultTimeout, mode);
        const FileSnapshot current = FileSnapshot::Read(place.file);
        const std::shared_ptr<Node> top = Parse(current.Bytes(), place.file);
        if (!change(*top)) {
            return false;
        }
        WriteFileAtomically(place.file, Serialize(*top), mode);
        return true;
    } catch (const std::system_error& error) {
        throw RegistryError("cannot write the registry " + place.file.string() + ": " + error.what());
    } catch (const FileLockError& error) {
        throw RegistryError("cannot write the registry " + place.file.string() + ": " + error.what());
    }
}

bool Registry::KeyExists(RegistryRoot root, std::string_view key) const {
    const Place place = Locate(root, key);
    return FindNode(*Load(place), place.path) != nullptr;
}

void Registry::CreateKey(RegistryRoot root, std::string_view key) const {
    const Place place = Locate(root, key);
    // An existing key in the cached tree costs no lock; the change checks again, since another
    // writer may have created the key meanwhile, and then writes nothing.
    if (FindNode(*Load(place), place.path) != nullptr) {
        return;
    }
    Modify(place, [&](Node& top) {
        const bool existed = FindNode(top, place.path) != nullptr;
        CreateNode(top, place.path);
        return !existed;
    });
}

std::optional<RegistryValue> Registry::QueryValue(RegistryRoot root, std::string_view key,
                                                  std::string_view name) const {
    const Place place = Locate(root, key);
    const std::shared_ptr<const Node> top = Load(place);
    const Node* node = FindNode(*top, place.path);
    if (node == nullptr) {
        return std::nullopt;
    }
    const std::string folded = Upper(name);
    for (const RegistryValue& value : node->values) {
        if (Upper(value.name) == folded) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Registry::QueryString(RegistryRoot root, std::string_view key,
                                                 std::string_view name) const {
    std::optional<RegistryValue> value = QueryValue(root, key, name);
    // A value of another type reads as missing, like an absent one; ExpandString data comes back
    // unexpanded.
    if (!value || (value->type != RegistryType::String && value->type != RegistryType::ExpandString)) {
        return std::nullopt;
    }
    return std::move(value->data);
}

std::optional<std::uint32_t> Registry::QueryDword(RegistryRoot root, std::string_view key,
                                                  std::string_view name) const {
    const std::optional<RegistryValue> value = QueryValue(root, key, name);
    if (!value || value->type != RegistryType::Dword) {
        return std::nullopt;
    }
    return DwordOf(*value);
}

void Registry::SetValue(RegistryRoot root, std::string_view key, const RegistryValue& value) const {
    if (value.type < RegistryType::String || value.type > RegistryType::Dword) {
        throw std::invalid_argument("unknown registry value type " +
                                    std::to_string(static_cast<std::uint32_t>(value.type)));
    }
    if (value.type == RegistryType::Dword && value.data.size() != sizeof(std::uint32_t)) {
        throw std::invalid_argument("a registry dword holds 4 bytes, not " +
                                    std::to_string(value.data.size()));
    }
    const Place place = Locate(root, key);
    Modify(place, [&](Node& top) {
        // Creates the key if needed. A value of the same name in any case is replaced, type
        // included, but keeps its stored spelling: setting "color" over "Color" leaves the name
        // Color. The change always reports true, so the file is rewritten.
        Node& node = CreateNode(top, place.path);
        const auto found = FindValue(node, value.name);
        if (found == node.values.end()) {
            node.values.push_back(value);
        } else {
            const std::string keptName = found->name;
            *found = value;
            found->name = keptName;
        }
        return true;
    });
}

void Registry::SetString(RegistryRoot root, std::string_view key, std::string_view name,
                         std::string_view text) const {
    SetValue(root, key, RegistryValue{std::string(name), RegistryType::String, std::string(text)});
}

void Registry::SetDword(RegistryRoot root, std::string_view key, std::string_view name,
                        std::uint32_t number) const {
    // The number's bytes in machine order, the layout DwordOf reads back.
    SetValue(root, key,
             RegistryValue{std::string(name), RegistryType::Dword,
                           std::string(reinterpret_cast<const char*>(&number), sizeof number)});
}

void Registry::SetBinary(RegistryRoot root, std::string_view key, std::string_view name,
                         std::string_view bytes) const {
    SetValue(root, key, RegistryValue{std::string(name), RegistryType::Binary, std::string(bytes)});
}

bool Registry::DeleteValue(RegistryRoot root, std::string_view key, std::string_view name) const {
    // The cached read lets a missing value return false without the lock; the change looks again
    // under the lock and reports false if another writer removed it first.
    if (!QueryValue(root, key, name)) {
        return false;
    }
    const Place place = Locate(root, key);
    return Modify(place, [&](Node& top) {
        Node* node = FindNode(top, place.path);
        if (node == nullptr) {
            return false;
        }
        const auto found = FindValue(*node, name);
        if (found == node->values.end()) {
            return false;
        }
        node->values.erase(found);
        return true;
    });
}

bool Registry::DeleteTree(RegistryRoot root, std::string_view key) const {
    const Place place = Locate(root, key);
    // A key made only of backslashes is the root too, since SplitKey drops empty parts; for
    // ClassesRoot this also keeps Software\Classes itself from being deleted.
    if (SplitKey(key).empty()) {
        throw std::invalid_argument("a registry root key cannot be deleted");
    }
    if (FindNode(*Load(place), place.path) == nullptr) {
        return false;
    }
    // The last name is folded because subkeys is keyed by upper-case names; erasing it from the
    // parent's map frees the whole subtree.
    return Modify(place, [&](Node& top) {
        std::vector<std::string> parentPath = place.path;
        const std::string name = Upper(parentPath.back());
        parentPath.pop_back();
        Node* parent = FindNode(top, parentPath);
        return parent != nullptr && parent->subkeys.erase(name) > 0;
    });
}

std::vector<std::string> Registry::EnumSubKeys(RegistryRoot root, std::string_view key) const {
    const Place place = Locate(root, key);
    const std::shared_ptr<const Node> top = Load(place);
    std::vector<std::string> names;
    // A missing key gives an empty list rather than an error.
    if (const Node* node = FindNode(*top, place.path)) {
        for (const auto& [folded, child] : node->subkeys) {
            names.push_back(child->name);
        }
    }
    return names;
}

std::vector<RegistryValue> Registry::EnumValues(RegistryRoot root, std::string_view key) const {
    const Place place = Locate(root, key);
    const std::shared_ptr<const Node> top = Load(place);
    const Node* node = FindNode(*top, place.path);
    // A copy of the values in stored order.
    return node == nullptr ? std::vector<RegistryValue>() : node->values;
}

}  // namespace plat
