#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The registry of the system: one tree of keys and values shared by every
// program of the system, kept in one text file per root.
//
// Roots and files:
//   CurrentUser   <user folder>/user.reg, by default $XDG_CONFIG_HOME/kovalis/registry
//   LocalMachine  <machine folder>/machine.reg, by default /var/lib/kovalis/registry
//                 or $KOV_MACHINE_REGISTRY; only root may write it
//   ClassesRoot   the key Software\Classes of LocalMachine
//   Users         <machine folder>/users.reg; only root may write it
//
// Key paths name keys from the root with backslashes ("Software\Stelmar");
// empty components are skipped, so the empty path is the root key itself.
// Key and value names compare without regard to ASCII case and keep the
// spelling they were created with. Subkeys enumerate sorted as Windows sorts
// them (by their upper-case form), values in the order they were created.
// The value named "" is the key's default value.
//
// File format (UTF-8 text, one item per line, "#" starts a comment line):
//   kovalis-registry 1
//   key "Software" "Talvo Software" "KOV_LIVE"   a key, as its path's names
//   value "Version" string "1.2"                 a value of the key above it
//   value "Path" expand "%SYSDIR%\x"             an expandable string, kept unexpanded
//   value "Port" dword 8080                      decimal
//   value "TOOLBARSTATE_1" binary "0a0bff"       hexadecimal bytes
//   value "" string "default"                    the default value
// Quoted texts escape "\" as \\, the double quote as \" and control bytes as
// \xHH. Every key is written, empty ones too, parents before children. A
// file that breaks these rules is not read or rewritten: every operation on
// its root throws RegistryError naming the file and line.
//
// Reads come from a cache checked against the file on every call (see
// FileSnapshot). Every change takes the lock file "<file>.lock", reads the
// file afresh, and replaces it through AtomicFile, so concurrent writers in
// any thread or process lose nothing.

// Windows' numbers of the value types.
enum class RegistryType : std::uint32_t {
    String = 1,        // REG_SZ: UTF-8 text, stored without a terminating zero
    ExpandString = 2,  // REG_EXPAND_SZ
    Binary = 3,        // REG_BINARY
    Dword = 4,         // REG_DWORD: 4 bytes, little-endian
};

enum class RegistryRoot { CurrentUser, LocalMachine, ClassesRoot, Users };

struct RegistryValue {
    std::string name;
    RegistryType type = RegistryType::String;
    std::string data;  // the bytes, as Windows stores them for the type

    bool operator==(const RegistryValue&) const = default;
};

// A store that cannot be read, parsed or written; not a missing key or value.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Registry {
public:
    // The folders named by the environment, read now.
    Registry();
    Registry(std::filesystem::path userFolder, std::filesystem::path machineFolder);

    std::filesystem::path StoreFile(RegistryRoot root) const;

    bool KeyExists(RegistryRoot root, std::string_view key) const;
    // Creates the key and missing parents; an existing key is left as it is.
    void CreateKey(RegistryRoot root, std::string_view key) const;

    std::optional<RegistryValue> QueryValue(RegistryRoot root, std::string_view key,
                                            std::string_view name) const;
    // A String or ExpandString value (unexpanded); nullopt for other types.
    std::optional<std::string> QueryString(RegistryRoot root, std::string_view key,
                                           std::string_view name) const;
    // A Dword value; nullopt for other types.
    std::optional<std::uint32_t> QueryDword(RegistryRoot root, std::string_view key,
                                            std::string_view name) const;

    // Create the key when missing. A value of that name is replaced and keeps
    // its place in the enumeration order. Throws std::invalid_argument for a
    // Dword whose data is not 4 bytes.
    void SetValue(RegistryRoot root, std::string_view key, const RegistryValue& value) const;
    void SetString(RegistryRoot root, std::string_view key, std::string_view name,
                   std::string_view text) const;
    void SetDword(RegistryRoot root, std::string_view key, std::string_view name, std::uint32_t number) const;
    void SetBinary(RegistryRoot root, std::string_view key, std::string_view name,
                   std::string_view bytes) const;

    // Return false when there was nothing to delete.
    bool DeleteValue(RegistryRoot root, std::string_view key, std::string_view name) const;
    // Deletes the key with all its subkeys and values. Throws
    // std::invalid_argument for a root key, which cannot be deleted.
    bool DeleteTree(RegistryRoot root, std::string_view key) const;

    // Empty when the key is missing.
    std::vector<std::string> EnumSubKeys(RegistryRoot root, std::string_view key) const;
    std::vector<RegistryValue> EnumValues(RegistryRoot root, std::string_view key) const;

    // A store's tree in memory; opaque outside Registry.cpp.
    struct Node;

private:
    struct Place {
        std::filesystem::path file;
        std::vector<std::string> path;  // the names from the store's top
        bool machine = false;
    };

    Place Locate(RegistryRoot root, std::string_view key) const;
    std::shared_ptr<const Node> Load(const Place& place) const;
    // Applies change to a fresh copy of the store under its lock and saves
    // the store when change returns true; returns what change returned.
    bool Modify(const Place& place, const std::function<bool(Node& top)>& change) const;

    std::filesystem::path m_userFolder;
    std::filesystem::path m_machineFolder;
};

}  // namespace plat
