#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Registry.h"

namespace plyx {

// Result codes of enumeration and deletion, as the callers compare them.
constexpr long kRegSuccess = 0;
constexpr long kRegFileNotFound = 2;
constexpr long kRegNoMoreItems = 259;
constexpr long kRegError = 1010;  // the store could not be read or written

// A key path's root and subkey path: "HKLM", "HKCR", "HKCU" or "HKUS"
// (case-sensitive) and one skipped separator; any other text is a subkey
// path under the machine root.
struct RootAndPath {
    plat::RegistryRoot root = plat::RegistryRoot::LocalMachine;
    std::string subkey;
};
RootAndPath ParseRootKey(std::string_view path);

// Every registry access of the updater, by key paths that carry their root.
// Holds at most one open key; no operation reports errors: opens answer
// false, reads the caller's default, writes false.
class RegistryKey {
public:
    explicit RegistryKey(const plat::Registry& registry) : m_registry(&registry) {}

    bool OpenKeyByPath(std::string_view path);
    bool CreateKeyByPath(std::string_view path);
    // With an explicit parent: an open key.
    bool OpenKey(const RegistryKey& parent, std::string_view subkey);
    bool CreateKey(const RegistryKey& parent, std::string_view subkey);
    void Close() { m_open.reset(); }
    bool IsOpen() const { return m_open.has_value(); }

    std::string QueryStringValue(std::string_view name, std::string_view defaultValue = {}) const;
    std::uint32_t QueryDWORDValue(std::string_view name, std::uint32_t defaultValue) const;
    std::optional<std::string> QueryBinaryValue(std::string_view name) const;
    bool SetStringValue(std::string_view name, std::string_view text) const;
    bool SetDWORDValue(std::string_view name, std::uint32_t number) const;
    bool SetBinaryValue(std::string_view name, std::string_view bytes) const;
    long DeleteValue(std::string_view name) const;

    long EnumSubKey(std::uint32_t index, std::string& name) const;
    // kind 1 string, 2 number, 0 anything else.
    long EnumValue(std::uint32_t index, std::string& name, int& kind) const;
    // Deletes a subkey of the open key with everything below it.
    long DeleteSubKeyTree(std::string_view subkey) const;

    const plat::Registry& Registry() const { return *m_registry; }

private:
    struct OpenKeyPlace {
        plat::RegistryRoot root;
        std::string path;
    };

    bool OpenAt(plat::RegistryRoot root, const std::string& path, bool create);

    const plat::Registry* m_registry;
    std::optional<OpenKeyPlace> m_open;
};

bool DeleteKeyTreeByPath(const plat::Registry& registry, std::string_view path);
std::string IntToString(long long number);

// Whether the key path names the key base or a key below it (roots and names
// compared as the registry does, without regard to case).
bool IsKeyAtOrBelow(std::string_view path, std::string_view base);

}  // namespace plyx
