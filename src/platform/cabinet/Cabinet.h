#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A cabinet file that cannot be read, written or extracted; the text says why.
class CabinetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CabinetMember {
    // As stored: writers store folder parts with '\' between them, whatever
    // separator they were given.
    std::string name;
    std::uint64_t size = 0;
    // The member's local date and time as stored, and its attribute bits
    // (0x01 read-only, 0x02 hidden, 0x04 system, 0x20 archive, 0x100 run
    // after extraction).
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::uint16_t attributes = 0;
};

// The relative path a member name stands for below a folder, or nullopt for
// a name that could leave it: empty, absolute ("/x", "\x", "C:x"), with a
// "." or ".." part or an empty part, or with control characters. Both '/'
// and '\' separate parts.
std::optional<std::filesystem::path> SafeMemberPath(std::string_view name);

// Reads a Microsoft cabinet (the compression kinds it may hold: none, MSZIP,
// Quantum, LZX). Member names never become paths unchecked: ExtractTo writes
// to the exact file it is given, ExtractInto only below its folder.
class CabinetReader {
public:
    // Throws CabinetError when the file is missing or no cabinet.
    explicit CabinetReader(const std::filesystem::path& cabinet);
    ~CabinetReader();
    CabinetReader(const CabinetReader&) = delete;
    CabinetReader& operator=(const CabinetReader&) = delete;

    // In the cabinet's order.
    const std::vector<CabinetMember>& Members() const { return m_members; }

    // Writes the member into a new file (mode 0600) that must not exist yet;
    // a link in its place is not followed. A failure (a damaged cabinet, a
    // full disk) removes what was written and throws CabinetError.
    void ExtractTo(std::size_t index, const std::filesystem::path& file) const;

    // Writes the member at its name below the folder, making missing folders
    // on the way, and answers the file's path. The file is written beside its
    // place and renamed over it. Throws CabinetError for a name SafeMemberPath
    // refuses and for a link anywhere on the way below the folder.
    std::filesystem::path ExtractInto(std::size_t index, const std::filesystem::path& folder) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
    std::vector<CabinetMember> m_members;
};

// Makes one MSZIP-compressed cabinet of named files. Members keep the order
// they were added in; a '/' in a name is stored as the format's '\'.
class CabinetWriter {
public:
    CabinetWriter();
    ~CabinetWriter();
    CabinetWriter(const CabinetWriter&) = delete;
    CabinetWriter& operator=(const CabinetWriter&) = delete;

    // The file is read when Write runs. Throws CabinetError for a name
    // already added.
    void AddFile(const std::filesystem::path& file, const std::string& memberName);
    void AddBytes(std::string bytes, const std::string& memberName);

    // Writes the cabinet through a temporary file renamed over the path;
    // throws CabinetError, leaving any older file of that path as it was.
    void Write(const std::filesystem::path& cabinet);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace plat
