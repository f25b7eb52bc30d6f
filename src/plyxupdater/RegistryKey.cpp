/*
 * Wraps a plat::Registry behind key paths that name their root. A RegistryKey stores only the root
 * and subkey path of its open key. Every query, write, delete and enumeration addresses the
 * registry by that path again, turning any exception into false, the caller's default or an error
 * code. ParseRootKey splits a path into root and subkey, and KeyNames splits subkeys into
 * upper-cased names. IsKeyAtOrBelow and the tree deletions build on both.
 */
#include "plyxupdater/RegistryKey.h"

#include <cctype>
#include <vector>

namespace plyx {

namespace {

// With no parent path, the subkey stands alone, so a key opened at a root joins "A" as "A" rather
// than "\A".
std::string JoinKey(const std::string& parent, std::string_view subkey) {
    if (parent.empty()) {
        return std::string(subkey);
    }
    return parent + "\\" + std::string(subkey);
}

// The names of a subkey path, empty components dropped, upper-cased for comparison.
std::vector<std::string> KeyNames(std::string_view path) {
    std::vector<std::string> names;
    std::string current;
    for (const char c : path) {
        if (c == '\\') {
            if (!current.empty()) {
                names.push_back(current);
            }
            current.clear();
        } else {
            current += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    if (!current.empty()) {
        names.push_back(current);
    }
    return names;
}

}  // namespace

RootAndPath ParseRootKey(std::string_view path) {
    // Only the first four characters are matched, and one more is skipped as the separator.
    // "HKCU\Software\X" gives the user root and "Software\X", bare "HKLM" gives an empty subkey,
    // and "Software\X" stays whole under the machine root.
    static const std::pair<std::string_view, plat::RegistryRoot> kRoots[] = {
        {"HKLM", plat::RegistryRoot::LocalMachine},
        {"HKCR", plat::RegistryRoot::ClassesRoot},
        {"HKCU", plat::RegistryRoot::CurrentUser},
        {"HKUS", plat::RegistryRoot::Users},
    };
    for (const auto& [prefix, root] : kRoots) {
        if (path.substr(0, 4) == prefix) {
            return {root, std::string(path.size() > 5 ? path.substr(5) : std::string_view{})};
        }
    }
    return {plat::RegistryRoot::LocalMachine, std::string(path)};
}

// Creating goes through CreateKey, while opening only checks that the key exists. The place is
// stored only on success, so a failed open leaves any earlier open key in place.
bool RegistryKey::OpenAt(plat::RegistryRoot root, const std::string& path, bool create) {
    try {
        if (create) {
            m_registry->CreateKey(root, path);
        } else if (!m_registry->KeyExists(root, path)) {
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    m_open = OpenKeyPlace{root, path};
    return true;
}

bool RegistryKey::OpenKeyByPath(std::string_view path) {
    // An empty path is refused rather than read as the machine root.
    if (path.empty()) {
        return false;
    }
    const RootAndPath place = ParseRootKey(path);
    return OpenAt(place.root, place.subkey, false);
}

bool RegistryKey::CreateKeyByPath(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    const RootAndPath place = ParseRootKey(path);
    return OpenAt(place.root, place.subkey, true);
}

bool RegistryKey::OpenKey(const RegistryKey& parent, std::string_view subkey) {
    if (!parent.m_open) {
        return false;
    }
    // The child keeps the parent's root; the parent stays open and unchanged.
    return OpenAt(parent.m_open->root, JoinKey(parent.m_open->path, subkey), false);
}

bool RegistryKey::CreateKey(const RegistryKey& parent, std::string_view subkey) {
    if (!parent.m_open) {
        return false;
    }
    return OpenAt(parent.m_open->root, JoinKey(parent.m_open->path, subkey), true);
}

std::string RegistryKey::QueryStringValue(std::string_view name, std::string_view defaultValue) const {
    if (!m_open) {
        return std::string(defaultValue);
    }
    try {
        // A missing value, a failed read and no open key all give the default, so callers cannot
        // tell them apart.
        const auto text = m_registry->QueryString(m_open->root, m_open->path, name);
        return text ? *text : std::string(defaultValue);
    } catch (const std::exception&) {
        return std::string(defaultValue);
    }
}

std::uint32_t RegistryKey::QueryDWORDValue(std::string_view name, std::uint32_t defaultValue) const {
    if (!m_open) {
        return defaultValue;
    }
    try {
        const auto number = m_registry->QueryDword(m_open->root, m_open->path, name);
        return number ? *number : defaultValue;
    } catch (const std::exception&) {
        return defaultValue;
    }
}

std::optional<std::string> RegistryKey::QueryBinaryValue(std::string_view name) const {
    if (!m_open) {
        return std::nullopt;
    }
    try {
        const auto value = m_registry->QueryValue(m_open->root, m_open->path, name);
        // A value of another type counts as absent.
        if (!value || value->type != plat::RegistryType::Binary) {
            return std::nullopt;
        }
        return value->data;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool RegistryKey::SetStringValue(std::string_view name, std::string_view text) const {
    if (!m_open) {
        return false;
    }
    try {
        m_registry->SetString(m_open->root, m_open->path, name, text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool RegistryKey::SetDWORDValue(std::string_view name, std::uint32_t number) const {
    if (!m_open) {
        return false;
    }
    try {
        m_registry->SetDword(m_open->root, m_open->path, name, number);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool RegistryKey::SetBinaryValue(std::string_view name, std::string_view bytes) const {
    if (!m_open) {
        return false;
    }
    try {
        m_registry->SetBinary(m_open->root, m_open->path, name, bytes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

long RegistryKey::DeleteValue(std::string_view name) const {
    if (!m_open) {
        return kRegFileNotFound;
    }
    try {
        // kRegFileNotFound covers both a missing value and a key that is not open; only a thrown
        // error gives kRegError.
        return m_registry->DeleteValue(m_open->root, m_open->path, name) ? kRegSuccess : kRegFileNotFound;
    } catch (const std::exception&) {
        return kRegError;
    }
}

long RegistryKey::EnumSubKey(std::uint32_t index, std::string& name) const {
    if (!m_open) {
        return kRegFileNotFound;
    }
    try {
        // The whole list is fetched on each call. Walking n subkeys by index reads it n+1 times,
        // and a key added or removed meanwhile shifts the indexes.
        const auto names = m_registry->EnumSubKeys(m_open->root, m_open->path);
        if (index >= names.size()) {
            return kRegNoMoreItems;
        }
        name = names[index];
        return kRegSuccess;
    } catch (const std::exception&) {
        return kRegError;
    }
}

long RegistryKey::EnumValue(std::uint32_t index, std::string& name, int& kind) const {
    if (!m_open) {
        return kRegFileNotFound;
    }
    try {
        const auto values = m_registry->EnumValues(m_open->root, m_open->path);
        if (index >= values.size()) {
            return kRegNoMoreItems;
        }
        name = values[index].name;
        kind = values[index].type == plat::RegistryType::String  ? 1
               : values[index].type == plat::RegistryType::Dword ? 2
                                                                 : 0;
        return kRegSuccess;
    } catch (const std::exception&) {
        return kRegError;
    }
}

long RegistryKey::DeleteSubKeyTree(std::string_view subkey) const {
    if (!m_open) {
        return kRegFileNotFound;
    }
    try {
        const std::string path = JoinKey(m_open->path, subkey);
        // A subkey of only separators on a root-level key would name the root itself, so it is
        // refused before DeleteTree.
        if (KeyNames(path).empty()) {
            return kRegError;  // never the root itself
        }
        return m_registry->DeleteTree(m_open->root, path) ? kRegSuccess : kRegFileNotFound;
    } catch (const std::exception&) {
        return kRegError;
    }
}

bool DeleteKeyTreeByPath(const plat::Registry& registry, std::string_view path) {
    const RootAndPath place = ParseRootKey(path);
    // "HKLM" or "HKCU\" alone yields no names and is refused, so no whole root is deleted here.
    if (KeyNames(place.subkey).empty()) {
        return false;
    }
    try {
        return registry.DeleteTree(place.root, place.subkey);
    } catch (const std::exception&) {
        return false;
    }
}

std::string IntToString(long long number) {
    return std::to_string(number);
}

// Both paths are compared name by name after upper-casing. The classes root is rewritten as the
// machine root under SOFTWARE\CLASSES, so "HKCR\.txt" is below "HKLM\Software". An empty base
// never matches, and a path with fewer names than the base is never below it.
bool IsKeyAtOrBelow(std::string_view path, std::string_view base) {
    const RootAndPath a = ParseRootKey(path);
    const RootAndPath b = ParseRootKey(base);
    const auto rootOf = [](plat::RegistryRoot root, std::vector<std::string>& names) {
        // The classes root is the machine's Software\Classes.
        if (root == plat::RegistryRoot::ClassesRoot) {
            names.insert(names.begin(), {"SOFTWARE", "CLASSES"});
            return plat::RegistryRoot::LocalMachine;
        }
        return root;
    };
    std::vector<std::string> namesA = KeyNames(a.subkey);
    std::vector<std::string> namesB = KeyNames(b.subkey);
    if (namesB.empty() || rootOf(a.root, namesA) != rootOf(b.root, namesB) || namesA.size() < namesB.size()) {
        return false;
    }
    for (std::size_t i = 0; i < namesB.size(); ++i) {
        if (namesA[i] != namesB[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace plyx
